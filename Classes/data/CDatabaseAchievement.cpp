/*
 * Reads achievement rows from their comma-separated text into records and answers queries by
 * filtering those records. Each query returns a list of its own, so changing the result leaves the
 * table as it was.
 */
#include "data/CDatabaseAchievement.h"

#include "data/MasterDataText.h"

std::vector<CAchievementData> CDatabaseAchievement::getDataWithType(std::uint32_t type) const
{
    return filterRows([type](const CAchievementData& d) { return d.type == type; });
}

std::vector<CAchievementData> CDatabaseAchievement::getSecretData() const
{
    // A display of 3 counts as secret, 2 does not.
    return filterRows([](const CAchievementData& d) { return d.display > 2; });
}

void CDatabaseAchievement::parseData(std::vector<std::string> row)
{
    constexpr std::size_t kDescriptionColumn = 8;
    CAchievementData d;
    d.id = csvcell::uint32(row, 0);
    d.rank = csvcell::uint32(row, 2);
    d.display = csvcell::uint32(row, 3);
    d.type = csvcell::uint32(row, 5);
    d.title = csvcell::text(row, 1);
    // Read as unsigned long long, so values past 4294967295 are not cut to 32 bits.
    d.value1 = string2value<unsigned long long>(csvcell::text(row, 6));
    d.value2 = string2value<unsigned long long>(csvcell::text(row, 7));
    // The description takes the rest of the row: its own commas split it into several cells.
    d.description = csvcell::text(row, kDescriptionColumn);
    // Cells 8 to 10 holding "a", "b", "c" give "a,b,c"; a row of nine cells adds nothing here.
    for (std::size_t i = kDescriptionColumn + 1; i < row.size(); ++i)
    {
        d.description += ",";
        d.description += row[i];
    }
    rows.push_back(d);
}

const char* CDatabaseAchievement::getCSVString() const
{
    return getMasterDataText("achievement_list");
}
