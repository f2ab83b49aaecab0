/*
 * Checks story chapters and shop talks, and whether a talk may be played. Parsing is tested on
 * small tables in memory. The condition tests ask the same talk record before and after a change
 * of the save data, because isConditionMet reads the played chapters, played talks, friendship and
 * bonus events at the time of the call.
 */
#include "TableFixture.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"

using Ids = std::vector<unsigned>;

class CDatabaseStoryTalkTest : public GameDataTest
{
};

TEST_F(CDatabaseStoryTalkTest, StoryChaptersByRankAndEvent)
{
    // The last cell is the skippable flag and the one before it the stamina increase: chapter 5
    // has 1 and 5.
    FixtureTable<CDatabaseStory> table(csvText({
        "1,0,开始游戏,100,0.0,0,0",
        "2,1,b,101,0.1,0,1",
        "3,2,c,102,,0,1",
        "4,2,d,103,0.5,0,1",
        "5,2,芬涅尔和秘密的果实,104,0.8,5,1",
        "38,13,Ｅｎｄｉｎｇ,137,,0,0",
    }));
    EXPECT_EQ(idsOf(table.getDataWithRank(2)), (Ids{3, 4, 5}));
    EXPECT_TRUE(table.getDataWithRank(14).empty());
    const CStoryData fruit = table.getDataWithEventNo(104);
    EXPECT_EQ(fruit.id, 5u);
    EXPECT_EQ(fruit.title, "芬涅尔和秘密的果实");
    EXPECT_EQ(fruit.staminaIncrease, 5u);
    EXPECT_TRUE(fruit.skippable);
    EXPECT_FLOAT_EQ(fruit.progressRate, 0.8f);
    const CStoryData missing = table.getDataWithEventNo(99);
    EXPECT_EQ(missing.title, "invalid");
    EXPECT_EQ(missing.eventNo, 0u);
    EXPECT_FALSE(table.getDataWithID(1).skippable);
    EXPECT_FALSE(table.getDataWithID(38).skippable);
    EXPECT_EQ(table.getDataWithID(2).progressRate, 0.1f);
    EXPECT_EQ(table.getDataWithID(1).progressRate, 0.0f);
}

TEST_F(CDatabaseStoryTalkTest, TalkRowsParsePreconditionsAndFlags)
{
    // The sixth and seventh cells are the preconditions. Empty cells and zeros are dropped, so
    // talk 314 with "0,307" keeps only 307.
    FixtureTable<CDatabaseTalk> table(csvText({
        "200,面包,1,t<br>1,200,,,101,0,0,50,note,1,",
        "313,西点,2,t,313,312,307,,2,0,50,,,",
        "314,西点,2,t,314,0,307,,,,50,,,",
        "532,x,4,t,532,,,,,1,50,,,",
    }));
    EXPECT_EQ(idsOf(table.getDataWithShopCategory(2)), (Ids{313, 314}));
    // Category 0 means no filter here.
    EXPECT_EQ(table.getDataWithShopCategory(0).size(), 4u);
    const CTalkData first = table.getDataWithID(200);
    EXPECT_EQ(first.title, "t\n1");
    EXPECT_TRUE(first.preconditions.empty());
    EXPECT_EQ(first.storyCondition, 101u);
    EXPECT_EQ(first.friendshipUp, 50u);
    EXPECT_EQ(table.getDataWithID(313).preconditions, (std::vector<std::uint32_t>{312, 307}));
    EXPECT_EQ(table.getDataWithID(314).preconditions, (std::vector<std::uint32_t>{307}));
    EXPECT_TRUE(table.getDataWithID(532).bonusEventCondition);
    EXPECT_TRUE(table.getDataWithID(1).preconditions.empty());
    EXPECT_EQ(table.getDataWithID(1).title, "invalid");
}

TEST_F(CDatabaseStoryTalkTest, TalkConditionsReadTheSaveData)
{
    // The embedded tables hold chapter 2 (event 101) and talks 200 and 532.
    CDatabaseTalk* table = CDatabase::getTalkDatabase();

    const CTalkData opening = table->getDataWithID(200);
    EXPECT_FALSE(opening.isConditionMet());
    // The talk names its story condition by event number, 101, while the save data is keyed by
    // chapter ID, 2. The check has to go through the story table to get from one to the other.
    CSavedataUtility::getSavedataStory()->setPlayed(2, true);
    EXPECT_TRUE(opening.isConditionMet());

    const CTalkData bonus = table->getDataWithID(532);
    EXPECT_FALSE(bonus.isConditionMet());
    // Talk 532 belongs to shop 4 and needs a bonus event counted for that shop.
    CSavedataUtility::getSavedataShop()->addBonusEventCount(4, 1);
    EXPECT_TRUE(bonus.isConditionMet());
}

TEST_F(CDatabaseStoryTalkTest, TalkNeedsEveryPreconditionAndTheFriendshipLevel)
{
    CTalkData talk;
    talk.shopCategory = 2;
    talk.preconditions = {200, 532};
    talk.friendshipCondition = 2;
    CSavedataUtility::getSavedataShop()->addFriendship(2, 1);
    // One of the two required talks is not enough; the condition holds only once 200 is played as
    // well.
    CSavedataUtility::getSavedataTalk()->setPlayed(532, true);
    EXPECT_FALSE(talk.isConditionMet());
    CSavedataUtility::getSavedataTalk()->setPlayed(200, true);
    EXPECT_TRUE(talk.isConditionMet());
    // Friendship with shop 2 satisfies condition 2 but not 3, so this alone turns the result back
    // to false.
    talk.friendshipCondition = 3;
    EXPECT_FALSE(talk.isConditionMet());
}

TEST_F(CDatabaseStoryTalkTest, StoryConditionWithoutAChapterTestsChapterZero)
{
    CTalkData talk;
    // No chapter has event 999. The lookup gives the default record, and its chapter 0 does not
    // count as played, so an unknown event keeps the talk locked.
    talk.storyCondition = 999;
    EXPECT_FALSE(talk.isConditionMet());
}
