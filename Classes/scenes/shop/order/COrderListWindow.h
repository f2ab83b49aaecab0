#pragma once

#include "common/CommonDefines.h"
#include "common/window/CWindowBase.h"
#include "data/CDatabaseOrder.h"
#include "extension/Control.h"
#include "extension/TableView.h"
#include "scenes/shop/CShopWindowLayer.h"

#include <cstdint>
#include <functional>
#include <vector>

class COrderListCell;
class COrderListWindow;

// The order list window's layer, from the layout "COrderListWindow": one shop's open or
// completed orders in a table, and a line saying there are none in place of an empty one.
class COrderListWindowLayer : public CShopListWindowLayer<COrderListWindowLayer, COrderListWindow, COrderListCell>
{
public:
    static const CLytBindings<COrderListWindowLayer>& lytBindings();

    // Lists the shop's orders of the kind (1 open and not waiting, 2 completed; others none), in
    // table order. Run again to refresh after a change.
    void setup(std::uint32_t kind, ShopCategory shop);

    e2d::extension::TableViewCell* tableCellAtIndex(e2d::extension::TableView* table, std::int64_t index) override;
    std::int64_t numberOfCellsInTableView(e2d::extension::TableView* table) override;
    void tableCellTouched(e2d::extension::TableView* table, e2d::extension::TableViewCell* cell) override;

    const std::vector<COrderData>& getOrders() const { return orders_; }

private:
    std::vector<COrderData> orders_;
};

// The orders of one shop: from the shop scene the open ones (a tap hands the order to the
// selection callback), from the chef scene the completed ones, for review.
class COrderListWindow : public CListWindowBase<COrderListWindowLayer>
{
public:
    enum class Kind : std::uint32_t
    {
        Open = 1,
        Completed = 2,
    };

    static COrderListWindow* create();
    bool init() override;

    void setup(Kind kind, ShopCategory shop);
    void setCallback(std::function<void(const COrderData&)> callback) { callback_ = std::move(callback); }
    void onOrderSelected(const COrderData& order);
    // An order window over the open list hides the list's close button, which would sit just
    // above its own, and shows it again as it goes.
    void setCloseButtonShown(bool shown);

private:
    COrderListWindow() = default;

    std::function<void(const COrderData&)> callback_;
};
