/*
 * Runs small literal CSV rows through the basic-stuff and neo-stuff tables and checks the filtered
 * lookups, converted texts and image names that come back. The first two tests build a table of
 * their own from their rows, so shipped data cannot change their results. The last one sets only a
 * dungeon ID on a bare record, whose area name is then looked up through the embedded tables.
 */
#include "TableFixture.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseNeoStuff.h"

using Ids = std::vector<unsigned>;

class CDatabaseStuffTest : public GameDataTest
{
};

TEST_F(CDatabaseStuffTest, BasicStuffFiltersByShopAndNeverCostsMoney)
{
    FixtureTable<CDatabaseBasicStuff> table(csvText({
        "1,软面包,面包,1,0,1,soft<br>bread",
        "21,a,x,6,50,1,",
        "22,b,x,6,100,3,",
        "2,c,面包,1,0,1,",
        "23,d,x,6,100,5,",
        "24,水羊羹,x,6,100,8,",
    }));
    EXPECT_EQ(idsOf(table.getDataWithShopCategory(6)), (Ids{21, 22, 23, 24}));
    EXPECT_TRUE(table.getDataWithShopCategory(0).empty());

    const CBasicStuffData bread = table.getDataWithID(1);
    // The <br> of the CSV text column comes back as a line break.
    EXPECT_EQ(bread.text, "soft\nbread");
    EXPECT_EQ(bread.getImageFileName(), "basic_stuff_1.png");
    const CBasicStuffData sweet = table.getDataWithID(24);
    EXPECT_EQ(sweet.price, 100u);
    EXPECT_EQ(sweet.condition, 8u);
    // The parsed price of 100 stays in the field, but getPrice gives 0.
    EXPECT_EQ(sweet.getPrice(), 0u);
    EXPECT_EQ(sweet.getPriceText(), "0G");
}

TEST_F(CDatabaseStuffTest, NeoStuffFiltersKeepFileOrder)
{
    FixtureTable<CDatabaseNeoStuff> table(csvText({
        "1,1,1,a,蔬菜,1,平原入口,1,10,t<br>1,1",
        "2,2,1,b,蔬菜,1,平原入口,1,10,,1",
        "7,3,1,蚕豆,蔬菜,1,平原入口,1,10,,1",
        "4,4,2,d,其他,4,平原入口,1,10,,1",
        "5,5,2,e,动物,2,平原入口,1,10,,1",
        "31,31,2,f,其他,4,平原深处,2,10,,7",
    }));
    // ID 7 stands before 4 in the rows, so a sorted result would fail here.
    EXPECT_EQ(idsOf(table.getDataWithDungeonID(1)), (Ids{1, 2, 7, 4, 5}));
    EXPECT_EQ(idsOf(table.getDataWithCategory(CNeoStuffData::kCategoryOther)), (Ids{4, 31}));
    const CNeoStuffData bean = table.getDataWithID(7);
    EXPECT_EQ(bean.no, 3u);
    EXPECT_EQ(bean.name, "蚕豆");
    EXPECT_EQ(bean.weight, 10u);
    EXPECT_EQ(table.getDataWithID(1).text, "t\n1");
    // No row has ID 13; the lookup gives a record with ID 0 instead of failing.
    EXPECT_EQ(table.getDataWithID(13).getImageFileName(), "neo_stuff_0.png");
    EXPECT_EQ(bean.getImageFileName(), "neo_stuff_7.png");
}

TEST_F(CDatabaseStuffTest, DungeonAreaNameComesFromTheChefOfTheDungeonKind)
{
    // Uses the embedded dungeon and main-character tables.
    CNeoStuffData stuff;
    stuff.dungeonId = 1;
    EXPECT_EQ(stuff.getDungeonAreaName(), "野餐平原");
    stuff.dungeonId = 2;
    EXPECT_EQ(stuff.getDungeonAreaName(), "野餐平原");
    stuff.dungeonId = 99;
    EXPECT_EQ(stuff.getDungeonAreaName(), "invalid");
}
