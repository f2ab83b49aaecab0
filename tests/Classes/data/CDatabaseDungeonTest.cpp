/*
 * Checks the filters, derived costs and file names of dungeon levels, and the punyon lookup by
 * dungeon kind. Most cases read the game's own tables through CDatabase, so a change of that data
 * can break the expected IDs. The money cost also depends on the upgrade levels in the save data,
 * which a test raises between two reads.
 */
#include "data/CDatabaseDungeon.h"

#include "TableFixture.h"
#include "data/CDatabasePunyon.h"
#include "data/CSavedataUpgrade.h"

using Ids = std::vector<unsigned>;

class CDatabaseDungeonTest : public GameDataTest
{
};

TEST_F(CDatabaseDungeonTest, FiltersByKindAndUnlockRank)
{
    // The embedded table holds all twelve levels.
    CDatabaseDungeon* table = CDatabase::getDungeonDatabase();
    EXPECT_EQ(idsOf(table->getDataWithKind(3)), (Ids{5, 6}));
    EXPECT_TRUE(table->getDataWithKind(7).empty());
    EXPECT_EQ(idsOf(table->getDataWithUnlockRank(7)), (Ids{2, 4}));
    EXPECT_EQ(idsOf(table->getDataWithUnlockRank(1)), (Ids{1}));
    EXPECT_TRUE(table->getDataWithUnlockRank(12).empty());

    const CDungeonData level = table->getDataWithID(10);
    // Background and foreground names carry two numbers, 5 and 2 for level 10. The table picture
    // carries only the first, so levels can share it.
    EXPECT_EQ(level.getBackgroundFileName(), "dungeon_bg_5_2.png");
    EXPECT_EQ(level.getForegroundFileName(), "dungeon_fg_5_2.png");
    EXPECT_EQ(level.getTableFileName(), "dungeon_table_5.png");
    EXPECT_EQ(table->getDataWithID(1).name, "平原入口");
}

TEST_F(CDatabaseDungeonTest, ContinueStaminaIsAThirdButAtLeastOne)
{
    struct Case
    {
        unsigned stamina;
        unsigned cost;
    };
    // Whole-number division by three: 22 gives 7 and 5 gives 1. For 2 and 0 the quotient is 0,
    // which is raised to 1.
    const Case kCases[] = {{22, 7}, {12, 4}, {5, 1}, {3, 1}, {2, 1}, {0, 1}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.stamina);
        CDungeonData level;
        level.stamina = c.stamina;
        EXPECT_EQ(level.getContinueStamina(), c.cost);
    }
}

TEST_F(CDatabaseDungeonTest, MoneyCostFollowsTheExplorationBalloon)
{
    CDatabaseDungeon* table = CDatabase::getDungeonDatabase();
    EXPECT_EQ(table->getDataWithID(2).getMoneyCost(), 2000u);
    // The first argument picks the upgrade, the second is the number of levels added. Three levels
    // take 15% off, 5% for each.
    CSavedataUtility::getSavedataUpgrade()->addLevel(3, 3);
    // 2000 x 0.85 in single precision.
    EXPECT_EQ(table->getDataWithID(2).getMoneyCost(), 1700u);
    EXPECT_EQ(table->getDataWithID(1).getMoneyCost(), 0u);
    // A level past 20 never turns the cost negative.
    CSavedataUtility::getSavedataUpgrade()->addLevel(3, 30);
    EXPECT_EQ(table->getDataWithID(2).getMoneyCost(), 0u);
}

TEST_F(CDatabaseDungeonTest, PunyonsOfAKindInFileOrder)
{
    CDatabasePunyon* table = CDatabase::getPunyonDatabase();
    EXPECT_EQ(idsOf(table->getDataWithDungeonKind(4)), (Ids{10, 11, 12}));
    EXPECT_EQ(table->getDataWithID(18).name, "星屑噗哟哟");
    FixtureTable<CDatabasePunyon> fixture(csvText({"1,1,p,x,1,a<br>b"}));
    EXPECT_EQ(fixture.getDataWithID(1).text, "a\nb");
    EXPECT_EQ(fixture.getDataWithID(2).name, "invalid");
}
