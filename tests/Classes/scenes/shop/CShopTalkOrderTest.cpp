/*
 * Tests how talks, friendship and orders pass between the saved data, the rules that change it and
 * the windows that show it. The tests put the save into a known state, build a window directly or
 * open it from the running shop scene, and then compare labels, lists and save entries. The
 * fixture's messages_ and checks_ gather the message windows and check numbers raised on the way,
 * so a test empties them just before the step it judges. Windows in the scene need frames to pass
 * before they have opened or closed; those built off the stage are cleaned up by hand.
 */
#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "cockpit/food/CCookMenu.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataTalk.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TransitionScene.h"
#include "scenes/shop/CTalkListCell.h"
#include "scenes/shop/CTalkListWindow.h"
#include "scenes/shop/order/COrderListCell.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// An event number no table has: a talk with it ends at once.
constexpr std::uint32_t kNoScript = 99999;

// Adds the sprite atlases and shortcuts to the save on top of the shop fixture. The helpers are
// static because they keep nothing in the test object: they work on the shared save or on the
// layer handed to them.
class ShopTalkOrderTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("characterAtlas.plist");
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("eventAtlas.plist");
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("homeAtlas.plist");
    }

    void TearDown() override
    {
        // The observer is set on the class and not on one window, so it would outlive this test.
        // It goes before the base teardown, so that a window shown during teardown finds no
        // observer to call.
        CMessageWindow::setShowObserver(nullptr);
        ShopSceneTest::TearDown();
    }

    static CSavedataTalk* talks() { return CSavedataUtility::getSavedataTalk(); }
    static CSavedataOrder* orders() { return CSavedataUtility::getSavedataOrder(); }

    // Brings a shop's friendship up to the given level by adding the difference. It can't lower a
    // level: asking for less than the shop has adds nothing and fails the assertion, so a test
    // that uses one shop repeatedly must go through rising levels.
    static void setFriendship(ShopCategory category, std::uint32_t level)
    {
        const std::uint32_t now = shop()->getFriendship(category);
        // The levels are unsigned, so without this test a lower target would wrap round to a huge
        // addition. From level 1 to 9 it adds 8.
        if (level > now)
            shop()->addFriendship(category, level - now);
        // The assertion leaves this helper only; the calling test goes on after it with the
        // failure recorded.
        ASSERT_EQ(shop()->getFriendship(category), level);
    }

    // Reduces the listed talks to their ids in list order, so that one comparison checks which
    // talks are there, how many and in what order.
    static std::vector<std::uint32_t> talkIds(const CTalkListWindowLayer* layer)
    {
        std::vector<std::uint32_t> ids;
        for (const CTalkData& talk : layer->getTalks())
            ids.push_back(talk.id);
        return ids;
    }
};

// ---- Talk list window ----

TEST_F(ShopTalkOrderTest, TheTalkListKeepsTalksByTheirStateAndKind)
{
    // One state of talk 200, and whether the shop's list and the chef's note should hold it in
    // that state.
    struct Case
    {
        bool enabled;
        bool played;
        bool inShop;
        bool inNote;
    };
    // The last row is the telling one: a played talk stays in the note even when it isn't enabled.
    // So the note goes by played alone, while the shop's list wants a talk enabled and not yet
    // played.
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {true, true, false, true},
        {false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.enabled) + " enabled, " + std::to_string(c.played) + " played");
        // Both flags are written in each round, so nothing of the round before is left in the
        // save.
        talks()->setEnabled(200, c.enabled);
        talks()->setPlayed(200, c.played);
        for (const auto kind : {CTalkListWindow::Kind::Shop, CTalkListWindow::Kind::ChefNote})
        {
            CTalkListWindow* window = CTalkListWindow::create();
            ASSERT_NE(window, nullptr);
            window->setup(kind, 1);
            const bool listed = kind == CTalkListWindow::Kind::Shop ? c.inShop : c.inNote;
            // The whole list is compared, so another talk of shop 1 slipping in would fail the
            // test as much as a missing 200.
            EXPECT_EQ(talkIds(window->getLayer()), listed ? std::vector<std::uint32_t>{200} : std::vector<std::uint32_t>{});
            // The status text stands in for the rows: it shows exactly when the list is empty.
            EXPECT_EQ(window->getLayer()->getStatusLabel()->isVisible(), !listed);
            // Off the stage the rows' pulsing marks would keep it.
            window->cleanup();
        }
    }
}

// One window is set up again and again with other kinds and shops, so the test also shows that
// setup replaces the text and the visibility left by the call before.
TEST_F(ShopTalkOrderTest, AnEmptyTalkListSaysWhy)
{
    CTalkListWindow* window = CTalkListWindow::create();
    ASSERT_NE(window, nullptr);
    e2d::Label* status = window->getLayer()->getStatusLabel();

    // Talks not yet enabled and none to hold now: the invitation to go on a quest.
    window->setup(CTalkListWindow::Kind::Shop, 1);
    EXPECT_EQ(status->getString(), "没有可以聊的话题。\n一起去【进货】，\n增进彼此的关系吧！");
    window->setup(CTalkListWindow::Kind::ChefNote, 1);
    EXPECT_EQ(status->getString(), "暂时还没有回忆。");

    // With each talk of shop 1 enabled and played, the shop's list is empty for another reason
    // than before: nothing is left to hold, so the text must change.
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(1))
    {
        talks()->setEnabled(talk.id, true);
        talks()->setPlayed(talk.id, true);
    }
    window->setup(CTalkListWindow::Kind::Shop, 1);
    EXPECT_EQ(status->getString(), "通关！");
    EXPECT_TRUE(status->isVisible());
    // A shop with no talk at all has held every one.
    window->setup(CTalkListWindow::Kind::Shop, 9);
    EXPECT_EQ(status->getString(), "通关！");
    // The same flags that emptied the shop's list fill the note, so the status label, visible a
    // moment ago, has to be hidden again.
    window->setup(CTalkListWindow::Kind::ChefNote, 1);
    EXPECT_FALSE(status->isVisible());
    EXPECT_EQ(window->getLayer()->getTalks().size(), CDatabase::getTalkDatabase()->getDataWithShopCategory(1).size());
    window->cleanup();
}

// Follows one tap through the list window: the selection is reported at once, within the touch
// call, and the close callback comes later, when the closing has run its frames.
TEST_F(ShopTalkOrderTest, ChoosingATalkCallsTheSelectionBeforeTheCloseCallback)
{
    // Enabled before the window is set up, because setup picks the talks; 201 is then the row at
    // index 0.
    talks()->setEnabled(201, true);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> log;
    CTalkListWindow* window = CTalkListWindow::create();
    ASSERT_NE(window, nullptr);
    window->setup(CTalkListWindow::Kind::Shop, 1);
    // Both callbacks hold a reference to the local log, so the log has to live until the window
    // has closed.
    window->setSelectCallback([&log](const CTalkData& talk) { log.push_back("select " + std::to_string(talk.id)); });
    window->setCloseCallback([&log] { log.push_back("close"); });
    windowNode(scene)->addChild(window);
    window->show();
    // Lets the window open and the table lay out its rows before a cell is asked for.
    frames(10);

    CTalkListWindowLayer* layer = window->getLayer();
    auto* cell = dynamic_cast<CTalkListCell*>(layer->getTableView()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getNode()->getTitleLabel()->getString(), cell->getTalk().title);
    EXPECT_TRUE(cell->getNode()->getNew()->isVisible());
    // The cover is the row's pressed look: it comes with the highlight and must go with it, or the
    // row would stay dark after the finger has left.
    layer->tableCellHighlight(layer->getTableView(), cell);
    EXPECT_TRUE(cell->getNode()->getCover()->isVisible());
    layer->tableCellUnhighlight(layer->getTableView(), cell);
    EXPECT_FALSE(cell->getNode()->getCover()->isVisible());

    layer->tableCellTouched(layer->getTableView(), cell);
    // No frame has passed since the touch, so a "close" here already would mean that the window
    // closed before its selection was dealt with.
    EXPECT_EQ(log, std::vector<std::string>{"select 201"});
    frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"select 201", "close"}));
    EXPECT_EQ(openWindow<CTalkListWindow>(scene), nullptr);
}

// ---- Talks and friendship in the shop ----

TEST_F(ShopTalkOrderTest, FriendshipRisesAtTheThresholdOnly)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // A starting level and its points, what checkFriendshipUp should leave of them, and the pages
    // of the message it shows; no pages means no message.
    struct Case
    {
        std::uint32_t level;
        std::uint32_t points;
        std::uint32_t levelAfter;
        std::uint32_t pointsAfter;
        std::vector<std::string> pages;
    };
    // The levels run upwards because setFriendship can't lower them: the second row leaves the
    // shop at 2, where the third begins. 49 points are one short of level 1's threshold and 50
    // meet it. At level 10 nothing moves, and even 9999 points stay as they are.
    const Case cases[] = {
        {1, 49, 1, 49, {}},
        {1, 50, 2, 0, {"尤卡丽的\n亲密度上升了！\n[♡1 → ♡2]"}},
        // Points above the threshold are dropped; the croissant dough is usable at level 3.
        {2, 260, 3, 0, {"尤卡丽的\n亲密度上升了！\n[♡2 → ♡3]", "新的基础料理\n『可颂面团』\n能够使用了！"}},
        {10, 9999, 10, 9999, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.level) + " with " + std::to_string(c.points));
        setFriendship(1, c.level);
        shop()->setFriendshipPoint(1, c.points);
        // The fixture goes on collecting through the whole test, so both lists are emptied right
        // before the call; what they hold afterwards comes from this case.
        messages_.clear();
        checks_.clear();
        scene->checkFriendshipUp();
        EXPECT_EQ(shop()->getFriendship(1), c.levelAfter);
        EXPECT_EQ(shop()->getFriendshipPoint(1), c.pointsAfter);
        if (c.pages.empty())
        {
            EXPECT_TRUE(messages_.empty());
            continue;
        }
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0]->getTitle(), "亲密度上升");
        EXPECT_EQ(messages_[0]->getPages(), c.pages);
        EXPECT_EQ(messages_[0]->getButtonTitle(), "OK");
        EXPECT_EQ(checks_, std::vector<std::uint32_t>{22});
        // Closes the message through its own button and waits it out, so that the next case
        // doesn't start under it.
        messages_[0]->onCancelButtonPushed();
        frames(20);
    }
}

// Takes six shops from level 9 to 10 and looks at the new mark 3 in the config save, which the
// first shop alone must leave unset.
TEST_F(ShopTalkOrderTest, AChefReachingTheTopMarksTheAdviserOutsideTheFirstShop)
{
    // Stays the running scene throughout; the scenes made in the loop are set up and asked
    // directly, without being entered.
    CShopScene* running = enterShop();
    ASSERT_NE(running, nullptr);
    for (ShopCategory category = 1; category <= 6; ++category)
    {
        SCOPED_TRACE(category);
        // The shop before may have set the mark, so it is cleared in each round; otherwise a shop
        // that fails to set it would pass.
        CSavedataUtility::getSavedataConfig()->setNew(3, false);
        setFriendship(category, 9);
        shop()->setFriendshipPoint(category, 1400);
        CShopScene* scene = CShopScene::create();
        ASSERT_NE(scene, nullptr);
        scene->setup(category);
        scene->checkFriendshipUp();
        EXPECT_EQ(shop()->getFriendship(category), 10u);
        EXPECT_EQ(CSavedataUtility::getSavedataConfig()->isNew(3), category != 1);
        scene->cleanup();
    }
    // The loop doesn't empty messages_, so the windows of its rounds are taken off together here.
    for (CMessageWindow* window : messages_)
        window->removeFromParent();
}

// Plays a talk from the shop's button to the return to the shop. The points are booked by the
// talk, but the level-up message waits until the scene is back and some frames have run.
TEST_F(ShopTalkOrderTest, ATalkBooksItsPointsAndTheLevelUpShowsOnReturn)
{
    talks()->setEnabled(200, true);
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    frames(5);
    // Drops what entering the shop may have shown, so that the last message at the end belongs to
    // the talk.
    messages_.clear();
    scene->onTalkButtonPushed();
    frames(10);
    CTalkListWindow* list = openWindow<CTalkListWindow>(scene);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getLayer()->getTalks().size(), 1u);

    // The listed talk, played without its script.
    CTalkData talk = list->getLayer()->getTalks()[0];
    talk.eventNo = kNoScript;
    checks_.clear();
    list->onTalkSelected(talk);
    // Selling stops as soon as the talk is chosen and is on again once the talk has been played,
    // as the check after playPushedTalk shows.
    EXPECT_FALSE(scene->isSelling());
    ASSERT_TRUE(playPushedTalk(scene));
    EXPECT_TRUE(talks()->isPlayed(200));
    EXPECT_TRUE(scene->isSelling());
    // Only the first two checks matter, as more may follow. With fewer than two, the whole list is
    // compared, so the test fails with what was recorded and doesn't read past the end.
    EXPECT_EQ(checks_.size() >= 2 ? std::vector<std::uint32_t>(checks_.begin(), checks_.begin() + 2)
                                  : checks_,
              (std::vector<std::uint32_t>{20, 21}));
    frames(2);
    // 50 points from the talk reach level 1's threshold.
    EXPECT_EQ(shop()->getFriendship(1), 2u);
    EXPECT_EQ(shop()->getFriendshipPoint(1), 0u);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back()->getTitle(), "亲密度上升");
}

// ---- Orders in the shop ----

TEST_F(ShopTalkOrderTest, GivingTheRightDishCompletesTheOrderAndAWrongOneSetsItWaiting)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // An order's answer and the dish given, with the state the order and the window should end in.
    struct Case
    {
        const char* name;
        std::uint32_t answer;
        std::uint32_t given;
        std::uint32_t state;
        COrderWindow::Kind kind;
    };
    // In the third row answer and dish are equal, both 0, and still count as wrong: 0 means that
    // the order has no answer, so comparing the two ids alone wouldn't do.
    const Case cases[] = {
        {"right", 101, 101, CSavedataOrder::Unit::kStateCompleted, COrderWindow::Kind::Correct},
        {"wrong", 101, 102, CSavedataOrder::Unit::kStateStarted, COrderWindow::Kind::Wrong},
        {"an order without an answer", 0, 0, CSavedataOrder::Unit::kStateStarted, COrderWindow::Kind::Wrong},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts orders 1 and 2 back to where they start, since the case before has moved their
        // states, wait times and new marks.
        orders()->setState(1, CSavedataOrder::Unit::kStateOpened);
        orders()->setWaitTime(1, 0);
        orders()->setNew(1, false);
        orders()->setState(2, CSavedataOrder::Unit::kStateLocked);
        COrderData order = CDatabase::getOrderDatabase()->getDataWithID(1);
        // The answer is changed in this copy and not in the database, and giveDish gets the copy.
        order.answerFoodId = c.answer;
        COrderWindow* window = COrderWindow::create();
        ASSERT_NE(window, nullptr);
        // Starts out as a request, so the kind read after giveDish shows that giveDish set the
        // window up anew with its reply.
        window->setup(order, COrderWindow::Kind::Request);
        CShopScene::giveDish(order, c.given, *window);
        EXPECT_EQ(orders()->getState(1), c.state);
        EXPECT_EQ(window->getLayer()->getKind(), static_cast<std::uint32_t>(c.kind));
        // The wait is in seconds: 3600 is the hour that the note speaks of. A completed order
        // keeps the 0 set above.
        EXPECT_EQ(orders()->getWaitTime(1), c.kind == COrderWindow::Kind::Wrong ? 3600u : 0u);
        // A wrong dish says so under the reply, and when the order comes back.
        EXPECT_EQ(window->getLayer()->getNoteLabel()->getString(),
                  c.kind == COrderWindow::Kind::Wrong ? "订单没能完成，约1小时后会再来。" : "");
        if (c.kind == COrderWindow::Kind::Correct)
        {
            // The orders that follow it wait an hour.
            EXPECT_EQ(orders()->getWaitTime(2), 3600u);
        }
        else
        {
            EXPECT_TRUE(orders()->isNew(1));
        }
        // Off the stage its walking character would keep it.
        window->cleanup();
    }
}

// Goes down the whole path from the shop's button to the cook menu: list, row, order window, give
// button. It also checks that an order can be opened in the save and still be missing from the
// list while its wait runs.
TEST_F(ShopTalkOrderTest, TheOrderButtonOpensTheOrdersAndATapShowsTheRequest)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    // A new game: opening lists order 1, the head of the chain, at once once its wait is over.
    scene->onOrderButtonPushed();
    EXPECT_EQ(orders()->getState(1), CSavedataOrder::Unit::kStateOpened);
    EXPECT_EQ(orders()->getState(2), CSavedataOrder::Unit::kStateLocked);
    COrderListWindow* list = openWindow<COrderListWindow>(scene);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->getLayer()->getOrders().empty()) << "order 1 still waits its hour";
    // The window has to be open before close() is called, and needs further frames to be gone.
    frames(10);
    list->close();
    frames(20);

    // Stands in for the hour passing. The list is opened anew because its orders are chosen when
    // it is set up.
    orders()->setWaitTime(1, 0);
    scene->onOrderButtonPushed();
    frames(10);
    list = openWindow<COrderListWindow>(scene);
    ASSERT_NE(list, nullptr);
    COrderListWindowLayer* layer = list->getLayer();
    ASSERT_EQ(layer->getOrders().size(), 1u);
    auto* cell = dynamic_cast<COrderListCell*>(layer->getTableView()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->getNode()->getNew()->isVisible());
    layer->tableCellTouched(layer->getTableView(), cell);
    // The tap clears the mark in two places, on the row still in view and in the save, so it won't
    // come back with the next list.
    EXPECT_FALSE(cell->getNode()->getNew()->isVisible());
    EXPECT_FALSE(orders()->isNew(1));
    COrderWindow* window = openWindow<COrderWindow>(scene);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLayer()->getKind(), 0u);
    EXPECT_EQ(window->getLayer()->getMessageLabel()->getString(), window->getOrder().text);
    frames(10);

    // The give button opens the cook menu of every shop's dishes.
    window->getLayer()->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    CCookMenu* menu = openWindow<CCookMenu>(scene);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getKind(), CCookMenu::Kind::Give);
    // The order and the list wait under the menu: their tops showed above its panel.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(list->isVisible());
    frames(20);
    menu->close();
    frames(20);
    ASSERT_EQ(openWindow<CCookMenu>(scene), nullptr);
    // Closing the menu without giving a dish must bring back both windows it had hidden.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(list->isVisible());
}

// A row tapped while a tap outside closes the list opens nothing: the order window's give path
// would set up the list again after it has gone.
TEST_F(ShopTalkOrderTest, ARowTappedWhileTheOrderListClosesOpensNothing)
{
    CShopScene* scene = enterShop();
    ASSERT_NE(scene, nullptr);
    rules()->openOrders();
    orders()->setWaitTime(1, 0);
    // Stocked now for the last lines, which give it if the order window did open.
    const CFoodData dish = stockedFood(1, 0, 1);
    scene->onOrderButtonPushed();
    frames(20);
    COrderListWindow* list = openWindow<COrderListWindow>(scene);
    ASSERT_NE(list, nullptr);
    COrderListWindowLayer* layer = list->getLayer();
    // Makes sure the list takes input first, so that input being off later is the doing of the
    // outside touch.
    ASSERT_TRUE(layer->isInputEnabled());
    auto* cell = dynamic_cast<COrderListCell*>(layer->getTableView()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);

    // Outside the panel, below it: the list starts closing.
    touchAt(Touch::Begin, e2d::Vec2(320.0f, 20.0f));
    touchAt(Touch::End, e2d::Vec2(320.0f, 20.0f));
    ASSERT_FALSE(layer->isInputEnabled());
    // One frame lets the closing move the panel; the row's place is worked out after that, or the
    // touch would aim at where the row used to be.
    frame();
    // The row, where the shrinking panel shows it now.
    const e2d::Vec2 row = cell->convertToWorldSpace(e2d::Vec2(300.0f, 50.0f));
    touchAt(Touch::Begin, row);
    touchAt(Touch::End, row);
    COrderWindow* window = openWindow<COrderWindow>(scene);
    // Doesn't stop the test, so that after a failure the steps below still run on the closed list.
    EXPECT_EQ(window, nullptr) << "the order opened over a closing list";
    frames(20);
    EXPECT_EQ(openWindow<COrderListWindow>(scene), nullptr);
    if (window == nullptr)
        return;
    // Without the guard: the give path runs on the list that is gone.
    window->getLayer()->onActionButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    CCookMenu* menu = openWindow<CCookMenu>(scene);
    ASSERT_NE(menu, nullptr);
    menu->giveFood(dish, 1);
    frames(20);
}

// Runs the first link of the order chain on the database's own entries: completing order 1 lets
// order 2 open, while order 3 stays locked.
TEST_F(ShopTalkOrderTest, TheShippedOrdersOpenTheSecondAfterTheFirst)
{
    rules()->openOrders();
    EXPECT_EQ(orders()->getState(1), CSavedataOrder::Unit::kStateOpened);
    EXPECT_EQ(orders()->getState(2), CSavedataOrder::Unit::kStateLocked);
    const COrderData first = CDatabase::getOrderDatabase()->getDataWithID(1);
    // An answer of 0 would count as a wrong dish and leave order 1 uncompleted, so the rest would
    // prove nothing.
    ASSERT_NE(first.answerFoodId, 0u);
    COrderWindow* window = COrderWindow::create();
    ASSERT_NE(window, nullptr);
    CShopScene::giveDish(first, first.answerFoodId, *window);
    // The rules run again now that order 1 is completed. The chain must move by one step and not
    // further.
    rules()->openOrders();
    EXPECT_TRUE(orders()->isCompleted(1));
    EXPECT_EQ(orders()->getState(2), CSavedataOrder::Unit::kStateOpened);
    EXPECT_EQ(orders()->getState(3), CSavedataOrder::Unit::kStateLocked);
    window->cleanup();
}

} // namespace
