/*
 * Runs the title: it shows the layer, starts music and animations once the enter transition is
 * over, and reacts to the buttons the layer forwards. Start goes home for an initialized save,
 * after a one-time correction of the stamina maximum, and otherwise through the first story, whose
 * end sets up the new game. Finished tutorials also trigger a request for news, whose reply
 * arrives in a static function because this scene may be gone by then.
 */
#include "scenes/title/CTitleScene.h"

#include "app/Analytics.h"
#include "app/CArborServerSystem.h"
#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/PlatformNotice.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/story/CStoryScene.h"
#include "scenes/title/CTitleLayer.h"

#include <new>

namespace {
constexpr std::uint32_t kSecretTapsNeeded = 10;
// The stamina maximum before any food or story bonus is added.
constexpr std::uint32_t kStaminaBase = 20;
} // namespace

CTitleScene* CTitleScene::create()
{
    auto* scene = new (std::nothrow) CTitleScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CTitleScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    layer_ = CTitleLayer::createFromLyt("CTitleLayer");
    if (layer_ != nullptr)
    {
        // The layer finds its way back through this owner when a button is pushed; without it the
        // taps would go nowhere.
        layer_->setOwner(this);
        addChild(layer_);
    }
    trackScreenView("标题画面");
    return true;
}

void CTitleScene::onEnter()
{
    CBaseScene::onEnter();
    onTitleSceneEnter();
}

void CTitleScene::onExit()
{
    CBaseScene::onExit();
    onTitleSceneExit();
}

void CTitleScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    CArborSound::playBgm(CArborSound::Bgm::Main2);
    if (layer_ != nullptr)
    {
        layer_->startLogoAnimation();
        layer_->showButton();
    }
    // Players still in the tutorial are not interrupted by news.
    if (CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        checkInformation();
    }
}

void CTitleScene::checkInformation()
{
    // A static function is passed rather than one bound to this scene, so a late reply touches no
    // destroyed object.
    CArborServerSystem::getInstance()->checkInformation(&CTitleScene::onInformation);
}

void CTitleScene::onInformation(std::uint32_t number, const std::string& title, const std::vector<std::string>& pages,
                                const std::string& action, const std::string& url)
{
    // A reply after the player has left the title is dropped unstored, so it shows at the next visit.
    if (dynamic_cast<CTitleScene*>(e2d::Director::getInstance()->getRunningScene()) == nullptr)
    {
        return;
    }
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    // Numbers must rise to be shown: with 4 stored, replies numbered 3 and 4 are dropped, while 5
    // is shown and stored.
    if (number <= config->getInformationNo())
    {
        return;
    }
    config->setInformationNo(number);
    CMessageWindow* window = CMessageWindow::createInRunningScene();
    if (window == nullptr)
    {
        return;
    }
    if (!action.empty())
    {
        window->setupPages(title, pages, "取消", nullptr);
        // The address is captured by copy, since the reference parameter is no longer valid when
        // the player taps.
        window->addActionButton(action, [url] {
            if (!url.empty())
            {
                openPageAndTell(url, "the news item's page");
            }
        });
    }
    else
    {
        window->setupPages(title, pages, "OK", nullptr);
    }
    window->show(true);
}

void CTitleScene::onStartButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (CSavedataUtility::getSavedataUser()->isInitialized())
    {
        recomputeStaminaMax();
        changeScene(CHomeScene::create());
        return;
    }
    CStoryScene* story = CStoryScene::create();
    if (story == nullptr)
    {
        return;
    }
    // The story runs the callback itself, so it is alive then (the Director may still be showing
    // the transition into it).
    story->setup(CDatabase::getStoryDatabase()->getDataWithID(1), 0, [story] {
        // The new game is set up only when the story ends, so quitting during it leads back here
        // and to the story again.
        CSavedataUtility::getInstance()->setupNewGame();
        story->changeSceneWithFade(CHomeScene::create(), e2d::Color3B(0, 0, 0), 1.0f);
    });
    changeSceneWithFade(story, e2d::Color3B(0, 0, 0), 1.0f);
}

void CTitleScene::recomputeStaminaMax()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->isStaminaUpdated())
    {
        return;
    }
    // The sum is rebuilt from nothing rather than added to the saved maximum. With food bonuses of
    // 2 and 3 and a played story worth 5, it comes to 20 + 2 + 3 + 5 = 30.
    std::uint32_t sum = kStaminaBase;
    CDatabaseFood* foods = CDatabase::getFoodDatabase();
    CSavedataFood* foodSave = CSavedataUtility::getSavedataFood();
    for (std::uint32_t i = 0; i < foods->getDataCount(); ++i)
    {
        const CFoodData food = foods->getDataWithIndex(i);
        if (foodSave->isBonusObtained(food.id))
        {
            sum += food.bonusValue;
        }
    }
    CDatabaseStory* stories = CDatabase::getStoryDatabase();
    CSavedataStory* storySave = CSavedataUtility::getSavedataStory();
    for (std::uint32_t i = 0; i < stories->getDataCount(); ++i)
    {
        const CStoryData story = stories->getDataWithIndex(i);
        if (storySave->isPlayed(story.id))
        {
            sum += story.staminaIncrease;
        }
    }
    // The maximum is never lowered: against a sum of 30, a saved 25 becomes 30 and the stamina is
    // filled to it, while a saved 32 stays.
    if (sum > user->getStaminaMax())
    {
        user->setStaminaMax(sum);
        user->setStamina(sum);
    }
    // Set even when nothing was raised, so later starts skip the whole count.
    user->setStaminaUpdated(true);
}

void CTitleScene::onSecretButtonPushed()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    // Any state other than 0 means the bonus was already triggered for this save.
    if (user->getSecretBonusState() != 0)
    {
        return;
    }
    // The count lives in the scene, not in the save, so leaving the title starts it again from
    // zero. The tenth tap is the one that passes the test below.
    ++secretTapCount_;
    if (secretTapCount_ < kSecretTapsNeeded)
    {
        return;
    }
    user->setSecretBonusState(1);
    CArborSound::playSe(CArborSound::Se::Toaster);
    trackEvent("黑科技", user->isInitialized() ? "开始后使用" : "开始前使用", "", 0);
}
