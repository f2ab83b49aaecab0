/*
 * Turns the rows of the mission table into CMissionData records and picks out those of one
 * character.
 */
#include "data/CDatabaseMission.h"

#include "data/MasterDataText.h"

std::vector<CMissionData> CDatabaseMission::getDataWithCharacterID(std::uint32_t characterId) const
{
    return filterRows([characterId](const CMissionData& d) { return d.characterId == characterId; });
}

void CDatabaseMission::parseData(std::vector<std::string> row)
{
    CMissionData d;
    // Cells are read by position and columns 1 and 3 are skipped, so a column inserted in the
    // table shifts the later indexes.
    d.id = csvcell::uint32(row, 0);
    d.type = static_cast<CMissionData::Type>(csvcell::uint32(row, 2));
    d.characterId = csvcell::uint32(row, 4);
    d.value = csvcell::uint32(row, 5);
    d.text = csvcell::multiline(row, 6);
    rows.push_back(d);
}

const char* CDatabaseMission::getCSVString() const
{
    return getMasterDataText("mission_list");
}
