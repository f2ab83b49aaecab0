/*
 * Parses the dungeon levels and derives from each record its picture names and departure costs.
 * The records keep the raw stamina and money of the table; the cost getters work out the adjusted
 * amounts when asked.
 */
#include "data/CDatabaseDungeon.h"

#include "core/StringUtils.h"
#include "data/CSavedataUtility.h"
#include "data/MasterDataText.h"

std::string CDungeonData::getBackgroundFileName() const
{
    return e2d::StringUtils::format("dungeon_bg_%u_%u.png", kind, level);
}

std::string CDungeonData::getForegroundFileName() const
{
    return e2d::StringUtils::format("dungeon_fg_%u_%u.png", kind, level);
}

std::string CDungeonData::getTableFileName() const
{
    return e2d::StringUtils::format("dungeon_table_%u.png", kind);
}

std::uint32_t CDungeonData::getContinueStamina() const
{
    // The division rounds down, so 10 stamina gives 3. The fallback of 1 covers 0 to 2, where the
    // quotient would be 0 and continuing would cost nothing.
    return stamina >= 3 ? stamina / 3 : 1;
}

std::uint32_t CDungeonData::getMoneyCost() const
{
    // The money field stays undiscounted; read the cost through this getter.
    return CSavedataUtility::applyDepartureDiscount(money);
}

std::vector<CDungeonData> CDatabaseDungeon::getDataWithKind(std::uint32_t kind) const
{
    return filterRows([kind](const CDungeonData& d) { return d.kind == kind; });
}

std::vector<CDungeonData> CDatabaseDungeon::getDataWithUnlockRank(std::uint32_t rank) const
{
    return filterRows([rank](const CDungeonData& d) { return d.unlockRank == rank; });
}

void CDatabaseDungeon::parseData(std::vector<std::string> row)
{
    CDungeonData d;
    d.id = csvcell::uint32(row, 0);
    d.name = csvcell::text(row, 1);
    d.kind = csvcell::uint32(row, 3);
    d.level = csvcell::uint32(row, 4);
    d.stamina = csvcell::uint32(row, 5);
    d.money = csvcell::uint32(row, 6);
    d.unlockRank = csvcell::uint32(row, 7);
    rows.push_back(d);
}

const char* CDatabaseDungeon::getCSVString() const
{
    return getMasterDataText("dungeon_list");
}
