/*
 * Gathers the rows of the event tables into one map keyed by event number, which getDataWithNo
 * reads to give a whole script. Rows keep the order of loading, and rows of one event from several
 * tables join in a single list.
 */
#include "data/CDatabaseEvent.h"

#include "core/StringUtils.h"
#include "data/CDatabaseBase.h"
#include "data/MasterDataText.h"

namespace {
constexpr std::size_t kHeaderRows = 3;
} // namespace

CDatabaseEvent::CDatabaseEvent() : CDatabaseEvent(true) {}

CDatabaseEvent::CDatabaseEvent(bool load)
{
    // Virtual calls made during this constructor don't reach a subclass's overrides, so a subclass
    // passes false and calls loadEventData itself.
    if (load)
    {
        loadEventData();
    }
}

std::string CDatabaseEvent::getCSVTextWithIndex(std::uint32_t index) const
{
    std::uint32_t table = 0;
    if (index < 40)
    {
        table = index + 1;
    }
    else if (index < 46)
    {
        table = index + 10;
    }
    else
    {
        return std::string();
    }
    return getMasterDataText(e2d::StringUtils::format("event_list_%u", table).c_str());
}

// Rows are appended without clearing the map, so a second call would double every script.
void CDatabaseEvent::loadEventData()
{
    for (std::uint32_t index = 0; index < kLoadIndexCount; ++index)
    {
        const std::vector<std::vector<std::string>> pieces = splitCSV(getCSVTextWithIndex(index), "<EOL>");
        if (pieces.empty())
        {
            // Skipping here keeps size() - 1 below from wrapping round on an empty list.
            continue;
        }
        // The piece after the last "<EOL>" is not a row.
        const std::size_t end = pieces.size() - 1;
        // With five pieces, end is 4 and piece 3 is the one data row.
        if (end <= kHeaderRows)
        {
            continue;
        }
        for (std::size_t i = kHeaderRows; i < end; ++i)
        {
            addData(pieces[i]);
        }
    }
}

void CDatabaseEvent::addData(std::vector<std::string> row)
{
    CEventData d;
    d.id = csvcell::uint32(row, 0);
    d.no = csvcell::uint32(row, 1);
    d.code = csvcell::uint32(row, 3);
    d.param1 = csvcell::text(row, 4);
    d.param2 = csvcell::text(row, 5);
    d.param3 = csvcell::text(row, 6);
    d.param4 = csvcell::multiline(row, 7);
    events[d.no].push_back(std::move(d));
}

std::vector<CEventData> CDatabaseEvent::getDataWithNo(std::uint32_t eventNo) const
{
    const auto found = events.find(eventNo);
    return found != events.end() ? found->second : std::vector<CEventData>();
}
