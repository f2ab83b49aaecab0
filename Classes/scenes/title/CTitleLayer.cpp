/*
 * Connects the title's layout to code: the bindings fill the member pointers and route the button
 * taps, and onNodeLoaded then puts the loaded nodes into their starting state. The logo starts
 * with no width and the start button hidden, so nothing of them shows until the scene calls
 * startLogoAnimation and showButton. Taps that change the game are passed to the owning scene,
 * while the logo's shake is handled here. Any bound node may be null, and each use is guarded for
 * that.
 */
#include "scenes/title/CTitleLayer.h"

#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/MenuItemSprite.h"
#include "scenes/title/CTitleScene.h"
#include "text/Label.h"

namespace {
constexpr int kLogoTag = 2;
constexpr int kDecorationOnLogoTag = 3;
constexpr int kDecorationTag = 4;
constexpr int kLogoShakeActionTag = 101;
} // namespace

const CLytBindings<CTitleLayer>& CTitleLayer::lytBindings()
{
    // Built once, on the first call, and shared by all layers of this class. The strings made from
    // the member and handler names are what ties them to the layout, so a rename here must be
    // matched there.
    static const CLytBindings<CTitleLayer> bindings{
        "Classes/scenes/title/CTitleLayer",
        {LYT_MEMBER(CTitleLayer, mpBgNode), LYT_MEMBER(CTitleLayer, mpStartButton),
         LYT_MEMBER(CTitleLayer, mpRestartButton), LYT_MEMBER(CTitleLayer, mpVersionLabel)},
        {},
        {LYT_MENU_HANDLER(CTitleLayer, onStartButtonPushed), LYT_MENU_HANDLER(CTitleLayer, onRestartButtonPushed),
         LYT_MENU_HANDLER(CTitleLayer, onLogoButtonPushed), LYT_MENU_HANDLER(CTitleLayer, onSecretButtonPushed),
         LYT_MENU_HANDLER(CTitleLayer, onTestButtonPushed)}};
    return bindings;
}

e2d::Node* CTitleLayer::getLogo() const
{
    return mpBgNode != nullptr ? mpBgNode->getChildByTag(kLogoTag) : nullptr;
}

void CTitleLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    e2d::Node* logo = getLogo();
    if (logo != nullptr)
    {
        // Only the width is zeroed, which is enough to hide the logo; startLogoAnimation scales
        // both axes to 1.
        logo->setScaleX(0.0f);
        if (e2d::Node* decoration = mpBgNode->getChildByTag(kDecorationOnLogoTag))
        {
            // Moved onto the logo so that it pops in and floats with it; its timeline goes along.
            decoration->retain();
            // The retain above keeps the node alive while it has no parent, and passing false
            // leaves its running actions in place.
            decoration->removeFromParentAndCleanup(false);
            const e2d::Size& size = logo->getContentSize();
            // Positions are now relative to the logo, so half its size is its centre: a logo of
            // 300 by 120 gives (150, 60).
            decoration->setPosition(e2d::Vec2(size.width * 0.5f, size.height * 0.5f));
            decoration->setOpacity(0);
            logo->addChild(decoration);
            decoration->release();
        }
    }
    if (mpBgNode != nullptr)
    {
        if (e2d::Node* decoration = mpBgNode->getChildByTag(kDecorationTag))
        {
            decoration->setOpacity(0);
        }
        // The hidden button is there to be tapped, not seen.
        if (e2d::Node* menu = mpBgNode->getChildByTag(kMenuTag))
        {
            if (auto* secret = dynamic_cast<e2d::MenuItemSprite*>(menu->getChildByTag(kSecretButtonTag)))
            {
                if (e2d::Node* image = secret->getNormalImage())
                {
                    image->setOpacity(0);
                }
            }
        }
    }
    if (mpVersionLabel != nullptr)
    {
        mpVersionLabel->setString("v" + getAppVersion());
    }
    if (mpStartButton != nullptr)
    {
        mpStartButton->setPositionX(getScreenHalfWidth());
        mpStartButton->setVisible(false);
    }
}

void CTitleLayer::startLogoAnimation()
{
    e2d::Node* logo = getLogo();
    if (logo == nullptr)
    {
        return;
    }
    // The two moves cancel out, 10 points down and 10 up in 3 seconds, so the logo does not drift
    // however often they repeat.
    auto* float1 = e2d::EaseSineInOut::create(e2d::MoveBy::create(1.5f, e2d::Vec2(0.0f, -10.0f)));
    auto* float2 = e2d::EaseSineInOut::create(e2d::MoveBy::create(1.5f, e2d::Vec2(0.0f, 10.0f)));
    // The repeat count is the largest 32-bit value; at 3 seconds a round it does not run out in
    // practice, yet it remains a finite action that can follow the pop-in within a sequence.
    logo->runAction(e2d::Sequence::create(e2d::EaseBackOut::create(e2d::ScaleTo::create(0.3f, 1.0f)),
                                          e2d::Repeat::create(e2d::Sequence::create(float1, float2, nullptr),
                                                              4294967295u),
                                          nullptr));
}

void CTitleLayer::showButton()
{
    if (mpStartButton == nullptr)
    {
        return;
    }
    mpStartButton->setVisible(true);
    // Set to zero together with becoming visible, so the button does not flash at full size during
    // the delay.
    mpStartButton->setScale(0.0f);
    mpStartButton->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(0.3f), e2d::EaseBackOut::create(e2d::ScaleTo::create(0.3f, 1.0f)), nullptr));
}

void CTitleLayer::onStartButtonPushed(e2d::Ref*)
{
    if (auto* scene = dynamic_cast<CTitleScene*>(getOwner()))
    {
        scene->onStartButtonPushed();
    }
}

void CTitleLayer::onRestartButtonPushed(e2d::Ref*) {}

void CTitleLayer::onLogoButtonPushed(e2d::Ref*)
{
    e2d::Node* logo = getLogo();
    if (logo == nullptr)
    {
        return;
    }
    // Quick taps restart the shake instead of stacking several. Stopping by tag leaves the
    // floating action, which has no such tag, running.
    logo->stopActionByTag(kLogoShakeActionTag);
    // The angles are absolute and the last is 0, so a shake cut short by the next one leaves no
    // lasting tilt.
    e2d::Action* shake = e2d::Sequence::create(e2d::EaseSineOut::create(e2d::RotateTo::create(0.1f, 4.0f)),
                                               e2d::EaseSineInOut::create(e2d::RotateTo::create(0.2f, -4.0f)),
                                               e2d::EaseSineInOut::create(e2d::RotateTo::create(0.1f, 0.0f)), nullptr);
    shake->setTag(kLogoShakeActionTag);
    logo->runAction(shake);
}

void CTitleLayer::onSecretButtonPushed(e2d::Ref*)
{
    if (auto* scene = dynamic_cast<CTitleScene*>(getOwner()))
    {
        scene->onSecretButtonPushed();
    }
}

void CTitleLayer::onTestButtonPushed(e2d::Ref*) {}
