/*
 * Runs the screen after the story's end: a posing hero and three buttons. The scene loads the
 * layer from its layout and gives it a pointer back to itself, then starts the achievement check
 * and the pose loop only when the transition has finished. The reviewed flag lives on the scene:
 * the review button sets it, and the next button reads it to report which way the player left.
 */
#include "scenes/story/CCongratsScene.h"

#include "app/Analytics.h"
#include "app/CServiceSettings.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/CommonDefines.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/PlatformNotice.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUtility.h"
#include "library/CCharacter.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scenes/story/CReplayScene.h"
#include "scenes/story/StoryParts.h"

#include <new>

namespace {
constexpr unsigned kHero = 7;
constexpr unsigned kPoseAction = 0;
constexpr float kPoseSpeed = 1.5f;
constexpr std::uint32_t kStoryAchievementCondition = 1;
} // namespace

// ---- CCongratsLayer ----

const CLytBindings<CCongratsLayer>& CCongratsLayer::lytBindings()
{
    using L = CCongratsLayer;
    static const CLytBindings<L> bindings{"Classes/scenes/story/CCongratsScene",
                                          {LYT_MEMBER(L, mpCharacterNode)},
                                          {LYT_CONTROL_HANDLER(L, onNextButtonPushed),
                                           LYT_CONTROL_HANDLER(L, onReviewButtonPushed),
                                           LYT_CONTROL_HANDLER(L, onShareButtonPushed)},
                                          {}};
    return bindings;
}

e2d::Scene* CCongratsLayer::getScene() const
{
    // Null until the scene's init calls setScene, which happens after createFromLyt has returned.
    return scene_;
}

void CCongratsLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    requireLytMembers(lytBindings().sourceFile, {{"mpCharacterNode", mpCharacterNode}});
    hero_ = CCharacter::createWithID(kHero);
    if (hero_ != nullptr)
    {
        // The hero joins the placeholder's own parent, so the position can be copied without
        // converting coordinates.
        hero_->setPosition(mpCharacterNode->getPosition());
        if (e2d::Node* parent = mpCharacterNode->getParent())
        {
            parent->addChild(hero_);
        }
    }
    mpCharacterNode->setVisible(false);
}

const std::string& CCongratsLayer::shareText()
{
    // Built on the first call and then kept, so a store address that changed later would not show
    // up here.
    static const std::string text =
        "拯救了世界树的市场！\n" + CServiceSettings::getInstance()->getStoreUrl() + "\n#世界树市集\n";
    return text;
}

// Each round strikes the pose first and then waits, so with kPoseSeconds at 2 the poses start at
// about 0, 2 and 4 seconds. The lambda holds a plain pointer, so the hero must live as long as the
// loop runs on this layer.
void CCongratsLayer::startAction()
{
    CCharacter* hero = hero_;
    if (hero == nullptr)
    {
        return;
    }
    // The empty callback keeps the pose's last frame until the next one.
    e2d::Action* loop = e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(
        e2d::CallFunc::create([hero] { hero->action(kPoseAction, 1, kPoseSpeed, [] {}); }),
        e2d::DelayTime::create(kPoseSeconds)));
    loop->setTag(kPoseLoopTag);
    runAction(loop);
}

void CCongratsLayer::onNextButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ == nullptr)
    {
        return;
    }
    // Read before the scene change, so that nothing after changeScene has to touch the old scene.
    const bool reviewed = scene_->reviewed;
    if (CReplayScene* replay = CReplayScene::create())
    {
        scene_->changeScene(replay);
    }
    // Sent even when the replay scene could not be created. The value says whether the review
    // button was pushed, not whether a review was written.
    trackEvent("评论", reviewed ? "通关时 写" : "通关时 不写", "", 0);
}

void CCongratsLayer::onReviewButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    if (scene_ != nullptr)
    {
        // Set before the page is opened and whatever the outcome, so a page that fails to open
        // still counts as reviewed.
        scene_->reviewed = true;
    }
    tellOfPage(openReviewPage());
}

void CCongratsLayer::onShareButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // The one share path: a fresh screenshot, handed on 0.1 s later (the text alone without one).
    shareScreenshot(scene_, shareText(), "", nullptr);
}

// ---- CCongratsScene ----

CCongratsScene* CCongratsScene::create()
{
    auto* scene = new (std::nothrow) CCongratsScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CCongratsScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    layer_ = CCongratsLayer::createFromLyt("CCongratsLayer");
    // A layout that fails to load does not fail the scene: it comes up without hero or buttons,
    // and onEnterTransitionDidFinish checks the pointer again for that reason.
    if (layer_ != nullptr)
    {
        layer_->setScene(this);
        addChild(layer_);
    }
    trackScreenView("恭喜画面");
    // Reported while the scene is being built, so once per created scene and not on each entry.
    trackEvent("游戏进行", "游戏通关", "", static_cast<int>(CSavedataUtility::getSavedataTime()->getPlayDay()));
    return true;
}

void CCongratsScene::onEnter()
{
    CBaseScene::onEnter();
    CArborSound::playBgm(CArborSound::Bgm::Main1);
}

void CCongratsScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    // Wrapped in an action, the check runs when the action is first stepped and not inside this
    // callback.
    runAction(e2d::CallFunc::create([] { checkAchievements(kStoryAchievementCondition); }));
    if (layer_ != nullptr)
    {
        layer_->startAction();
    }
}
