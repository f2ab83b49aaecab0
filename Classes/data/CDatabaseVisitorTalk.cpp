/*
 * Picks a random line for a visitor. Rows are narrowed by visitor kind, gender, shop and timing,
 * and one of those left is drawn. If none fits, the first row of the table stands in, whatever its
 * conditions are.
 */
#include "data/CDatabaseVisitorTalk.h"

#include "data/MasterDataText.h"
#include "library/Random.h"

std::vector<CVisitorTalkData> CDatabaseVisitorTalk::getDataWithCondition(std::uint32_t visitorKind,
                                                                         std::uint32_t gender, ShopCategory shop,
                                                                         std::uint32_t timing) const
{
    return filterRows([=](const CVisitorTalkData& d) {
        // Only a 0 in the row is a wildcard. A row with gender 0, shop 3 and timing 0 fits any
        // gender and timing in shop 3, while an argument of 0 matches only rows holding 0. The
        // visitor kind must be equal.
        return d.visitorKind == visitorKind && (d.gender == 0 || d.gender == gender) &&
               (d.shopCategory == 0 || d.shopCategory == shop) && (d.timing == 0 || d.timing == timing);
    });
}

CVisitorTalkData CDatabaseVisitorTalk::getRandomData(std::uint32_t visitorKind, std::uint32_t gender, ShopCategory shop,
                                                     std::uint32_t timing) const
{
    const std::vector<CVisitorTalkData> candidates = getDataWithCondition(visitorKind, gender, shop, timing);
    if (candidates.empty())
    {
        // An empty table gives the default record.
        return getDataWithIndex(0);
    }
    // The list is not empty here, so the upper bound is at least 0.
    return candidates[static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1))];
}

void CDatabaseVisitorTalk::parseData(std::vector<std::string> row)
{
    CVisitorTalkData d;
    d.id = csvcell::uint32(row, 0);
    d.visitorKind = csvcell::uint32(row, 2);
    d.gender = csvcell::uint32(row, 4);
    d.shopCategory = csvcell::uint32(row, 6);
    d.timing = csvcell::uint32(row, 8);
    d.message = csvcell::text(row, 9);
    rows.push_back(d);
}

const char* CDatabaseVisitorTalk::getCSVString() const
{
    return getMasterDataText("visitor_talk_list");
}
