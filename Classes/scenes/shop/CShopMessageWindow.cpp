#include "scenes/shop/CShopMessageWindow.h"

#include "core/Log.h"
#include "core/StringUtils.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "text/Label.h"

namespace {
// Marks a line may break after: a pause in the speech. The label alone breaks after any ideograph,
// so a long line could part a word ("进" / "货").
const std::u16string kPauses = u"…，。！？～☆、";
} // namespace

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
        label_->setString(breakAtPause(text));
    }
    root_->setScale(0.0f);
    root_->stopAllActions();
    root_->runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 1.0f), e2d::DelayTime::create(1.0f),
                                           e2d::ScaleTo::create(0.1f, 0.0f), nullptr));
}

std::string CShopMessageWindow::breakAtPause(const std::string& text) const
{
    std::u16string units;
    if (label_ == nullptr || text.find('\n') != std::string::npos || !e2d::StringUtils::UTF8ToUTF16(text, units))
    {
        return text;
    }
    const e2d::Size box = label_->getDimensions();
    if (box.width <= 0.0f)
    {
        return text;
    }
    // Measured on one unbounded row of the balloon's own label.
    label_->setDimensions(0.0f, 0.0f);
    auto fits = [this, &box](const std::u16string& row) {
        std::string utf8;
        if (!e2d::StringUtils::UTF16ToUTF8(row, utf8))
        {
            return false;
        }
        label_->setString(utf8);
        return label_->getContentSize().width <= box.width;
    };
    std::string broken = text;
    if (!fits(units))
    {
        // The last pause that leaves two rows, each within the balloon; none: the label's own breaks.
        for (std::size_t at = units.size() - 1; at > 0; --at)
        {
            const bool pause = kPauses.find(units[at - 1]) != std::u16string::npos;
            const bool inRun = kPauses.find(units[at]) != std::u16string::npos;
            std::string head;
            std::string tail;
            if (pause && !inRun && fits(units.substr(0, at)) && fits(units.substr(at)) &&
                e2d::StringUtils::UTF16ToUTF8(units.substr(0, at), head) &&
                e2d::StringUtils::UTF16ToUTF8(units.substr(at), tail))
            {
                broken = head + "\n" + tail;
                break;
            }
        }
    }
    label_->setDimensions(box.width, box.height);
    return broken;
}
