#include "scenes/shop/CShopMessageWindow.h"

#include "core/Log.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "text/Label.h"

void CShopMessageWindow::setRootNode(e2d::Node* root)
{
    root_ = root;
    if (root_ == nullptr)
    {
        e2d::log("CShopMessageWindow: no balloon");
        return;
    }
    label_ = dynamic_cast<e2d::Label*>(root_->getChildByTag(1));
    if (label_ == nullptr)
    {
        e2d::log("CShopMessageWindow: the balloon has no text label");
    }
    root_->setScale(0.0f);
    root_->setVisible(false);
}

void CShopMessageWindow::show(const std::string& text)
{
    if (root_ == nullptr)
    {
        return;
    }
    // Under a window the line waits out of sight: the balloon would peek out round it.
    root_->setVisible(true);
    if (label_ != nullptr)
    {
        label_->setString(text);
    }
    root_->setScale(0.0f);
    root_->stopAllActions();
    root_->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 1.0f), e2d::DelayTime::create(1.0f),
                                           e2d::ScaleTo::create(0.1f, 0.0f), nullptr));
}
