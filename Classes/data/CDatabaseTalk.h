#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One talk topic of "talk_list" and the conditions under which it may be offered.
class CTalkData
{
public:
    virtual ~CTalkData() = default;

    // Preconditions played, story chapter played, friendship reached, bonus event met.
    bool isConditionMet() const;

    std::uint32_t id = 0;
    ShopCategory shopCategory = 0;
    std::string title = "invalid";
    std::uint32_t eventNo = 0;
    std::vector<std::uint32_t> preconditions;
    std::uint32_t storyCondition = 0;
    std::uint32_t friendshipCondition = 0;
    bool bonusEventCondition = false;
    std::uint32_t friendshipUp = 0;
};

class CDatabaseTalk : public CDatabaseBase<CTalkData>
{
public:
    CDatabaseTalk() { loadData(); }

    // With 0, every talk.
    std::vector<CTalkData> getDataWithShopCategory(ShopCategory category) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "talk_list.csv"; }
    const char* getCSVString() const override;
};
