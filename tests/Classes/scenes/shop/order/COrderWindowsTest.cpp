/*
 * Drives the shop's order list and the window of a single order, checking which orders a list
 * keeps, which texts and buttons appear and how the two windows act on each other. Tests first
 * write an order's state into the save data and then build a window, which reflects it. Lists
 * checked only for their contents or their empty note never join the scene and are cleaned up by
 * hand. Other tests hang the window in the cockpit's window node, show it and run frames so that
 * its movements can play. Buttons and rows are driven by calling their handlers directly.
 */
#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "data/CDatabase.h"
#include "data/CSavedataOrder.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/shop/order/COrderListCell.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The shop fixture with the character atlas added and the shop already entered, so a test can
// begin at the window it is about.
class COrderWindowsTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        // A failed ASSERT in the base class leaves only that function, so without this check the
        // set-up would carry on without its atlases and loaders.
        if (HasFatalFailure())
            return;
        // Loaded before any window is built, because a character whose frames are missing is not
        // made and its row or panel stays without one.
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("characterAtlas.plist");
        scene_ = enterShop();
        ASSERT_NE(scene_, nullptr);
    }

    static CSavedataOrder* orders() { return CSavedataUtility::getSavedataOrder(); }

    // The ids that a fresh list of this kind holds for shop 1, in the list's order. The window is
    // set up but not shown, since setup alone already fills the list.
    static std::vector<std::uint32_t> listed(COrderListWindow::Kind kind)
    {
        COrderListWindow* window = COrderListWindow::create();
        // EXPECT instead of ASSERT, because ASSERT can only be used in a function that returns
        // void; the null check below then gives an empty result.
        EXPECT_NE(window, nullptr);
        std::vector<std::uint32_t> ids;
        if (window == nullptr)
            return ids;
        window->setup(kind, 1);
        for (const COrderData& order : window->getLayer()->getOrders())
            ids.push_back(order.id);
        // Off the stage the rows' walking characters would keep it.
        window->cleanup();
        return ids;
    }

    // Counts direct children only. After a replacement, 1 means the old character went when the
    // new one came, 2 would mean both stayed, and 0 that there is none.
    static int characters(e2d::Node* parent)
    {
        int count = 0;
        for (e2d::Node* child : parent->getChildren())
            count += dynamic_cast<CCharacter*>(child) != nullptr;
        return count;
    }

    // Sets the window up before it joins the scene, then gives its opening ten frames. The window
    // node holds the window, so the returned pointer must not be used once the window has closed;
    // tests look it up again with openWindow instead.
    COrderWindow* openOrderWindow(const COrderData& order, COrderWindow::Kind kind)
    {
        COrderWindow* window = COrderWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setup(order, kind);
        windowNode(scene_)->addChild(window);
        window->show();
        frames(10);
        return window;
    }

    CShopScene* scene_ = nullptr;
};

// Order 5 goes through the states with and without a wait. The open list keeps an opened or
// started order only when its wait is 0, so a started one with 3600 left is in neither list; the
// completed list ignores the wait.
TEST_F(COrderWindowsTest, TheListsKeepOrdersByStateAndWait)
{
    struct Case
    {
        std::uint32_t state;
        // In seconds; anything above 0 means the order is still on its way.
        std::uint32_t wait;
        bool open;
        bool completed;
    };
    const Case cases[] = {
        {CSavedataOrder::Unit::kStateLocked, 0, false, false},
        {CSavedataOrder::Unit::kStateOpened, 0, true, false},
        {CSavedataOrder::Unit::kStateOpened, 1, false, false},
        {CSavedataOrder::Unit::kStateStarted, 0, true, false},
        {CSavedataOrder::Unit::kStateStarted, 3600, false, false},
        {CSavedataOrder::Unit::kStateCompleted, 0, false, true},
        {CSavedataOrder::Unit::kStateCompleted, 3600, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", wait " + std::to_string(c.wait));
        orders()->setState(5, c.state);
        orders()->setWaitTime(5, c.wait);
        // Whole lists are compared, so another order turning up beside 5 fails the case too.
        const std::vector<std::uint32_t> five{5};
        EXPECT_EQ(listed(COrderListWindow::Kind::Open), c.open ? five : std::vector<std::uint32_t>{});
        EXPECT_EQ(listed(COrderListWindow::Kind::Completed), c.completed ? five : std::vector<std::uint32_t>{});
        // Values that are neither Open nor Completed give an empty list and do not fall back to
        // one of the two.
        EXPECT_TRUE(listed(static_cast<COrderListWindow::Kind>(0)).empty());
        EXPECT_TRUE(listed(static_cast<COrderListWindow::Kind>(3)).empty());
    }
}

// An empty list says there is nothing, in the words of its kind, and when an order on its way
// comes (its wait in minutes, rounded up); a list with rows says nothing.
TEST_F(COrderWindowsTest, AnEmptyListSaysSo)
{
    struct Case
    {
        const char* name;
        COrderListWindow::Kind kind;
        std::uint32_t state;
        std::uint32_t wait;
        const char* status; // null: hidden
    };
    // Minutes round up: 61 seconds become 2 and a single second still reads as 1. An hour is
    // written as 60 minutes here, while the order window's return note changes to hours at that
    // point.
    const Case cases[] = {
        {"no open order", COrderListWindow::Kind::Open, CSavedataOrder::Unit::kStateLocked, 0,
         "现在没有订单。\n过一会儿再来看看吧！"},
        {"an order an hour away", COrderListWindow::Kind::Open, CSavedataOrder::Unit::kStateOpened, 3600,
         "现在没有订单。\n约60分钟后会有新的订单！"},
        {"a minute and a second away", COrderListWindow::Kind::Open, CSavedataOrder::Unit::kStateStarted, 61,
         "现在没有订单。\n约2分钟后会有新的订单！"},
        {"a second away", COrderListWindow::Kind::Open, CSavedataOrder::Unit::kStateOpened, 1,
         "现在没有订单。\n约1分钟后会有新的订单！"},
        {"an open order", COrderListWindow::Kind::Open, CSavedataOrder::Unit::kStateOpened, 0, nullptr},
        {"no completed order", COrderListWindow::Kind::Completed, CSavedataOrder::Unit::kStateOpened, 0,
         "还没有完成的订单。"},
        {"a completed order", COrderListWindow::Kind::Completed, CSavedataOrder::Unit::kStateCompleted, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // State and wait are both written for each case, so nothing is carried over from the case
        // before.
        orders()->setState(1, c.state);
        orders()->setWaitTime(1, c.wait);
        COrderListWindow* window = COrderListWindow::create();
        ASSERT_NE(window, nullptr);
        window->setup(c.kind, 1);
        e2d::Label* status = window->getLayer()->getStatusLabel();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->isVisible(), c.status != nullptr);
        // The text of a hidden label is not checked, as the player does not see it.
        if (c.status != nullptr)
        {
            EXPECT_EQ(status->getString(), c.status);
        }
        // This window never entered the scene either, so it is cleaned up by hand as in listed().
        window->cleanup();
    }
}

// Follows one row through three stages: as first drawn, after a tap, and after being set up for
// another order. Orders 1 and 2 have separate titles, so text left behind by the first would show.
TEST_F(COrderWindowsTest, ARowShowsItsOrderAndARecycledRowReplacesItsCharacter)
{
    for (const std::uint32_t id : {1u, 2u})
    {
        orders()->setState(id, CSavedataOrder::Unit::kStateOpened);
        // Only order 1 carries the new mark.
        orders()->setNew(id, id == 1);
    }
    COrderListWindow* window = COrderListWindow::create();
    ASSERT_NE(window, nullptr);
    std::vector<std::uint32_t> chosen;
    // Collects ids instead of setting a flag, so the check after the tap proves both which order
    // was chosen and that the callback ran just once.
    window->setCallback([&chosen](const COrderData& order) { chosen.push_back(order.id); });
    window->setup(COrderListWindow::Kind::Open, 1);
    windowNode(scene_)->addChild(window);
    window->show();
    frames(10);
    COrderListWindowLayer* layer = window->getLayer();
    auto* cell = dynamic_cast<COrderListCell*>(layer->getTableView()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);
    COrderListNode* node = cell->getNode();
    EXPECT_EQ(node->getTitleLabel()->getString(), CDatabase::getOrderDatabase()->getDataWithID(1).title);
    EXPECT_TRUE(node->getNew()->isVisible());
    EXPECT_FALSE(node->getDone()->isVisible()) << "an open order is not done";
    // The layout's character node stays hidden and only lends its position; the character that is
    // shown is a separate child, found by its tag.
    EXPECT_FALSE(node->getCharacterNode()->isVisible());
    ASSERT_NE(node->getChildByTag(COrderListNode::kCharacterTag), nullptr);
    EXPECT_EQ(node->getChildByTag(COrderListNode::kCharacterTag)->getPosition(), node->getCharacterNode()->getPosition());

    // The tap hides the mark at once; the saved flag is the opener's to clear.
    layer->tableCellTouched(layer->getTableView(), cell);
    EXPECT_FALSE(node->getNew()->isVisible());
    EXPECT_TRUE(orders()->isNew(1));
    EXPECT_EQ(chosen, std::vector<std::uint32_t>{1});

    // Setting the same cell up again stands for the table reusing it while scrolling. Without
    // removing the old character first, each reuse would leave one more in the row.
    cell->setup(CDatabase::getOrderDatabase()->getDataWithID(2));
    EXPECT_EQ(characters(node), 1);
    EXPECT_EQ(node->getTitleLabel()->getString(), CDatabase::getOrderDatabase()->getDataWithID(2).title);
    EXPECT_FALSE(node->getNew()->isVisible());
    EXPECT_EQ(cell->getOrder().id, 2u);
}

// Updates one window in place through five kinds, so each row must replace the text and button
// title that the previous one left.
TEST_F(COrderWindowsTest, EachKindShowsItsTextAndButton)
{
    const COrderData order = CDatabase::getOrderDatabase()->getDataWithID(1);
    struct Case
    {
        // Held as a plain number, as update() takes it, which lets the test also pass a value that
        // has no text of its own.
        std::uint32_t kind;
        std::string message;
        std::string button;
    };
    // Kinds 0 and 3 show the same text, and 1 and 4 the same success message; the button title is
    // what tells them apart.
    const Case cases[] = {
        {0, order.text, "给料理"},
        {1, order.successMessage, "OK"},
        {2, order.failureMessage, "OK"},
        {3, order.text, "切换消息"},
        {4, order.successMessage, "切换消息"},
    };
    COrderWindow* window = openOrderWindow(order, COrderWindow::Kind::Request);
    ASSERT_NE(window, nullptr);
    COrderWindowLayer* layer = window->getLayer();
    EXPECT_EQ(layer->getTitleLabel()->getString(), order.title);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        layer->update(order, c.kind);
        EXPECT_EQ(layer->getMessageLabel()->getString(), c.message);
        EXPECT_EQ(layer->getActionButton()->getTitleForState(e2d::extension::Control::State::NORMAL), c.button);
        EXPECT_TRUE(layer->getActionButton()->isVisible());
    }
    // Any other kind changes neither, and its button does nothing.
    layer->update(order, 7);
    // The last row was kind 4, so its success message still being there shows that kind 7 wrote
    // nothing, although the kind itself is stored.
    EXPECT_EQ(layer->getMessageLabel()->getString(), order.successMessage);
    EXPECT_EQ(layer->getKind(), 7u);
    layer->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // Input still being enabled is the sign that the push did not set anything going.
    EXPECT_TRUE(layer->isInputEnabled());
}

// A review opens on the order's text, so the first push turns to the success message, the second
// goes back to the text and the third brings the success message again.
TEST_F(COrderWindowsTest, TheReviewTogglesBetweenTheMurmurAndTheReply)
{
    const COrderData order = CDatabase::getOrderDatabase()->getDataWithID(2);
    COrderWindow* window = openOrderWindow(order, COrderWindow::Kind::Review);
    ASSERT_NE(window, nullptr);
    COrderWindowLayer* layer = window->getLayer();
    for (const std::string& expected : {order.successMessage, order.text, order.successMessage})
    {
        // Read anew before each push, since earlier clicks may still be waiting in the queue.
        const std::size_t queued = CArborSound::getInstance()->getQueuedSeIds().size();
        layer->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        EXPECT_EQ(layer->getMessageLabel()->getString(), expected);
        EXPECT_EQ(layer->getActionButton()->getTitleForState(e2d::extension::Control::State::NORMAL), "切换消息");
        // The queue is expected to hold at most five sounds: with 3 waiting a click makes 4, but
        // with 5 waiting the size stays 5.
        EXPECT_EQ(CArborSound::getInstance()->getQueuedSeIds().size(), std::min<std::size_t>(queued + 1, 5))
            << "the click each time";
    }
}

// Takes the player's path: the shop's order button opens the list, a tap on its row opens the
// order, and the list stays in the scene below it.
TEST_F(COrderWindowsTest, WhileAnOrderIsOpenTheListBelowHidesItsCloseButton)
{
    orders()->setState(1, CSavedataOrder::Unit::kStateOpened);
    scene_->onOrderButtonPushed();
    frames(20);
    COrderListWindow* list = openWindow<COrderListWindow>(scene_);
    ASSERT_NE(list, nullptr);
    e2d::Node* listClose = list->getLayer()->getCloseButton();
    // Remembered before the order opens, to check later that the button comes back to exactly this
    // place.
    const float shownX = listClose->getPositionX();
    ASSERT_GT(shownX, 0.0f);
    e2d::extension::TableView* table = list->getLayer()->getTableView();
    list->getLayer()->tableCellTouched(table, table->cellAtIndex(0));
    frames(10);
    COrderWindow* order = openWindow<COrderWindow>(scene_);
    ASSERT_NE(order, nullptr);
    EXPECT_GT(order->getLayer()->getCloseButton()->getPositionX(), 0.0f);
    // Slid off the screen's left edge, past the panel.
    EXPECT_LT(listClose->convertToWorldSpace(e2d::Vec2(listClose->getContentSize().width, 0.0f)).x, 0.0f);
    order->close();
    // These frames cover both the order window's closing and the list button's way back.
    frames(20);
    EXPECT_EQ(openWindow<COrderWindow>(scene_), nullptr);
    EXPECT_FLOAT_EQ(listClose->getPositionX(), shownX);
}

// The same window serves both halves. A push on a request runs the callback, and a push on an
// outcome closes the window without running it, so the count stays at 1.
TEST_F(COrderWindowsTest, TheOutcomeButtonClosesAndTheRequestButtonRunsTheCallback)
{
    const COrderData order = CDatabase::getOrderDatabase()->getDataWithID(1);
    int gives = 0;
    COrderWindow* window = openOrderWindow(order, COrderWindow::Kind::Request);
    ASSERT_NE(window, nullptr);
    window->setCallback([&gives] { ++gives; });
    window->getLayer()->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(gives, 1);
    window->setup(order, COrderWindow::Kind::Wrong);
    window->getLayer()->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(gives, 1);
    frames(20);
    EXPECT_EQ(openWindow<COrderWindow>(scene_), nullptr);
}

// Needs no fixture, because the note is made by a static function from the seconds alone.
TEST(COrderWindowLayer, TheReturnNoteNamesTheWaitInWholeMinutesOrHours)
{
    struct Case
    {
        std::uint32_t seconds;
        const char* note;
    };
    // Below 3600 seconds minutes round up, so 61 gives 2 and 3599 gives 60. From 3600 on, hours
    // round to the nearest: 5399 is just under an hour and a half and gives 1, 5400 is exactly
    // that and gives 2. Zero has its own wording.
    const Case cases[] = {
        {0, "订单没能完成，马上会再来。"},         {1, "订单没能完成，约1分钟后会再来。"},
        {61, "订单没能完成，约2分钟后会再来。"},   {3599, "订单没能完成，约60分钟后会再来。"},
        {3600, "订单没能完成，约1小时后会再来。"}, {5399, "订单没能完成，约1小时后会再来。"},
        {5400, "订单没能完成，约2小时后会再来。"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COrderWindowLayer::getReturnNote(c.seconds), c.note) << c.seconds;
}

TEST_F(COrderWindowsTest, ASecondSetupReplacesTheCharacterAndAMissingOneIsLeftOut)
{
    const COrderData order = CDatabase::getOrderDatabase()->getDataWithID(1);
    COrderWindow* window = openOrderWindow(order, COrderWindow::Kind::Request);
    ASSERT_NE(window, nullptr);
    e2d::Node* panel = window->getLayer()->getWindowLayer();
    window->setup(order, COrderWindow::Kind::Correct);
    // One character after two setups: the second removed the first one's.
    EXPECT_EQ(characters(panel), 1);
    ASSERT_NE(window->getLayer()->getCharacter(), nullptr);
    EXPECT_EQ(window->getLayer()->getCharacter()->getPosition(), window->getLayer()->getCharacterNode()->getPosition());

    // A character that cannot be made (no character frames loaded): logged, and the window shows none.
    e2d::SpriteFrameCache::destroyInstance();
    // Only the cockpit atlas goes back into the new cache, so the character frames stay missing
    // for the rest of the test.
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
    window->setup(order, COrderWindow::Kind::Review);
    EXPECT_EQ(characters(panel), 0);
    EXPECT_EQ(window->getLayer()->getCharacter(), nullptr);
    // The remaining setup still goes through: the missing character does not hold back the
    // message.
    EXPECT_EQ(window->getLayer()->getMessageLabel()->getString(), order.text);

    // A list row made under the same conditions also comes out without a character instead of
    // failing.
    auto* cell = COrderListCell::create();
    ASSERT_NE(cell, nullptr);
    cell->setup(order);
    EXPECT_EQ(cell->getNode()->getChildByTag(COrderListNode::kCharacterTag), nullptr);
    cell->cleanup();
}

} // namespace
