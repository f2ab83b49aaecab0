/*
 * Carries one trip into a dungeon from departure to the way home. init makes the layer that the
 * other steps work through; setup must then copy the dungeon and dish before the scene enters,
 * because onEnter charges the copied costs. Once the transition ends, the run starts either at
 * once or after a video offer has closed. goHome updates the save data and changes to the home
 * scene.
 */
#include "scenes/quest/dungeon/CDungeonScene.h"

#include "app/Analytics.h"
#include "app/CVideoAdManager.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "common/sound/CArborSound.h"
#include "core/EventDispatcher.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/quest/dungeon/CDungeonLayer.h"
#include "scenes/quest/dungeon/CDungeonPlayer.h"
#include "scenes/quest/window/CVideoAdWindow.h"
#include "scenes/quest/window/QuestWindowParts.h"

#include <new>

namespace {
// Added at each goHome until the tutorial is completed.
constexpr std::uint32_t kTutorialStaminaGift = 20;
} // namespace

CDungeonScene* CDungeonScene::create()
{
    auto* scene = new (std::nothrow) CDungeonScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CDungeonScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setBannerEnabled(true);
    setBannerBackgroundEnabled(false);
    setCockpitEnabled(true);
    setFrameEnabled(true);
    layer_ = CDungeonLayer::createFromLyt("CDungeonLayer");
    if (layer_ == nullptr)
    {
        return false;
    }
    layer_->setScene(this);
    addChild(layer_);
    return true;
}

// Needs a successful init, as layer_ is used untested. The chef is looked up first because the
// taste asked for is the one of the chef's shop category, not of the dish's.
void CDungeonScene::setup(const CDungeonData& dungeon, const CFoodData& dish)
{
    dungeon_ = dungeon;
    dish_ = dish;
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind);
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const bool categoryMatch = dish.shopCategory == rules->getDungeonFoodCategory(dungeon.id);
    const std::uint32_t wanted = CSavedataUtility::getSavedataShop()->getDailyTaste(chef_.getShopCategory());
    const bool dailyTaste = dish.hasTaste(static_cast<CFoodData::Taste>(wanted));
    layer_->setup(dungeon, dish, categoryMatch, dailyTaste);
}

void CDungeonScene::onEnter()
{
    CBaseScene::onEnter();
    // onEnter runs again when a scene pushed over this one is popped; the flag keeps that from
    // charging stamina and money twice.
    if (!paid_)
    {
        paid_ = true;
        CSavedataUser* user = CSavedataUtility::getSavedataUser();
        user->subStamina(dungeon_.stamina);
        user->subMoney(dungeon_.getMoneyCost());
    }
    if (mpCockpit != nullptr)
    {
        mpCockpit->refreshAll();
    }
    CArborSound::playSe(CArborSound::Se::Step);
    CArborSound::playBgm(CArborSound::Bgm::Dungeon);
    trackScreenView("迷宫画面");
}

NodesUnderWindows CDungeonScene::getNodesWindowsWouldHide()
{
    if (layer_ == nullptr)
    {
        return {};
    }
    return {{}, {}, layer_->getCountNodes()};
}

void CDungeonScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    rules->processAutoSale();
    rules->startAutoSale();
    // The order of the two tests matters: isVideoOfferDue counts the departure, so one made while
    // no video is prepared is not counted.
    if (CVideoAdManager::getInstance()->isPrepared() && isVideoOfferDue())
    {
        runAction(e2d::Sequence::create(e2d::DelayTime::create(0.2f), e2d::CallFunc::create([this] {
                                            CVideoAdWindow* window = CVideoAdWindow::create();
                                            if (window == nullptr)
                                            {
                                                startRun();
                                                return;
                                            }
                                            // The reward only marks the layer as doubled; the run
                                            // itself hangs on the closed callback.
                                            window->setRewardCallback([this] { layer_->setDoubled(true); });
                                            window->setClosedCallback([this] { startRun(); });
                                            windowParentOf(this)->addChild(window);
                                            window->show();
                                        }),
                                        nullptr));
        return;
    }
    startRun();
}

void CDungeonScene::startRun()
{
    layer_->startRun();
}

e2d::Vec2 CDungeonScene::getPlayerPoint() const
{
    const CDungeonPlayer* player = layer_ != nullptr ? layer_->getPlayer() : nullptr;
    return e2d::Vec2(getScreenHalfWidth(), player != nullptr ? player->getPositionY() : kPlayerY);
}

// Changes the stored count, so ask once per departure. With a frequency of 3, counts 1 and 2
// answer false; the third call reaches 3, sets the count back to 0 and answers true. A frequency
// of 0 turns the offers off, and neither that nor an unfinished tutorial touches the count.
bool CDungeonScene::isVideoOfferDue()
{
    if (!CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        return false;
    }
    const std::uint32_t frequency = CSavedataUtility::getSavedataConfig()->getVideoFrequency();
    if (frequency == 0)
    {
        return false;
    }
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    log->addVideoCount(1);
    if (log->getVideoCount() < frequency)
    {
        return false;
    }
    log->setVideoCount(0);
    return true;
}

void CDungeonScene::checkTutorial()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // The second tutorial is tried only when the first call returns false, so one checkTutorial
    // never asks for both successfully.
    if (!rules->showTutorialIfNeeded(CDungeonLayer::kTutorialNext,
                                     [this] { layer_->tutorialControl(CDungeonLayer::kTutorialNext); }))
    {
        rules->showTutorialIfNeeded(CDungeonLayer::kTutorialCollect,
                                    [this] { layer_->tutorialControl(CDungeonLayer::kTutorialCollect); });
    }
}

void CDungeonScene::goHome()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    rules->chooseDailyTaste(chef_.getShopCategory());
    rules->updateClock(false);
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (!rules->isTutorialCompleted())
    {
        user->addStamina(kTutorialStaminaGift);
    }
    changeScene(CHomeScene::create());
    // With a maximum of 30, 4 stamina left passes and 5 does not. Stamina is read after the
    // tutorial gift, and the popup count is raised before autoSave and before the interstitial is
    // asked for.
    if (user->getStaminaMax() >= 30 && user->getStamina() <= 4)
    {
        CSavedataLog* log = CSavedataUtility::getSavedataLog();
        log->addPopupCount(CSavedataUtility::getSavedataConfig()->getPopupFrequency() / 2);
        rules->autoSave();
    }
    showInterstitialIfDue(false);
}
