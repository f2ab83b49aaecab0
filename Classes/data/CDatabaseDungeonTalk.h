#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One remark of a chef on a quest, "dungeon_talk_list": the event script that holds the line.
class CDungeonTalkData
{
public:
    virtual ~CDungeonTalkData() = default;

    std::uint32_t id = 0;
    ShopCategory shopCategory = 0;
    std::uint32_t kind = 0;
    std::uint32_t eventNo = 0;
};

// Remembers, per shop, the event number it gave last, so two picks in a row differ where they can.
class CDatabaseDungeonTalk : public CDatabaseBase<CDungeonTalkData>
{
public:
    CDatabaseDungeonTalk() { loadData(); }

    std::vector<CDungeonTalkData> getDataWithCondition(ShopCategory shop, std::uint32_t kind) const;
    // 0 when no row fits.
    std::uint32_t getRandomEventNo(ShopCategory shop, std::uint32_t kind);

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "dungeon_talk_list.csv"; }
    const char* getCSVString() const override;

private:
    std::map<ShopCategory, std::uint32_t> lastPicks;
};
