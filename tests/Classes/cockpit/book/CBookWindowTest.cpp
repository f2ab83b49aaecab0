/*
 * Checks the book window, with its collection rates and the windows it opens, and the hint window
 * that is paid for with points. It runs on the cook menu fixture, which supplies the scene, the
 * savedata helpers and the lookup of a child by type. Button handlers are mostly called directly,
 * so a test has to let the opening settle first, as a push before that is ignored.
 */
#include "cockpit/book/CBookWindow.h"

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "cockpit/book/CPunyonListWindow.h"
#include "cockpit/food/CHintOpenWindow.h"
#include "data/CSavedataShop.h"
#include "extension/ControlButton.h"
#include "scenes/develop/CNeoStuffWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using CBookWindowTest = CookMenuTest;

TEST_F(CBookWindowTest, RatesAreTruncatedPercentagesOfTheOpenShops)
{
    // 2/7 is 28.57%, which is cut to 28 and not rounded to 29.
    EXPECT_EQ(CBookWindowLayer::rateText(2.0f / 7.0f), "28%");
    // 0.7 has no exact float, and the nearest one lies just below it. Cutting that product in
    // double precision would give 69, so this case watches how the rate is multiplied.
    EXPECT_EQ(CBookWindowLayer::rateText(21.0f / 30.0f), "70%");
    EXPECT_EQ(CBookWindowLayer::rateText(0.0f), "0%");
    EXPECT_EQ(CBookWindowLayer::rateText(1.0f), "100%");
    // Zero divided by zero gives NaN, and converting NaN to an integer is undefined in C++, so it
    // needs its own answer.
    EXPECT_EQ(CBookWindowLayer::rateText(std::numeric_limits<float>::quiet_NaN()), "0%");

    // Rank 2 opens the first two shops; the rates of the other four must stay hidden.
    user()->setRank(2);
    for (std::uint32_t id : {201, 202, 203})
        obtain(id);
    obtain(2); // a rainbow dish counts for nothing
    CBookWindow* book = CBookWindow::create();
    ASSERT_NE(book, nullptr);
    book->setup();
    scene_->addChild(book);
    book->show();
    settle();
    e2d::Node* rates = book->getLayer()->getFoodNode();
    // A shop's node is found by its number, and the rate label is the child with tag 2 inside it.
    auto rate = [rates](int shop) { return dynamic_cast<e2d::Label*>(rates->getChildByTag(shop)->getChildByTag(2)); };
    EXPECT_EQ(rate(1)->getString(), "0%");
    // Only the three dishes obtained above count here, which fits 3 of 30.
    EXPECT_EQ(rate(2)->getString(), "10%");
    for (int shop = 1; shop <= 6; ++shop)
        EXPECT_EQ(rates->getChildByTag(shop)->isVisible(), shop <= 2) << shop;
}

TEST_F(CBookWindowTest, TheCollectionsOpenBesideTheBook)
{
    CBookWindow* book = CBookWindow::create();
    ASSERT_NE(book, nullptr);
    book->setup();
    scene_->addChild(book);
    book->show();
    CBookWindowLayer* layer = book->getLayer();
    // Not before it has opened.
    layer->onFoodButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // The push came before any frame was stepped, so the book was still opening and nothing may
    // appear.
    EXPECT_EQ(childOf<CCookMenu>(scene_), nullptr);
    settle();
    // The three handlers run back to back without a frame between them: opening one collection
    // must not block the next, and all become children of the same scene as the book.
    layer->onFoodButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    layer->onStuffButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    layer->onPunyonButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    CCookMenu* menu = childOf<CCookMenu>(scene_);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getKind(), CCookMenu::Kind::Book);
    EXPECT_EQ(menu->getCategory(), 1u);
    EXPECT_EQ(menu->getOwnerScene(), scene_);
    CNeoStuffWindow* stuffs = childOf<CNeoStuffWindow>(scene_);
    ASSERT_NE(stuffs, nullptr);
    EXPECT_EQ(stuffs->getKind(), CNeoStuffWindow::Kind::Browse);
    ASSERT_NE(childOf<CPunyonListWindow>(scene_), nullptr);
    EXPECT_EQ(childOf<CBookWindow>(scene_), book) << "the book stays open";
}

TEST_F(CBookWindowTest, TheHintOpensExactlyWhenThePointsCoverTheCost)
{
    struct Case
    {
        std::uint32_t points;
        bool enabled;
        const char* text;
    };
    // The price is 50, so 50 points are just enough and 49 are one short.
    const Case cases[] = {{50, true, "50CP"}, {49, false, "49CP"}, {9999, true, "9999CP"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        // Takes away whatever the shop holds first, so the balance is exactly the case's number in
        // each round.
        shop()->subCP(1, shop()->getCP(1));
        shop()->addCP(1, c.points);
        CHintOpenWindow* hint = CHintOpenWindow::create();
        ASSERT_NE(hint, nullptr);
        // The cases are built around this price, so a changed table fails here and not in the
        // checks below.
        ASSERT_EQ(dish(101).unlockCost, 50u);
        hint->setup(dish(101));
        EXPECT_EQ(hint->getLayer()->getOpenButton()->isEnabled(), c.enabled);
        EXPECT_EQ(hint->getLayer()->getCurrentCpLabel()->getString(), c.text);
        EXPECT_EQ(hint->getLayer()->getCostLabel()->getString(), "-50CP");
    }
}

TEST_F(CBookWindowTest, DuringTheOpeningTutorialTheHintCanOnlyBeOpened)
{
    // With the end of the opening tutorial not yet marked, the hint window must offer no way out
    // except opening the hint.
    user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, false);
    // More than the 50 the hint costs, so a lack of points cannot be what holds the window open.
    shop()->addCP(1, 100);
    CHintOpenWindow* hint = CHintOpenWindow::create();
    ASSERT_NE(hint, nullptr);
    int opened = 0;
    hint->setOpenCallback([&opened] { ++opened; });
    hint->setup(dish(101));
    scene_->addChild(hint);
    hint->show();
    settle();
    EXPECT_FALSE(hint->getLayer()->getCloseButton()->isEnabled());
    // The bottom centre of the screen, outside the window, where a touch would normally be the way
    // to close it.
    tap(320, 20);
    settle();
    EXPECT_EQ(childOf<CHintOpenWindow>(scene_), hint) << "an outside touch does nothing";
    hint->getLayer()->onOpenButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // The callback runs within the push, before the closing animation; the window itself is gone
    // only after the frames that follow.
    EXPECT_EQ(opened, 1);
    settle();
    EXPECT_EQ(childOf<CHintOpenWindow>(scene_), nullptr);
}

} // namespace
