/*
 * Exercises the visitors of the home square: selectors create them on a timer, the layer takes
 * them in and handles their purchases, and cars and balloons show the outcome. The fixture writes
 * the save data first and then runs the home scene, so the tests start from a live layer with one
 * stocked shop. Some tests call the layer's purchase handler directly and others step frames and
 * let visitors act by themselves. Changes made to the save data while the scene runs are followed
 * by updateCars or resetTimer where a test needs the layer or a selector to take them up.
 */
#include "scenes/home/CVisitor.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "data/CSavedataShop.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/home/CCharacterMessagePop.h"
#include "scenes/home/CVisitorManager.h"
#include "scenes/home/CVisitorSelector.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The square at rank 3 (shops 1 to 3 open) with shop 1 selling its first dish.
class CVisitorTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (HasFatalFailure())
            return;
        prepareMarket(3);
        user()->setMoney(100000);
        const CFoodData dish = ordinaryFoods(1).front();
        obtain(dish.id);
        stockIngredients(dish, 50);
        place(1, 0, dish.id, 0);
        // Run last, once rank, money, dish and stock are in place, so that the scene is built from
        // them.
        home_ = runHome();
        ASSERT_NE(home_, nullptr);
        layer_ = home_->getLayer();
    }

    // Makes a visitor with a selector of its own and hands it to the layer, without waiting for a
    // timer. The null check uses EXPECT because the function returns a value, where a fatal ASSERT
    // cannot be used; callers have to check the result themselves.
    CVisitor* arrive(ShopCategory shopId)
    {
        CVisitorSelector* selector = CVisitorSelector::create();
        selector->setup(shopId, layer_->getControlNode());
        CVisitor* visitor = selector->createVisitor();
        EXPECT_NE(visitor, nullptr);
        if (visitor != nullptr)
            layer_->onVisitorArrived(visitor);
        return visitor;
    }

    // Dishes sold by shop 1 and not yet collected.
    static std::uint32_t soldInShop1() { return shop()->getFoodSet(1, 0).uncollected; }

    // No other visitor on the square or on its way.
    void quietSquare()
    {
        // New arrivals are stopped first, both the layer's own and those of each selector, so that
        // none joins while the square is being emptied.
        layer_->stopVisitorArrival();
        for (CVisitorSelector* selector : layer_->getSelectors())
            selector->stopAllActions();
        // A copy, because removeVisitor takes entries out of the manager's list while the loop is
        // running.
        const e2d::Vector<CVisitor*> walking = layer_->getVisitorManager()->getVisitors();
        for (CVisitor* visitor : walking)
        {
            layer_->getVisitorManager()->removeVisitor(visitor);
            visitor->removeFromParent();
        }
    }

    CHomeScene* home_ = nullptr;
    CHomeLayer* layer_ = nullptr;
};

TEST_F(CVisitorTest, APurchaseSellsCountsAndBouncesTheCar)
{
    const std::uint32_t visitors = shop()->getTotalVisitorCount();
    const std::uint32_t sold = soldInShop1();
    EXPECT_EQ(layer_->onVisitorBought(1), VisitorResult::Bought);
    EXPECT_EQ(soldInShop1(), sold + 1);
    EXPECT_EQ(shop()->getTotalVisitorCount(), visitors + 1);
    // Cars are indexed from 0 and shops numbered from 1, so shop 1 is car 0 here and shop 4 is car
    // 3 further down.
    EXPECT_FALSE(layer_->getCars()[0].soldOut);
}

TEST_F(CVisitorTest, WhileThePlayersMenuIsOpenNothingIsSoldOrCounted)
{
    const std::uint32_t visitors = shop()->getTotalVisitorCount();
    layer_->setMenuOpen(true);
    EXPECT_EQ(layer_->onVisitorBought(1), VisitorResult::NoPurchase);
    EXPECT_EQ(shop()->getTotalVisitorCount(), visitors);
    // Closing the menu makes the same call succeed, so the refusal above was due to the menu and
    // not to missing stock.
    layer_->setMenuOpen(false);
    EXPECT_EQ(layer_->onVisitorBought(1), VisitorResult::Bought);
}

TEST_F(CVisitorTest, AnEmptyShopIsSoldOutAndItsVisitorsDoNotTalk)
{
    // Shop 2 is open at rank 3, but the fixture gave a dish to shop 1 alone, so there is nothing
    // to sell.
    EXPECT_EQ(layer_->onVisitorBought(2), VisitorResult::SoldOut);
    const CShopCar& car = layer_->getCars()[1];
    EXPECT_TRUE(car.soldOut);
    EXPECT_TRUE(car.soldOutMark->isVisible());
    CVisitor* visitor = arrive(2);
    ASSERT_NE(visitor, nullptr);
    EXPECT_FALSE(visitor->canTalk());
}

TEST_F(CVisitorTest, ASoldOutShopWithEmptyPlatesReadsPreparingAndOneRunDryReadsSoldOut)
{
    // Shop 2 never had a dish; shop 3 has one on a plate with nothing left to cook it from.
    const CFoodData dry = ordinaryFoods(3).front();
    obtain(dry.id);
    place(3, 0, dry.id, 0);
    // The dish was placed after the scene had started; this brings the cars' marks in line with
    // the save data before they are read.
    layer_->updateCars();
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    struct Case
    {
        std::size_t car;
        const char* frame;
    };
    for (const Case& c : {Case{1, "mark_preparing.png"}, Case{2, "mark_soldout.png"}})
    {
        SCOPED_TRACE(c.frame);
        const CShopCar& car = layer_->getCars()[c.car];
        EXPECT_TRUE(car.soldOut);
        ASSERT_TRUE(car.soldOutMark->isVisible());
        auto* mark = dynamic_cast<e2d::Sprite*>(car.soldOutMark);
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isFrameDisplayed(frames->getSpriteFrameByName(c.frame)));
    }
}

TEST_F(CVisitorTest, TheThirtiethFeverSaleEndsTheFever)
{
    shop()->setFever(1, true);
    // Two sales short of the limit: the first purchase makes 29 and the fever goes on, the second
    // makes 30 and ends it.
    shop()->setFeverSaleCount(1, 28);
    EXPECT_EQ(layer_->onVisitorBought(1), VisitorResult::Bought);
    EXPECT_TRUE(shop()->isFever(1));
    EXPECT_EQ(layer_->onVisitorBought(1), VisitorResult::Bought);
    EXPECT_FALSE(shop()->isFever(1));
}

TEST_F(CVisitorTest, AFeverSendsVisitorsEveryFourTenthsAtDoubleSpeed)
{
    shop()->setFever(1, true);
    CVisitorSelector* selector = CVisitorSelector::create();
    selector->setup(1, layer_->getControlNode());
    // The duration is chosen at the moment of the reset, from the fever state at that time. That
    // is why the fever is switched before each of the two resets in this test.
    selector->resetTimer();
    EXPECT_FLOAT_EQ(selector->getTimer().duration, 0.4f);
    CVisitor* visitor = selector->createVisitor();
    ASSERT_NE(visitor, nullptr);
    EXPECT_FLOAT_EQ(visitor->getMoveSpeed(), 2.0f);
    shop()->setFever(1, false);
    selector->resetTimer();
    const float interval = rules()->getVisitorInterval().first;
    // Outside a fever the duration varies, so the range is checked and not a value: from 0 up to,
    // but not including, the first figure of the visitor interval.
    EXPECT_GE(selector->getTimer().duration, 0.0f);
    EXPECT_LT(selector->getTimer().duration, interval);
    // Never on stage: its walk animation would keep it alive through the action manager.
    visitor->cleanup();
}

TEST_F(CVisitorTest, TheFirstVisitorComesAfterTheDelayThenAfterFreshDurations)
{
    CVisitorSelector* selector = CVisitorSelector::create();
    selector->setup(1, layer_->getControlNode());
    int created = 0;
    // The visitors stay off stage: their walk animations would keep them alive through the action
    // manager.
    selector->onVisitorCreated = [&created](CVisitor* visitor) {
        ++created;
        visitor->cleanup();
    };
    layer_->addChild(selector);
    selector->startTimer(true, 1.0f);
    // Brackets the one-second delay: nothing after 0.9 seconds, one visitor after 1.1.
    seconds(0.9f);
    EXPECT_EQ(created, 0);
    seconds(0.2f);
    EXPECT_EQ(created, 1);
    const float next = selector->getTimer().duration;
    seconds(next + 0.1f);
    // At least two, not exactly two: durations can be close to 0, so a third visitor may fit into
    // the same stretch of time.
    EXPECT_GE(created, 2);
    selector->removeFromParent();
}

TEST_F(CVisitorTest, OneBalloonASecondOnTheWholeSquare)
{
    quietSquare();
    CVisitor* first = arrive(1);
    CVisitor* second = arrive(1);
    first->stopAllActions();
    second->stopAllActions();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    layer_->setTalkEnabled(true);
    // The order of these calls matters. A true answer uses up the square's turn to talk, so the
    // second visitor is refused although no balloon was opened, and is accepted once a little over
    // a second has passed.
    EXPECT_TRUE(first->canTalk());
    EXPECT_FALSE(second->canTalk());
    seconds(1.05f);
    EXPECT_TRUE(second->canTalk());
}

TEST_F(CVisitorTest, ABalloonIsDrawnOverEveryWalkerAndSignAndMovesWithItsSpeaker)
{
    quietSquare();
    CVisitor* speaker = arrive(1);
    CVisitor* before = arrive(1);
    ASSERT_NE(speaker, nullptr);
    ASSERT_NE(before, nullptr);
    speaker->stopAllActions();
    before->stopAllActions();
    // The other walker stands nearer the viewer, so it is drawn after the speaker.
    before->setPosition(speaker->getPosition() + e2d::Vec2(10.0f, -40.0f));
    for (CVisitor* walker : {speaker, before})
        layer_->getCarNode()->reorderChild(walker, -static_cast<int>(walker->getPositionY()));
    layer_->setTalkEnabled(true);
    speaker->talk(1);
    CCharacterMessagePop* pop = speaker->getPop();
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->getBalloon(), nullptr);
    e2d::Node* square = layer_->getCarNode();
    // The pop rides in its follower, in the square's balloon layer, drawn after the walkers and cars.
    ASSERT_NE(pop->getParent(), nullptr);
    e2d::Node* holder = pop->getParent()->getParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder, layer_->getVisitorBalloonNode());
    ASSERT_EQ(holder->getParent(), square->getParent());
    // With equal z orders the position in the parent's child list decides what is drawn on top,
    // hence the comparison of the two positions below.
    EXPECT_EQ(holder->getLocalZOrder(), square->getLocalZOrder());
    const auto& drawn = square->getParent()->getChildren();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), holder), std::find(drawn.begin(), drawn.end(), square))
        << "a walker or car over the balloon";
    // The balloon's anchor point is 64 points above the speaker's origin. It is taken in world
    // space because the two nodes hang under different parents.
    const e2d::Vec2 head = speaker->convertToWorldSpace(e2d::Vec2(0.0f, 64.0f));
    EXPECT_EQ(pop->convertToWorldSpace(e2d::Vec2::ZERO), head);
    speaker->setPosition(speaker->getPosition() + e2d::Vec2(30.0f, 0.0f));
    // The balloon is not a child of the speaker, so it catches up when frames are stepped and not
    // at the moment of the move.
    frames(2);
    EXPECT_EQ(pop->convertToWorldSpace(e2d::Vec2::ZERO), head + e2d::Vec2(30.0f, 0.0f)) << "follows its speaker";
    // Hidden with its speaker.
    speaker->setVisible(false);
    frames(1);
    EXPECT_FALSE(pop->getParent()->isVisible());
    speaker->setVisible(true);
    // Gone with its speaker, from the holder too; the speaker is let go of.
    pop->retain();
    // The test's own references keep both objects readable after the removal. The count is taken
    // after this retain, so the drop measured below comes from other owners alone.
    speaker->retain();
    const auto held = speaker->getReferenceCount();
    speaker->removeFromParent();
    EXPECT_EQ(pop->getParent(), nullptr);
    EXPECT_EQ(speaker->getPop(), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 0);
    EXPECT_EQ(speaker->getReferenceCount(), held - 2) << "its parent and its balloon let go";
    speaker->release();
    pop->release();
}

TEST_F(CVisitorTest, AClosedShopHasAHiddenCarAndNoSelector)
{
    for (const CVisitorSelector* selector : layer_->getSelectors())
        EXPECT_LE(selector->getShop(), 3u);
    EXPECT_FALSE(layer_->getCars()[3].rootNode->isVisible());
    EXPECT_FALSE(layer_->getCars()[3].feverMark->isVisible());
}

TEST_F(CVisitorTest, TheFeverMarkShowsFromTwoThousandPoints)
{
    for (const std::uint32_t points : {1999u, 2000u})
    {
        shop()->setFeverPoint(1, points);
        layer_->updateCars();
        EXPECT_EQ(layer_->getCars()[0].feverMark->isVisible(), points >= 2000) << points;
    }
}

TEST_F(CVisitorTest, AShopNoVisitorVisitsSendsNone)
{
    CVisitorSelector* selector = CVisitorSelector::create();
    selector->setup(7, layer_->getControlNode());
    // No visitor is available for shop 7, and createVisitor answers with null, which callers must
    // expect. The second call shows that the answer stays the same after the first failure.
    EXPECT_EQ(selector->createVisitor(), nullptr);
    EXPECT_EQ(selector->createVisitor(), nullptr) << "logged once, still none";
}

TEST_F(CVisitorTest, AVisitorWalksUpBuysAndLeaves)
{
    CVisitor* visitor = arrive(1);
    ASSERT_NE(visitor, nullptr);
    // Leaving the square drops the visitor from its parent and from the manager; this reference
    // keeps the pointer valid for the checks after the walk.
    visitor->retain();
    const std::uint32_t sold = soldInShop1();
    EXPECT_TRUE(layer_->getVisitorManager()->getVisitors().contains(visitor));
    seconds(8.0f);
    // Greater than, not exactly one more: the square is not quieted here, so other visitors may
    // buy during the eight seconds too.
    EXPECT_GT(soldInShop1(), sold);
    EXPECT_EQ(visitor->getParent(), nullptr) << "gone from the square";
    EXPECT_FALSE(layer_->getVisitorManager()->getVisitors().contains(visitor));
    visitor->release();
}

} // namespace
