/*
 * Parses the chefs and finds them by ID, shop category, dungeon kind or unlock rank. The player is
 * not looked up in the table but made afresh when asked for by ID, while the other searches scan
 * the parsed rows alone. A search that finds nothing gives the default record, whose ID of 0 tells
 * a caller so.
 */
#include "data/CDatabaseMainCharacter.h"

#include "core/StringUtils.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "data/MasterDataText.h"

std::string CMainCharacterData::getPictureFileName(std::uint32_t expression) const
{
    return e2d::StringUtils::format("chara_pic_%u_%u.png", id, expression);
}

std::string CMainCharacterData::getPictureFileNameWithRarity(std::uint32_t rarity) const
{
    const std::uint32_t expression = rarity < 2 ? 9 : (rarity < 4 ? 10 : 11);
    // The chosen number becomes the second part of the picture name: for chef 2, rarity 3 gives
    // "chara_pic_2_10.png".
    return getPictureFileName(expression);
}

std::string CMainCharacterData::getShopBoardFileName() const
{
    return e2d::StringUtils::format("shop_board_%u_2.png", id);
}

std::string CMainCharacterData::getCategoryIconFileName() const
{
    return e2d::StringUtils::format("icon_category_%u_2.png", id);
}

CMainCharacterData CDatabaseMainCharacter::getDataWithID(std::uint32_t id) const
{
    // Comes before the table lookup, so a row with this ID would never be returned here.
    if (id == kPlayerId)
    {
        CMainCharacterData player;
        player.id = kPlayerId;
        // Read on every call, so the record carries the name the save part holds at that moment;
        // the other fields keep their defaults.
        player.name = CSavedataUtility::getSavedataUser()->getName();
        return player;
    }
    // The class name is needed: an unqualified call would call this override again without end.
    return CDatabaseBase<CMainCharacterData>::getDataWithID(id);
}

CMainCharacterData CDatabaseMainCharacter::getDataWithShopCategory(ShopCategory category) const
{
    // With duplicates the first row in the file wins, whereas the lookup by ID gives the last one.
    return findFirst([category](const CMainCharacterData& d) { return d.shopCategory == category; });
}

CMainCharacterData CDatabaseMainCharacter::getDataWithDungeonKind(std::uint32_t kind) const
{
    return findFirst([kind](const CMainCharacterData& d) { return d.dungeonNo == kind; });
}

CMainCharacterData CDatabaseMainCharacter::getDataWithUnlockRank(std::uint32_t rank) const
{
    return findFirst([rank](const CMainCharacterData& d) { return d.unlockRank == rank; });
}

void CDatabaseMainCharacter::parseData(std::vector<std::string> row)
{
    CMainCharacterData d;
    d.id = csvcell::uint32(row, 0);
    d.no = csvcell::uint32(row, 1);
    d.name = csvcell::text(row, 2);
    d.shopName = csvcell::text(row, 3);
    d.shopCategory = csvcell::uint32(row, 5);
    d.dungeonNo = csvcell::uint32(row, 6);
    d.dungeonName = csvcell::text(row, 7);
    d.unlockRank = csvcell::uint32(row, 8);
    rows.push_back(d);
}

const char* CDatabaseMainCharacter::getCSVString() const
{
    return getMasterDataText("main_character_list");
}
