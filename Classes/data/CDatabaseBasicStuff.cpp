/*
 * Turns the basic ingredient text into records and gives their image name and price text.
 * loadData, run by the constructor, fetches the text through getCSVString and passes the rows to
 * parseData one by one.
 */
#include "data/CDatabaseBasicStuff.h"

#include "core/StringUtils.h"
#include "data/MasterDataText.h"

std::string CBasicStuffData::getImageFileName() const
{
    return e2d::StringUtils::format("basic_stuff_%u.png", id);
}

std::string CBasicStuffData::getPriceText() const
{
    // The text goes through getPrice, so it ignores the parsed price field.
    return formatWithCommas(getPrice()) + "G";
}

std::vector<CBasicStuffData> CDatabaseBasicStuff::getDataWithShopCategory(ShopCategory category) const
{
    return filterRows([category](const CBasicStuffData& d) { return d.shopCategory == category; });
}

void CDatabaseBasicStuff::parseData(std::vector<std::string> row)
{
    CBasicStuffData d;
    d.id = csvcell::uint32(row, 0);
    d.name = csvcell::text(row, 1);
    d.shopCategory = csvcell::uint32(row, 3);
    d.price = csvcell::uint32(row, 4);
    d.condition = csvcell::uint32(row, 5);
    d.text = csvcell::multiline(row, 6);
    rows.push_back(d);
}

const char* CDatabaseBasicStuff::getCSVString() const
{
    return getMasterDataText("basic_stuff_list");
}
