/*
 * Picks a chef's quest remark at random among the rows that fit a shop and dungeon kind. The last
 * pick is kept per shop and not per kind, and a draw that repeats it is thrown back.
 */
#include "data/CDatabaseDungeonTalk.h"

#include "data/MasterDataText.h"
#include "library/Random.h"

namespace {
// Bounds the redraws, since a lone candidate equal to the last pick would otherwise loop forever.
constexpr int kMaxDungeonTalkDraws = 100;
} // namespace

std::vector<CDungeonTalkData> CDatabaseDungeonTalk::getDataWithCondition(ShopCategory shop, std::uint32_t kind) const
{
    return filterRows([=](const CDungeonTalkData& d) { return d.shopCategory == shop && d.kind == kind; });
}

std::uint32_t CDatabaseDungeonTalk::getRandomEventNo(ShopCategory shop, std::uint32_t kind)
{
    const std::vector<CDungeonTalkData> candidates = getDataWithCondition(shop, kind);
    if (candidates.empty())
    {
        return 0;
    }
    const std::uint32_t last = lastPicks.count(shop) != 0 ? lastPicks.at(shop) : 0;
    for (int draw = 0; draw < kMaxDungeonTalkDraws; ++draw)
    {
        const auto index = static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1));
        if (candidates[index].eventNo != last)
        {
            lastPicks[shop] = candidates[index].eventNo;
            return candidates[index].eventNo;
        }
    }
    // Reached when no draw differed: with event 5 as both last pick and lone candidate, 5 is given
    // again.
    return last;
}

void CDatabaseDungeonTalk::parseData(std::vector<std::string> row)
{
    CDungeonTalkData d;
    d.id = csvcell::uint32(row, 0);
    d.shopCategory = csvcell::uint32(row, 2);
    d.kind = csvcell::uint32(row, 4);
    d.eventNo = csvcell::uint32(row, 5);
    rows.push_back(d);
}

const char* CDatabaseDungeonTalk::getCSVString() const
{
    return getMasterDataText("dungeon_talk_list");
}
