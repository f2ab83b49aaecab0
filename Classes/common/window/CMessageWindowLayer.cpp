/*
 * Shows a message window's pages one after another and takes the taps that turn them. The pages
 * and the counter of pages shown belong to the owning window; this layer reads and advances them,
 * so the owner must be set before show. The pop-in's callback turns input on and shows the first
 * page, taps on the panel bring the others, and the last page brings the buttons. A button push
 * goes to the window's close, and dismiss turns input off and takes the window out of the scene.
 */
#include "common/window/CMessageWindowLayer.h"

#include "common/CommonDefines.h"
#include "common/label/CColorLabel.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowLayer.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "extension/ControlButton.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

namespace {
// Shared by the panel's pop-in, its closing shrink and the growth of the buttons.
constexpr float kMessagePopSeconds = 0.1f;

// The bobbing of a next-page arrow: rests 0.3 s down, 0.3 s up.
e2d::Action* arrowBobbing()
{
    // The two jumps, 10 down and 10 up, cancel out, so the arrow does not drift however often the
    // cycle repeats.
    return e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::DelayTime::create(0.3f), e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -10.0f)), e2d::DelayTime::create(0.3f),
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 10.0f)), nullptr));
}
} // namespace

const CLytBindings<CMessageWindowLayer>& CMessageWindowLayer::lytBindings()
{
    static const CLytBindings<CMessageWindowLayer> bindings{
        "Classes/common/window/CMessageWindowLayer",
        {LYT_MEMBER(CMessageWindowLayer, mpWindowLayer), LYT_MEMBER(CMessageWindowLayer, mpTitleLabel),
         LYT_MEMBER(CMessageWindowLayer, mpTextLabel), LYT_MEMBER(CMessageWindowLayer, mpButtonNode),
         LYT_MEMBER(CMessageWindowLayer, mpCancelButton), LYT_MEMBER(CMessageWindowLayer, mpAddedButton),
         LYT_MEMBER(CMessageWindowLayer, mpArrow)},
        {LYT_CONTROL_HANDLER(CMessageWindowLayer, onCancelButtonPushed),
         LYT_CONTROL_HANDLER(CMessageWindowLayer, onAddedButtonPushed)},
        {}};
    return bindings;
}

CMessageWindow* CMessageWindowLayer::getWindow() const
{
    // Null when there is no owner or it is another type, so callers test the result.
    return dynamic_cast<CMessageWindow*>(getOwner());
}

void CMessageWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            if (mpWindowLayer == nullptr || mpWindowLayer->getParent() == nullptr)
            {
                return false;
            }
            // The bounding box is given in the parent's coordinates, so the touch is converted to
            // the parent's space, not the panel's own.
            const e2d::Vec2 point = mpWindowLayer->getParent()->convertToNodeSpace(touch->getLocation());
            if (!mpWindowLayer->getBoundingBox().containsPoint(point))
            {
                // Not ours: the window's own listener hears it.
                return false;
            }
            CMessageWindow* window = getWindow();
            // pageIndex_ counts the pages shown, so it is also the index of the next one. With
            // three pages it is 1 after the pop-in, two taps bring it to 3, and further taps turn
            // nothing.
            if (inputEnabled_ && window != nullptr && window->pageIndex_ < window->pages_.size())
            {
                CArborSound::playSe(CArborSound::Se::Click);
                showNextPage();
            }
            // Claimed even when no page turns, as during the pop-in or after the last page;
            // otherwise a tap on the panel would pass on and count as one outside it.
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    replaceTextLabel();
    if (mpButtonNode != nullptr)
    {
        mpButtonNode->setVisible(false);
    }
    if (mpArrow != nullptr)
    {
        mpArrow->setVisible(false);
    }
}

void CMessageWindowLayer::replaceTextLabel()
{
    e2d::Label* old = mpTextLabel;
    if (old == nullptr || old->getParent() == nullptr)
    {
        return;
    }
    // Cleared before the colour label is tried, because this label stays in use when that fails
    // and would show the layout's text until the first page.
    old->setString("");
    const float fontSize = old->getSystemFontSize();
    CColorLabel* label = CColorLabel::create("TsukuBRdGothicStd-D.otf", fontSize);
    if (label == nullptr)
    {
        // Pages then show in the layout's own label, without colours.
        return;
    }
    label->setDimensions(old->getDimensions().width, old->getDimensions().height);
    label->setPosition(old->getPosition());
    label->setAnchorPoint(old->getAnchorPoint());
    label->setColor(old->getColor());
    label->setLineHeight(fontSize);
    old->getParent()->addChild(label);
    // Removed last, since its parent and geometry are read above; the removal can free it, so
    // mpTextLabel must move on to the new label.
    old->removeFromParent();
    mpTextLabel = label;
}

void CMessageWindowLayer::setupArrow()
{
    if (mpArrow == nullptr)
    {
        return;
    }
    // A second call would otherwise add another bobbing on top of the first.
    mpArrow->stopAllActions();
    mpArrow->runAction(arrowBobbing());
}

void CMessageWindowLayer::show(bool animated)
{
    setVisible(true);
    popInWindowPanel(mpWindowLayer, animated ? kMessagePopSeconds : 0.0f, [this] { enableInputAndStart(); });
}

void CMessageWindowLayer::enableInputAndStart()
{
    inputEnabled_ = true;
    // The first page takes the same path as a tapped one, so the counter and the buttons need no
    // special case.
    showNextPage();
}

void CMessageWindowLayer::showNextPage()
{
    CMessageWindow* window = getWindow();
    if (window == nullptr || window->pageIndex_ >= window->pages_.size() || mpTextLabel == nullptr)
    {
        return;
    }
    // NOTE: the label's children are its own page nodes and letters, so they stay; every letter
    // is coloured afresh with the new page.
    mpTextLabel->setString(window->pages_[window->pageIndex_]);
    // Counted before the test below. With two pages the first call gives 1 < 2 and shows the
    // arrow; the second gives 2 and shows the buttons instead.
    ++window->pageIndex_;
    if (window->pageIndex_ < window->pages_.size())
    {
        if (mpArrow != nullptr)
        {
            mpArrow->setVisible(true);
        }
        return;
    }
    // A single page comes together with its buttons, which then stand at full size at once; after
    // several pages they grow in.
    showButtons(window->pages_.size() > 1);
    if (mpArrow != nullptr)
    {
        mpArrow->setVisible(false);
    }
}

void CMessageWindowLayer::showButtons(bool pop)
{
    if (mpButtonNode == nullptr)
    {
        return;
    }
    mpButtonNode->setVisible(true);
    if (!pop)
    {
        return;
    }
    for (e2d::Node* button : {static_cast<e2d::Node*>(mpCancelButton), static_cast<e2d::Node*>(mpAddedButton)})
    {
        if (button != nullptr)
        {
            button->setScale(0.0f);
            button->runAction(e2d::ScaleTo::create(kMessagePopSeconds, 1.0f));
        }
    }
}

void CMessageWindowLayer::dismiss(bool animated)
{
    // Off before anything else, so taps during the shrink neither turn a page nor push a button.
    inputEnabled_ = false;
    e2d::Node* window = getOwner();
    if (window == nullptr)
    {
        return;
    }
    if (!animated || mpWindowLayer == nullptr || window->getParent() == nullptr)
    {
        // This can free the window and, with it, this layer, so nothing here may touch a member
        // afterwards.
        window->removeFromParent();
        return;
    }
    // Removal is the last step because the panel running this action sits inside the window that
    // goes.
    mpWindowLayer->runAction(e2d::Sequence::createWithTwoActions(
        e2d::ScaleTo::create(kMessagePopSeconds, 0.0f), e2d::CallFunc::create([window] { window->removeFromParent(); })));
}

void CMessageWindowLayer::onCancelButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!inputEnabled_)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (CMessageWindow* window = getWindow())
    {
        // False picks the closing button's callback, true the second button's.
        window->close(false);
    }
}

void CMessageWindowLayer::onAddedButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!inputEnabled_)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (CMessageWindow* window = getWindow())
    {
        window->close(true);
    }
}
