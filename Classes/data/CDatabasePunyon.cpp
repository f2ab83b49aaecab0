/*
 * Builds the punyon records from their table and selects them by dungeon kind.
 */
#include "data/CDatabasePunyon.h"

#include "data/MasterDataText.h"

std::vector<CPunyonData> CDatabasePunyon::getDataWithDungeonKind(std::uint32_t kind) const
{
    return filterRows([kind](const CPunyonData& d) { return d.dungeonKind == kind; });
}

void CDatabasePunyon::parseData(std::vector<std::string> row)
{
    CPunyonData d;
    // Column 3 is skipped; the other cells up to column 5 are taken by fixed position.
    d.id = csvcell::uint32(row, 0);
    d.no = csvcell::uint32(row, 1);
    d.name = csvcell::text(row, 2);
    d.dungeonKind = csvcell::uint32(row, 4);
    d.text = csvcell::multiline(row, 5);
    rows.push_back(d);
}

const char* CDatabasePunyon::getCSVString() const
{
    return getMasterDataText("punyon_list");
}
