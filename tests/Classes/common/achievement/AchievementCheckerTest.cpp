/*
 * Checks when achievement conditions start to hold and what an unlock leaves behind. The first two
 * tests hand made-up achievement records straight to evaluateAchievementCondition, with tables of
 * cases that write progress into the save data and then ask again. The last two go through
 * checkAchievements and checkAllAchievements with achievements of the real database, and look at
 * the cleared flags, the notification queue and the tracked events. All progress lives in the
 * shared save data, so the first test throws that away before every case.
 */
#include "common/achievement/AchievementChecker.h"

#include "Classes/data/RulesFixture.h"
#include "app/Analytics.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "data/CDatabase.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

class AchievementCheckerTest : public RulesTest
{
protected:
    // Builds a record in memory, so a case can set any bound without a matching database row.
    // Where a case gives two values, the first picks the shop, kind or chef and the second is the
    // bound: 16, 3, 500 means sales of 500 in shop 3. Both are 64 bits wide, so that a case can go
    // beyond 32.
    static CAchievementData record(std::uint32_t type, std::uint64_t value1, std::uint64_t value2 = 0)
    {
        CAchievementData data;
        // The id and title are the same for every record; the cases differ in type and values
        // alone.
        data.id = 1;
        data.title = "称号";
        data.type = type;
        data.value1 = value1;
        data.value2 = value2;
        return data;
    }
    static CSavedataAchievement* achievements() { return CSavedataUtility::getSavedataAchievement(); }
    static CAchievementNotificationManager* manager() { return CAchievementNotificationManager::getInstance(); }
    // Static, so that the table's lambdas can call it without capturing the test object.
    static std::uint32_t ordinary(std::uint32_t category, std::size_t index)
    {
        // The index counts from 0. The at call throws when the category has no such food, which
        // fails the test rather than reading past the end.
        return ordinaryFoods(category).at(index).id;
    }
    // Marks all talks but the last leaveOut as played. With five talks and leaveOut 1, those at 0
    // to 3 are played and the last is left for the case's reach step.
    static void playTalks(const std::vector<CTalkData>& talks, std::size_t leaveOut)
    {
        // Adding on the left avoids size() - leaveOut, which would wrap to a huge unsigned number
        // when leaveOut is larger than the list; as written, nothing is played then.
        for (std::size_t i = 0; i + leaveOut < talks.size(); ++i)
            CSavedataUtility::getSavedataTalk()->setPlayed(talks[i].id, true);
    }
};

// Each condition one step short of its bound, then at it. Counts of other shops, kinds or foods
// that the condition does not name are raised as well, so a condition reading the wrong count
// holds too early.
TEST_F(AchievementCheckerTest, EachTypeHoldsExactlyAtItsBound)
{
    // The lambdas below capture these lists by reference, so they must stay in scope until the
    // case loop is done.
    const std::vector<CTalkData> shop3Talks = CDatabase::getTalkDatabase()->getDataWithShopCategory(3);
    const std::vector<CTalkData> allTalks = CDatabase::getTalkDatabase()->getDataWithShopCategory(0);
    const std::vector<CStoryData> stories = CDatabase::getStoryDatabase()->getAllData();
    // Checked before the table is built, because building it already reads shop3Talks[1]. Two
    // entries are also the least that allow one to be played and one left out.
    ASSERT_GT(shop3Talks.size(), 1u);
    ASSERT_GT(stories.size(), 1u);
    struct Case
    {
        const char* name;
        CAchievementData achievement;
        // Brings a fresh save to one step short of the bound.
        std::function<void()> nearly;
        // Adds the missing step on top of what nearly left, not on a fresh save: 99 visitors, then
        // 1 more.
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"1 story played", record(1, 3), [] { CSavedataUtility::getSavedataStory()->setPlayed(2, true); },
         [] { CSavedataUtility::getSavedataStory()->setPlayed(3, true); }},
        {"2 cook count", record(2, 3),
         [] {
             // Two dishes cooked once each make 2. The reach step cooks the first again for 3,
             // spread over two foods, so a check looking at the best single food would see 2 and
             // stay false.
             foods()->addCookCount(ordinary(1, 0), 1);
             foods()->addCookCount(ordinary(2, 0), 1);
         },
         [] { foods()->addCookCount(ordinary(1, 0), 1); }},
        {"3 eat count", record(3, 3),
         [] {
             foods()->addEatCount(ordinary(1, 0), 1);
             foods()->addEatCount(ordinary(3, 0), 1);
         },
         [] { foods()->addEatCount(ordinary(1, 0), 1); }},
        {"4 balloon level", record(4, 2, 3),
         [] {
             // Kind 1 already stands at the wanted level 3 while the named kind 2 is still at 2.
             setBalloon(2, 2);
             setBalloon(1, 3);
         },
         [] { setBalloon(2, 3); }},
        {"5 five kinds are not enough", record(5, 6),
         [] {
             // Levels must not be added up: five kinds at level 3 make 15, well past 6, yet the
             // condition waits for a sixth kind, for which level 1 is enough.
             for (std::uint32_t kind = 1; kind <= 5; ++kind)
                 setBalloon(kind, 3);
         },
         [] { setBalloon(6, 1); }},
        {"6 missions cleared", record(6, 2), [] { CSavedataUtility::getSavedataMission()->setCleared(1, true); },
         [] { CSavedataUtility::getSavedataMission()->setCleared(7, true); }},
        {"7 ordinary foods obtained", record(7, 2),
         [] {
             // Two dishes are owned against a bound of 2, so a plain count of obtained foods would
             // hold too early.
             obtain(ordinary(1, 0));
             obtain(1); // a rainbow dish does not count
         },
         [] { obtain(ordinary(4, 0)); }},
        {"8 foods of one chef", record(8, 2, 2),
         [] {
             // Three foods are owned, but only one of them belongs to the category that the record
             // names.
             obtain(ordinary(2, 0));
             obtain(ordinary(1, 0));
             obtain(ordinary(1, 1));
         },
         [] { obtain(ordinary(2, 1)); }},
        {"9 ingredient kinds", record(9, 2), [] { stuffs()->addObtainedTotal(1, 5); },
         [] { stuffs()->addObtainedTotal(2, 1); }},
        {"10 bonuses taken", record(10, 2), [] { foods()->setBonusObtained(ordinary(1, 0), true); },
         [] { foods()->setBonusObtained(ordinary(5, 0), true); }},
        {"11 quests", record(11, 3),
         [] {
             shop()->addQuestCount(1, 1);
             shop()->addQuestCount(2, 1);
         },
         [] { shop()->addQuestCount(3, 1); }},
        {"12 quests with one chef", record(12, 4, 2),
         [] {
             // Chef 1's five quests alone would pass the bound of 2; chef 4 has one and needs one
             // more.
             shop()->addQuestCount(4, 1);
             shop()->addQuestCount(1, 5);
         },
         [] { shop()->addQuestCount(4, 1); }},
        {"13 bonus events with one chef", record(13, 4, 2),
         [] {
             shop()->addBonusEventCount(4, 1);
             shop()->addBonusEventCount(1, 5);
         },
         [] { shop()->addBonusEventCount(4, 1); }},
        {"14 visitors", record(14, 100),
         [] {
             // The count runs over all shops: 60 and 39 make 99, and a single visitor to a third
             // shop completes the 100.
             shop()->addVisitorCount(1, 60);
             shop()->addVisitorCount(2, 39);
         },
         [] { shop()->addVisitorCount(3, 1); }},
        {"15 sales", record(15, 1000), [] { shop()->addSalesTotal(1, 999); }, [] { shop()->addSalesTotal(6, 1); }},
        {"16 sales of one shop", record(16, 3, 500),
         [] {
             // Shop 1 is far over 500 by itself, while the named shop 3 stops at 499.
             shop()->addSalesTotal(3, 499);
             shop()->addSalesTotal(1, 1000);
         },
         [] { shop()->addSalesTotal(3, 1); }},
        {"17 dishes sold", record(17, 5), [] { foods()->addSoldCount(ordinary(1, 0), 4); },
         [] { foods()->addSoldCount(ordinary(2, 0), 1); }},
        {"18 shop missions", record(18, 2), [] { shop()->addMissionCount(1, 1); },
         [] { shop()->addMissionCount(5, 1); }},
        {"19 fevers", record(19, 2), [] { shop()->addFeverCount(2, 1); }, [] { shop()->addFeverCount(2, 1); }},
        {"20 talk played", record(20, shop3Talks[1].id),
         [&] { CSavedataUtility::getSavedataTalk()->setPlayed(shop3Talks[0].id, true); },
         [&] { CSavedataUtility::getSavedataTalk()->setPlayed(shop3Talks[1].id, true); }},
        {"21 every talk of one shop", record(21, 3), [&] { playTalks(shop3Talks, 1); },
         [&] { CSavedataUtility::getSavedataTalk()->setPlayed(shop3Talks.back().id, true); }},
        {"21 with 0: every talk of the game", record(21, 0), [&] { playTalks(allTalks, 1); },
         [&] { CSavedataUtility::getSavedataTalk()->setPlayed(allTalks.back().id, true); }},
        // Friendship starts at 1.
        {"22 friendship", record(22, 5, 4),
         [] {
             // Shop 5 goes from 1 to 3 and needs 4; shop 1 goes to 5 and must not count.
             shop()->addFriendship(5, 2);
             shop()->addFriendship(1, 4);
         },
         [] { shop()->addFriendship(5, 1); }},
        {"23 a rainbow dish", record(23, 0), [] { obtain(ordinary(1, 0)); }, [] { obtain(6); }},
        {"24 every story", record(24, 0),
         [&] {
             // Leaves only the last story unplayed, which the reach step then plays.
             for (std::size_t i = 0; i + 1 < stories.size(); ++i)
                 CSavedataUtility::getSavedataStory()->setPlayed(stories[i].id, true);
         },
         [&] { CSavedataUtility::getSavedataStory()->setPlayed(stories.back().id, true); }},
        {"25 a balloon flew", record(25, 1), [] {}, [] { CSavedataUtility::getSavedataLog()->addBalloonCount(1); }},
    };
    // Save data parts have to be fetched inside the lambdas, as they are above: a pointer taken
    // while the table is built would belong to an instance destroyed here.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh save for each case.
        CSavedataUtility::destroyInstanceForTest();
        // Nothing may hold on an empty save. This matters most for the records with a value of 0,
        // types 21, 23 and 24, which a simple "count is at least the value" would accept at once.
        EXPECT_FALSE(evaluateAchievementCondition(c.achievement));
        // Empty for the balloon flight, as there is no step between 0 and its bound of 1.
        c.nearly();
        EXPECT_FALSE(evaluateAchievementCondition(c.achievement));
        c.reach();
        EXPECT_TRUE(evaluateAchievementCondition(c.achievement));
    }
}

TEST_F(AchievementCheckerTest, ConditionsThatNeverHold)
{
    // The progress is chosen so that cut-off values would hold: 4294967297 reduced to 32 bits is
    // 1, which 5 visitors exceed and which would name kind 1, set to level 3 below.
    shop()->addVisitorCount(1, 5);
    setBalloon(1, 3);
    struct Case
    {
        const char* name;
        CAchievementData achievement;
    };
    // Types 0 and 26 lie just outside the 1 to 25 covered above. The cases share the one save,
    // with no reset between them.
    const Case cases[] = {
        {"type 0", record(0, 0)},
        {"type 26", record(26, 0)},
        // Neither wraps round to a small target nor aliases kind 1.
        {"a target beyond 32 bits", record(14, (std::uint64_t{1} << 32) + 1)},
        {"a kind beyond 32 bits", record(4, (std::uint64_t{1} << 32) + 1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(evaluateAchievementCondition(c.achievement));
    }
}

TEST_F(AchievementCheckerTest, AnUnlockIsSavedQueuedAndReportedOnce)
{
    // Achievements 56 and 57: 100 and 1000 visitors.
    shop()->addVisitorCount(1, 100);
    // The play day comes back as the value of the tracked event, expected below as 7.
    timePart()->setPlayDay(7);
    // Checks type 14 only. The 100 visitors meet the bound of 56 exactly and fall short of the
    // 1000 for 57.
    checkAchievements(14);
    EXPECT_TRUE(achievements()->isCleared(56));
    EXPECT_FALSE(achievements()->isCleared(57));
    EXPECT_EQ(manager()->getQueuedCount(), 1u);
    EXPECT_TRUE(manager()->isScheduled());
    // Fatal, because the next line reads the first event.
    ASSERT_EQ(getTrackedEvents().size(), 1u);
    const TrackedEvent& event = getTrackedEvents()[0];
    EXPECT_EQ(event.category, "称号");
    EXPECT_EQ(event.action, "获得");
    EXPECT_EQ(event.label, CDatabase::getAchievementDatabase()->getDataWithID(56).title);
    EXPECT_EQ(event.value, 7);

    // The condition still holds with 100 visitors, so only the saved unlock can keep it from being
    // announced again, by either way of checking.
    checkAchievements(14);
    checkAllAchievements();
    EXPECT_EQ(manager()->getQueuedCount(), 1u);
    EXPECT_EQ(getTrackedEvents().size(), 1u);
}

TEST_F(AchievementCheckerTest, ACheckOfOneTypeLeavesTheOthersAndTheFullCheckGoesInTableOrder)
{
    // Enough for achievement 56, which must nevertheless stay locked while only type 1 is checked.
    shop()->addVisitorCount(1, 100);
    CSavedataUtility::getSavedataStory()->setPlayed(1, true);
    checkAchievements(1);
    EXPECT_TRUE(achievements()->isCleared(1));
    EXPECT_FALSE(achievements()->isCleared(56));

    // Makes achievement 101 due as well, so the full check has two unlocks to put in order.
    CSavedataUtility::getSavedataLog()->addBalloonCount(1);
    checkAllAchievements();
    // The events are not cleared in between, so the first label comes from the check of type 1 and
    // the other two from the full check. Comparing whole lists catches an extra or repeated unlock
    // as well as a wrong order.
    std::vector<std::string> labels;
    for (const TrackedEvent& event : getTrackedEvents())
        labels.push_back(event.label);
    const CDatabaseAchievement* table = CDatabase::getAchievementDatabase();
    EXPECT_EQ(labels, (std::vector<std::string>{table->getDataWithID(1).title, table->getDataWithID(56).title,
                                                table->getDataWithID(101).title}));
    // The save must agree with the events: three unlocks reported, three stored.
    EXPECT_EQ(achievements()->getClearedCount(), 3u);
}

} // namespace
