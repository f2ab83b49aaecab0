#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One visitor of the market, "visitor_list", with the shops it visits.
class CVisitorData
{
public:
    virtual ~CVisitorData() = default;

    std::uint32_t id = 0;
    std::uint32_t characterId = 0;
    std::uint32_t kind = 0;
    std::uint32_t gender = 0;
    // One flag per shop category 1 to 6.
    std::array<bool, 6> shops{};
};

class CDatabaseVisitor : public CDatabaseBase<CVisitorData>
{
public:
    CDatabaseVisitor() { loadData(); }

    // A category outside 1 to 6 has no visitors.
    std::vector<CVisitorData> getDataWithShopCategory(ShopCategory category) const;
    // The default record when the category has no visitors.
    CVisitorData getRandomDataWithShopCategory(ShopCategory category) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "visitor_list.csv"; }
    const char* getCSVString() const override;
};
