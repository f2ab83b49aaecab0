#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One upgrade balloon of "upgrade_list" with the cost of each level.
class CUpgradeData
{
public:
    virtual ~CUpgradeData() = default;

    std::uint32_t id = 0;
    std::string name = "invalid";
    std::uint32_t kind = 0;
    std::uint32_t maxLevel = 0;
    std::string text = "invalid";
    // Exactly maxLevel entries, Lv1 first.
    std::vector<std::uint32_t> costs;
};

class CDatabaseUpgrade : public CDatabaseBase<CUpgradeData>
{
public:
    CDatabaseUpgrade() { loadData(); }

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "upgrade_list.csv"; }
    const char* getCSVString() const override;
};
