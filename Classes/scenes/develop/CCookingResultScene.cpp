/*
 * Looks the combination up among the dishes, hands the outcome to the layer and runs the ending as
 * a chain of callbacks. setup has to come before the transition ends, since
 * onEnterTransitionDidFinish presents what it chose. The Next button leads through a talk to one
 * of two paths: a made dish is recorded and the scene pops through white, while a failure goes on
 * to the lucky chance. A won chance puts the rainbow dish into made_ and presents it on the same
 * layer, so a later press takes the success path.
 */
#include "scenes/develop/CCookingResultScene.h"

#include "app/Analytics.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CWindowBase.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scenes/develop/CCookingResultLayer.h"
#include "scenes/home/HomeWindowParts.h"

#include <new>

namespace {
constexpr float kPopSeconds = 1.0f;
const e2d::Color3B kWhite(255, 255, 255);
const e2d::Color3B kBlack(0, 0, 0);
} // namespace

CCookingResultScene* CCookingResultScene::create()
{
    auto* scene = new (std::nothrow) CCookingResultScene();
    if (scene != nullptr && scene->init())
    {
        // The caller gets no reference of its own and must retain the scene to keep it beyond the
        // current autorelease pool.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CCookingResultScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    mpLayer = CLytLayer<CCookingResultLayer>::createFromLyt("CCookingResultLayer");
    if (mpLayer == nullptr)
    {
        return false;
    }
    mpLayer->setScene(this);
    addChild(mpLayer);
    return true;
}

void CCookingResultScene::setup(const CMainCharacterData& chef, const CFoodData& dish, const CComboUnit& combo)
{
    chef_ = chef;
    dish_ = dish;
    combo_ = combo;
    const CDatabaseFood* foods = CDatabase::getFoodDatabase();
    made_ = foods->getDataWithStuffs(combo.basicStuff.id, combo.getNeoStuffIds());
    // An id of 0 stands for no dish throughout this scene: it selects the failure here, the
    // failure talk in onNextButtonPushed, and the early return in record.
    bool success = made_.id != 0;
    if (dish.id != 0 && made_.id != dish.id)
    {
        // Hint development accepts only the hinted dish, even when another real dish was made.
        made_ = foods->getFailedFoodData();
        success = false;
    }
    mpLayer->setup(success ? CCookingResultLayer::kResultSuccess : CCookingResultLayer::kResultFailure, made_, chef_);
}

void CCookingResultScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    // The buttons are lifted before the dish appears, so that the effects started by showFood stay
    // below them.
    mpLayer->attachUIToCockpit();
    mpLayer->showFood();
    trackScreenView("料理画面");
}

NodesUnderWindows CCookingResultScene::getNodesWindowsWouldHide()
{
    if (mpLayer == nullptr)
    {
        return {};
    }
    return {{}, {mpLayer->getDetailNode()}, {}};
}

void CCookingResultScene::talk(const std::vector<std::pair<std::string, std::string>>& lines,
                               std::function<void()> onClose)
{
    CTalkWindow* window = CTalkWindow::createInRunningScene();
    if (window == nullptr)
    {
        // Without a talk the scene must still move on.
        if (onClose)
        {
            onClose();
        }
        return;
    }
    std::vector<CTalkWindow::MessageUnit> units;
    for (const auto& [speaker, text] : lines)
    {
        units.emplace_back(speaker, text, nullptr);
    }
    window->setFadeVisible(false);
    window->setup(0, units, std::move(onClose));
    window->show(true);
}

void CCookingResultScene::popWithFade(const e2d::Color3B& colour)
{
    popSceneWithFade(colour, kPopSeconds);
}

void CCookingResultScene::onNextButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->prepareToTalk(chef_, [this] {
        const std::string player = CSavedataUtility::getSavedataUser()->getName();
        if (made_.id == 0)
        {
            talk({{player, "哎呀，失败……"}}, [this] { challengeLuckyChance(); });
            return;
        }
        // Inside this method the local name hides the member record; the lambda reaches the member
        // through saveResult. Recording comes before the pop, while the scene is still the running
        // one.
        auto record = [this] {
            saveResult();
            popWithFade(kWhite);
        };
        // The lucky chance's dish arrives here on the second press. Its saveResult then does
        // nothing, because recorded_ was set when the chance was won.
        if (made_.isRainbow())
        {
            talk({{player, "总觉得做出来了什么\n了不得的东西！"}}, record);
        }
        else
        {
            talk({{chef_.name, made_.tastingText}}, record);
        }
    });
}

bool CCookingResultScene::isLuckyChance(std::uint32_t failures, float draw)
{
    // With 9 counted failures and a draw of 0.5 both tests fail, and challengeLuckyChance raises
    // the count to 10. The next failure then passes whatever the draw.
    return failures >= kForcedChanceCount || draw <= kChanceProbability;
}

void CCookingResultScene::challengeLuckyChance()
{
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    if (!isLuckyChance(log->getCookResultCount(), randomFloat()))
    {
        log->addCookResultCount(1);
        // made_ still has id 0 here, so nothing is recorded for a failure without the chance.
        saveResult();
        popWithFade(kBlack);
        return;
    }
    // The reset count and the rainbow dish are recorded in one step: the talk and the fades come
    // after, and a save in between (the game sent to the background) must not keep one alone.
    log->setCookResultCount(0);
    // Passed directly rather than through saveResult, because made_ holds the failed dish until
    // the white fade is full.
    record(CDatabase::getFoodDatabase()->getRainbowFoodData(chef_.getShopCategory()));
    mpLayer->showDummyFade([this] {
        CArborSound::getInstance()->fadeOutBgm(nullptr, 0.5f);
        const std::string player = CSavedataUtility::getSavedataUser()->getName();
        talk({{player, "请稍等一会！\n现在这个时候……"}, {player, "就应该把准备好的\n特殊调料给混进去！"}}, [this] {
            mpLayer->showRainbowEffect();
            mpLayer->showWhiteFade(
                [this] {
                    // The swap waits for full white, so the player doesn't see the failed dish
                    // being replaced. The same shop category as in the recording above gives the
                    // dish to present.
                    made_ = CDatabase::getFoodDatabase()->getRainbowFoodData(chef_.getShopCategory());
                    mpLayer->setup(CCookingResultLayer::kResultSuccess, made_, chef_);
                },
                [this] { mpLayer->showFood(); });
        });
    });
}

void CCookingResultScene::saveResult()
{
    record(made_);
}

void CCookingResultScene::record(const CFoodData& dish)
{
    if (dish.id == 0 || recorded_)
    {
        return;
    }
    // Set before the dish is counted and not cleared by setup, so one scene object records at most
    // one dish.
    recorded_ = true;
    CSavedataUtility::getInstance()->cookFood(dish.id, 1);
    checkAchievements(7);
    checkAchievements(8);
}

void CCookingResultScene::onTwitterButtonPushed(std::function<void()> done)
{
    CArborSound::playSe(CArborSound::Se::Click);
    shareScreenshot(this, CSavedataUtility::getSavedataConfig()->getShareMessage(), made_.name, std::move(done));
}
