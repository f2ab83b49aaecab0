/*
 * Checks the three tables that pick a random line of talk. Each first filters its rows by
 * condition and then picks among the candidates. Shop and dungeon talk remember the last pick and
 * avoid it while another candidate exists, so the order of calls on one table matters. When
 * nothing matches, shop talk gives an empty record, dungeon talk gives event 0, and visitor talk
 * falls back to its first row.
 */
#include "TableFixture.h"
#include "data/CDatabaseDungeonTalk.h"
#include "data/CDatabaseShopTalk.h"
#include "data/CDatabaseVisitorTalk.h"

using Ids = std::vector<unsigned>;

namespace {

std::string shopTalkRows()
{
    std::vector<std::string> rows;
    unsigned id = 1;
    // Shop 1, kind 1: five lines for each of the ranges 1-3 and 4-6.
    for (unsigned range = 0; range < 2; ++range)
    {
        for (unsigned i = 0; i < 5; ++i, ++id)
        {
            rows.push_back(std::to_string(id) + ",s,1,k,1," + std::to_string(1 + range * 3) + "," +
                           std::to_string(3 + range * 3) + ",e,1,line " + std::to_string(id));
        }
    }
    // Shop 2 has one line for 4 and one for 5, so a condition there leaves a single candidate.
    rows.push_back("11,s,2,k,5,4,4,e,3,<username>!");
    rows.push_back("12,s,2,k,5,5,5,e,3,five");
    return csvText(rows);
}

} // namespace

class CDatabaseRandomTalkTest : public GameDataTest
{
};

TEST_F(CDatabaseRandomTalkTest, ShopTalkNeverRepeatsTheLastLine)
{
    FixtureTable<CDatabaseShopTalk> table(shopTalkRows());
    EXPECT_EQ(idsOf(table.getDataWithCondition(1, 1, 5)), (Ids{6, 7, 8, 9, 10}));
    // No row has ID 0, so the first pick passes the comparison.
    unsigned last = 0;
    for (int i = 0; i < 50; ++i)
    {
        const CShopTalkData line = table.getRandomData(1, 1, 5);
        EXPECT_GE(line.id, 6u);
        EXPECT_LE(line.id, 10u);
        EXPECT_NE(line.id, last);
        last = line.id;
    }
    // The memory is per shop: a pick of another kind in the same shop avoids the same ID.
    EXPECT_NE(table.getRandomData(1, 1, 5).id, table.getRandomData(1, 1, 4).id);
}

TEST_F(CDatabaseRandomTalkTest, ShopTalkWithOneCandidateAlwaysGivesIt)
{
    FixtureTable<CDatabaseShopTalk> table(shopTalkRows());
    for (int i = 0; i < 3; ++i)
    {
        const CShopTalkData line = table.getRandomData(2, 5, 4);
        EXPECT_EQ(line.id, 11u);
        EXPECT_EQ(line.message, "<username>!");
        EXPECT_EQ(line.expression, 3u);
    }
}

TEST_F(CDatabaseRandomTalkTest, ShopTalkWithoutCandidatesGivesTheDefaultRecord)
{
    FixtureTable<CDatabaseShopTalk> table(shopTalkRows());
    EXPECT_TRUE(table.getDataWithCondition(1, 1, 11).empty());
    const CShopTalkData none = table.getRandomData(1, 1, 11);
    EXPECT_EQ(none.id, 0u);
    EXPECT_EQ(none.message, "");
}

TEST_F(CDatabaseRandomTalkTest, DungeonTalkPicksDifferEachTime)
{
    // The embedded table holds all ninety rows.
    CDatabaseDungeonTalk* table = CDatabase::getDungeonTalkDatabase();
    EXPECT_EQ(idsOf(table->getDataWithCondition(3, 3)), (Ids{43, 44, 45}));
    unsigned last = 0;
    for (int i = 0; i < 30; ++i)
    {
        // The result is the event number of the picked row, not the row itself.
        const unsigned eventNo = table->getRandomEventNo(3, 3);
        EXPECT_GE(eventNo, 43u);
        EXPECT_LE(eventNo, 45u);
        EXPECT_NE(eventNo, last);
        last = eventNo;
    }
    EXPECT_EQ(table->getRandomEventNo(3, 9), 0u);
}

TEST_F(CDatabaseRandomTalkTest, DungeonTalkWithOneCandidateRepeatsIt)
{
    FixtureTable<CDatabaseDungeonTalk> table(csvText({"1,s,1,k,1,7"}));
    EXPECT_EQ(table.getRandomEventNo(1, 1), 7u);
    EXPECT_EQ(table.getRandomEventNo(1, 1), 7u);
}

TEST_F(CDatabaseRandomTalkTest, VisitorTalkMatchesZeroAsAnyAndFallsBackToRowOne)
{
    // The third, fifth, seventh and ninth cells are the conditions: visitor kind, gender, shop and
    // timing. A 0 in one of the last three matches any value.
    FixtureTable<CDatabaseVisitorTalk> table(csvText({
        "1,孩子,1,男女,0,无,0,任意时刻,0,fallback",
        "2,孩子,1,男,1,a,1,购入时,2,male shop1 purchase",
        "3,孩子,1,女,2,a,0,任意时刻,0,female",
        "4,大人,2,男女,0,a,0,任意时刻,0,adult",
        "5,孩子,1,男女,0,a,2,来店时,1,shop2 arrival",
        "6,孩子,1,男女,0,a,0,来店时,1,arrival",
    }));
    // Rows 3, 5 and 6 drop out by gender, shop and timing in turn, which leaves the open row 1 and
    // the exact row 2.
    EXPECT_EQ(idsOf(table.getDataWithCondition(1, 1, 1, 2)), (Ids{1, 2}));
    EXPECT_EQ(idsOf(table.getDataWithCondition(1, 2, 2, 1)), (Ids{1, 3, 5, 6}));
    // No row has visitor kind 4, so row 1 is given although its own kind is 1.
    EXPECT_EQ(table.getRandomData(4, 1, 1, 1).message, "fallback");
    for (int i = 0; i < 10; ++i)
    {
        const unsigned id = table.getRandomData(2, 1, 1, 1).id;
        EXPECT_EQ(id, 4u);
    }
    FixtureTable<CDatabaseVisitorTalk> empty(csvText({}));
    // An empty table has no first row to fall back on, so the default record comes back.
    EXPECT_EQ(empty.getRandomData(1, 1, 1, 1).id, 0u);
}
