#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of a visitor at the market, "visitor_talk_list". The columns are read by position: the
// table's titles do not match its contents.
class CVisitorTalkData
{
public:
    virtual ~CVisitorTalkData() = default;

    std::uint32_t id = 0;
    std::uint32_t visitorKind = 0;
    std::uint32_t gender = 0;
    ShopCategory shopCategory = 0;
    std::uint32_t timing = 0;
    std::string message;
};

class CDatabaseVisitorTalk : public CDatabaseBase<CVisitorTalkData>
{
public:
    CDatabaseVisitorTalk() { loadData(); }

    // Gender, shop and timing of 0 in a row match any argument.
    std::vector<CVisitorTalkData> getDataWithCondition(std::uint32_t visitorKind, std::uint32_t gender,
                                                       ShopCategory shop, std::uint32_t timing) const;
    // The table's first row when no line fits.
    CVisitorTalkData getRandomData(std::uint32_t visitorKind, std::uint32_t gender, ShopCategory shop,
                                   std::uint32_t timing) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "visitor_talk_list.csv"; }
    const char* getCSVString() const override;
};
