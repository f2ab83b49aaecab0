/*
 * Builds the story chapters from their table and finds them by rank, as a list, or by event
 * number, as a single record.
 */
#include "data/CDatabaseStory.h"

#include "data/MasterDataText.h"

std::vector<CStoryData> CDatabaseStory::getDataWithRank(std::uint32_t rank) const
{
    return filterRows([rank](const CStoryData& d) { return d.rank == rank; });
}

CStoryData CDatabaseStory::getDataWithEventNo(std::uint32_t eventNo) const
{
    return findFirst([eventNo](const CStoryData& d) { return d.eventNo == eventNo; });
}

void CDatabaseStory::parseData(std::vector<std::string> row)
{
    CStoryData d;
    d.id = csvcell::uint32(row, 0);
    d.rank = csvcell::uint32(row, 1);
    d.title = csvcell::text(row, 2);
    d.eventNo = csvcell::uint32(row, 3);
    // Read as text and converted to float, because the integer reader used for the other numbers
    // could not return a fraction.
    d.progressRate = string2value<float>(csvcell::text(row, 4));
    d.staminaIncrease = csvcell::uint32(row, 5);
    // Any number other than 0 makes the chapter skippable.
    d.skippable = csvcell::uint32(row, 6) != 0;
    rows.push_back(d);
}

const char* CDatabaseStory::getCSVString() const
{
    return getMasterDataText("story_list");
}
