/*
 * Checks three tables: orders that follow one another, missions by chef, and achievements. The ID
 * lists and counts for orders and missions rely on the game's own data, while text conversion and
 * odd rows are tested on small tables in memory. A missing ID gives a default record with
 * "invalid" texts and zero numbers.
 */
#include "TableFixture.h"
#include "data/CDatabaseAchievement.h"
#include "data/CDatabaseMission.h"
#include "data/CDatabaseOrder.h"

using Ids = std::vector<unsigned>;

class CDatabaseOrderMissionTest : public GameDataTest
{
};

TEST_F(CDatabaseOrderMissionTest, OrdersFollowTheirPrecedingOrder)
{
    // The embedded table holds all seventeen orders.
    CDatabaseOrder* table = CDatabase::getOrderDatabase();
    // One order can open several: finishing order 3 leads to four of them. Preceding order 0 marks
    // the start of the chain, which is order 1.
    EXPECT_EQ(idsOf(table->getDataWithPrecedingOrder(3)), (Ids{5, 6, 7, 8}));
    EXPECT_TRUE(table->getDataWithPrecedingOrder(17).empty());
    EXPECT_EQ(idsOf(table->getDataWithPrecedingOrder(0)), (Ids{1}));
    EXPECT_EQ(table->getDataWithShopCategory(1).size(), 17u);
    EXPECT_TRUE(table->getDataWithShopCategory(2).empty());
    EXPECT_EQ(table->getDataWithID(11).answerFoodId, 111u);
    EXPECT_EQ(table->getDataWithID(1).answerFoodId, 101u);
    const COrderData missing = table->getDataWithID(18);
    EXPECT_EQ(missing.title, "invalid");
    EXPECT_EQ(missing.precedingOrderId, 0u);
}

TEST_F(CDatabaseOrderMissionTest, OrderTextsConvertLineBreaksButNotTheTitle)
{
    // The answer cell holds "#N/A" instead of a number and is read as food ID 0.
    FixtureTable<CDatabaseOrder> table(csvText({"1,x,1,1,0,t<br>t,a<br>b,dish,#N/A,ok<br>!,no<br>!"}));
    const COrderData order = table.getDataWithID(1);
    EXPECT_EQ(order.title, "t<br>t");
    EXPECT_EQ(order.text, "a\nb");
    EXPECT_EQ(order.successMessage, "ok\n!");
    EXPECT_EQ(order.failureMessage, "no\n!");
    EXPECT_EQ(order.answerFoodId, 0u);
}

TEST_F(CDatabaseOrderMissionTest, MissionsOfAChefInLadderOrder)
{
    CDatabaseMission* table = CDatabase::getMissionDatabase();
    Ids chef3;
    // Chef 3 owns the nineteen missions 39 to 57, and they must come back in this order.
    for (unsigned id = 39; id <= 57; ++id)
    {
        chef3.push_back(id);
    }
    EXPECT_EQ(idsOf(table->getDataWithCharacterID(3)), chef3);
    EXPECT_TRUE(table->getDataWithCharacterID(7).empty());
    EXPECT_TRUE(table->getDataWithCharacterID(0).empty());
    const CMissionData first = table->getDataWithID(1);
    EXPECT_EQ(first.type, CMissionData::kTypeDevelop);
    EXPECT_EQ(first.value, 3u);
    EXPECT_EQ(first.characterId, 1u);
    EXPECT_EQ(first.text, "尤卡丽的店\n开发3种新料理");
    const CMissionData missing = table->getDataWithID(115);
    EXPECT_EQ(missing.type, CMissionData::kTypeNone);
    EXPECT_EQ(missing.value, 0u);
    EXPECT_EQ(missing.text, "invalid");
}

TEST_F(CDatabaseOrderMissionTest, AchievementDescriptionTakesTheRestOfTheRow)
{
    // The type is the sixth cell, followed by two values and the description. Since rows are split
    // at commas, a description such as "1,000次" arrives in pieces and has to be joined again from
    // the ninth cell on.
    FixtureTable<CDatabaseAchievement> table(csvText({
        "1,t1,1,1,故事,1,1,0,来到了世界树的市场",
        "43,t43,2,2,进货次数,11,1000,,累计1,000次进货",
        "44,t44,2,2,x,11,1,2,a,b,c",
        "64,t64,3,1,主厨的营业额,16,1,1000000,d",
        "93,t93,3,1,主厨亲密度,22,1,5,e",
        "94,t94,3,1,主厨亲密度,22,2,5,e",
        "101,t101,4,3,气球轻飘飘,25,,,f",
        "102,short,1",
    }));
    EXPECT_EQ(table.getDataWithID(1).description, "来到了世界树的市场");
    EXPECT_EQ(table.getDataWithID(43).description, "累计1,000次进货");
    // The cell for the second value is empty in row 43 and reads as 0.
    EXPECT_EQ(table.getDataWithID(43).value2, 0u);
    EXPECT_EQ(table.getDataWithID(44).description, "a,b,c");
    EXPECT_EQ(table.getDataWithID(64).value1, 1u);
    EXPECT_EQ(table.getDataWithID(64).value2, 1000000u);
    EXPECT_EQ(idsOf(table.getDataWithType(22)), (Ids{93, 94}));
    // Rows 43 and 44 have 2 in earlier cells, but their types are 11, so nothing matches.
    EXPECT_TRUE(table.getDataWithType(2).empty());
    EXPECT_EQ(idsOf(table.getSecretData()), (Ids{101}));
    // A short row reads no cell it does not have.
    EXPECT_EQ(table.getDataWithID(102).description, "");
    const CAchievementData missing = table.getDataWithID(103);
    EXPECT_EQ(missing.title, "invalid");
    EXPECT_EQ(missing.type, 0u);
}

TEST_F(CDatabaseOrderMissionTest, AchievementValuesAreSixtyFourBit)
{
    // Both values are above 4294967295, the largest 32-bit number, and would be cut off in a
    // 32-bit field.
    FixtureTable<CDatabaseAchievement> table(csvText({"1,t,1,1,x,15,10000000000,5000000000,d"}));
    EXPECT_EQ(table.getDataWithID(1).value1, 10000000000ULL);
    EXPECT_EQ(table.getDataWithID(1).value2, 5000000000ULL);
}
