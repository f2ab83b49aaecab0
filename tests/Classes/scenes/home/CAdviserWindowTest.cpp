/*
 * Opens the adviser window over a running scene and checks which missions it lists, what
 * collecting a bonus changes and when the ending replay is offered. The tests first put the save
 * into the wanted state, then open the window, because its layer reads missions, story flags and
 * new marks while it is being set up. After that they press the cells and buttons by direct calls
 * and compare the window with the save data. A change made behind an open window shows only after
 * another setup or a new window.
 */
#include "scenes/home/CAdviserWindow.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataShop.h"
#include "scenes/home/CAdviserMissionCell.h"
#include "scenes/story/CStoryScene.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

class CAdviserWindowTest : public HomeTest
{
protected:
    // The owner scene is set and the window put into the cockpit's window node before setup and
    // show are called. The 12 frames let the opening run before a test looks at the window. Null
    // comes back only when create failed, so callers assert on it.
    CAdviserWindow* open(CBaseScene* scene)
    {
        CAdviserWindow* window = CAdviserWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setOwnerScene(scene);
        scene->getCockpit()->getWindowNode()->addChild(window);
        window->setup();
        window->show();
        frames(12);
        return window;
    }
    static void openSlot(std::uint32_t shopId)
    {
        // The count of open slots doubles as the index of the next closed one: with three open,
        // index 3 is the fourth slot.
        const std::uint32_t open = shop()->getUnit(shopId).getOpenSlotCount();
        // This is a copy, so the change counts only once setFoodSet has written it back.
        CSavedataShop::Unit::FoodSet slot = shop()->getFoodSet(shopId, open);
        slot.opened = true;
        shop()->setFoodSet(shopId, open, slot);
    }
};

TEST_F(CAdviserWindowTest, OneShopListsItsChefsNextMissionPerTypeAchievedFirst)
{
    prepareMarket(1);
    openSlot(1); // chef 1's "open 4 slots" is achieved
    ProbeScene* scene = runCockpitScene();
    CAdviserWindow* window = open(scene);
    ASSERT_NE(window, nullptr);
    const std::vector<CMissionData>& missions = window->getLayer()->getMissions();
    ASSERT_FALSE(missions.empty());
    // insert reports false for a pair already in the set, so a second mission of the same chef and
    // type fails the test.
    std::set<std::pair<std::uint32_t, std::uint32_t>> chefTypes;
    for (const CMissionData& m : missions)
    {
        EXPECT_EQ(m.characterId, 1u);
        EXPECT_TRUE(chefTypes.insert({m.characterId, m.type}).second) << "one per type";
    }
    EXPECT_EQ(missions.front().type, CMissionData::kTypeSaleWindow) << "the achieved one leads";
    EXPECT_TRUE(rules()->isMissionAchieved(missions.front().id));
    // Starts at 2 because the achieved mission at index 0 is out of id order; from index 1 on the
    // ids must rise.
    for (std::size_t i = 2; i < missions.size(); ++i)
        EXPECT_LT(missions[i - 1].id, missions[i].id);
    EXPECT_EQ(window->getLayer()->getRankLabel()->getString(), "【市场的等级: 1】");
    EXPECT_FALSE(window->getLayer()->getMissionCompleteNode()->isVisible());
}

TEST_F(CAdviserWindowTest, ACollectedBonusStaysInItsRowAndTheNextMissionFollowsOnReopening)
{
    prepareMarket(1);
    openSlot(1);
    ProbeScene* scene = runCockpitScene();
    CAdviserWindow* window = open(scene);
    ASSERT_NE(window, nullptr);
    auto* cell = dynamic_cast<CAdviserMissionCell*>(window->getLayer()->getTableView()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);
    // Copied before the bonus is taken, since the id is needed after the cell has changed and the
    // window has closed.
    const CMissionData collected = cell->getMission();
    EXPECT_TRUE(cell->getNode()->getBonusNode()->isVisible());
    const std::uint32_t eggs = user()->getEgg();
    cell->collectBonus();
    EXPECT_EQ(user()->getEgg(), eggs + 1);
    EXPECT_TRUE(rules()->getMission()->isCleared(collected.id));
    EXPECT_EQ(cell->getNode()->getProgressLabel()->getString(), "达成！");
    EXPECT_FALSE(cell->getNode()->getBonusNode()->isVisible());
    // The cleared mission keeps its place while the window is open; only the reopened window below
    // lists the missions afresh.
    EXPECT_EQ(window->getLayer()->getMissions().front().id, collected.id) << "not re-sorted";
    window->close();
    frames(12);
    CAdviserWindow* again = open(scene);
    ASSERT_NE(again, nullptr);
    for (const CMissionData& m : again->getLayer()->getMissions())
        EXPECT_NE(m.id, collected.id);
}

TEST_F(CAdviserWindowTest, EveryMissionClearedShowsTheCompleteNote)
{
    prepareMarket(1);
    // Clears the whole chain of chef 1, not just the missions on show, as otherwise the next of
    // each type would move up into the list.
    for (const CMissionData& m : CDatabase::getMissionDatabase()->getDataWithCharacterID(1))
        rules()->getMission()->setCleared(m.id, true);
    CAdviserWindow* window = open(runCockpitScene());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getLayer()->getMissions().empty());
    EXPECT_TRUE(window->getLayer()->getMissionCompleteNode()->isVisible());
}

TEST_F(CAdviserWindowTest, FromTheFinalRankTheEndingReplayTakesThePlaceOfTheTargetOnceTheEndingHasPlayed)
{
    prepareMarket(12);
    // The mark is set before the window opens, yet it must show only together with the ending
    // node, which still waits for the ending to be played.
    CSavedataUtility::getSavedataConfig()->setNew(3, true);
    // Before the ending: no target left and no ending to replay yet.
    CAdviserWindow* window = open(runCockpitScene());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->getLayer()->getNextNode()->isVisible());
    EXPECT_FALSE(window->getLayer()->getEndingNode()->isVisible());
    rules()->getStory()->setPlayed(CStoryScene::kEnding, true);
    // The layer does not follow the story flag by itself, so setup runs again on the same window.
    window->getLayer()->setup();
    EXPECT_FALSE(window->getLayer()->getNextNode()->isVisible());
    EXPECT_TRUE(window->getLayer()->getEndingNode()->isVisible());
    EXPECT_TRUE(window->getLayer()->getEndingNew()->isVisible()) << "new mark 3 is set";
    // Pressing the button only asks; the mark goes out at once, on screen and in the save,
    // whatever the player then answers.
    window->getLayer()->onEndingButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_FALSE(window->getLayer()->getEndingNew()->isVisible());
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back()->getPages(), std::vector<std::string>{"再看一遍Ｅｎｄｉｎｇ吗？"});
    EXPECT_FALSE(CSavedataUtility::getSavedataConfig()->isNew(3));
    messages_.back()->onActionButtonPushed();
    // Gives the scene change that follows the accepted question time to finish before the running
    // scene is read.
    seconds(1.5f);
    EXPECT_NE(dynamic_cast<CStoryScene*>(director_->getRunningScene()), nullptr) << "the first story of rank 12";
}

} // namespace
