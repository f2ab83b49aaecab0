#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One chef of "main_character_list"; ID 7 is the player, made on request.
class CMainCharacterData
{
public:
    virtual ~CMainCharacterData() = default;

    ShopCategory getShopCategory() const { return shopCategory; }
    std::string getPictureFileName(std::uint32_t expression) const;
    // Expression 9 below rarity 2, 10 for rarity 2 and 3, 11 from rarity 4.
    std::string getPictureFileNameWithRarity(std::uint32_t rarity) const;
    std::string getShopBoardFileName() const;
    std::string getCategoryIconFileName() const;

    std::uint32_t id = 0;
    std::uint32_t no = 0;
    std::string name = "invalid";
    std::string shopName = "invalid";
    ShopCategory shopCategory = 0;
    std::uint32_t dungeonNo = 0;
    std::string dungeonName = "invalid";
    std::uint32_t unlockRank = 0;
};

class CDatabaseMainCharacter : public CDatabaseBase<CMainCharacterData>
{
public:
    static constexpr std::uint32_t kPlayerId = 7;

    CDatabaseMainCharacter() { loadData(); }

    // ID 7 gives the player's record, named from the user save part.
    CMainCharacterData getDataWithID(std::uint32_t id) const override;
    CMainCharacterData getDataWithShopCategory(ShopCategory category) const;
    CMainCharacterData getDataWithDungeonKind(std::uint32_t kind) const;
    CMainCharacterData getDataWithUnlockRank(std::uint32_t rank) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "main_character_list.csv"; }
    const char* getCSVString() const override;
};
