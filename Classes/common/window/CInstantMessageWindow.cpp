/*
 * Shows a short text that grows in, stays and shrinks away, reusing one node for every message. A
 * call to show fetches that node, built on first use, and showText cuts off the running message,
 * makes a new label, hangs the node in the running scene and starts the timed sequence that takes
 * it out again.
 */
#include "common/window/CInstantMessageWindow.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "core/Director.h"
#include "core/Log.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

CInstantMessageWindow* CInstantMessageWindow::getInstance()
{
    // Read before the singleton's getter runs, as init must follow only the first use. A failed
    // init is not tried again: later calls return null through initialised_.
    const bool fresh = mpInstance == nullptr;
    CInstantMessageWindow* toast = TSingleton<CInstantMessageWindow>::getInstance();
    if (fresh && !toast->init())
    {
        e2d::log("CInstantMessageWindow: cannot make the toast");
    }
    return toast->initialised_ ? toast : nullptr;
}

void CInstantMessageWindow::destroyInstanceForTest()
{
    if (mpInstance == nullptr)
    {
        return;
    }
    CInstantMessageWindow* toast = mpInstance;
    mpInstance = nullptr;
    toast->stopAllActions();
    toast->removeFromParent();
    // The singleton's reference and the extra one of init.
    if (toast->initialised_)
    {
        // A toast whose init failed never took the extra reference, so it gets only the release
        // below.
        toast->release();
    }
    toast->release();
}

bool CInstantMessageWindow::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    mpBackground = e2d::ui::Scale9Sprite::createWithSpriteFrameName("window_short_message.png");
    if (mpBackground == nullptr)
    {
        return false;
    }
    mpBackground->setPreferredSize(e2d::Size(640.0f, 80.0f));
    addChild(mpBackground);
    // Outlives its removal from a scene.
    retain();
    initialised_ = true;
    return true;
}

void CInstantMessageWindow::show(const std::string& text, float y, float seconds)
{
    if (CInstantMessageWindow* toast = getInstance())
    {
        toast->showText(text, y, seconds);
    }
}

void CInstantMessageWindow::showText(const std::string& text, float y, float seconds)
{
    // The previous sequence must go first: left running, it would shrink and remove the new
    // message at the old one's time.
    stopAllActions();
    if (getParent() != nullptr)
    {
        removeFromParent();
    }
    if (mpLabel != nullptr)
    {
        mpLabel->removeFromParent();
        mpLabel = nullptr;
    }
    mpLabel = createTTFLabel("", 40);
    if (mpLabel != nullptr)
    {
        mpLabel->setTextColor(e2d::Color4B(255, 255, 255, 255));
        mpLabel->setAnchorPoint(kCommonAnchorCenter);
        mpLabel->setPosition(e2d::Vec2(0.0f, 2.0f));
        addChild(mpLabel);
    }
    e2d::Node* parent = nullptr;
    if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        parent = scene->getCockpit() != nullptr ? scene->getCockpit()->getWindowNode() : scene;
    }
    else
    {
        parent = e2d::Director::getInstance()->getRunningScene();
    }
    // With no scene running the message is dropped, and the node stays detached until the next
    // show.
    if (parent == nullptr)
    {
        return;
    }
    parent->addChild(this);
    // With a screen height of 960, a y of 0 gives 720; the top bar's height then comes off either
    // value.
    const float top = y <= 0.0f ? getScreenHeight() - 240.0f : y;
    setPosition(e2d::Vec2(getScreenWidth() / 2.0f, top - CSavedataUtility::getTopBarHeight()));
    if (mpLabel != nullptr)
    {
        mpLabel->setString(text);
    }
    setScale(0.0f);
    // For 2 seconds the whole run takes 2.2, the two scalings included. Removal at the end leaves
    // the node alive for the next show.
    runAction(e2d::Sequence::create(e2d::ScaleTo::create(0.1f, 1.0f), e2d::DelayTime::create(seconds),
                                    e2d::ScaleTo::create(0.1f, 0.0f), e2d::RemoveSelf::create(true), nullptr));
}
