/*
 * Checks that the static shortcuts of the database return the same tables as its single instance,
 * and that the embedded tables are loaded.
 */
#include "data/CDatabase.h"

#include "TableFixture.h"

class CDatabaseTest : public GameDataTest
{
};

TEST_F(CDatabaseTest, ShortcutsReachTheSameLoadedTables)
{
    CDatabase::initialize();
    CDatabase* first = CDatabase::getInstance();
    // A second initialize must keep the instance, or table pointers already handed out would no
    // longer match it.
    CDatabase::initialize();
    EXPECT_EQ(CDatabase::getInstance(), first);
    EXPECT_EQ(CDatabase::getFoodDatabase(), first->getFoodTable());
    EXPECT_EQ(CDatabase::getEventDatabase(), first->getEventTable());
    EXPECT_NE(CDatabase::getGameParameterDatabase(), nullptr);
    EXPECT_EQ(CDatabase::getDungeonDatabase()->getDataCount(), 12u);
    EXPECT_EQ(CDatabase::getUpgradeDatabase()->getDataCount(), 6u);
    EXPECT_STREQ(CDatabase::getFoodDatabase()->getFileName(), "food_list.csv");
    EXPECT_STREQ(CDatabase::getStoryDatabase()->getFileName(), "story_list.csv");
}
