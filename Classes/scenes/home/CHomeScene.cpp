/*
 * Runs the market's home scene on top of a CHomeLayer, which may fail to load, so its uses here
 * are guarded by null checks. Entering settles the auto sale and then sets up the square; once the
 * transition has finished, the visitors, the music and the check chain start. The checks are
 * joined by short-circuit, so the first one that returns true ends the chain, and callbacks of
 * some windows pick up selected later checks. Progress flags live in the savedata objects reached
 * through CSavedataUtility, while the scene keeps just the layer and two entry flags that its
 * creator sets beforehand. The button handlers either switch scene or hang a window under the
 * cockpit's window node.
 */
#include "scenes/home/CHomeScene.h"

#include "app/Analytics.h"
#include "app/CRankingManager.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/CMainMenuWindow.h"
#include "cockpit/food/CCookMenu.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "common/window/PlatformNotice.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseStory.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/CCharacter.h"
#include "library/StringUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scenes/home/CAdviserWindow.h"
#include "scenes/home/CHomeLayer.h"
#include "scenes/home/CRankUpEffect.h"
#include "scenes/home/HomeMarks.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/quest/select/CDungeonSelectScene.h"
#include "scenes/shop/CShopScene.h"
#include "scenes/story/CStoryScene.h"

#include <new>
#include <utility>

namespace {
// Id of the story whose start also sets the adviser's new mark.
constexpr std::uint32_t kHomeSceneAdviserStory = 2;
// Highest rank whose messages come from the database; from rank 12 on, checkRankUpMessage shows
// its own fixed pages instead.
constexpr std::uint32_t kHomeSceneLastMessageRank = 11;
// The rank has to be above this, so the review request can first appear at rank 4.
constexpr std::uint32_t kHomeSceneReviewAfterRank = 3;
// The bonus is paid in this state alone and the state then moves to the next one, which keeps it
// to a single payment.
constexpr std::uint32_t kHomeSceneSecretBonusUnlocked = 1;
constexpr std::uint32_t kHomeSceneSecretBonusGiven = 2;
constexpr std::uint32_t kHomeSceneSecretBonusEggs = 20;
// This and the next constant are ids handed to checkAchievements on entry.
constexpr std::uint32_t kHomeSceneAchievementVisitors = 14;
constexpr std::uint32_t kHomeSceneAchievementRank = 24;
const e2d::Color3B kHomeSceneBlack(0, 0, 0);
} // namespace

// Two-step construction: the object is handed to autorelease only after init succeeds, and a
// failed one is deleted here because nobody else owns it yet.
CHomeScene* CHomeScene::create()
{
    auto* scene = new (std::nothrow) CHomeScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// Only a failing base init makes this fail. If the layer cannot be made, the scene still comes up
// with its cockpit and layer_ stays null.
bool CHomeScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setFrameEnabled(true);
    layer_ = CHomeLayer::createFromLyt("CHomeLayer");
    if (layer_ != nullptr)
    {
        // The layer gets its scene before it is added, so the pointer is already set whenever the
        // layer enters.
        layer_->setScene(this);
        addChild(layer_);
    }
    return true;
}

void CHomeScene::onEnter()
{
    CBaseScene::onEnter();
    // Processed before the layer is touched, so that the cars, the hunger display and the balloons
    // are set up after any change it makes to the savedata.
    CSavedataUtility::getInstance()->processAutoSale();
    if (layer_ != nullptr)
    {
        layer_->setupShopCars();
        layer_->updateHungry();
        layer_->setupBalloons();
    }
    trackScreenView("市场画面");
}

// Holds what must wait until the transition is over: checks that may open windows or even replace
// this scene.
void CHomeScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // Until the tutorial is completed visitors are not started here; the callback of tutorial 23
    // in checkTutorial starts them instead.
    if (rules->isTutorialCompleted() && layer_ != nullptr)
    {
        layer_->startVisitorArrival();
    }
    // A total of zero is not reported to the leaderboard.
    const std::uint32_t daySales = rules->getShop()->getTotalDaySales();
    if (CRankingManager::getInstance()->isAvailable() && daySales != 0)
    {
        CRankingManager::getInstance()->reportScore(kLeaderboardId, daySales);
    }
    CArborSound::playBgm(CArborSound::Bgm::Arbor);
    if (menuShownOnEntry_)
    {
        // Cleared before use, so the menu reopens for one entry only.
        menuShownOnEntry_ = false;
        showMainMenu();
    }
    // Run as an action, the chain starts after this method has returned. The reopened menu and
    // both achievement checks below therefore come before any window or scene change of the chain.
    runAction(e2d::CallFunc::create([this] { runCheckChain(); }));
    checkAchievements(kHomeSceneAchievementVisitors);
    checkAchievements(kHomeSceneAchievementRank);
}

void CHomeScene::onExit()
{
    CBaseScene::onExit();
}

// Leaving for the background starts the auto sale and onEnterForeground processes it. The dungeon
// button starts it too, and there onEnter does the processing when a home scene is entered again.
void CHomeScene::onEnterBackground()
{
    CBaseScene::onEnterBackground();
    CSavedataUtility::getInstance()->startAutoSale();
}

void CHomeScene::onEnterForeground()
{
    CBaseScene::onEnterForeground();
    CSavedataUtility::getInstance()->processAutoSale();
    if (layer_ != nullptr)
    {
        // Comes after processAutoSale so that the cars are refreshed from the settled state.
        layer_->updateCars();
    }
}

NodesUnderWindows CHomeScene::getNodesWindowsWouldHide()
{
    if (layer_ == nullptr)
    {
        return {};
    }
    // Only the first of the three groups is filled, with the layer's controls.
    return {layer_->getControls(), {}, {}};
}

void CHomeScene::updateBalloons()
{
    if (layer_ != nullptr)
    {
        layer_->updateBalloons();
    }
}

// ---- The check chain ----

void CHomeScene::runCheckChain()
{
    (void)(checkTutorial() || checkStory() || checkRankUp() || checkRankUpMessage() || checkYesterdaySales() ||
           checkNotification() || checkReview() || checkSecretBonus());
}

// Tries tutorials 1, 14, 23 and 25 in that order and stops at the first one shown. The callbacks
// carry on from there, since returning true has already ended the chain.
bool CHomeScene::checkTutorial()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    if (rules->showTutorialIfNeeded(1, [this] {
            if (layer_ != nullptr)
            {
                layer_->tutorialControl(1);
            }
        }))
    {
        return true;
    }
    if (rules->showTutorialIfNeeded(14, [this] {
            if (layer_ != nullptr)
            {
                layer_->tutorialControl(14);
            }
        }))
    {
        return true;
    }
    // The callback asks about notifications itself and then starts the visitors, which the entry
    // leaves out while the tutorial is not completed.
    if (rules->showTutorialIfNeeded(23, [this] {
            checkNotification();
            if (layer_ != nullptr)
            {
                layer_->startVisitorArrival();
            }
        }))
    {
        return true;
    }
    // Tutorial 25 is held back until upgrades are unlocked; returning false lets the chain go on
    // to the stories.
    if (!rules->isUpgradeUnlocked())
    {
        return false;
    }
    // After this tutorial the menu gets its new mark, and the rank-up messages, which the chain
    // did not reach, are checked directly.
    return rules->showTutorialIfNeeded(25, [this] {
        CSavedataUtility::getSavedataConfig()->setNew(homemarks::kNewMenu, true);
        checkRankUpMessage();
    });
}

// Starts the first unplayed story of the current rank whose progressRate has been reached. With
// progress 0.5 and rows at 0.0 (played), 0.4 (unplayed) and 0.8, the first is passed over and the
// second starts.
bool CHomeScene::checkStory()
{
    if (skipStoryCheck_)
    {
        return false;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t rank = rules->getUser()->getRank();
    const float progress = rules->getRankProgress();
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getDataWithRank(rank))
    {
        // Ends the search instead of skipping the row, so a row that is not due also holds back
        // those after it. This relies on the rows of a rank coming in rising progressRate.
        if (progress < story.progressRate)
        {
            return false;
        }
        if (rules->getStory()->isPlayed(story.id))
        {
            continue;
        }
        CStoryScene* scene = CStoryScene::create();
        if (scene == nullptr)
        {
            // Returning false lets the remaining checks run, and the adviser mark below is not set
            // for a story that did not start.
            e2d::log("CHomeScene: the story scene for story %u cannot be made", story.id);
            return false;
        }
        if (story.id == kHomeSceneAdviserStory)
        {
            rules->getConfig()->setNew(homemarks::kNewAdviser, true);
        }
        scene->setup(story, 0, nullptr);
        // The music fades over the same one second that is given to the scene change.
        CArborSound::getInstance()->fadeOutBgm(nullptr, 1.0f);
        changeSceneWithFade(scene, kHomeSceneBlack, 1.0f);
        return true;
    }
    return false;
}

// Raises the rank by one when total sales reach the target of the current rank. Sales that already
// cover several targets still give one rank per run of the chain, as nothing after the effect
// calls this check again.
bool CHomeScene::checkRankUp()
{
    if (skipStoryCheck_)
    {
        return false;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    CSavedataUser* user = rules->getUser();
    const std::uint32_t target = CDatabase::getGameParameterDatabase()->getTargetMoney(user->getRank());
    // A target of 0 means that no rank-up is due, whatever the sales are; without this test any
    // total would pass the comparison.
    if (target == 0 || rules->getShop()->getTotalSales() < target)
    {
        return false;
    }
    if (layer_ != nullptr)
    {
        layer_->stopVisitorArrival();
    }
    // The rank goes up before the effect starts, because afterRankUpEffect looks for stories and
    // messages of the new rank.
    user->addRank(1);
    showRankUpEffect();
    return true;
}

// Plays the jingle once and shows the effect, whose callback leads to afterRankUpEffect. If the
// effect cannot be made, that step is taken at once so the chain is not left hanging.
void CHomeScene::showRankUpEffect()
{
    if (layer_ != nullptr)
    {
        layer_->stopVisitorArrival();
    }
    CArborSound::playBgmWithLoop(CArborSound::Bgm::JingleRankup, false);
    if (CRankUpEffect* effect = CRankUpEffect::create())
    {
        // Added to the scene first, as the effect's show requires.
        addChild(effect);
        // The square goes quiet under the celebration, its buttons out of sight until it ends.
        if (layer_ != nullptr)
        {
            layer_->setVisitorsQuiet(true);
            CWindowBase::hideSceneUnder(effect);
        }
        effect->show([this] {
            CArborSound::stopCurrentBgm();
            afterRankUpEffect();
        });
    }
    else
    {
        afterRankUpEffect();
    }
    // Runs on the scene beside the effect. The player's action starts at 3.5 s, just when the
    // ribbon has shrunk away, and the sound follows at 4.3 s, still before the effect ends at 5.5
    // s.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(3.5f), e2d::CallFunc::create([this] {
                                        if (layer_ != nullptr && layer_->getPlayer() != nullptr)
                                        {
                                            layer_->getPlayer()->action(0, 1, 1.5f, {});
                                        }
                                    }),
                                    e2d::DelayTime::create(0.8f),
                                    e2d::CallFunc::create([] { CArborSound::playSe(CArborSound::Se::Kime, 0.5f); }),
                                    nullptr));
}

void CHomeScene::afterRankUpEffect()
{
    if (layer_ != nullptr)
    {
        layer_->setVisitorsQuiet(false);
    }
    // A story replaces this scene, so the visitors are not started again in that case.
    if (checkStory())
    {
        return;
    }
    // Nothing to tell: the chain goes on and the square comes alive again.
    (void)(checkRankUpMessage() || checkYesterdaySales() || checkNotification() || checkReview() || checkSecretBonus());
    if (layer_ != nullptr)
    {
        layer_->startVisitorArrival();
    }
}

// Shows the messages of the current rank if the player has not been notified of it. With notified
// rank 3 and rank 5, only those of rank 5 appear, and the notified rank jumps to 5.
bool CHomeScene::checkRankUpMessage()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    const std::uint32_t rank = user->getRank();
    if (user->getNotifiedRank() >= rank)
    {
        return false;
    }
    if (rank > kHomeSceneLastMessageRank)
    {
        // The after-game pages offer the ending's replay: they wait, the notified rank unchanged,
        // until the ending has played.
        if (!isEndingReplayOpen())
        {
            return false;
        }
        if (CMessageWindow* window = CMessageWindow::createInRunningScene())
        {
            window->setupPages("通知",
                               {"欢迎来到附加场景！\n请继续享受开店经营。", "点击朱莉，\n能够再次观看Ｅｎｄｉｎｇ。",
                                "和厨师们打好关系的话，\n最后的夜晚\n说不定会有什么变化……？"},
                               "OK", nullptr);
            window->show(true);
        }
    }
    else
    {
        showRankUpMessage(CDatabase::getGameParameterDatabase()->getRankUpMessages(rank), 0);
    }
    // Stored as soon as the messages are opened, not when the last one is closed, so they are not
    // offered again on the next entry.
    user->setNotifiedRank(rank);
    return true;
}

// Shows one message at a time: each window's button calls this again with the next index. Two
// messages give calls with 0, 1 and 2, and the last, like an empty list, goes to the closing steps
// below.
void CHomeScene::showRankUpMessage(std::vector<std::string> messages, unsigned index)
{
    if (index < messages.size())
    {
        CMessageWindow* window = CMessageWindow::createInRunningScene();
        if (window == nullptr)
        {
            return;
        }
        // Copied out first because the same call moves messages into the callback, and the order
        // in which arguments are evaluated is not fixed.
        const std::string text = messages[index];
        window->setup("通知", text, "OK",
                      [this, messages = std::move(messages), index] { showRankUpMessage(messages, index + 1); });
        window->show(true);
        return;
    }
    // The chain ended when the messages opened, so the notification prompt is tried from here.
    checkNotification();
    if (CSavedataUtility::getSavedataUser()->getRank() <= kHomeSceneLastMessageRank)
    {
        // The quest mark is stored before setupNew so that the layer refreshes its marks with it
        // included.
        CSavedataUtility::getSavedataConfig()->setNew(homemarks::kNewQuest, true);
        if (layer_ != nullptr)
        {
            layer_->setupNew();
        }
    }
}

bool CHomeScene::checkYesterdaySales()
{
    // Only reached when no earlier check showed something, so otherwise the amount is left for a
    // later run.
    const std::uint32_t amount = CSavedataUtility::getInstance()->takeLastDaySales();
    if (amount == 0)
    {
        return false;
    }
    CMessageWindow::showMessage("通知", "昨天的销售额\n" + formatWithCommas(amount) + "G。\n今天也加油吧！");
    if (CRankingManager::getInstance()->isAvailable())
    {
        CRankingManager::getInstance()->reportScore(kLeaderboardId, amount);
    }
    return true;
}

// Asks once whether notifications are wanted. Besides the chain, tutorial 23 and the end of the
// rank-up messages lead here.
bool CHomeScene::checkNotification()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->isNotificationAsked())
    {
        return false;
    }
    // Set before the window opens, so the question counts as asked even if the player leaves
    // without answering.
    user->setNotificationAsked(true);
    CMessageWindow* window = CMessageWindow::createInRunningScene();
    if (window == nullptr)
    {
        return true;
    }
    // The callback given here belongs to the cancel button and switches both kinds of notification
    // off; the button added below switches both on and also registers with the platform.
    window->setupPages("关于通知",
                       {"在关闭程序的时间里，\n依旧会有客人访问市场并购买料理。",
                        "开启通知功能的话，当料理卖光、\n或是体力恢复的时候\n都能收到通知！", "要将通知功能设为ON吗？"},
                       "取消", [this] {
                           CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
                           config->setStaminaNotification(false);
                           config->setSellsNotification(false);
                           trackEvent("通知", "设定 OFF", "", 0);
                           // Both answers go on to checkSecretBonus, because returning true stops
                           // the chain before it gets there. The review request is left for a
                           // later run.
                           CMessageWindow::showMessageWithCallback(
                               "通知OFF", "通知的开关请在菜单的齿轮按钮处进行变更。", [this] { checkSecretBonus(); });
                       });
    window->addButton("设为ON", [this] {
        CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
        config->setStaminaNotification(true);
        config->setSellsNotification(true);
        trackEvent("通知", "设定 ON", "", 0);
        registerForNotifications();
        CMessageWindow::showMessageWithCallback("通知ON", "通知的开关请在菜单的齿轮按钮处进行变更。",
                                                [this] { checkSecretBonus(); });
    });
    window->show(true);
    return true;
}

bool CHomeScene::checkReview()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->getRank() <= kHomeSceneReviewAfterRank || user->isReviewRequested())
    {
        return false;
    }
    // Like the notification flag, set before the window opens, so that declining does not bring
    // the request back.
    user->setReviewRequested(true);
    CMessageWindow* window = CMessageWindow::createInRunningScene();
    if (window == nullptr)
    {
        return true;
    }
    window->setupPages("拜托评分", {"万分感谢您游玩「世界树市集」！", "如果方便的话，能否在商店中为本游戏评分？"},
                       "取消", [] { trackEvent("评论", "委托 不写", "", 0); });
    window->addButton("评分", [] {
        trackEvent("评论", "委托 写", "", 0);
        // The thanks only once the page opened; without one the player is told it cannot show.
        if (tellOfPage(openReviewPage()))
        {
            CMessageWindow::showMessage("万分感谢", "请继续享受世界树市集吧！");
        }
    });
    window->show(true);
    return true;
}

// Pays the hidden bonus, moving the state from 1 to 2. In any other state nothing is paid and the
// check returns false.
bool CHomeScene::checkSecretBonus()
{
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->getSecretBonusState() != kHomeSceneSecretBonusUnlocked)
    {
        return false;
    }
    user->addEgg(kHomeSceneSecretBonusEggs);
    user->setSecretBonusState(kHomeSceneSecretBonusGiven);
    if (getCockpit() != nullptr)
    {
        // The cockpit shows the egg count, so it is refreshed after the eggs were added.
        getCockpit()->refreshEgg();
    }
    CMessageWindow::showMessage("黑科技成功！", "特奖励20个金蛋！");
    return true;
}

// ---- Buttons ----

void CHomeScene::onShopButtonPushed(ShopCategory shop)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (CShopScene* scene = CShopScene::create())
    {
        scene->setup(shop);
        changeScene(scene);
    }
}

void CHomeScene::onAdviserButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CAdviserWindow* window = CAdviserWindow::create();
    if (window == nullptr || getCockpit() == nullptr)
    {
        return;
    }
    window->setOwnerScene(this);
    getCockpit()->getWindowNode()->addChild(window);
    window->setup();
    window->show();
    // The mark goes out only once the window is really shown; the early return above leaves it
    // lit.
    CSavedataUtility::getSavedataConfig()->setNew(homemarks::kNewAdviser, false);
}

// The kind is a plain number because the header only forward-declares CCookMenu, and a nested enum
// cannot be named from an incomplete class. Showing is left to the caller, which may want to set
// callbacks first.
CCookMenu* CHomeScene::openCookMenu(unsigned kind)
{
    CCookMenu* menu = CCookMenu::create();
    if (menu == nullptr || getCockpit() == nullptr)
    {
        return nullptr;
    }
    getCockpit()->getWindowNode()->addChild(menu);
    menu->setOwnerScene(this);
    menu->setup(static_cast<CCookMenu::Kind>(kind), 0);
    return menu;
}

void CHomeScene::onPlayerButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CCookMenu* menu = openCookMenu(static_cast<unsigned>(CCookMenu::Kind::Eat));
    if (menu == nullptr)
    {
        return;
    }
    // Visitors buy nothing while the player eats.
    if (layer_ != nullptr)
    {
        layer_->setMenuOpen(true);
    }
    // Pairs with the setMenuOpen(true) above; without it the layer would go on treating the menu
    // as open. It is set before show so that no closing can be missed.
    menu->setCloseCallback([this] {
        if (layer_ != nullptr)
        {
            layer_->setMenuOpen(false);
        }
    });
    menu->show();
}

void CHomeScene::onMenuButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    showMainMenu();
}

// Shared by the menu button and by the entry that reopens the menu, which is why the click sound
// is played in the button handler and not here.
void CHomeScene::showMainMenu()
{
    CMainMenuWindow* menu = CMainMenuWindow::create();
    if (menu == nullptr || getCockpit() == nullptr)
    {
        return;
    }
    menu->setOwnerScene(this);
    getCockpit()->getWindowNode()->addChild(menu);
    menu->show();
}

void CHomeScene::onCookButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (CCookMenu* menu = openCookMenu(static_cast<unsigned>(CCookMenu::Kind::Cook)))
    {
        menu->show();
    }
}

void CHomeScene::onDungeonButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    // Started before leaving, as in onEnterBackground, so that selling goes on while the player is
    // away from the square.
    CSavedataUtility::getInstance()->startAutoSale();
    CSavedataUtility::getSavedataConfig()->setNew(homemarks::kNewQuest, false);
    changeScene(CDungeonSelectScene::create());
}
