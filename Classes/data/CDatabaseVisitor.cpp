/*
 * Loads the market's visitors and picks them by the shops they visit, as a list or one at random.
 * Each visitor carries six shop flags, and a category from 1 to 6 selects the flag to test.
 */
#include "data/CDatabaseVisitor.h"

#include "core/Log.h"
#include "data/MasterDataText.h"
#include "library/Random.h"

std::vector<CVisitorData> CDatabaseVisitor::getDataWithShopCategory(ShopCategory category) const
{
    // Keeps the index below inside the array: category 1 reads shops[0] and category 6 reads
    // shops[5].
    if (category < 1 || category > 6)
    {
        e2d::log("CDatabaseVisitor: getDataWithShopCategory: no shop category %u", category);
        return {};
    }
    return filterRows([category](const CVisitorData& d) { return d.shops[category - 1]; });
}

CVisitorData CDatabaseVisitor::getRandomDataWithShopCategory(ShopCategory category) const
{
    const std::vector<CVisitorData> candidates = getDataWithShopCategory(category);
    // Must come before the draw, whose upper bound would be -1 for an empty list.
    if (candidates.empty())
    {
        return CVisitorData();
    }
    return candidates[static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1))];
}

void CDatabaseVisitor::parseData(std::vector<std::string> row)
{
    CVisitorData d;
    d.id = csvcell::uint32(row, 0);
    d.characterId = csvcell::uint32(row, 2);
    d.kind = csvcell::uint32(row, 4);
    d.gender = csvcell::uint32(row, 6);
    for (std::size_t i = 0; i < d.shops.size(); ++i)
    {
        // The flags fill columns 7 to 12.
        d.shops[i] = csvcell::uint32(row, 7 + i) != 0;
    }
    rows.push_back(d);
}

const char* CDatabaseVisitor::getCSVString() const
{
    return getMasterDataText("visitor_list");
}
