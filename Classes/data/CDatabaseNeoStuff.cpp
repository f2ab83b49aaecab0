/*
 * Builds the ingredient records from their table, filters them by dungeon or category, and derives
 * an image name and an area name from a record's ids.
 */
#include "data/CDatabaseNeoStuff.h"

#include "core/StringUtils.h"
#include "data/CDatabase.h"
#include "data/MasterDataText.h"

std::string CNeoStuffData::getImageFileName() const
{
    // The name is built from id and not from no: id 12 gives neo_stuff_12.png.
    return e2d::StringUtils::format("neo_stuff_%u.png", id);
}

std::string CNeoStuffData::getDungeonAreaName() const
{
    // Two lookups are needed because the ingredient knows only a dungeon id: the dungeon's record
    // gives its kind, and the character record for that kind holds the area name.
    const CDungeonData dungeon = CDatabase::getDungeonDatabase()->getDataWithID(dungeonId);
    return CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind).dungeonName;
}

std::vector<CNeoStuffData> CDatabaseNeoStuff::getDataWithDungeonID(std::uint32_t dungeonId) const
{
    return filterRows([dungeonId](const CNeoStuffData& d) { return d.dungeonId == dungeonId; });
}

std::vector<CNeoStuffData> CDatabaseNeoStuff::getDataWithCategory(CNeoStuffData::Category category) const
{
    return filterRows([category](const CNeoStuffData& d) { return d.category == category; });
}

void CDatabaseNeoStuff::parseData(std::vector<std::string> row)
{
    CNeoStuffData d;
    // Columns 4 and 6 are skipped; the indexes must follow the table's column order.
    d.id = csvcell::uint32(row, 0);
    d.no = csvcell::uint32(row, 1);
    d.rarity = csvcell::uint32(row, 2);
    d.name = csvcell::text(row, 3);
    d.category = static_cast<CNeoStuffData::Category>(csvcell::uint32(row, 5));
    d.dungeonId = csvcell::uint32(row, 7);
    d.weight = csvcell::uint32(row, 8);
    d.text = csvcell::multiline(row, 9);
    rows.push_back(d);
}

const char* CDatabaseNeoStuff::getCSVString() const
{
    return getMasterDataText("neo_stuff_list");
}
