/*
 * Checks how visitor rows are picked by shop category and how upgrade rows turn into cost lists.
 * Visitor rows end in one flag for each of six shops, and both the filtered list and the random
 * pick depend on them. The upgrade test reads the embedded table first, then a literal row with an
 * absurd level.
 */
#include "TableFixture.h"
#include "data/CDatabaseUpgrade.h"
#include "data/CDatabaseVisitor.h"

using Ids = std::vector<unsigned>;

class CDatabaseVisitorUpgradeTest : public GameDataTest
{
};

TEST_F(CDatabaseVisitorUpgradeTest, VisitorsOfAShop)
{
    FixtureTable<CDatabaseVisitor> table(csvText({
        "1,a,101,k,1,g,1,1,0,0,0,0,1",
        "2,b,102,k,2,g,2,0,1,0,0,0,0",
        "27,c,127,k,3,g,1,0,0,0,0,0,1",
        "28,d,128,k,3,g,1,0,0,0",
    }));
    // Row 28 ends after three flags; its missing ones count as false, so shop 6 gets only 1 and
    // 27.
    EXPECT_EQ(idsOf(table.getDataWithShopCategory(6)), (Ids{1, 27}));
    EXPECT_EQ(idsOf(table.getDataWithShopCategory(1)), (Ids{1}));
    const CVisitorData visitor = table.getDataWithID(27);
    EXPECT_EQ(visitor.characterId, 127u);
    EXPECT_EQ(visitor.kind, 3u);
    EXPECT_EQ(visitor.gender, 1u);
    EXPECT_EQ(visitor.shops, (std::array<bool, 6>{false, false, false, false, false, true}));
    // Only row 2 has the second flag set, so a random pick has one possible outcome.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(table.getRandomDataWithShopCategory(2).id, 2u);
    }
}

TEST_F(CDatabaseVisitorUpgradeTest, ShopCategoryOutsideOneToSixHasNoVisitors)
{
    FixtureTable<CDatabaseVisitor> table(csvText({"1,a,101,k,1,g,1,1,1,1,1,1,1"}));
    for (ShopCategory category : {0u, 7u, 0xffffffffu})
    {
        SCOPED_TRACE(category);
        EXPECT_TRUE(table.getDataWithShopCategory(category).empty());
        EXPECT_EQ(table.getRandomDataWithShopCategory(category).id, 0u);
    }
    // Category 3 is valid here, but with no rows the pick still gives a record with ID 0.
    FixtureTable<CDatabaseVisitor> empty(csvText({}));
    EXPECT_EQ(empty.getRandomDataWithShopCategory(3).id, 0u);
}

TEST_F(CDatabaseVisitorUpgradeTest, UpgradeCostsHaveMaximumLevelEntries)
{
    CDatabaseUpgrade* table = CDatabase::getUpgradeDatabase();
    const CUpgradeData visitors = table->getDataWithID(1);
    EXPECT_EQ(visitors.name, "来客速度");
    EXPECT_EQ(visitors.costs.size(), 30u);
    EXPECT_EQ(visitors.costs.front(), 1000u);
    EXPECT_EQ(visitors.costs.back(), 850000u);
    const CUpgradeData exploration = table->getDataWithID(3);
    EXPECT_EQ(exploration.maxLevel, 10u);
    EXPECT_EQ(exploration.costs.size(), 10u);
    EXPECT_EQ(exploration.costs.back(), 100000u);

    // The row claims 4000000000 levels but has two cost columns; the list must follow the columns
    // present, not the claim.
    FixtureTable<CDatabaseUpgrade> broken(csvText({"1,n,n,1,4000000000,a<br>b,10,20"}));
    EXPECT_EQ(broken.getDataWithID(1).costs, (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(broken.getDataWithID(1).text, "a\nb");
}
