/*
 * Builds customer orders from their table and selects them by shop or by the order they follow.
 */
#include "data/CDatabaseOrder.h"

#include "data/MasterDataText.h"

std::vector<COrderData> CDatabaseOrder::getDataWithShopCategory(ShopCategory category) const
{
    return filterRows([category](const COrderData& d) { return d.shopCategory == category; });
}

std::vector<COrderData> CDatabaseOrder::getDataWithPrecedingOrder(std::uint32_t orderId) const
{
    // Several orders can name the same predecessor, so a chain may branch here. An argument of 0
    // selects the orders whose predecessor cell is 0.
    return filterRows([orderId](const COrderData& d) { return d.precedingOrderId == orderId; });
}

void CDatabaseOrder::parseData(std::vector<std::string> row)
{
    COrderData d;
    // Columns 1 and 7 are skipped, so the positions here are not consecutive.
    d.id = csvcell::uint32(row, 0);
    d.shopCategory = csvcell::uint32(row, 2);
    d.characterId = csvcell::uint32(row, 3);
    d.precedingOrderId = csvcell::uint32(row, 4);
    d.title = csvcell::text(row, 5);
    d.text = csvcell::multiline(row, 6);
    d.answerFoodId = csvcell::uint32(row, 8);
    d.successMessage = csvcell::multiline(row, 9);
    d.failureMessage = csvcell::multiline(row, 10);
    rows.push_back(d);
}

const char* CDatabaseOrder::getCSVString() const
{
    return getMasterDataText("order_list");
}
