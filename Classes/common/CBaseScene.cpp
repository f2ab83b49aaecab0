/*
 * Gives scenes their shared frame: the cockpit, banner, border, back key, tutorial arrow, screen
 * shake and the ways to change scene. onEnter() builds the furniture according to the scene's
 * flags, or only refreshes it on return from a pushed scene. Scene changes are accepted only
 * between the end of the entering transition and the start of the leaving one, tracked by
 * canChangeScene. returnedFromPushedScene is set by a push, read by the next onEnter() and cleared
 * when that entry's transition has finished.
 */
#include "common/CBaseScene.h"

#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "common/CommonDefines.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"
#include "extension/ControlButton.h"
#include "core/Log.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scene/TransitionFade.h"
#include "ui/Scale9Sprite.h"

#include <climits>

namespace {
// Wraps next in a fade when seconds > 0.
e2d::Scene* withFade(e2d::Scene* next, const e2d::Color3B& colour, float seconds)
{
    // A zero length, or a fade that cannot be made, gives the plain scene, so the change still
    // takes place.
    if (seconds > 0.0f)
    {
        if (e2d::Scene* fade = e2d::TransitionFade::create(seconds, next, colour))
        {
            return fade;
        }
    }
    return next;
}
} // namespace

bool CBaseScene::init()
{
    if (!e2d::Scene::init())
    {
        return false;
    }
    // The listener goes with the scene, so it cannot outlive it.
    if (e2d::EventListenerKeyboard* keys = e2d::EventListenerKeyboard::create())
    {
        keys->onKeyReleased = [this](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
            // The order matters: an open window gets the key first, then the tutorial arrow may
            // hold it back, and only then does the scene act. takeBackKey() is not asked for other
            // keys.
            if (code == e2d::EventKeyboard::KeyCode::KEY_BACK && !CWindowBase::takeBackKey(this) &&
                letsBackKeyTo(closeControl()))
            {
                onBackKey();
            }
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    return true;
}

void CBaseScene::onBackKey()
{
    // A scene with a close control never reaches handleBackKey(), even if that button is hidden or
    // disabled and the push does nothing.
    if (e2d::extension::ControlButton* back = closeControl())
    {
        pushShownButton(back);
        return;
    }
    handleBackKey();
}

bool CBaseScene::letsBackKeyTo(e2d::Node* control)
{
    // Without an arrow there is no tutorial step to protect, so the key passes.
    return mpTutorialArrow == nullptr || mpTutorialArrow->letsBackKeyTo(control);
}

bool CBaseScene::pushShownButton(e2d::extension::ControlButton* button)
{
    // A hidden parent hides the button as well, so its own visible flag is not enough. The key
    // must not press what the player could not tap.
    if (button == nullptr || !button->isVisible() || !button->hasVisibleParents() || !button->isEnabled())
    {
        return false;
    }
    // Sends the event of a finished tap, so the button's usual handler runs and the back key needs
    // no separate path.
    button->sendActionsForControlEvents(e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    return true;
}

void CBaseScene::onEnter()
{
    e2d::Scene::onEnter();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // Done ahead of both branches, so the cockpit is refreshed after the clock update on a first
    // entry and on a return.
    if (timeUpdateEnabled)
    {
        rules->updateClock(true);
    }
    // Leaving here keeps a return from building a second cockpit, banner background and frame, or
    // scheduling the timer again.
    if (returnedFromPushedScene)
    {
        // Back from a scene this one pushed: everything is in place already.
        if (mpCockpit != nullptr)
        {
            mpCockpit->refreshAll();
        }
        return;
    }
    if (hasCockpit)
    {
        mpCockpit = CCockpit::create();
        if (mpCockpit != nullptr)
        {
            // The owner is set before the cockpit is added and refreshed.
            mpCockpit->setOwnerScene(this);
            if (e2d::Node* parent = getCockpitParent())
            {
                parent->addChild(mpCockpit);
            }
            else
            {
                addChildAtZOrder(mpCockpit, 1);
            }
            mpCockpit->placeAtTop();
            mpCockpit->refreshAll();
            if (timeUpdateEnabled)
            {
                // Runs once a second. It is scheduled only where the cockpit was made, so the
                // callback uses mpCockpit without a null check.
                scheduleCallback(
                    [this](float) {
                        CSavedataUtility::getInstance()->updateClock(true);
                        mpCockpit->refreshStamina();
                        mpCockpit->refreshManpuku();
                        onClockTick();
                    },
                    1.0f, "cockpit_update");
            }
        }
    }
    // Hiding is done at once, while showing waits for onEnterTransitionDidFinish(), where the ad
    // setting is asked too.
    if (!bannerEnabled)
    {
        dismissBanner();
    }
    if (bannerEnabled && hasCockpit && bannerBackgroundEnabled)
    {
        mpBannerBackground = e2d::Sprite::createWithSpriteFrameName("ad_bg.png");
        if (mpBannerBackground != nullptr)
        {
            mpBannerBackground->setAnchorPoint(e2d::Vec2(0.0f, 1.0f));
            // Anchored by its top left corner, the picture hangs down from the top edge of the
            // screen.
            mpBannerBackground->setPosition(e2d::Vec2(0.0f, getScreenHeight()));
            addChildAtZOrder(mpBannerBackground, 127);
        }
    }
    if (frameEnabled)
    {
        mpFrame = e2d::ui::Scale9Sprite::createWithSpriteFrameName("frame_bg.png");
        if (mpFrame != nullptr)
        {
            mpFrame->setPreferredSize(e2d::Size(getScreenWidth(), getScreenHeight()));
            mpFrame->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
            // Above the banner background at 127 and a cockpit added directly at 1; only the
            // tutorial arrow goes higher.
            addChildAtZOrder(mpFrame, 255);
        }
    }
    // Entering a scene does not save while the tutorial is unfinished. Returns from a pushed scene
    // have left earlier and do not save here either.
    if (rules->isTutorialCompleted())
    {
        (void)rules->save(false);
    }
}

void CBaseScene::onEnterTransitionDidFinish()
{
    e2d::Scene::onEnterTransitionDidFinish();
    if (bannerEnabled)
    {
        if (CSavedataUtility::getSavedataConfig()->isAd())
        {
            showBanner();
        }
        else
        {
            dismissBanner();
        }
    }
    // From here the scene can be changed; calls made during the entering transition are ignored.
    canChangeScene = true;
    // Cleared only now because onEnter() has to read it first. Left set, it would make a later
    // entry skip its setup.
    returnedFromPushedScene = false;
}

void CBaseScene::onExitTransitionDidStart()
{
    e2d::Scene::onExitTransitionDidStart();
    canChangeScene = false;
    dismissBannerRect();
}

void CBaseScene::onExit()
{
    e2d::Scene::onExit();
    canChangeScene = false;
}

void CBaseScene::pauseScene()
{
    pause();
}

void CBaseScene::resumeScene()
{
    resume();
}

void CBaseScene::changeScene(e2d::Scene* next)
{
    changeSceneWithFade(next, e2d::Color3B(0, 0, 0), 0.2f);
}

void CBaseScene::changeSceneWithFade(e2d::Scene* next, const e2d::Color3B& colour, float seconds)
{
    // A refused call does nothing and reports nothing, so the caller cannot tell from the result
    // that the scene stayed.
    if (!canChangeScene || next == nullptr)
    {
        return;
    }
    e2d::Director::getInstance()->replaceScene(withFade(next, colour, seconds));
}

void CBaseScene::changeSceneImmediately(e2d::Scene* next)
{
    if (!canChangeScene || next == nullptr)
    {
        return;
    }
    e2d::Director::getInstance()->replaceScene(next);
}

void CBaseScene::pushScene(e2d::Scene* next)
{
    pushSceneWithFade(next, e2d::Color3B(0, 0, 0), 0.2f);
}

void CBaseScene::pushSceneWithFade(e2d::Scene* next, const e2d::Color3B& colour, float seconds)
{
    if (!canChangeScene || next == nullptr)
    {
        return;
    }
    e2d::Director::getInstance()->pushScene(withFade(next, colour, seconds));
    // Marks the next onEnter() of this scene as a return, whatever scene was pushed.
    returnedFromPushedScene = true;
}

void CBaseScene::popScene()
{
    if (!canChangeScene)
    {
        return;
    }
    e2d::Director::getInstance()->popScene();
}

void CBaseScene::popSceneWithFade(const e2d::Color3B& colour, float seconds)
{
    if (!canChangeScene)
    {
        return;
    }
    e2d::Director* director = e2d::Director::getInstance();
    e2d::Scene* below = director->getPreviousScene();
    // The fade needs the scene it leads to, so the one below is looked up before anything is
    // popped.
    e2d::Scene* fade = below != nullptr ? e2d::TransitionFade::create(seconds, below, colour) : nullptr;
    if (fade == nullptr)
    {
        e2d::log("CBaseScene: popSceneWithFade: no scene below to fade to");
        return;
    }
    director->popSceneWithTransition(fade);
}

CBaseScene* CBaseScene::getRunningBaseScene()
{
    // Gives null when the running scene is of another class, so callers have to check.
    return dynamic_cast<CBaseScene*>(e2d::Director::getInstance()->getRunningScene());
}

void CBaseScene::prepareTutorialArrow()
{
    if (mpTutorialArrow == nullptr)
    {
        mpTutorialArrow = CTutorialArrow::create();
        if (mpTutorialArrow == nullptr)
        {
            return;
        }
        addChild(mpTutorialArrow);
    }
    // Done on every call, not just for a new arrow, and after addChild() because only a child can
    // be reordered.
    reorderChild(mpTutorialArrow, INT_MAX);
}

void CBaseScene::showTutorialArrow(e2d::Node* target)
{
    prepareTutorialArrow();
    if (mpTutorialArrow != nullptr)
    {
        mpTutorialArrow->pointAtNode(target);
    }
}

void CBaseScene::showTutorialSwipe(const e2d::Vec2& position)
{
    prepareTutorialArrow();
    if (mpTutorialArrow != nullptr)
    {
        mpTutorialArrow->swipeFrom(position);
    }
}

void CBaseScene::hideTutorialArrow()
{
    if (mpTutorialArrow != nullptr)
    {
        mpTutorialArrow->hide();
    }
}

void CBaseScene::shakeScreen(float amplitude)
{
    // The shake starts from the upper end, so each pass goes down and back up. Amplitude 10 runs
    // 10, -10, 10, -10, 10 in 4 * 0.05 = 0.2 seconds.
    setPosition(e2d::Vec2(0.0f, amplitude));
    auto* shake = e2d::Sequence::createWithTwoActions(e2d::MoveTo::create(0.05f, e2d::Vec2(0.0f, -amplitude)),
                                                      e2d::MoveTo::create(0.05f, e2d::Vec2(0.0f, amplitude)));
    // The closing Place puts the scene back at the origin; without it the scene would stay off by
    // the amplitude.
    e2d::Action* action = e2d::Sequence::createWithTwoActions(e2d::Repeat::create(shake, 2),
                                                              e2d::Place::create(e2d::Vec2(0.0f, 0.0f)));
    action->setTag(kShakeActionTag);
    runAction(action);
}

void CBaseScene::showInterstitialIfDue(bool force)
{
    if (!CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        return;
    }
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    if (!config->isAd())
    {
        return;
    }
    const std::uint32_t frequency = config->getPopupFrequency();
    // Zero turns the popups off, even for a forced call. It must be caught here, since any count
    // is at least 0 and the test below would pass each time.
    if (frequency == 0)
    {
        return;
    }
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    log->addPopupCount(1);
    // With a frequency of 3 and a count starting at 0, two calls only count and the third shows
    // the ad. A forced call shows it at once and also restarts the count.
    if (log->getPopupCount() >= frequency || force)
    {
        showInterstitial();
        log->setPopupCount(0);
    }
}
