#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One dungeon level of "dungeon_list": what a departure costs and the rank that opens it.
class CDungeonData
{
public:
    virtual ~CDungeonData() = default;

    std::string getBackgroundFileName() const;
    std::string getForegroundFileName() const;
    std::string getTableFileName() const;
    // stamina / 3 from 3 stamina on, else 1.
    std::uint32_t getContinueStamina() const;
    // The money cost after the exploration balloon's discount.
    std::uint32_t getMoneyCost() const;

    std::uint32_t id = 0;
    std::string name = "invalid";
    std::uint32_t kind = 0;
    std::uint32_t level = 0;
    std::uint32_t stamina = 0;
    std::uint32_t money = 0;
    std::uint32_t unlockRank = 0;
};

class CDatabaseDungeon : public CDatabaseBase<CDungeonData>
{
public:
    CDatabaseDungeon() { loadData(); }

    std::vector<CDungeonData> getDataWithKind(std::uint32_t kind) const;
    std::vector<CDungeonData> getDataWithUnlockRank(std::uint32_t rank) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "dungeon_list.csv"; }
    const char* getCSVString() const override;
};
