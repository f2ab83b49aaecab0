#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One line of a chef in the shop scene, "shop_talk_list".
class CShopTalkData
{
public:
    virtual ~CShopTalkData() = default;

    std::uint32_t id = 0;
    ShopCategory shopCategory = 0;
    std::uint32_t kind = 0;
    std::uint32_t minValue = 0;
    std::uint32_t maxValue = 0;
    std::uint32_t expression = 0;
    std::string message;
};

// Remembers, per shop, the line it gave last, so two picks in a row differ where they can.
class CDatabaseShopTalk : public CDatabaseBase<CShopTalkData>
{
public:
    CDatabaseShopTalk() { loadData(); }

    std::vector<CShopTalkData> getDataWithCondition(ShopCategory shop, std::uint32_t kind, std::uint32_t value) const;
    // The default record when no line fits.
    CShopTalkData getRandomData(ShopCategory shop, std::uint32_t kind, std::uint32_t value);

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "shop_talk_list.csv"; }
    const char* getCSVString() const override;

private:
    std::map<ShopCategory, std::uint32_t> lastPicks;
};
