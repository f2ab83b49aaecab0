#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One basic ingredient (a dish's base) of "basic_stuff_list".
class CBasicStuffData
{
public:
    virtual ~CBasicStuffData() = default;

    std::string getImageFileName() const;
    // Always 0: a basic ingredient never limits cooking, whatever the price column holds.
    std::uint32_t getPrice() const { return 0; }
    std::string getPriceText() const;

    std::uint32_t id = 0;
    std::string name = "invalid";
    ShopCategory shopCategory = 0;
    std::uint32_t price = 0;
    std::uint32_t condition = 0;
    std::string text = "invalid";
};

class CDatabaseBasicStuff : public CDatabaseBase<CBasicStuffData>
{
public:
    CDatabaseBasicStuff() { loadData(); }

    std::vector<CBasicStuffData> getDataWithShopCategory(ShopCategory category) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "basic_stuff_list.csv"; }
    const char* getCSVString() const override;
};
