/*
 * Checks the lookups of main characters and the picture names made from a character's ID. ID 7 is
 * the player, whose record takes its name from the user save data at the time of the lookup. The
 * other lookups give the first matching row, or the default record if there is none.
 */
#include "data/CDatabaseMainCharacter.h"

#include "TableFixture.h"
#include "data/CSavedataUser.h"

class CDatabaseMainCharacterTest : public GameDataTest
{
};

TEST_F(CDatabaseMainCharacterTest, PlayerRecordCarriesTheCurrentName)
{
    CDatabaseMainCharacter* table = CDatabase::getMainCharacterDatabase();
    CSavedataUtility::getSavedataUser()->setName("Ann");
    CMainCharacterData player = table->getDataWithID(7);
    EXPECT_EQ(player.id, 7u);
    EXPECT_EQ(player.name, "Ann");
    EXPECT_EQ(player.shopName, "invalid");
    EXPECT_EQ(player.shopCategory, 0u);
    // The same table gives the new name at once, so the name is not fixed at load time.
    CSavedataUtility::getSavedataUser()->setName("Bea");
    EXPECT_EQ(table->getDataWithID(7).name, "Bea");
    // The first-match lookups never give the player.
    EXPECT_EQ(table->getDataWithShopCategory(0).name, "invalid");
    EXPECT_EQ(table->getDataWithID(8).name, "invalid");
    EXPECT_EQ(table->getDataWithID(0).name, "invalid");
}

TEST_F(CDatabaseMainCharacterTest, FirstMatchLookupsAndFileNames)
{
    // Row 9 repeats shop category 3 and dungeon kind 6, and stands after row 3 but before row 6.
    // The category lookup must therefore give 3, and the kind lookup 9: file order decides, not
    // the ID.
    FixtureTable<CDatabaseMainCharacter> table(csvText({
        "1,1,尤卡丽,饱食笑脸,x,1,1,野餐平原,1",
        "3,3,c,s3,x,3,3,d3,3",
        "9,9,dup,s9,x,3,6,d9,3",
        "6,6,龙胆,s6,x,6,6,边境山脉,6",
    }));
    EXPECT_EQ(table.getDataWithShopCategory(3).id, 3u);
    EXPECT_EQ(table.getDataWithDungeonKind(6).id, 9u);
    EXPECT_EQ(table.getDataWithDungeonKind(6).dungeonName, "d9");
    EXPECT_EQ(table.getDataWithUnlockRank(6).dungeonName, "边境山脉");
    EXPECT_EQ(table.getDataWithUnlockRank(4).name, "invalid");

    CMainCharacterData chef;
    chef.id = 2;
    // The picture number rises by one for every two rarities: 0 and 1 give 9, 2 and 3 give 10.
    // From 4 on it stays at 11, even for 9.
    EXPECT_EQ(chef.getPictureFileNameWithRarity(0), "chara_pic_2_9.png");
    EXPECT_EQ(chef.getPictureFileNameWithRarity(1), "chara_pic_2_9.png");
    EXPECT_EQ(chef.getPictureFileNameWithRarity(2), "chara_pic_2_10.png");
    EXPECT_EQ(chef.getPictureFileNameWithRarity(3), "chara_pic_2_10.png");
    EXPECT_EQ(chef.getPictureFileNameWithRarity(4), "chara_pic_2_11.png");
    EXPECT_EQ(chef.getPictureFileNameWithRarity(9), "chara_pic_2_11.png");
    chef.id = 5;
    EXPECT_EQ(chef.getShopBoardFileName(), "shop_board_5_2.png");
    EXPECT_EQ(chef.getCategoryIconFileName(), "icon_category_5_2.png");
    EXPECT_EQ(chef.getPictureFileName(3), "chara_pic_5_3.png");
}
