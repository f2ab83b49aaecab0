/*
 * Chooses a random line for a chef in a shop. Rows are first narrowed by shop, kind and value
 * range, then drawn from until the line differs from the shop's last one. The memory is kept per
 * shop, so picks of different kinds in one shop share it.
 */
#include "data/CDatabaseShopTalk.h"

#include "data/MasterDataText.h"
#include "library/Random.h"

namespace {
// Bounds the redraws, since a lone candidate that was also the last pick would otherwise loop
// forever.
constexpr int kMaxShopTalkDraws = 100;
} // namespace

std::vector<CShopTalkData> CDatabaseShopTalk::getDataWithCondition(ShopCategory shop, std::uint32_t kind,
                                                                   std::uint32_t value) const
{
    return filterRows([=](const CShopTalkData& d) {
        // Both ends of the range count: a row from 10 to 20 fits the values 10 and 20, but not 21.
        return d.shopCategory == shop && d.kind == kind && d.minValue <= value && value <= d.maxValue;
    });
}

CShopTalkData CDatabaseShopTalk::getRandomData(ShopCategory shop, std::uint32_t kind, std::uint32_t value)
{
    const std::vector<CShopTalkData> candidates = getDataWithCondition(shop, kind, value);
    if (candidates.empty())
    {
        return CShopTalkData();
    }
    // Here 0 stands for no earlier pick in this shop.
    const std::uint32_t last = lastPicks.count(shop) != 0 ? lastPicks.at(shop) : 0;
    std::size_t index = 0;
    for (int draw = 0; draw < kMaxShopTalkDraws; ++draw)
    {
        index = static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1));
        if (candidates[index].id != last)
        {
            lastPicks[shop] = candidates[index].id;
            return candidates[index];
        }
    }
    // Reached when each draw hit the last line again; the repeat is returned and lastPicks already
    // names it.
    return candidates[index];
}

void CDatabaseShopTalk::parseData(std::vector<std::string> row)
{
    CShopTalkData d;
    d.id = csvcell::uint32(row, 0);
    d.shopCategory = csvcell::uint32(row, 2);
    d.kind = csvcell::uint32(row, 4);
    d.minValue = csvcell::uint32(row, 5);
    d.maxValue = csvcell::uint32(row, 6);
    d.expression = csvcell::uint32(row, 8);
    d.message = csvcell::text(row, 9);
    rows.push_back(d);
}

const char* CDatabaseShopTalk::getCSVString() const
{
    return getMasterDataText("shop_talk_list");
}
