/*
 * Leads the player from a chef to a departure through a chain of windows, each reporting back
 * through a callback. A chosen chef opens the level window, a chosen level goes through the money
 * and stamina checks to the food window, and a chosen dish ends in onFoodSelected. Up to that last
 * step nothing is spent, so any window can be closed without loss. The scene also shows its
 * tutorials once the entry transition is over, and keeps the layer's heal button in line with the
 * clock and with heals.
 */
#include "scenes/quest/select/CDungeonSelectScene.h"

#include "app/Analytics.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/ActionInstants.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/quest/dungeon/CDungeonGoOffScene.h"
#include "scenes/quest/select/CDungeonLevelSelectWindow.h"
#include "scenes/quest/select/CDungeonSelectLayer.h"
#include "scenes/quest/select/CFoodSelectWindow.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "scenes/quest/window/QuestWindowParts.h"

#include <new>

namespace {
constexpr std::uint32_t kQuestTutorial = 15;
constexpr std::uint32_t kEggTutorial = 27;
// The message in checkTutorial has the number 10 written into its text, so a change here needs
// that text changed as well.
constexpr std::uint32_t kTutorialEggs = 10;
constexpr std::uint32_t kDepartureFriendship = 10;
constexpr std::uint32_t kTotalQuestAchievements = 11;
constexpr std::uint32_t kChefQuestAchievements = 12;
} // namespace

CDungeonSelectScene* CDungeonSelectScene::create()
{
    auto* scene = new (std::nothrow) CDungeonSelectScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    // Reached when the allocation or init failed. The scene has not been given to the autorelease
    // pool yet, so it is deleted directly, and deleting null does nothing.
    delete scene;
    return nullptr;
}

bool CDungeonSelectScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setCockpitEnabled(true);
    setFrameEnabled(true);
    layer_ = CDungeonSelectLayer::createFromLyt("CDungeonSelectLayer");
    if (layer_ == nullptr)
    {
        return false;
    }
    // The layer's button handlers test this pointer and reach no scene while it is null, so it is
    // set before the layer goes on screen.
    layer_->setScene(this);
    layer_->setupCharacters();
    addChild(layer_);
    return true;
}

void CDungeonSelectScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    // Run as an action, the check waits for the scene's next action step instead of opening a talk
    // from inside the transition callback.
    runAction(e2d::CallFunc::create([this] { checkTutorial(); }));
    trackScreenView("迷宫选择画面");
}

NodesUnderWindows CDungeonSelectScene::getNodesWindowsWouldHide()
{
    if (layer_ == nullptr)
    {
        return {};
    }
    return {layer_->getNodesRoundAPanel(), {}, {}};
}

e2d::extension::ControlButton* CDungeonSelectScene::closeControl() const
{
    return layer_ != nullptr ? layer_->getBackButton() : nullptr;
}

void CDungeonSelectScene::onClockTick()
{
    if (layer_ != nullptr)
    {
        layer_->refreshButtons();
    }
}

e2d::Node* CDungeonSelectScene::windowParent()
{
    return windowParentOf(this);
}

void CDungeonSelectScene::onCharacterSelectButtonPushed(const CMainCharacterData& chef)
{
    CArborSound::playSe(CArborSound::Se::Click);
    CDungeonLevelSelectWindow* window = CDungeonLevelSelectWindow::create();
    if (window == nullptr)
    {
        return;
    }
    windowParent()->addChild(window);
    window->setup(chef);
    window->setCallback([this](const CDungeonData& level) {
        hideTutorialArrow();
        onDungeonSelected(level);
    });
    window->show();
    // The arrow on the chef goes once the level window is up; if the window could not be made, the
    // early return leaves the arrow in place.
    hideTutorialArrow();
}

void CDungeonSelectScene::onDungeonSelected(const CDungeonData& dungeon)
{
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->getMoney() < dungeon.getMoneyCost())
    {
        CMessageWindow::showMessage("资金不足", "现在不够钱。卖料理来赚钱吧！");
        return;
    }
    // Tested before the current stamina, because a heal is no answer when even a full bar is too
    // small. For a cost of 30, a maximum of 25 ends in this message, while 20 out of 40 passes on
    // to the heal window below.
    if (user->getStaminaMax() < dungeon.stamina)
    {
        CMessageWindow::showMessage("体力不足", "体力不足。多吃点料理来恢复体力吧！");
        return;
    }
    if (user->getStamina() < dungeon.stamina)
    {
        CStaminaHealWindow* heal = CStaminaHealWindow::create();
        if (heal == nullptr)
        {
            return;
        }
        heal->setup(CStaminaHealWindow::Kind::Shortage, dungeon.stamina, true);
        // The dungeon is captured by value, since the reference passed in may be gone by the time
        // the player has healed.
        heal->setCallback([this, dungeon] {
            // The whole check runs again from the money on, so a heal that was too small brings up
            // the heal window once more, and one that was enough leads to the food window.
            onDungeonSelected(dungeon);
            refreshAfterHeal();
        });
        // The level list stays under it as its frame, its page arrows out of sight.
        windowParent()->addChild(heal);
        heal->show();
        return;
    }
    CFoodSelectWindow* food = CFoodSelectWindow::create();
    if (food == nullptr)
    {
        return;
    }
    food->setup(dungeon);
    windowParent()->addChild(food);
    food->setCallback([this](const CDungeonData& level, const CFoodData& dish) {
        hideTutorialArrow();
        onFoodSelected(level, dish);
    });
    food->show();
}

void CDungeonSelectScene::onFoodSelected(const CDungeonData& dungeon, const CFoodData& food)
{
    // Nothing is taken unless the departure can happen: a change the leave rule would drop must
    // not cost the player a dish.
    if (!canChange())
    {
        e2d::log("CDungeonSelectScene: a departure while the scene cannot change is ignored");
        return;
    }
    // Built before anything is taken, so a failure here costs the player nothing either.
    CDungeonGoOffScene* next = CDungeonGoOffScene::create();
    if (next == nullptr)
    {
        e2d::log("CDungeonSelectScene: the departure scene cannot be built");
        return;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // A rainbow dish comes out of the food stock, while another dish with a shop category is paid
    // for with its ingredients. A dish that is not rainbow and has category 0 costs nothing.
    if (food.isRainbow())
    {
        CSavedataUtility::getSavedataFood()->subStock(food.id, 1);
    }
    else if (food.shopCategory != 0)
    {
        rules->consumeIngredients(food.id, 1);
    }
    if (mpCockpit != nullptr)
    {
        mpCockpit->refreshAll();
    }
    // The chef is found from the dungeon's kind, as the scene does not remember which chef was
    // tapped.
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind);
    CSavedataShop* shop = CSavedataUtility::getSavedataShop();
    shop->addFriendshipPoint(chef.getShopCategory(), kDepartureFriendship);
    shop->addQuestCount(chef.getShopCategory(), 1);
    // The achievements are checked after the quest count has gone up, so this departure is already
    // included.
    checkAchievements(kTotalQuestAchievements);
    checkAchievements(kChefQuestAchievements);
    next->setup(dungeon, food);
    changeScene(next);
}

void CDungeonSelectScene::onStaminaHealButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    CStaminaHealWindow* heal = CStaminaHealWindow::create();
    if (heal == nullptr)
    {
        return;
    }
    // Opened from the button there is no level waiting, so no stamina need is given and the
    // callback just refreshes the figures.
    heal->setup(CStaminaHealWindow::Kind::Recover, 0, true);
    heal->setCallback([this] { refreshAfterHeal(); });
    windowParent()->addChild(heal);
    heal->show();
}

void CDungeonSelectScene::refreshAfterHeal()
{
    if (mpCockpit != nullptr)
    {
        mpCockpit->refreshAll();
    }
    // Healed above half, the heal button is done with.
    if (layer_ != nullptr)
    {
        layer_->refreshButtons();
    }
}

bool CDungeonSelectScene::checkTutorial()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // One tutorial at most starts per call: the egg tutorial gets its turn when this one was not
    // started and quests are unlocked.
    if (rules->showTutorialIfNeeded(kQuestTutorial, [this] {
            if (layer_ != nullptr)
            {
                layer_->tutorialControl();
            }
        }))
    {
        return true;
    }
    if (!rules->isQuestUnlocked())
    {
        return false;
    }
    return rules->showTutorialIfNeeded(kEggTutorial, [this] {
        CSavedataUtility::getSavedataUser()->addEgg(kTutorialEggs);
        if (mpCockpit != nullptr)
        {
            mpCockpit->refreshEgg();
        }
        CInstantMessageWindow::show("获得10个金蛋！", 0.0f, 2.0f);
    });
}
