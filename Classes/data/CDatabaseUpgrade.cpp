#include "data/CDatabaseUpgrade.h"

#include "data/MasterDataText.h"

void CDatabaseUpgrade::parseData(std::vector<std::string> row)
{
    constexpr std::size_t kFirstCostColumn = 6;
    CUpgradeData d;
    d.id = csvcell::uint32(row, 0);
    d.name = csvcell::text(row, 1);
    d.kind = csvcell::uint32(row, 3);
    d.maxLevel = csvcell::uint32(row, 4);
    d.text = csvcell::multiline(row, 5);
    // A short row gives only the costs it holds, never reading past its cells or growing the list
    // to a broken maximum level.
    for (std::size_t column = kFirstCostColumn; column < row.size() && column - kFirstCostColumn < d.maxLevel; ++column)
    {
        d.costs.push_back(csvcell::uint32(row, column));
    }
    rows.push_back(d);
}

const char* CDatabaseUpgrade::getCSVString() const
{
    return getMasterDataText("upgrade_list");
}
