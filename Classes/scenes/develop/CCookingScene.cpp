/*
 * Shows the chosen stuffs circling into the centre while the result scene waits, already decided,
 * for its turn. setup must run before the transition ends: it builds and retains the result scene
 * and stores the combination that showStuffs draws. Once the scene is entered, a timer or a tap
 * calls nextScene, whichever comes first. nextScene hands the result scene over and gives up the
 * reference, which otherwise the destructor releases.
 */
#include "scenes/develop/CCookingScene.h"

#include "common/sound/CArborSound.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/develop/CCookingResultScene.h"
#include "scenes/develop/DevelopParts.h"

#include <new>
#include <utility>

namespace {
constexpr float kOrbitSeconds = 0.6f;
constexpr float kFadeInStep = 0.2f;
constexpr float kSpiralSeconds = 2.7f;
// Shorter than the 2.7 s spiral, so the icons are still moving inwards when the timer asks for the
// change.
constexpr float kStaySeconds = 2.0f;
constexpr float kToasterDelay = 0.3f;
constexpr float kWhiteFadeSeconds = 1.0f;
constexpr int kIconTag = 1;

// A holder whose icon is missing stays empty, so the others keep their places on the circle.
e2d::Node* makeHolder(const std::string& frame)
{
    e2d::Node* holder = e2d::Node::create();
    e2d::Sprite* icon = createSpriteImage(frame);
    if (holder == nullptr || icon == nullptr)
    {
        return holder;
    }
    icon->setTag(kIconTag);
    fitSpriteToSide(icon, CCookingLayer::kIconSide);
    // The offset lies along the holder's own x axis, so turning the holder swings the icon round
    // the circle, and moving the icon to the holder's origin draws it to the centre.
    icon->setPosition(e2d::Vec2(CCookingLayer::kRadius, 0.0f));
    holder->addChild(icon);
    return holder;
}
} // namespace

// ---- CCookingLayer ----

int CCookingLayer::showStuffs(const CComboUnit& combo)
{
    // The basic stuff is added without a check, so there is at least one frame and the division by
    // count below is never by zero.
    std::vector<std::string> frames{combo.basicStuff.getImageFileName()};
    for (const CNeoStuffData& stuff : combo.neoStuffs)
    {
        if (stuff.id != 0)
        {
            frames.push_back(stuff.getImageFileName());
        }
    }
    const int count = static_cast<int>(frames.size());
    for (int i = 0; i < count; ++i)
    {
        e2d::Node* holder = makeHolder(frames[static_cast<std::size_t>(i)]);
        if (holder == nullptr)
        {
            continue;
        }
        holder->setPosition(e2d::Vec2(getScreenHalfWidth(), getScreenHalfHeight()));
        // Three stuffs stand at 0, 120 and 240 degrees; two stand at 0 and 180.
        const float angle = 360.0f / static_cast<float>(count) * static_cast<float>(i);
        holder->setRotation(angle);
        addChildAtZOrder(holder, 1);
        // Half a turn in 0.6 s makes a full circle every 1.2 s.
        holder->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kOrbitSeconds, 180.0f)));
        e2d::Node* icon = holder->getChildByTag(kIconTag);
        if (icon == nullptr)
        {
            continue;
        }
        icon->setOpacity(0);
        // Cancels the holder's starting angle, and the equal and opposite spin below cancels its
        // turning, so the picture stays upright while it circles. Both spins must keep the same
        // duration and size of angle.
        icon->setRotation(-angle);
        icon->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(kOrbitSeconds, -180.0f)));
        // The fades are staggered while the spirals start together: the third icon waits 0.4 s and
        // is fully visible at 0.6 s. The sine ease makes the inward move start slowly and speed
        // up.
        icon->runAction(e2d::Spawn::createWithTwoActions(
            e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kFadeInStep * static_cast<float>(i)),
                                                e2d::FadeTo::create(kFadeInStep, 255)),
            e2d::EaseSineIn::create(e2d::MoveTo::create(kSpiralSeconds, e2d::Vec2::ZERO))));
    }
    return count;
}

// ---- CCookingScene ----

CCookingScene* CCookingScene::create()
{
    auto* scene = new (std::nothrow) CCookingScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

CCookingScene::~CCookingScene()
{
    // Still set only when nextScene has not handed the result scene over.
    if (resultScene_ != nullptr)
    {
        resultScene_->release();
    }
}

bool CCookingScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setBannerEnabled(true);
    mpLayer = CLytLayer<CCookingLayer>::createFromLyt("CCookingLayer");
    if (mpLayer == nullptr)
    {
        return false;
    }
    mpLayer->setScene(this);
    addChild(mpLayer);
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
            CArborSound::getInstance()->fadeOutBgm(nullptr, 1.0f);
            nextScene();
            // Claims the touch, which the swallowing listener then keeps from listeners after it.
            // This happens even when nextScene declines to change.
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    return true;
}

void CCookingScene::setup(const CMainCharacterData& chef, const CFoodData& dish, const CComboUnit& combo)
{
    chef_ = chef;
    dish_ = dish;
    combo_ = combo;
    // Moves a lone second stuff into the first slot. This has to precede the result scene's setup,
    // which receives this ordered copy and not the caller's combination.
    if (combo_.neoStuffs[0].id == 0 && combo_.neoStuffs[1].id != 0)
    {
        std::swap(combo_.neoStuffs[0], combo_.neoStuffs[1]);
    }
    CCookingResultScene* result = CCookingResultScene::create();
    if (result == nullptr)
    {
        e2d::log("CCookingScene: the result scene could not be made");
        return;
    }
    // create returns an autoreleased scene, so without this reference it could be gone before the
    // stay is over.
    result->retain();
    if (resultScene_ != nullptr)
    {
        resultScene_->release();
    }
    resultScene_ = result;
    resultScene_->setup(chef_, dish_, combo_);
}

void CCookingScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    mpLayer->showStuffs(combo_);
    // The stay is counted from the end of the transition, so the time spent fading in does not
    // shorten it.
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kStaySeconds),
                                                  e2d::CallFunc::create([this] { nextScene(); })));
    CArborSound::playBgmWithLoop(CArborSound::Bgm::JingleCooking, false);
}

void CCookingScene::nextScene()
{
    // A tap and the timer may both ask in one frame: the first asks, the rest do nothing.
    if (!canChange() || leaving_ || resultScene_ == nullptr)
    {
        return;
    }
    leaving_ = true;
    // The change below is asked for at once, so this sound falls 0.3 s into the one-second white
    // fade.
    runAction(e2d::Sequence::createWithTwoActions(
        e2d::DelayTime::create(kToasterDelay),
        e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Toaster, 1.0f); })));
    CCookingResultScene* result = resultScene_;
    // Cleared before the release below, so that the destructor does not release the same reference
    // again.
    resultScene_ = nullptr;
    changeSceneWithFade(result, e2d::Color3B(255, 255, 255), kWhiteFadeSeconds);
    // Given up only after the change has been asked for, so the result scene stays alive
    // throughout that call.
    result->release();
}

e2d::Scene* CCookingLayer::getScene() const
{
    return scene_;
}
