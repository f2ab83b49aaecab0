#include "scenes/quest/dungeon/CDungeonScene.h"

#include "Classes/scenes/quest/dungeon/DungeonFixture.h"
#include "app/CVideoAdManager.h"
#include "cockpit/CCockpit.h"
#include "common/window/CTalkWindow.h"
#include "core/FileUtils.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataUser.h"
#include "renderer/TextureCache.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/quest/dungeon/CDungeonBackground.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "scenes/quest/dungeon/CDungeonTable.h"
#include "scenes/quest/dungeon/CGetStuffNotification.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>

namespace {

constexpr std::uint32_t kLeaf = CDatabaseFood::kWorldTreeLeafId;

class CDungeonSceneTest : public DungeonTest
{
protected:
    // Every punyon of the formation touched once it may be.
    bool touchAll(CDungeonLayer* layer)
    {
        return runUntil([layer] {
            bool all = true;
            for (CDungeonPunyon* p : layer->getFollowing())
            {
                if (p->getState() == CDungeonPunyon::State::Released)
                    continue;
                p->onTouched();
                all = all && p->getState() == CDungeonPunyon::State::Released;
            }
            return all;
        });
    }
    // Frames until the first break, with every punyon of the formation ready.
    bool breakWithAllReady(CDungeonLayer* layer)
    {
        return runUntil([layer] {
            if (!atBreak(layer))
                return false;
            for (const CDungeonPunyon* p : layer->getFollowing())
                if (!p->isReady())
                    return false;
            return true;
        });
    }
    // Talks ended as they come, until home.
    bool finishToHome()
    {
        return runUntil(
            [this] {
                if (!home())
                    endScripts();
                return home();
            },
            60.0f);
    }
    // A run whose piles hold two or more from the start, so nearly every one has its count; null
    // when it cannot start.
    CDungeonScene* startDoubledRun()
    {
        user()->setStaminaMax(99);
        user()->setStamina(40);
        CDungeonScene* scene = startRun(1, kLeaf);
        if (scene != nullptr)
            scene->getLayer()->setDoubled(true);
        return scene;
    }
    // Whether the formation's piles have counts and every count passes check.
    static bool everyCount(const CDungeonLayer* layer, const std::function<bool(const e2d::Label*)>& check)
    {
        int labels = 0;
        bool all = true;
        for (const CDungeonPunyon* p : layer->getFollowing())
        {
            const CDungeonStuff* item = p->getItem();
            if (item == nullptr || item->getCountLabel() == nullptr)
                continue;
            ++labels;
            all = all && check(item->getCountLabel());
        }
        return labels > 0 && all;
    }
    static std::uint32_t panelTotal(CDungeonLayer* layer)
    {
        std::uint32_t total = 0;
        for (const CGetStuffIcon& icon : layer->getNotification()->getNode()->getIcons())
            total += icon.count;
        return total;
    }
};

TEST_F(CDungeonSceneTest, ThreeWavesThenTheTablePaysThePresentOnceAndGoesHome)
{
    const CDungeonData dungeon = level(1);
    const std::uint32_t stockBefore = stockOf(dungeon);
    const std::uint32_t eggsBefore = user()->getEgg();
    const std::uint32_t cpBefore = CSavedataUtility::getSavedataShop()->getCP(1);
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    ASSERT_EQ(user()->getStamina(), 20 - dungeon.stamina);

    for (int wave = 1; wave <= 2; ++wave)
    {
        SCOPED_TRACE(wave);
        ASSERT_TRUE(runUntil([layer] { return atBreak(layer); }));
        EXPECT_EQ(layer->getWave(), static_cast<std::uint32_t>(wave));
        EXPECT_FALSE(layer->getWaiting().empty());
        layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        // A second push while the button shrinks pays nothing more.
        layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    }
    EXPECT_EQ(user()->getStamina(), 20 - dungeon.stamina - 2 * dungeon.getContinueStamina());

    // The third wave ends at the table without a break.
    ASSERT_TRUE(runUntil([layer] {
        return !layer->getFollowing().empty() &&
               layer->getFollowing().front()->getState() == CDungeonPunyon::State::Delivering;
    }));
    EXPECT_TRUE(layer->isComplete());
    EXPECT_FALSE(layer->getNextButtonNode()->isVisible());
    EXPECT_TRUE(layer->getWaiting().empty());
    EXPECT_EQ(layer->getFollowing().size(), layer->getCreated());
    std::uint32_t carried = 0;
    for (const CDungeonPunyon* p : layer->getFollowing())
        carried += p->getCount();
    EXPECT_EQ(stockOf(dungeon) - stockBefore, carried);
    EXPECT_EQ(panelTotal(layer), carried);

    ASSERT_TRUE(touchAll(layer));
    CDungeonTable* table = layer->getBackground()->getTable();
    ASSERT_TRUE(runUntil([table] { return table->getBox() != nullptr && table->getBox()->getOpacity() == 255; }));
    const std::uint32_t kind = layer->getPresentKind();
    const std::uint32_t amount = layer->getPresentAmount();
    ASSERT_GT(amount, 0u);
    table->openPresentBox();
    table->openPresentBox();
    ASSERT_TRUE(finishToHome());
    if (kind == 2)
    {
        EXPECT_EQ(CSavedataUtility::getSavedataShop()->getCP(1), cpBefore + amount);
        EXPECT_EQ(user()->getEgg(), eggsBefore);
    }
    else
    {
        EXPECT_EQ(user()->getEgg(), eggsBefore + amount);
    }
}

TEST_F(CDungeonSceneTest, GoingBackLetsTheWaitersGoAndEndsAfterTheLastRelease)
{
    const CDungeonData dungeon = level(1);
    const std::uint32_t stockBefore = stockOf(dungeon);
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    ASSERT_TRUE(breakWithAllReady(layer));
    // Taps before the end do nothing.
    CDungeonPunyon* first = layer->getFollowing().front();
    first->onTouched();
    EXPECT_EQ(first->getState(), CDungeonPunyon::State::Following);

    std::uint32_t joined = 0;
    for (const CDungeonPunyon* p : layer->getFollowing())
        joined += p->getCount();
    layer->onReturnButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_FALSE(layer->getReturnButton()->isVisible());
    // The waiters never joined: their ingredients are not credited.
    EXPECT_EQ(stockOf(dungeon) - stockBefore, joined);
    EXPECT_EQ(panelTotal(layer), joined);

    const std::size_t count = layer->getFollowing().size();
    for (std::size_t i = 0; i + 1 < count; ++i)
        layer->getFollowing()[i]->onTouched();
    frames(240);
    EXPECT_FALSE(home());
    EXPECT_EQ(layer->getReleased(), count - 1);
    layer->getFollowing().back()->onTouched();
    EXPECT_EQ(layer->getReleased(), count);
    ASSERT_TRUE(finishToHome());
    EXPECT_EQ(stockOf(dungeon) - stockBefore, joined);
}

// Figures without action frames: the player's finish action calls back at once, inside the
// finish timer, and the party still goes home.
TEST_F(CDungeonSceneTest, APartyWithoutActionFramesStillGoesHome)
{
    // The characters' atlas again, without the player's action frames (numbers 4 and on).
    e2d::SpriteFrameCache::destroyInstance();
    e2d::SpriteFrameCache* atlases = e2d::SpriteFrameCache::getInstance();
    for (const char* atlas :
         {"cockpitAtlas.plist", "questAtlas.plist", "dungeonAtlas.plist", "shopSceneAtlas.plist", "eventAtlas.plist"})
        atlases->addSpriteFramesWithFile(atlas);
    e2d::ValueMap characters = e2d::FileUtils::getInstance()->getValueMapFromFile("characterAtlas.plist");
    e2d::ValueMap& frames = characters["frames"].asValueMap();
    for (auto it = frames.begin(); it != frames.end();)
    {
        const bool action = it->first.rfind("chara_7_", 0) == 0 && std::atoi(it->first.c_str() + 8) >= 4;
        it = action ? frames.erase(it) : std::next(it);
    }
    e2d::Texture2D* texture = director_->getTextureCache()->addImage("characterAtlas.png");
    ASSERT_NE(texture, nullptr);
    atlases->addSpriteFramesWithDictionary(characters, texture);
    ASSERT_NE(atlases->getSpriteFrameByName("chara_7_0_0.png"), nullptr);
    ASSERT_EQ(atlases->getSpriteFrameByName("chara_7_4_0.png"), nullptr);
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    ASSERT_TRUE(breakWithAllReady(layer));
    layer->onReturnButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    for (CDungeonPunyon* p : layer->getFollowing())
        p->onTouched();
    // The talk ended as it comes, a second at a time: home within a minute.
    for (int second = 0; second < 60 && !home(); ++second)
        endScripts();
    EXPECT_TRUE(home()) << "the party stands at the finish";
}

TEST_F(CDungeonSceneTest, TheTutorialRunTeachesNextLocksReturnForTheRunAndGivesStaminaAtHome)
{
    for (std::uint32_t t : {CDungeonLayer::kTutorialNext, CDungeonLayer::kTutorialCollect,
                            CSavedataUtility::kOpeningTutorialEnd})
        user()->setTutorialShown(t, false);
    user()->setStaminaMax(99);
    user()->setStamina(40);
    CSavedataUtility::getSavedataConfig()->setVideoFrequency(1);
    const CDungeonData dungeon = level(1);
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    // No video offer before the opening tutorial ends, and none is counted.
    EXPECT_FALSE(scene->isVideoOfferDue());
    EXPECT_EQ(CSavedataUtility::getSavedataLog()->getVideoCount(), 0u);

    // The tutorial's script, then its text; the text's OK points at NEXT.
    ASSERT_TRUE(runUntil([layer] { return atBreak(layer); }));
    answerTutorial();
    EXPECT_TRUE(user()->isTutorialShown(CDungeonLayer::kTutorialNext));
    EXPECT_FALSE(user()->isTutorialShown(CDungeonLayer::kTutorialCollect));
    EXPECT_FALSE(layer->getReturnButton()->isEnabled());
    expectArrowOn(scene, layer->getNextButton());
    layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    settle();
    EXPECT_FALSE(arrowShown(scene));

    // The second break teaches nothing and RETURN stays locked, so the run takes all three waves.
    ASSERT_TRUE(runUntil([layer] { return atBreak(layer); }));
    EXPECT_EQ(layer->getWave(), 2u);
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(layer->getReturnButton()->isEnabled());
    layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);

    // Collecting at the table teaches the swipe.
    ASSERT_TRUE(runUntil([layer] {
        return !layer->getFollowing().empty() &&
               layer->getFollowing().front()->getState() == CDungeonPunyon::State::Delivering;
    }));
    answerTutorial();
    EXPECT_TRUE(user()->isTutorialShown(CDungeonLayer::kTutorialCollect));
    EXPECT_TRUE(arrowShown(scene));
    ASSERT_TRUE(touchAll(layer));
    CDungeonTable* table = layer->getBackground()->getTable();
    ASSERT_TRUE(runUntil([table] { return table->getBox() != nullptr && table->getBox()->getOpacity() == 255; }));
    EXPECT_EQ(layer->getPresentKind(), 2u);
    EXPECT_EQ(layer->getPresentAmount(), 10u);
    const std::uint32_t staminaBeforeHome = user()->getStamina();
    EXPECT_EQ(staminaBeforeHome, 40 - dungeon.stamina - 2 * dungeon.getContinueStamina());
    table->openPresentBox();
    ASSERT_TRUE(finishToHome());
    EXPECT_EQ(user()->getStamina(), staminaBeforeHome + 20);
}

TEST_F(CDungeonSceneTest, ThePilesCountsWaitWhileATalkIsUp)
{
    for (std::uint32_t t : {CDungeonLayer::kTutorialNext, CDungeonLayer::kTutorialCollect,
                            CSavedataUtility::kOpeningTutorialEnd})
        user()->setTutorialShown(t, false);
    CDungeonScene* scene = startDoubledRun();
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    // The formation's counts all shown, or all hidden.
    auto countsShown = [layer](bool shown) {
        return everyCount(layer, [shown](const e2d::Label* count) { return count->isVisible() == shown; });
    };
    // On the road the counts show.
    ASSERT_TRUE(runUntil([&countsShown] { return countsShown(true); }));
    // Drawn over the whole crowd and the foreground's trees, under the buttons.
    const e2d::Vector<e2d::Node*>& children = layer->getChildren();
    const auto order = [&children](e2d::Node* node) { return children.getIndex(node); };
    EXPECT_GT(order(layer->getCountNode()), order(layer->getFgImage()));
    EXPECT_LT(order(layer->getCountNode()), order(layer->getNextButtonNode()));
    for (const CDungeonPunyon* p : layer->getFollowing())
    {
        if (p->getItem() != nullptr && p->getItem()->getCountLabel() != nullptr)
        {
            EXPECT_EQ(p->getItem()->getCountLabel()->getParent()->getParent(), layer->getCountNode());
        }
    }

    // A talk window in the scene, or in an event screen there.
    const auto talking = [scene] {
        for (e2d::Node* child : scene->getChildren())
        {
            if (dynamic_cast<CTalkWindow*>(child) != nullptr || !childrenOf<CTalkWindow>(child).empty())
                return true;
        }
        return false;
    };
    // The first break's tutorial talk stands over the party's feet: its edge would cut them. The
    // counts go as it comes and come back as it goes.
    ASSERT_TRUE(runUntil(talking));
    EXPECT_TRUE(countsShown(false));
    answerTutorial();
    ASSERT_TRUE(runUntil([&talking] { return !talking(); }));
    EXPECT_TRUE(countsShown(true));
}

// A scene pushed over the dungeon and popped: each count goes back into its pile as the dungeon
// leaves the stage, and is lifted over the crowd again as it comes back.
TEST_F(CDungeonSceneTest, ASceneOverTheDungeonLeavesTheCountsLiftedOnceItGoes)
{
    CDungeonScene* scene = startDoubledRun();
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    const auto lifted = [layer] {
        return everyCount(layer, [layer](const e2d::Label* count) {
            const e2d::Node* follower = count->getParentConst();
            return follower != nullptr && follower->getParentConst() == layer->getCountNode();
        });
    };
    ASSERT_TRUE(runUntil(lifted));
    director_->pushScene(e2d::Scene::create());
    frames(2);
    EXPECT_FALSE(lifted()) << "taken back into the piles while the dungeon is off the stage";
    director_->popScene();
    frames(2);
    EXPECT_TRUE(lifted());
}

TEST_F(CDungeonSceneTest, TooLittleStaminaOpensTheHealWindowAndPaysNothing)
{
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    ASSERT_TRUE(runUntil([layer] { return atBreak(layer); }));
    user()->setStamina(0);
    layer->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    settle();
    std::vector<CStaminaHealWindow*> heals = childrenOf<CStaminaHealWindow>(scene->getCockpit()->getWindowNode());
    ASSERT_EQ(heals.size(), 1u);
    EXPECT_EQ(heals[0]->getKind(), CStaminaHealWindow::Kind::Shortage);
    EXPECT_EQ(heals[0]->getNeededStamina(), level(1).getContinueStamina());
    EXPECT_EQ(layer->getWave(), 1u);
    EXPECT_TRUE(atBreak(layer));
    // Healed: the run goes on.
    user()->setStamina(10);
    layer->onContinue();
    EXPECT_EQ(layer->getWave(), 2u);
    EXPECT_EQ(user()->getStamina(), 10 - level(1).getContinueStamina());
}

TEST_F(CDungeonSceneTest, TheVideoOfferComesEveryFrequencyDepartures)
{
    CDungeonScene* scene = CDungeonScene::create();
    ASSERT_NE(scene, nullptr);
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    config->setVideoFrequency(0);
    EXPECT_FALSE(scene->isVideoOfferDue());
    EXPECT_EQ(log->getVideoCount(), 0u);
    config->setVideoFrequency(3);
    std::vector<bool> due;
    for (int i = 0; i < 6; ++i)
        due.push_back(scene->isVideoOfferDue());
    EXPECT_EQ(due, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST_F(CDungeonSceneTest, AWatchedVideoDoublesWhatThePunyonsCarry)
{
    upgrades()->findUnit(2)->level = 0;
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CDungeonLayer* layer = scene->getLayer();
    layer->setDoubled(true);
    ASSERT_TRUE(runUntil([layer] { return atBreak(layer); }));
    for (const CDungeonPunyon* p : layer->getWaiting())
    {
        // Harvest level 0: a common punyon brings 1, a rare one 2; doubled, 2 or 4.
        EXPECT_TRUE(p->getCount() == 2 || p->getCount() == 4) << p->getCount();
    }
}

TEST_F(CDungeonSceneTest, GoingHomeWithLittleStaminaRaisesTheInterstitialCount)
{
    CDungeonScene* scene = startRun(1, kLeaf);
    ASSERT_NE(scene, nullptr);
    CSavedataUtility::getSavedataConfig()->setAd(true);
    CSavedataUtility::getSavedataConfig()->setPopupFrequency(10);
    CSavedataLog* log = CSavedataUtility::getSavedataLog();
    log->setPopupCount(0);
    user()->setStaminaMax(30);
    user()->setStamina(4);
    scene->goHome();
    // Half the frequency, and one more for this chance.
    EXPECT_EQ(log->getPopupCount(), 6u);
    ASSERT_TRUE(runUntil([this] { return home(); }));
}

} // namespace
