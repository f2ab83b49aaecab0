/*
 * Lists one shop's open or completed orders, or explains in a status line why there are none. The
 * layer's setup filters the database by the saved state into orders_ and reloads the table, which
 * then reads its row count and rows from that vector. A touched row passes a copy of its order
 * through the window to the callback, and the list stays up meanwhile. Setup can be run again at
 * any time, as it rebuilds the list and the status from scratch.
 */
#include "scenes/shop/order/COrderListWindow.h"

#include "common/sound/CArborSound.h"
#include "core/StringUtils.h"
#include "data/CDatabase.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataUtility.h"
#include "scenes/shop/order/COrderListCell.h"

#include <new>

namespace {
constexpr const char* kNoOpenOrderText = "现在没有订单。\n过一会儿再来看看吧！";
// An order on its way says when it comes (its wait in whole minutes, rounded up).
constexpr const char* kNextOrderText = "现在没有订单。\n约%u分钟后会有新的订单！";
constexpr const char* kNoCompletedOrderText = "还没有完成的订单。";
} // namespace

// ---- COrderListWindowLayer ----

const CLytBindings<COrderListWindowLayer>& COrderListWindowLayer::lytBindings()
{
    static const CLytBindings<COrderListWindowLayer> bindings{
        "Classes/scenes/shop/order/COrderListWindow",
        {LYT_MEMBER(COrderListWindowLayer, mpWindowLayer), LYT_MEMBER(COrderListWindowLayer, mpStatusLabel),
         LYT_MEMBER(COrderListWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(COrderListWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void COrderListWindowLayer::setup(std::uint32_t kind, ShopCategory shop)
{
    orders_.clear();
    const CSavedataOrder* save = CSavedataUtility::getSavedataOrder();
    // The shortest wait among the opened, uncompleted orders; 0 means that none is waiting.
    std::uint32_t nextWait = 0;
    for (const COrderData& order : CDatabase::getOrderDatabase()->getDataWithShopCategory(shop))
    {
        // An order that is not opened is neither listed nor counted for the next wait.
        if (!save->isOpened(order.id))
        {
            continue;
        }
        const bool completed = save->isCompleted(order.id);
        const std::uint32_t wait = save->getWaitTime(order.id);
        // Waits of 300, 0 and 90 leave 90: the first is taken because nextWait is 0, the second is
        // no wait, the third is shorter.
        if (!completed && wait > 0 && (nextWait == 0 || wait < nextWait))
        {
            nextWait = wait;
        }
        // An uncompleted order that is still waiting appears under neither kind; it only affects
        // the status text.
        const bool listed = (kind == static_cast<std::uint32_t>(COrderListWindow::Kind::Completed) && completed) ||
                            (kind == static_cast<std::uint32_t>(COrderListWindow::Kind::Open) && !completed &&
                             save->getWaitTime(order.id) == 0);
        if (listed)
        {
            orders_.push_back(order);
        }
    }
    reloadTable();
    if (!orders_.empty())
    {
        // Hides a text left by an earlier run that found no orders.
        showStatus("");
        return;
    }
    if (kind == static_cast<std::uint32_t>(COrderListWindow::Kind::Open))
    {
        // Adding 59 rounds up: a wait of 60 gives 119 / 60 = 1 and 61 gives 120 / 60 = 2, so a
        // running wait never reads as 0 minutes.
        showStatus(nextWait > 0 ? e2d::StringUtils::format(kNextOrderText, (nextWait + 59) / 60) : kNoOpenOrderText);
    }
    else
    {
        showStatus(kNoCompletedOrderText);
    }
}

e2d::extension::TableViewCell* COrderListWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                       std::int64_t index)
{
    auto* cell = dynamic_cast<COrderListCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = COrderListCell::create();
    }
    // The index is checked for a negative value before the cast, which would turn it into a huge
    // unsigned number.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < orders_.size())
    {
        cell->setup(orders_[static_cast<std::size_t>(index)]);
    }
    return cell;
}

std::int64_t COrderListWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(orders_.size());
}

void COrderListWindowLayer::tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    auto* row = dynamic_cast<COrderListCell*>(cell);
    // Not while the list opens or closes: an order opened over a closing list would give its dish
    // to a list that has gone.
    if (row == nullptr || !isInputEnabled())
    {
        return;
    }
    // Done before the callback, after which this cell may already stand for another order.
    row->getNode()->hideNew();
    // A copy: the callback may set the list up again, which rewrites the cell.
    const COrderData order = row->getOrder();
    if (COrderListWindow* window = getWindow())
    {
        window->onOrderSelected(order);
    }
}

// ---- COrderListWindow ----

COrderListWindow* COrderListWindow::create()
{
    auto* made = new (std::nothrow) COrderListWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool COrderListWindow::init()
{
    return initWithLayout("COrderListWindow");
}

void COrderListWindow::setup(Kind kind, ShopCategory shop)
{
    mpLayer->setup(static_cast<std::uint32_t>(kind), shop);
}

void COrderListWindow::onOrderSelected(const COrderData& order)
{
    // Unlike a talk selection this neither clicks nor dismisses; what happens next is up to the
    // callback, and without one the tap only hides the new mark.
    if (callback_)
    {
        callback_(order);
    }
}

void COrderListWindow::setCloseButtonShown(bool shown)
{
    // A list that is closing has slid its button out already.
    if (!mpLayer->isInputEnabled())
    {
        // This also covers a list still opening, whose button slides in by itself once the opening
        // ends.
        return;
    }
    if (shown)
    {
        mpLayer->showButton();
    }
    else
    {
        mpLayer->hideButton();
    }
}

