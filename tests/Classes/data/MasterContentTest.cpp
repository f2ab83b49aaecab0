// Checks the shipped master data against what the game's rules and screens rely on: counts and ID
// ranges, the rows other code names by value, and every reference from one table into another.
#include "Classes/data/EventCodes.h"
#include "TableFixture.h"
#include "data/CDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Both ends are included, so range(1, 6) gives six IDs, and a first above last gives an empty
// list. The loop ends only once id passes last, so last must stay below the largest 32-bit value.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = first; id <= last; ++id)
    {
        ids.push_back(id);
    }
    return ids;
}

// Takes its list by value, so the caller's copy keeps its order. Sorting keeps repeats, so a
// doubled ID still makes a comparison fail.
std::vector<std::uint32_t> sorted(std::vector<std::uint32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An event has no record of its own here: it is the group of rows that share its number, so it
// counts as present once that group holds at least one row.
bool hasEvent(std::uint32_t eventNo)
{
    return !CDatabase::getEventDatabase()->getDataWithNo(eventNo).empty();
}

// Ordered by chef ID and read as kChefNames[id - 1], so the order of the names matters as much as
// their spelling.
const std::vector<std::string> kChefNames = {"尤卡丽", "芬涅尔", "玛裘拉姆", "布凯贾尔尼", "三叶", "龙胆"};

// One case of the ID check below. The IDs come from a callable instead of a stored list, so each
// table is read only when its own case runs, under its own trace.
struct TableIds
{
    const char* table;
    std::function<std::vector<std::uint32_t>()> ids;
    std::vector<std::uint32_t> expected; // in file order unless sortFirst
    // Set for tables whose file order is not ID order. Both sides are then sorted before they are
    // compared, which gives up the check on order but still catches an absent, extra or doubled
    // ID.
    bool sortFirst;
};

} // namespace

TEST(MasterContent, TablesHoldTheirRowsAndIds)
{
    // Dish IDs come in two groups: 1 to 6, one for each shop, then thirty for each shop from shop
    // * 100 + 1. Shop 3 has 301 to 330, and the whole table has 6 + 6 * 30 = 186 rows.
    std::vector<std::uint32_t> foodIds = range(1, 6);
    for (std::uint32_t shop = 1; shop <= 6; ++shop)
    {
        const auto dishes = range(shop * 100 + 1, shop * 100 + 30);
        foodIds.insert(foodIds.end(), dishes.begin(), dishes.end());
    }
    std::vector<std::uint32_t> talkIds;
    // The hundreds digit is the shop category plus one, so shop 1 uses the 200s. The blocks differ
    // in length (38, 34, 39, 34, 32 and 34 talks) and add up to the 211 rows that the talk test
    // expects.
    for (const auto& [first, last] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {200, 237}, {300, 333}, {400, 438}, {500, 533}, {600, 631}, {700, 733}})
    {
        const auto ids = range(first, last);
        talkIds.insert(talkIds.end(), ids.begin(), ids.end());
    }
    const std::vector<TableIds> cases = {
        {"basic_stuff_list", [] { return idsOf(CDatabase::getBasicStuffDatabase()->getAllData()); }, range(1, 24), false},
        {"neo_stuff_list", [] { return idsOf(CDatabase::getNeoStuffDatabase()->getAllData()); }, range(1, 60), true},
        {"main_character_list", [] { return idsOf(CDatabase::getMainCharacterDatabase()->getAllData()); }, range(1, 6), false},
        {"dungeon_list", [] { return idsOf(CDatabase::getDungeonDatabase()->getAllData()); }, range(1, 12), false},
        {"punyon_list", [] { return idsOf(CDatabase::getPunyonDatabase()->getAllData()); }, range(1, 18), false},
        {"order_list", [] { return idsOf(CDatabase::getOrderDatabase()->getAllData()); }, range(1, 17), false},
        {"mission_list", [] { return idsOf(CDatabase::getMissionDatabase()->getAllData()); }, range(1, 114), false},
        {"achievement_list", [] { return idsOf(CDatabase::getAchievementDatabase()->getAllData()); }, range(1, 101), false},
        {"story_list", [] { return idsOf(CDatabase::getStoryDatabase()->getAllData()); }, range(1, 38), false},
        {"talk_list", [] { return idsOf(CDatabase::getTalkDatabase()->getAllData()); }, talkIds, false},
        {"shop_talk_list", [] { return idsOf(CDatabase::getShopTalkDatabase()->getAllData()); }, range(1, 354), false},
        {"visitor_talk_list", [] { return idsOf(CDatabase::getVisitorTalkDatabase()->getAllData()); }, range(1, 256), false},
        {"dungeon_talk_list", [] { return idsOf(CDatabase::getDungeonTalkDatabase()->getAllData()); }, range(1, 90), false},
        {"food_list", [] { return idsOf(CDatabase::getFoodDatabase()->getAllData()); }, foodIds, true},
        {"visitor_list", [] { return idsOf(CDatabase::getVisitorDatabase()->getAllData()); }, range(1, 34), false},
        {"upgrade_list", [] { return idsOf(CDatabase::getUpgradeDatabase()->getAllData()); }, range(1, 6), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table);
        auto ids = c.ids();
        // Comparing whole lists checks the row count, the IDs and, where sortFirst is off, the
        // file order in one step. A new row in a table therefore needs its range above widened as
        // well.
        EXPECT_EQ(c.sortFirst ? sorted(ids) : ids, c.sortFirst ? sorted(c.expected) : c.expected);
    }
}

TEST(MasterContent, QuotedRowsAreAsFixed)
{
    const auto basic1 = CDatabase::getBasicStuffDatabase()->getDataWithID(1);
    EXPECT_EQ(basic1.name, "软面包");
    EXPECT_EQ(basic1.price, 0u);
    EXPECT_EQ(basic1.condition, 1u);
    const auto basic24 = CDatabase::getBasicStuffDatabase()->getDataWithID(24);
    EXPECT_EQ(basic24.name, "水羊羹");
    EXPECT_EQ(basic24.shopCategory, 6u);
    EXPECT_EQ(basic24.price, 100u);
    EXPECT_EQ(basic24.condition, 8u);
    for (std::uint32_t shop = 1; shop <= 6; ++shop)
    {
        // Each shop has four basic ingredients, which accounts for the 24 rows of the table. Only
        // shop 1 has two with condition 1; the other shops have one each and reach up to 8. The
        // list is compared in the order the lookup returns, so the order of the rows counts too.
        const std::vector<std::uint32_t> expected =
            shop == 1 ? std::vector<std::uint32_t>{1, 1, 3, 5} : std::vector<std::uint32_t>{1, 3, 5, 8};
        std::vector<std::uint32_t> conditions;
        for (const auto& b : CDatabase::getBasicStuffDatabase()->getDataWithShopCategory(shop))
        {
            conditions.push_back(b.condition);
            EXPECT_LE(b.price, 100u);
        }
        EXPECT_EQ(conditions, expected) << "shop " << shop;
    }

    const auto neo = CDatabase::getNeoStuffDatabase();
    // These lists are deliberately out of ID order, because rows follow their no field. ID 7
    // carries no 3 and so comes third in dungeon 1, while ID 3 belongs to dungeon 3.
    EXPECT_EQ(idsOf(neo->getDataWithDungeonID(1)), (std::vector<std::uint32_t>{1, 2, 7, 4, 5}));
    EXPECT_EQ(idsOf(neo->getDataWithDungeonID(3)), (std::vector<std::uint32_t>{6, 8, 3, 9, 13}));
    EXPECT_EQ(idsOf(neo->getDataWithDungeonID(12)), range(56, 60));
    EXPECT_EQ(neo->getDataWithID(31).dungeonId, 2u);
    const auto broadBean = neo->getDataWithID(7);
    EXPECT_EQ(broadBean.no, 3u);
    EXPECT_EQ(broadBean.rarity, 1u);
    EXPECT_EQ(broadBean.name, "蚕豆");
    EXPECT_EQ(broadBean.category, 1u);
    std::vector<std::uint32_t> numbers;
    for (const auto& n : neo->getAllData())
    {
        numbers.push_back(n.no);
        EXPECT_EQ(n.weight, 10u);
        EXPECT_GE(n.rarity, 1u);
        EXPECT_LE(n.rarity, 5u);
        EXPECT_GE(n.category, 1u);
        EXPECT_LE(n.category, 4u);
    }
    // In file order the no field runs from 1 to 60 without a gap, although the IDs do not. This is
    // why the ID check sorts this table first.
    EXPECT_EQ(numbers, range(1, 60));

    const auto chefs = CDatabase::getMainCharacterDatabase();
    EXPECT_EQ(chefs->getDataWithID(1).shopName, "饱食笑脸");
    EXPECT_EQ(chefs->getDataWithID(1).dungeonName, "野餐平原");
    EXPECT_EQ(chefs->getDataWithID(4).shopName, "魔王的餐桌");
    EXPECT_EQ(chefs->getDataWithID(4).dungeonName, "恶魔海滩");
    EXPECT_EQ(chefs->getDataWithID(6).dungeonName, "边境山脉");

    // The columns are id, kind, level, stamina, money and unlock rank, in the order the comparison
    // below builds them. Kind k owns dungeons 2k - 1 and 2k: its level 1 opens at rank k, and its
    // level 2 at rank 7 or later.
    const std::vector<std::vector<std::uint32_t>> dungeons = {
        {1, 1, 1, 5, 0, 1},     {2, 1, 2, 12, 2000, 7},  {3, 2, 1, 6, 200, 2},    {4, 2, 2, 14, 2400, 7},
        {5, 3, 1, 7, 300, 3},   {6, 3, 2, 16, 2800, 8},  {7, 4, 1, 8, 400, 4},    {8, 4, 2, 18, 3200, 9},
        {9, 5, 1, 9, 500, 5},   {10, 5, 2, 20, 3600, 10}, {11, 6, 1, 10, 600, 6}, {12, 6, 2, 22, 4000, 11}};
    for (const auto& d : dungeons)
    {
        const auto row = CDatabase::getDungeonDatabase()->getDataWithID(d[0]);
        EXPECT_EQ((std::vector<std::uint32_t>{row.id, row.kind, row.level, row.stamina, row.money, row.unlockRank}), d);
    }
    EXPECT_EQ(CDatabase::getDungeonDatabase()->getDataWithID(1).name, "平原入口");
    EXPECT_EQ(CDatabase::getDungeonDatabase()->getDataWithID(2).name, "平原深处");

    for (const auto& p : CDatabase::getPunyonDatabase()->getAllData())
    {
        EXPECT_EQ(p.no, p.id);
        // Written names and texts (the event script lint fails a placeholder in either).
        EXPECT_FALSE(p.name.empty());
        EXPECT_FALSE(p.text.empty());
    }

    // Entry id - 1 is the order that must come before order id, and 0 marks the start of the
    // chain. Orders 3 and 4 both follow order 2, so the chain branches. Each entry is smaller than
    // its own order's ID, which is what lets the walk below come to an end.
    const std::vector<std::uint32_t> preceding = {0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6};
    const std::vector<std::uint32_t> answers = {101, 104, 103, 108, 107, 105, 109, 110, 102,
                                                115, 111, 112, 113, 114, 106, 130, 126};
    // The orders that tell a wish for a day to come, so they may want a dish of a later rank.
    const std::set<std::uint32_t> wishes = {16, 17};
    for (const auto& o : CDatabase::getOrderDatabase()->getAllData())
    {
        SCOPED_TRACE(o.id);
        EXPECT_EQ(o.shopCategory, 1u);
        EXPECT_EQ(o.characterId, 1u);
        // A real title (the event script lint fails a placeholder in one).
        EXPECT_FALSE(o.title.empty());
        // Both lists are indexed by the order's ID without a bounds check, so a new order needs an
        // entry in preceding and in answers.
        EXPECT_EQ(o.precedingOrderId, preceding[o.id - 1]);
        // Every order wants a bread dish of its own, so each can be completed and the chain opens.
        EXPECT_EQ(o.answerFoodId, answers[o.id - 1]);
        const auto answer = CDatabase::getFoodDatabase()->getDataWithID(o.answerFoodId);
        EXPECT_EQ(answer.shopCategory, 1u);
        // An order opens by the chain alone, an hour after the one before it: one n steps down the chain
        // wants a dish the market makes by rank n, so it can be served when it comes in.
        std::uint32_t steps = 0;
        // Follows the chain back to its start and counts the orders passed. Order 13 goes through
        // 5, 3, 2 and 1, which makes four steps, so its dish may need rank 4 at most.
        for (std::uint32_t p = o.precedingOrderId; p != 0; p = preceding[p - 1])
        {
            ++steps;
        }
        if (wishes.count(o.id) == 0)
        {
            // The first order has no steps behind it. Without the lower limit of 1 its dish would
            // have to unlock at rank 0.
            EXPECT_LE(answer.unlockRank, std::max(steps, 1u));
        }
    }

    const auto missions = CDatabase::getMissionDatabase();
    EXPECT_EQ(missions->getDataWithID(1).text, "尤卡丽的店\n开发3种新料理");
    // Pairs of mission type and target value, in row order. All six chefs share these 19 steps,
    // which gives the 114 missions of the table.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> ladder = {
        {1, 3}, {1, 5}, {1, 10}, {1, 15}, {1, 20}, {1, 25}, {1, 30}, {2, 4}, {2, 5}, {2, 6},
        {3, 10}, {3, 30}, {3, 80}, {3, 140}, {3, 200}, {4, 5}, {4, 25}, {4, 50}, {4, 100}};
    for (std::uint32_t chef = 1; chef <= 6; ++chef)
    {
        const auto rows = missions->getDataWithCharacterID(chef);
        // The loop below reads ladder by row index, so a wrong count has to stop the test here
        // before it reads past the end.
        ASSERT_EQ(rows.size(), ladder.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // Each chef's missions form one unbroken block of 19 IDs. Chef 2 starts at 19 * 1 + 0
            // + 1 = 20, and chef 6 ends at 19 * 5 + 18 + 1 = 114.
            EXPECT_EQ(rows[i].id, 19 * (chef - 1) + i + 1);
            EXPECT_EQ(std::make_pair(static_cast<std::uint32_t>(rows[i].type), rows[i].value), ladder[i]);
        }
    }

    const auto achievements = CDatabase::getAchievementDatabase();
    EXPECT_EQ(achievements->getDataWithID(1).description, "来到了世界树的市场");
    EXPECT_EQ(achievements->getDataWithID(43).description, "累计1,000次进货");
    EXPECT_EQ(achievements->getDataWithID(59).value1, 100000u);
    EXPECT_EQ(achievements->getDataWithID(59).value2, 0u);
    EXPECT_EQ(achievements->getDataWithID(64).value1, 1u);
    EXPECT_EQ(achievements->getDataWithID(64).value2, 1000000u);
    EXPECT_EQ(idsOf(achievements->getDataWithType(22)), range(93, 98));
    EXPECT_EQ(idsOf(achievements->getSecretData()), (std::vector<std::uint32_t>{101}));
    std::map<std::uint32_t, int> ranks;
    std::map<std::uint32_t, int> displays;
    std::map<std::uint32_t, int> types;
    for (const auto& a : achievements->getAllData())
    {
        ++ranks[a.rank];
        ++displays[a.display];
        ++types[a.type];
    }
    // Each of the three tallies adds up to the 101 achievements. Comparing whole maps also fails
    // on a key that is not listed, such as type 2, which no row uses. Adding or retyping an
    // achievement means updating the counts it touches.
    EXPECT_EQ(ranks, (std::map<std::uint32_t, int>{{1, 19}, {2, 32}, {3, 42}, {4, 8}}));
    EXPECT_EQ(displays, (std::map<std::uint32_t, int>{{1, 54}, {2, 46}, {3, 1}}));
    EXPECT_EQ(types, (std::map<std::uint32_t, int>{{1, 12}, {3, 3}, {4, 6}, {5, 1}, {6, 4}, {7, 4}, {8, 6}, {9, 3},
                                                   {10, 1}, {11, 3}, {12, 6}, {13, 6}, {14, 4}, {15, 4}, {16, 6},
                                                   {17, 4}, {18, 3}, {19, 3}, {20, 6}, {21, 7}, {22, 6}, {23, 1},
                                                   {24, 1}, {25, 1}}));
    std::vector<std::uint64_t> totals;
    for (const auto& a : achievements->getDataWithType(15))
    {
        totals.push_back(a.value1);
    }
    EXPECT_EQ(totals, (std::vector<std::uint64_t>{500000, 1500000, 3000000, 10000000}));

    const auto story = CDatabase::getStoryDatabase();
    // The rank of each story, at index id - 1. It never falls from one story to the next, and
    // stories 30 to 38 all share rank 13.
    const std::vector<std::uint32_t> chapterRank = {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7,
                                                    8, 8, 9, 9, 10, 10, 11, 11, 11, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13};
    for (const auto& s : story->getAllData())
    {
        SCOPED_TRACE(s.id);
        // Story events are numbered from 100, so story 2 plays event 101 and story 38 plays event
        // 137. Both events are looked at again further down.
        EXPECT_EQ(s.eventNo, s.id + 99);
        EXPECT_EQ(s.rank, chapterRank[s.id - 1]);
        // Only the opening and the ending have to be watched; the 36 stories between them can be
        // skipped.
        EXPECT_EQ(s.skippable, s.id != 1 && s.id != 38);
        EXPECT_TRUE(s.staminaIncrease == 0 || s.staminaIncrease == 5);
    }
    EXPECT_EQ(story->getDataWithID(1).title, "开始游戏");
    EXPECT_FLOAT_EQ(story->getDataWithID(2).progressRate, 0.1f);
    const auto chapter5 = story->getDataWithID(5);
    EXPECT_EQ(chapter5.title, "芬涅尔和秘密的果实");
    EXPECT_FLOAT_EQ(chapter5.progressRate, 0.8f);
    EXPECT_EQ(chapter5.staminaIncrease, 5u);
    EXPECT_EQ(story->getDataWithID(38).title, "Ｅｎｄｉｎｇ");
    // Story 2 grants 5 stamina as the reward example has it, besides the seven fruit chapters.
    EXPECT_EQ(story->getDataWithID(2).staminaIncrease, 5u);
    std::vector<std::uint32_t> staminaChapters;
    for (const auto& s : story->getAllData())
    {
        if (s.staminaIncrease != 0)
        {
            staminaChapters.push_back(s.id);
        }
    }
    EXPECT_EQ(staminaChapters, (std::vector<std::uint32_t>{2, 5, 8, 11, 14, 17, 25, 28}));
    // The partner window plays story 30 + p for partner p: the chefs 1 to 6, then 萨夫兰.
    for (std::uint32_t p = 1; p <= 7; ++p)
    {
        // The chef table ends at ID 6, so the seventh partner has no row to take a name from and
        // is written out here.
        const std::string partner =
            p < 7 ? CDatabase::getMainCharacterDatabase()->getDataWithID(p).name : std::string("萨夫兰");
        EXPECT_NE(story->getDataWithID(30 + p).title.find(partner), std::string::npos) << "partner " << p;
        bool speaks = false;
        for (const auto& row : CDatabase::getEventDatabase()->getDataWithNo(story->getDataWithID(30 + p).eventNo))
        {
            // One message row spoken by the partner is enough. The flag keeps its value once set,
            // so later rows by other speakers do not clear it.
            speaks = speaks || (row.code == EventCode::kMessage && row.param1 == partner);
        }
        EXPECT_TRUE(speaks) << "partner " << p;
    }

    const auto upgrades = CDatabase::getUpgradeDatabase();
    const std::vector<std::uint32_t> visitorCosts = {
        1000,   2500,   4500,   7000,   10000,  14000,  19000,  25000,  32000,  40000,
        60000,  80000,  100000, 120000, 140000, 170000, 210000, 250000, 300000, 350000,
        400000, 450000, 500000, 550000, 600000, 650000, 700000, 750000, 800000, 850000};
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> upgradeRows = {
        {"来客速度", visitorCosts},
        {"食材获得数", visitorCosts},
        {"迷宫探索费用", {1500, 3000, 5000, 10000, 15000, 25000, 40000, 60000, 80000, 100000}},
        {"菜单复活速度", {2000, 4000, 6000, 12000, 20000, 40000, 70000, 100000, 150000, 200000}},
        {"FEVER时间", {10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000}},
        {"体力恢复速度", {20000, 40000, 60000, 80000, 100000, 140000, 180000, 220000, 260000, 300000}}};
    for (std::uint32_t id = 1; id <= 6; ++id)
    {
        const auto u = upgrades->getDataWithID(id);
        EXPECT_EQ(u.kind, id);
        EXPECT_EQ(u.name, upgradeRows[id - 1].first);
        // The cost list holds one price for each level, so its length has to equal maxLevel: 30
        // for the first two upgrades and 10 for the other four. Changing one without the other
        // fails here.
        EXPECT_EQ(u.maxLevel, upgradeRows[id - 1].second.size());
        EXPECT_EQ(u.costs, upgradeRows[id - 1].second);
    }

    const auto first = CDatabase::getVisitorTalkDatabase()->getDataWithID(1);
    EXPECT_EQ((std::vector<std::uint32_t>{first.visitorKind, first.gender, first.shopCategory, first.timing}),
              (std::vector<std::uint32_t>{1, 0, 0, 0}));
    std::map<std::uint32_t, int> visitorKinds;
    for (const auto& v : CDatabase::getVisitorTalkDatabase()->getAllData())
    {
        ++visitorKinds[v.visitorKind];
    }
    // The three kinds add up to 69 + 125 + 62 = 256, the full visitor talk table, so no row may
    // carry another kind.
    EXPECT_EQ(visitorKinds, (std::map<std::uint32_t, int>{{1, 69}, {2, 125}, {3, 62}}));

    const auto event101 = CDatabase::getEventDatabase()->getDataWithNo(101);
    // Calling front() on an empty list is undefined, so the test has to stop here if the event has
    // no rows.
    ASSERT_FALSE(event101.empty());
    EXPECT_EQ(event101.size(), 99u);
    EXPECT_EQ(event101.front().code, 2u);
    EXPECT_EQ(event101.front().param1, "0.5");
    EXPECT_EQ(event101.front().param2, "黒");
    std::set<std::uint32_t> branches;
    for (const auto& row : CDatabase::getEventDatabase()->getDataWithNo(137))
    {
        branches.insert(row.id);
    }
    // In the event table the id field is not unique to a row. Within the event of story 38 it
    // splits the rows into branches, and the set reduces them to the eight branch numbers 0 to 7.
    EXPECT_EQ(branches, (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(MasterContent, DishesAreCookableFromTheirOwnShop)
{
    const auto foods = CDatabase::getFoodDatabase()->getAllData();
    ASSERT_EQ(foods.size(), 186u);
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> recipes;
    std::set<std::uint32_t> usedStuff;
    std::map<std::uint32_t, int> obtainableEarly;
    std::uint32_t bonusSum = 0;
    bool sweetBread = false;
    for (const auto& f : foods)
    {
        SCOPED_TRACE(f.id);
        EXPECT_NE(f.id, 7u);
        EXPECT_GE(f.shopCategory, 1u);
        EXPECT_LE(f.shopCategory, 6u);
        // Added before the rainbow dishes are skipped, so their bonuses count towards the limit
        // checked after the loop.
        bonusSum += f.bonusValue;
        // Rainbow dishes use the IDs 1 to 6, one for each shop, and follow none of the numbering
        // or recipe rules below: ID 3 divided by 100 would give shop 0. They get their own checks
        // and leave the loop early.
        if (f.isRainbow())
        {
            EXPECT_EQ(f.id, f.shopCategory);
            EXPECT_EQ(f.no, 999u);
            EXPECT_EQ(f.tasteBits, 64u);
            // Above the rank cap of 99: the book never offers a rainbow dish for development.
            EXPECT_EQ(f.unlockRank, 100u);
            continue;
        }
        EXPECT_EQ(f.id / 100, f.shopCategory);
        // Numbers the dishes across all shops without a gap. Dish 305 gets 30 * 2 + 5 = 65, and
        // dish 630 gets 180, well clear of the 999 that rainbow dishes share.
        EXPECT_EQ(f.no, 30 * (f.shopCategory - 1) + f.id % 100);
        EXPECT_GE(f.rarity, 1u);
        EXPECT_LE(f.rarity, 5u);
        // Each taste is one bit, so counting the set bits counts the tastes. A value of 5 has two
        // bits set and passes, while 7 has three and fails. Bit 64 is kept for rainbow dishes.
        const int tastes = __builtin_popcount(f.tasteBits);
        EXPECT_TRUE(tastes == 1 || tastes == 2) << f.tasteBits;
        EXPECT_LT(f.tasteBits, 64u);
        sweetBread = sweetBread || (f.shopCategory == 1 && f.hasTaste(CFoodData::kTasteSweet));
        const auto base = CDatabase::getBasicStuffDatabase()->getDataWithID(f.baseStuffId);
        EXPECT_EQ(base.shopCategory, f.shopCategory) << "base " << f.baseStuffId;
        // The first ingredient is required. The second has no lower limit because 0 there means
        // the dish uses only one.
        EXPECT_GE(f.stuffIds.first, 1u);
        EXPECT_LE(f.stuffIds.first, 60u);
        EXPECT_LE(f.stuffIds.second, 60u);
        // insert reports false when the same base and ingredients were seen before. The tuple
        // keeps the ingredients in order, so {1, 2} and {2, 1} count as different here.
        EXPECT_TRUE(recipes.insert({f.baseStuffId, f.stuffIds.first, f.stuffIds.second}).second) << "recipe repeats";
        // Looks the dish up with its ingredients swapped and must still find it, so the order in
        // which a player picks them does not matter. For a dish with one ingredient this puts the
        // 0 first.
        EXPECT_EQ(CDatabase::getFoodDatabase()->getDataWithStuffs(f.baseStuffId, {f.stuffIds.second, f.stuffIds.first}).id, f.id);
        usedStuff.insert(f.stuffIds.first);
        usedStuff.insert(f.stuffIds.second);
        EXPECT_GT(f.price, 0u);
        EXPECT_GT(f.quota, 0u);
        EXPECT_GT(f.bonusValue, 0u);
        EXPECT_GE(f.unlockRank, CDatabase::getMainCharacterDatabase()->getDataWithID(f.shopCategory).unlockRank);
        // Every ingredient can be gathered by the rank that unlocks the dish.
        for (const auto stuff : {f.stuffIds.first, f.stuffIds.second})
        {
            if (stuff != 0)
            {
                // Goes from ingredient to dungeon to unlock rank. Ingredient 31 comes from dungeon
                // 2, which opens at rank 7, so a dish that uses it may not unlock before rank 7.
                const auto dungeon = CDatabase::getDungeonDatabase()->getDataWithID(
                    CDatabase::getNeoStuffDatabase()->getDataWithID(stuff).dungeonId);
                EXPECT_LE(dungeon.unlockRank, f.unlockRank) << "ingredient " << stuff;
            }
        }
        // Shop n opens at rank n, as the chef table is checked to say, so this counts the dishes
        // that unlock together with their shop and whose base has the lowest condition, 1.
        if (f.unlockRank == f.shopCategory && base.condition == 1)
        {
            ++obtainableEarly[f.shopCategory];
        }
    }
    EXPECT_TRUE(sweetBread);
    // The 5 * 8 equals what the eight stamina chapters grant together. Raising a dish's bonus or
    // adding a dish uses up the room left below 999.
    EXPECT_LE(20u + 5u * 8u + bonusSum, 999u);
    for (std::uint32_t shop = 1; shop <= 6; ++shop)
    {
        // Daily targets need two obtained dishes; a new shop must offer them at once.
        EXPECT_GE(obtainableEarly[shop], 2) << "shop " << shop;
        EXPECT_EQ(CDatabase::getFoodDatabase()->getRainbowFoodData(shop).id, shop);
    }
    for (std::uint32_t id = 111; id <= 114; ++id)
    {
        EXPECT_EQ(CDatabase::getFoodDatabase()->getDataWithID(id).shopCategory, 1u);
    }
    // The first dish a new game can develop uses only the ingredient it grants.
    EXPECT_EQ(CDatabase::getFoodDatabase()->getDataWithStuffs(1, {1, 0}).id, 101u);
    // Every gathered ingredient is worth gathering.
    usedStuff.erase(0);
    // Ingredient IDs were limited to 60 above and the 0 for no second ingredient has just been
    // removed, so a size of 60 means that each ingredient appears in at least one recipe.
    EXPECT_EQ(usedStuff.size(), 60u);
}

TEST(MasterContent, IngredientsDungeonsAndPunyonsMatch)
{
    for (std::uint32_t dungeon = 1; dungeon <= 12; ++dungeon)
    {
        EXPECT_EQ(CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(dungeon).size(), 5u) << dungeon;
    }
    for (std::uint32_t kind = 1; kind <= 6; ++kind)
    {
        // Each dungeon kind owns three punyons in a row: kind 2 has 4 to 6, and kind 6 ends at 18,
        // the last row of the table.
        EXPECT_EQ(idsOf(CDatabase::getPunyonDatabase()->getDataWithDungeonKind(kind)), range(3 * kind - 2, 3 * kind));
        EXPECT_EQ(CDatabase::getDungeonDatabase()->getDataWithKind(kind).size(), 2u);
    }
    for (const auto& c : CDatabase::getMainCharacterDatabase()->getAllData())
    {
        EXPECT_EQ(c.no, c.id);
        // One number serves as chef, shop, dungeon kind and opening rank. Other checks depend on
        // this when they look up a chef by a dish's shop category or compare a rank with a shop
        // number.
        EXPECT_EQ(c.shopCategory, c.id);
        EXPECT_EQ(c.dungeonNo, c.id);
        EXPECT_EQ(c.unlockRank, c.id);
        // The event scripts name the chefs; the message pictures use this table's record.
        EXPECT_EQ(c.name, kChefNames[c.id - 1]);
    }
}

TEST(MasterContent, TalksFollowTheirConditions)
{
    const auto talks = CDatabase::getTalkDatabase()->getAllData();
    ASSERT_EQ(talks.size(), 211u);
    const auto talkIdList = idsOf(talks);
    const std::set<std::uint32_t> talkIds(talkIdList.begin(), talkIdList.end());
    std::set<std::uint32_t> eventNos;
    int eventIsId = 0;
    int twoPreconditions = 0;
    int storyConditions = 0;
    int friendshipConditions = 0;
    int bonusConditions = 0;
    for (const auto& t : talks)
    {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(t.id / 100, t.shopCategory + 1);
        EXPECT_EQ(t.friendshipUp, 50u);
        // No two talks may play the same event. insert reports false for a number already taken.
        EXPECT_TRUE(eventNos.insert(t.eventNo).second) << "event shared";
        EXPECT_TRUE(hasEvent(t.eventNo)) << "event " << t.eventNo;
        // A talk usually plays the event with its own number, but 5 of the 211 do not, so code has
        // to read eventNo and not assume that it equals the ID.
        eventIsId += t.eventNo == t.id ? 1 : 0;
        twoPreconditions += t.preconditions.size() == 2 ? 1 : 0;
        for (const auto pre : t.preconditions)
        {
            EXPECT_TRUE(talkIds.count(pre)) << "precondition " << pre;
            EXPECT_NE(pre, t.id);
        }
        // Zero means the talk does not wait for a story. Any other value is an event number and
        // not a story ID: 101 stands for story 2, and the upper limit 123 for story 24.
        if (t.storyCondition != 0)
        {
            ++storyConditions;
            EXPECT_GE(t.storyCondition, 101u);
            EXPECT_LE(t.storyCondition, 123u);
            EXPECT_EQ(CDatabase::getStoryDatabase()->getDataWithEventNo(t.storyCondition).eventNo, t.storyCondition);
        }
        if (t.friendshipCondition != 0)
        {
            ++friendshipConditions;
            EXPECT_LE(t.friendshipCondition, 10u);
        }
        bonusConditions += t.bonusEventCondition ? 1 : 0;
    }
    // These totals pin down how the conditions are spread over the table. A changed talk can pass
    // each check in the loop and still fail here, so the counts must be updated along with the
    // data.
    EXPECT_EQ(eventIsId, 206);
    EXPECT_EQ(twoPreconditions, 8);
    EXPECT_EQ(storyConditions, 51);
    EXPECT_EQ(friendshipConditions, 102);
    EXPECT_EQ(bonusConditions, 9);

    const std::vector<std::pair<std::uint32_t, std::size_t>> perShop = {{1, 38}, {2, 34}, {3, 39}, {4, 34}, {5, 32}, {6, 34}};
    for (const auto& [shop, count] : perShop)
    {
        EXPECT_EQ(CDatabase::getTalkDatabase()->getDataWithShopCategory(shop).size(), count) << shop;
    }
    const auto t200 = CDatabase::getTalkDatabase()->getDataWithID(200);
    EXPECT_TRUE(t200.preconditions.empty());
    EXPECT_EQ(t200.storyCondition, 101u);
    EXPECT_EQ(t200.friendshipCondition, 0u);
    const auto t313 = CDatabase::getTalkDatabase()->getDataWithID(313);
    // Compared as a list, so the order 312, 307 has to match the data as well.
    EXPECT_EQ(t313.preconditions, (std::vector<std::uint32_t>{312, 307}));
    EXPECT_EQ(t313.friendshipCondition, 2u);
    const auto t532 = CDatabase::getTalkDatabase()->getDataWithID(532);
    EXPECT_TRUE(t532.preconditions.empty());
    EXPECT_EQ(t532.storyCondition, 0u);
    EXPECT_EQ(t532.friendshipCondition, 0u);
    EXPECT_TRUE(t532.bonusEventCondition);
    const auto t733 = CDatabase::getTalkDatabase()->getDataWithID(733);
    // Talk 733 belongs to shop 6 and waits for talk 533 of shop 4, so a precondition may reach
    // into another shop's talks. Only its presence is checked, not what else is in the list.
    EXPECT_NE(std::find(t733.preconditions.begin(), t733.preconditions.end(), 533u), t733.preconditions.end());

    // Achievements that name talks, chapters and shops.
    for (const auto& a : CDatabase::getAchievementDatabase()->getDataWithType(20))
    {
        // For type 20, value1 holds a talk ID. The field is 64 bits wide because other types keep
        // large totals in it, hence the cast.
        EXPECT_TRUE(talkIds.count(static_cast<std::uint32_t>(a.value1))) << a.value1;
    }
    std::vector<std::uint64_t> chapters;
    for (const auto& a : CDatabase::getAchievementDatabase()->getDataWithType(1))
    {
        chapters.push_back(a.value1);
        // For type 1, value1 is a story ID and not an event number, unlike the story condition of
        // a talk.
        EXPECT_EQ(CDatabase::getStoryDatabase()->getDataWithID(static_cast<std::uint32_t>(a.value1)).id, a.value1);
    }
    EXPECT_EQ(chapters, (std::vector<std::uint64_t>{1, 4, 7, 10, 14, 16, 18, 21, 22, 25, 28, 38}));
}

TEST(MasterContent, EveryNamedEventHasRows)
{
    // Collects event numbers from three sources that do not overlap: dungeon talks at 1 to 90,
    // stories at 100 to 137, and the steps above 800. Events of shop talks are checked for rows in
    // the talk test instead.
    std::vector<std::uint32_t> named;
    for (const auto& s : CDatabase::getStoryDatabase()->getAllData())
    {
        named.push_back(s.eventNo);
    }
    for (const auto& d : CDatabase::getDungeonTalkDatabase()->getAllData())
    {
        EXPECT_EQ(d.eventNo, d.id);
        named.push_back(d.eventNo);
    }
    // The steps have gaps, so they are listed one by one. Step 9 becomes event 809, and a step
    // added to the game data has to be added here to be checked.
    for (const std::uint32_t step : {1, 2, 3, 4, 9, 10, 13, 17, 20, 21, 22, 23, 24, 25, 26, 27, 32})
    {
        named.push_back(800 + step);
    }
    for (const auto eventNo : named)
    {
        EXPECT_TRUE(hasEvent(eventNo)) << eventNo;
    }
    // Every speaker of a message row is a name the event screen knows ("龙" is 玛裘拉姆 in her dragon
    // shape, shown under her name without a picture; "？？？" a voice not named yet, shown as written);
    // every walking character is in its table.
    const std::set<std::string> characters = {"尤卡丽", "芬涅尔", "玛裘拉姆", "布凯贾尔尼", "三叶", "龙胆", "主人公",
                                              "朱莉", "真朱莉", "轻浮的男人", "健壮的人", "奥利昂", "王子大人", "萨夫兰"};
    const auto events = CDatabase::getEventDatabase();
    for (const auto eventNo : named)
    {
        for (const auto& row : events->getDataWithNo(eventNo))
        {
            EXPECT_GE(row.code, 1u);
            EXPECT_LE(row.code, 18u);
            if (row.code == EventCode::kMessage)
            {
                EXPECT_TRUE(characters.count(row.param1) || row.param1 == "龙" || row.param1 == "？？？") << eventNo << " " << row.param1;
            }
            // Rows with codes 5 to 9 also carry a character in param1. The two extra names allowed
            // for messages are not accepted here, so such a row must use a name from the list.
            if (row.code >= 5 && row.code <= 9)
            {
                EXPECT_TRUE(characters.count(row.param1)) << eventNo << " " << row.param1;
            }
        }
    }
}

TEST(MasterContent, EveryShopHasVisitorsAndLines)
{
    const auto visitors = CDatabase::getVisitorDatabase();
    for (const auto& v : visitors->getAllData())
    {
        EXPECT_EQ(v.characterId, v.id + 100);
        EXPECT_GE(v.kind, 1u);
        EXPECT_LE(v.kind, 3u);
        EXPECT_GE(v.gender, 1u);
        EXPECT_LE(v.gender, 2u);
    }
    EXPECT_EQ(visitors->getDataWithShopCategory(6).size(), 22u);
    const auto v27 = visitors->getDataWithID(27);
    // The flags are indexed by shop category minus one, so this visitor comes to shop 6 only.
    EXPECT_EQ(v27.shops, (std::array<bool, 6>{false, false, false, false, false, true}));

    const auto shopTalk = CDatabase::getShopTalkDatabase();
    const auto dungeonTalk = CDatabase::getDungeonTalkDatabase();
    for (std::uint32_t shop = 1; shop <= 6; ++shop)
    {
        SCOPED_TRACE(shop);
        EXPECT_FALSE(visitors->getDataWithShopCategory(shop).empty());
        // Kinds 1 and 2 need at least one line at each level from 1 to 10, so a gap at a single
        // level of one shop fails. Kinds 3 and 4 are looked up with level 0, and kind 5 uses the
        // same argument for a number of windows from 2 to 6.
        for (std::uint32_t kind = 1; kind <= 2; ++kind)
        {
            for (std::uint32_t level = 1; level <= 10; ++level)
            {
                EXPECT_FALSE(shopTalk->getDataWithCondition(shop, kind, level).empty()) << kind << " " << level;
            }
        }
        EXPECT_EQ(shopTalk->getDataWithCondition(shop, 3, 0).size(), 3u);
        EXPECT_EQ(shopTalk->getDataWithCondition(shop, 4, 0).size(), 10u);
        for (std::uint32_t windows = 2; windows <= 6; ++windows)
        {
            EXPECT_EQ(shopTalk->getDataWithCondition(shop, 5, windows).size(), 1u) << windows;
        }
        // The three kinds make 5 + 7 + 3 = 15 lines for each shop, and six shops account for the
        // 90 rows of the table.
        const std::vector<std::size_t> perKind = {5, 7, 3};
        for (std::uint32_t kind = 1; kind <= 3; ++kind)
        {
            const auto rows = dungeonTalk->getDataWithCondition(shop, kind);
            EXPECT_EQ(rows.size(), perKind[kind - 1]);
            for (const auto& r : rows)
            {
                // Each shop's dungeon lines form one block of 15 IDs. Shop 3 has 31 to 45, and its
                // kind 3 lines are the last three of them.
                EXPECT_GT(r.id, 15 * (shop - 1));
                EXPECT_LE(r.id, 15 * shop);
            }
        }
    }
    EXPECT_EQ(idsOf(dungeonTalk->getDataWithCondition(3, 3)), (std::vector<std::uint32_t>{43, 44, 45}));
}

// The home's rank-up is followed by the story check: every rank from 2 to 12 opens with a story
// due at once (share 0), so a new rank always has something to tell.
TEST(MasterContent, EveryRankFromTwoToTwelveOpensWithAStoryDueAtOnce)
{
    // Rank 1 is left out because its only story, number 2, falls due at a share of 0.1 and not at
    // once.
    for (std::uint32_t rank = 2; rank <= 12; ++rank)
    {
        SCOPED_TRACE(rank);
        const std::vector<CStoryData> stories = CDatabase::getStoryDatabase()->getDataWithRank(rank);
        // Stops this test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(stories.empty());
        // Looks only at the first story returned, so the one due at once has to lead its rank.
        // Later ones may wait, as story 5 of rank 2 does with 0.8. Zero is stored exactly in a
        // float, so a plain comparison is enough.
        EXPECT_EQ(stories.front().progressRate, 0.0f);
    }
}
