/*
 * Declares one customer order, with its texts and expected food, and the table that loads and
 * filters them.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One customer order of "order_list"; orders form chains through their preceding order.
class COrderData
{
public:
    virtual ~COrderData() = default;

    std::uint32_t id = 0;
    ShopCategory shopCategory = 0;
    std::uint32_t characterId = 0;
    // Holds another order's id; to walk a chain forward, pass an order's id to
    // getDataWithPrecedingOrder, which compares it with this field.
    std::uint32_t precedingOrderId = 0;
    std::string title = "invalid";
    std::string text = "invalid";
    std::uint32_t answerFoodId = 0;
    std::string successMessage = "invalid";
    std::string failureMessage = "invalid";
};

class CDatabaseOrder : public CDatabaseBase<COrderData>
{
public:
    // The object is already a CDatabaseOrder in this constructor body, so virtual calls during the
    // load find its overrides.
    CDatabaseOrder() { loadData(); }

    std::vector<COrderData> getDataWithShopCategory(ShopCategory category) const;
    std::vector<COrderData> getDataWithPrecedingOrder(std::uint32_t orderId) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "order_list.csv"; }
    const char* getCSVString() const override;
};
