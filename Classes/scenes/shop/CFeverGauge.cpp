#include "scenes/shop/CFeverGauge.h"

#include "core/Log.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/Control.h"
#include "text/Label.h"

#include <cstdio>

namespace {
constexpr float kGaugeFullPoints = 2000.0f;
} // namespace

void CFeverGauge::setRootNode(e2d::Node* root)
{
    root_ = root;
    if (root_ == nullptr)
    {
        e2d::log("CFeverGauge: no gauge");
        return;
    }
    if (e2d::Node* gauge = root_->getChildByTag(1))
    {
        bar_ = gauge->getChildByTag(1);
        // The layout draws the percentage in the outlined digits: ringed in the text brown, they
        // read on the bar's orange and red and on its empty groove.
        percent_ = dynamic_cast<e2d::Label*>(gauge->getChildByTag(2));
        mark_ = gauge->getChildByTag(3);
    }
    button_ = dynamic_cast<e2d::extension::Control*>(root_->getChildByTag(2));
    if (bar_ == nullptr || percent_ == nullptr || mark_ == nullptr || button_ == nullptr)
    {
        e2d::log("CFeverGauge: the gauge lacks one of its children");
    }
}

void CFeverGauge::updateParameters(ShopCategory shop)
{
    const CSavedataShop* save = CSavedataUtility::getSavedataShop();
    const bool fever = save->isFever(shop);
    float fill = 0.0f;
    if (fever)
    {
        const float limit = static_cast<float>(CSavedataUtility::getInstance()->getFeverSaleLimit());
        fill = 1.0f - static_cast<float>(save->getFeverSaleCount(shop)) / limit;
    }
    else
    {
        fill = static_cast<float>(save->getFeverPoint(shop)) / kGaugeFullPoints;
    }
    if (bar_ != nullptr)
    {
        bar_->setScaleX(fill);
    }
    if (percent_ != nullptr)
    {
        percent_->setVisible(!fever);
        if (!fever)
        {
            // Fever points beyond 2000 at the moment of reading still show a whole number.
            const float percent = fill * 100.0f;
            char text[32];
            std::snprintf(text, sizeof text, "%u%%", percent > 0.0f ? static_cast<unsigned>(percent) : 0u);
            percent_->setString(text);
        }
    }
    if (mark_ != nullptr)
    {
        mark_->setVisible(fever);
    }
    if (button_ != nullptr)
    {
        button_->setEnabled(!fever);
    }
}
