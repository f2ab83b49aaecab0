/*
 * Shows the talk window's panel and guards its input, while the window decides what is said next.
 * When the pop-in ends, input opens and the window starts its first message, which comes back here
 * through setName and setText. Pushes on the next button are checked here and handed to the
 * window. dismiss shuts input and, once the panel has shrunk, calls the window's finish.
 */
#include "common/window/CTalkWindowLayer.h"

#include "common/CommonDefines.h"
#include "common/label/CColorLabel.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CWindowLayer.h"
#include "extension/ControlButton.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

namespace {
constexpr float kTalkPopSeconds = 0.1f;
} // namespace

const CLytBindings<CTalkWindowLayer>& CTalkWindowLayer::lytBindings()
{
    static const CLytBindings<CTalkWindowLayer> bindings{
        "Classes/common/window/CTalkWindowLayer",
        {LYT_MEMBER(CTalkWindowLayer, mpWindowLayer), LYT_MEMBER(CTalkWindowLayer, mpFadeLayer),
         LYT_MEMBER(CTalkWindowLayer, mpTextLabel), LYT_MEMBER(CTalkWindowLayer, mpNameLabel),
         LYT_MEMBER(CTalkWindowLayer, mpNextButton), LYT_MEMBER(CTalkWindowLayer, mpCharacterNode),
         LYT_MEMBER(CTalkWindowLayer, mpArrow)},
        {LYT_CONTROL_HANDLER(CTalkWindowLayer, onNextButtonPushed)},
        {}};
    return bindings;
}

CTalkWindow* CTalkWindowLayer::getWindow() const
{
    return dynamic_cast<CTalkWindow*>(getOwner());
}

CColorLabel* CTalkWindowLayer::getTextLabel() const
{
    // Null while the layout's plain label is still in place because no colour label could be made;
    // the window then treats the message as having nothing to type.
    return dynamic_cast<CColorLabel*>(mpTextLabel);
}

void CTalkWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpTextLabel != nullptr)
    {
        // Read from the layout's label before it is replaced; every later label is built from this
        // size. The cast drops a fraction, so 24.5 becomes 24.
        fontSize_ = static_cast<int>(mpTextLabel->getSystemFontSize());
    }
    recreateLabel();
    if (mpArrow != nullptr)
    {
        mpArrow->setVisible(false);
    }
    // The tap area is there to be tapped, not seen.
    if (mpNextButton != nullptr)
    {
        mpNextButton->setOpacity(0);
    }
}

void CTalkWindowLayer::setName(const std::string& name)
{
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(name);
    }
}

void CTalkWindowLayer::setupArrow()
{
    if (mpArrow == nullptr)
    {
        return;
    }
    // Stops an earlier bobbing, so repeated calls do not add up.
    mpArrow->stopAllActions();
    mpArrow->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::DelayTime::create(0.3f), e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -10.0f)), e2d::DelayTime::create(0.3f),
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 10.0f)), nullptr)));
}

void CTalkWindowLayer::recreateLabel()
{
    e2d::Label* old = mpTextLabel;
    if (old == nullptr || old->getParent() == nullptr)
    {
        return;
    }
    const auto size = static_cast<float>(fontSize_);
    CColorLabel* label = CColorLabel::create("TsukuBRdGothicStd-D.otf", size);
    if (label == nullptr)
    {
        return;
    }
    // Geometry and colour come from the label being replaced, so the layout's values pass from one
    // label to the next.
    label->setDimensions(old->getDimensions().width, old->getDimensions().height);
    label->setPosition(old->getPosition());
    label->setAnchorPoint(old->getAnchorPoint());
    label->setColor(old->getColor());
    // Lines stand one and a half font sizes apart: 36 for a size of 24.
    label->setLineHeight(1.5f * size);
    old->getParent()->addChild(label);
    old->removeFromParent();
    mpTextLabel = label;
}

void CTalkWindowLayer::setText(const std::string& text)
{
    // The label made at load serves the first text. An empty text leaves currentText_ empty as
    // well, so the text after it reuses the same label.
    if (!currentText_.empty())
    {
        recreateLabel();
    }
    if (CColorLabel* label = getTextLabel())
    {
        label->prepareText(text);
    }
    currentText_ = text;
}

void CTalkWindowLayer::show(bool animated)
{
    setVisible(true);
    popInWindowPanel(mpWindowLayer, animated ? kTalkPopSeconds : 0.0f, [this] { enableInputAndStart(); });
}

void CTalkWindowLayer::enableInputAndStart()
{
    // Must come before the call below: a talk without messages closes inside it, which turns input
    // off again and can free this layer.
    inputEnabled_ = true;
    if (CTalkWindow* window = getWindow())
    {
        window->showNextMessage();
    }
}

void CTalkWindowLayer::dismiss(bool animated)
{
    inputEnabled_ = false;
    CTalkWindow* window = getWindow();
    if (window == nullptr)
    {
        return;
    }
    if (!animated || mpWindowLayer == nullptr)
    {
        // Can free the window and this layer with it, so the method returns at once.
        window->finish();
        return;
    }
    // finish comes after the shrink, so onFinish runs when the panel has gone from sight.
    mpWindowLayer->runAction(e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(kTalkPopSeconds, 0.0f),
                                                                 e2d::CallFunc::create([window] { window->finish(); })));
}

void CTalkWindowLayer::onNextButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CTalkWindow* window = getWindow();
    // Pushes during the pop-in and the closing shrink are dropped. isVisible tells only a node's
    // own flag, so the window and the layer are both asked.
    if (!inputEnabled_ || window == nullptr || !window->isVisible() || !isVisible())
    {
        return;
    }
    window->onNextPushed();
}
