/*
 * Drives the chef page of a shop through the real scene, layer and windows, and checks what they
 * show and what they leave in the save data. Tests first write rank, friendship, dishes, talks or
 * orders, then enter the page, so that setup reads the prepared state. Buttons are mostly pushed
 * by calling their handlers, after which some frames run so that a scene change or a window can
 * take effect. Windows are then looked up under the cockpit's window node, and results are read
 * from labels, sprites and the save data.
 */
#include "scenes/shop/CChefScene.h"

#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "data/CDatabase.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataTalk.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "renderer/TextureCache.h"
#include "scenes/shop/CTalkListWindow.h"
#include "scenes/shop/order/COrderListCell.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The last child of that class, or null.
template <class T> T* findChild(e2d::Node* parent)
{
    // The loop does not stop at the first match, so with two windows of one class the later child
    // wins. Grandchildren are not searched, so the caller must pass the direct parent.
    T* found = nullptr;
    for (e2d::Node* child : parent->getChildren())
        if (auto* window = dynamic_cast<T*>(child))
            found = window;
    return found;
}

// Adds to the shop fixture the sprite frames and the helpers that the chef page's tests share.
class CChefSceneTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        // A fatal assertion in the base set-up returns from that function alone, so without this
        // check the work below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        // Frames are looked up by name, both by the tests and when sprites are compared, so the
        // atlases are registered before a page is made.
        e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("characterAtlas.plist");
        frames->addSpriteFramesWithFile("eventAtlas.plist");
        frames->addSpriteFramesWithFile("homeAtlas.plist");
    }

    // Makes a page, sets it up and brings it on stage, returning null if it could not be created.
    // A fatal assertion needs a function returning void, hence the plain expectation here and the
    // callers' own assertion on the result.
    CChefScene* enterChef(ShopCategory shop, CChefScene::Kind kind)
    {
        CChefScene* scene = CChefScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        scene->setup(shop, kind);
        // A second page replaces the first, as the arrows do.
        if (director_->getRunningScene() != nullptr)
            director_->replaceScene(scene);
        else
            runScene(scene);
        // The director swaps scenes while frames run, not inside the replacing call; until then
        // the running scene is still the old one.
        frames(2);
        return scene;
    }

    // Raises the friendship by the missing difference: from 1 to 4 adds 3. It cannot lower a
    // level, and the comparison also keeps the unsigned subtraction from wrapping when the level
    // is already higher.
    static void setFriendship(ShopCategory category, std::uint32_t level)
    {
        const std::uint32_t now = shop()->getFriendship(category);
        if (level > now)
            shop()->addFriendship(category, level - now);
    }

    // Taps the picture and notes after each tap which one is shown. The counter starts from zero
    // while the expected lists count from one, hence the added 1. The picture shown before the
    // first tap is not in the result.
    static std::vector<std::uint32_t> pictureCycle(CChefLayer* layer, int taps)
    {
        std::vector<std::uint32_t> shown;
        for (int i = 0; i < taps; ++i)
        {
            layer->pushPicture();
            shown.push_back(layer->getExpressionCounter() + 1);
        }
        return shown;
    }
};

TEST_F(CChefSceneTest, ThePageShowsTheChefTheHeartsAndTheOpenSlots)
{
    // Level 4 lights the hearts tagged 0 to 3 and leaves the rest hidden.
    setFriendship(1, 4);
    shop()->addCP(1, 120);
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    CChefLayer* layer = scene->getLayer();
    CChefWindow& panel = layer->getChefWindow();
    EXPECT_EQ(panel.getNameLabel()->getString(), "尤卡丽");
    EXPECT_EQ(panel.getPointLabel()->getString(), "120CP");
    for (int i = 0; i < CChefWindow::kHeartCount; ++i)
        EXPECT_EQ(panel.getHearts()->getChildByTag(i)->isVisible(), i < 4) << "heart " << i;
    EXPECT_TRUE(layer->getCharacterNode()->isVisible());
    EXPECT_TRUE(layer->getChefWindowNode()->isVisible());
    EXPECT_TRUE(layer->getCarButton()->isVisible());
    EXPECT_FALSE(layer->getChefButton()->isVisible());
    EXPECT_FALSE(layer->getCarNode()->isVisible());
    EXPECT_FALSE(layer->getDishNode()->isVisible());
    // Three slots of the fixture are open.
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    // The slot icons are filled in even though their node is still hidden in the chef view, so
    // they can be checked before the switch. Slots 0 to 2 are open, and from slot 3 on the closed
    // icon is expected.
    for (int i = 0; i < CChefLayer::kDishCount; ++i)
    {
        auto* icon = dynamic_cast<e2d::Sprite*>(layer->getDishNode()->getChildByTag(i));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isFrameDisplayed(frames->getSpriteFrameByName(i < 3 ? "icon_dish_1.png" : "icon_dish_2.png")))
            << "slot " << i;
    }

    // The handler does not need a sender. It must switch the layer's nodes and the scene's kind
    // together, because paging later reads the view from the page being left.
    layer->onCarButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(scene->getKind(), CChefScene::Kind::Car);
    EXPECT_TRUE(layer->getCarNode()->isVisible());
    EXPECT_TRUE(layer->getDishNode()->isVisible());
    EXPECT_TRUE(layer->getChefButton()->isVisible());
    EXPECT_FALSE(layer->getCarButton()->isVisible());
    EXPECT_FALSE(layer->getCharacterNode()->isVisible());
    EXPECT_FALSE(layer->getChefWindowNode()->isVisible());
    // Other kinds change nothing.
    layer->changeKind(2);
    EXPECT_TRUE(layer->getCarNode()->isVisible());
    // The way back must restore the kind as well as hide the car.
    layer->onChefButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(scene->getKind(), CChefScene::Kind::Chef);
    EXPECT_FALSE(layer->getCarNode()->isVisible());
}

TEST_F(CChefSceneTest, ThePictureCyclesTheExpressionsTheFriendshipAllows)
{
    struct Case
    {
        std::uint32_t friendship;
        std::vector<std::uint32_t> shown;
    };
    // At friendship 4 three pictures take turns: taps give 2, 3, then 1 again. At 5 there are six,
    // so the sixth tap returns to 1, and at 10 there are eight. The levels must rise from case to
    // case, since the helper cannot lower a friendship.
    const Case cases[] = {
        {4, {2, 3, 1, 2}},
        {5, {2, 3, 4, 5, 6, 1}},
        {10, {2, 3, 4, 5, 6, 7, 8, 1, 2}},
    };
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.friendship);
        setFriendship(1, c.friendship);
        // A fresh layer starts its counter at zero, so each expected list can begin with picture 2
        // whatever the previous case left behind.
        CChefLayer* layer = CChefLayer::createFromLyt("CChefLayer");
        ASSERT_NE(layer, nullptr);
        layer->setup(CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(1), 0);
        // The number of taps is the length of the expected list, so both vectors have the same
        // size and differ in content alone.
        EXPECT_EQ(pictureCycle(layer, static_cast<int>(c.shown.size())), c.shown);
        // Off the stage its arrows' actions would keep it.
        layer->cleanup();
    }
}

TEST_F(CChefSceneTest, TheThirdChefsEighthPictureStandsHigher)
{
    setFriendship(3, 10);
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    // Chef 1 is the control: the same taps must leave that picture at the usual height throughout.
    for (const ShopCategory category : {1u, 3u})
    {
        SCOPED_TRACE(category);
        setFriendship(category, 10);
        CChefLayer* layer = CChefLayer::createFromLyt("CChefLayer");
        ASSERT_NE(layer, nullptr);
        layer->setup(CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(category), 0);
        // With eight pictures, seven taps lead from counter 0 to 7 and the eighth wraps to 0. The
        // last step thus also checks that the raised anchor is put back.
        for (std::uint32_t counter = 1; counter <= 8; ++counter)
        {
            layer->pushPicture();
            // The counter is zero-based, so 7 means the eighth picture.
            const bool raised = category == 3 && layer->getExpressionCounter() == 7;
            EXPECT_EQ(layer->getCharacterImage()->getAnchorPoint(), e2d::Vec2(0.5f, raised ? 0.3f : 0.0f))
                << "counter " << layer->getExpressionCounter();
        }
        layer->cleanup();
    }
}

TEST_F(CChefSceneTest, PagingKeepsTheCarViewAndOneOpenShopHidesTheArrows)
{
    user()->setRank(1);
    CChefScene* alone = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->getLayer()->getRightNode()->isVisible());
    EXPECT_FALSE(alone->getLayer()->getLeftNode()->isVisible());

    // The rank goes up after the page was built, which gives the arrow handlers three shops to
    // move through: 1, 2 and 3.
    user()->setRank(3);
    // Leaving from the car view matters: the next page would start with the chef if the kind were
    // not handed on.
    alone->getLayer()->onCarButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    alone->onRightButtonPushed();
    frames(2);
    // Paging puts a new scene in place of the old one, so the running scene is fetched again after
    // each step instead of using the pointer to the page left behind.
    auto* next = dynamic_cast<CChefScene*>(director_->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getChef().shopCategory, 2u);
    EXPECT_EQ(next->getKind(), CChefScene::Kind::Car);
    EXPECT_TRUE(next->getLayer()->getCarNode()->isVisible());
    EXPECT_TRUE(next->getLayer()->getRightNode()->isVisible());
    next->onLeftButtonPushed();
    frames(2);
    next = dynamic_cast<CChefScene*>(director_->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getChef().shopCategory, 1u);
    // One step left of shop 1 must lead to 3, the highest shop open at rank 3.
    next->onLeftButtonPushed();
    frames(2);
    next = dynamic_cast<CChefScene*>(director_->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getChef().shopCategory, 3u) << "wrapping round to the last open shop";
}

TEST_F(CChefSceneTest, AReplayedTalkWritesNothing)
{
    // The talk is both enabled and already played, so the list offers it as a replay.
    CSavedataUtility::getSavedataTalk()->setEnabled(200, true);
    CSavedataUtility::getSavedataTalk()->setPlayed(200, true);
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    scene->onTalkButtonPushed();
    frames(10);
    CTalkListWindow* list = findChild<CTalkListWindow>(scene->getCockpit()->getWindowNode());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getLayer()->getTalks().size(), 1u);
    EXPECT_FALSE(list->getLayer()->getStatusLabel()->isVisible());
    // This is a copy, so changing its event number leaves the list's own record as it was.
    CTalkData talk = list->getLayer()->getTalks()[0];
    talk.eventNo = 99999;
    list->onTalkSelected(talk);
    ASSERT_TRUE(playPushedTalk(scene));
    // Zero points and level 1 are the values of a shop nothing has been added to, so either check
    // fails if the replay pays its reward again.
    EXPECT_EQ(shop()->getFriendshipPoint(1), 0u);
    EXPECT_EQ(shop()->getFriendship(1), 1u);
    EXPECT_TRUE(messages_.empty());
}

// Every order of the table is the bread shop's: its chef's page lists the completed one, any
// other chef's page none, with the line saying so.
TEST_F(CChefSceneTest, TheOrderListFollowsThePagesChef)
{
    // One page and the order IDs its list must hold, in that order.
    struct Case
    {
        ShopCategory shop;
        std::vector<std::uint32_t> orders;
    };
    const Case cases[] = {{1, {1}}, {2, {}}};
    CSavedataOrder* orders = CSavedataUtility::getSavedataOrder();
    // Order 1 is completed and order 2 merely opened, so chef 1's expected list {1} also proves
    // that an opened order stays out.
    orders->setState(1, CSavedataOrder::Unit::kStateCompleted);
    orders->setState(2, CSavedataOrder::Unit::kStateOpened);
    orders->setWaitTime(2, 0);
    user()->setRank(3);
    // The second round's page replaces the first one, and its window is looked up under the new
    // scene's own cockpit, so the earlier list cannot be found by mistake.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shop);
        CChefScene* scene = enterChef(c.shop, CChefScene::Kind::Chef);
        ASSERT_NE(scene, nullptr);
        scene->onOrderButtonPushed();
        frames(10);
        // Above the cockpit, whose status bar would cover the list's title and close button.
        COrderListWindow* list = findChild<COrderListWindow>(scene->getCockpit()->getWindowNode());
        ASSERT_NE(list, nullptr);
        std::vector<std::uint32_t> listed;
        for (const COrderData& order : list->getLayer()->getOrders())
            listed.push_back(order.id);
        EXPECT_EQ(listed, c.orders);
        e2d::Label* status = list->getLayer()->getStatusLabel();
        ASSERT_NE(status, nullptr);
        // The line must show exactly when the list is empty, so it is checked in both cases. An
        // empty list has no row, hence the early end of that round.
        EXPECT_EQ(status->isVisible(), c.orders.empty());
        if (c.orders.empty())
        {
            EXPECT_EQ(status->getString(), "还没有完成的订单。");
            continue;
        }
        // A table view hands out a cell only while that row is in use, and null otherwise.
        auto* row = dynamic_cast<COrderListCell*>(list->getLayer()->getTableView()->cellAtIndex(0));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->getNode()->getDone()->isVisible()) << "a completed order carries its mark";
    }
}

TEST_F(CChefSceneTest, AChosenCompletedOrderOpensForReviewAndWritesNothing)
{
    CSavedataOrder* orders = CSavedataUtility::getSavedataOrder();
    orders->setState(1, CSavedataOrder::Unit::kStateCompleted);
    orders->setState(2, CSavedataOrder::Unit::kStateOpened);
    orders->setWaitTime(2, 0);
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    scene->onOrderButtonPushed();
    frames(10);
    e2d::Node* windows = scene->getCockpit()->getWindowNode();
    COrderListWindow* list = findChild<COrderListWindow>(windows);
    ASSERT_NE(list, nullptr);
    // Asserted as fatal, because the next step indexes the first order.
    ASSERT_EQ(list->getLayer()->getOrders().size(), 1u);
    list->onOrderSelected(list->getLayer()->getOrders()[0]);
    // No frames run in between: choosing an order must add the review window at once.
    COrderWindow* review = findChild<COrderWindow>(windows);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getLayer()->getKind(), 3u);
    EXPECT_EQ(orders->getState(2), CSavedataOrder::Unit::kStateOpened) << "the review writes nothing";
}

// The car view's slots show the dishes on that chef's own plates: the cake shop's cake, never the
// bread shop's bread.
TEST_F(CChefSceneTest, TheCarViewShowsThePagesChefsOwnDishes)
{
    user()->setRank(3);
    // The food set is read as a copy, so a change takes effect only when it is written back.
    CSavedataShop::Unit::FoodSet bread = shop()->getFoodSet(1, 0);
    bread.foodId = 101;
    shop()->setFoodSet(1, 0, bread);
    // Shop 2 gets a cake in slot 0 and an open but empty slot 1. That makes two open slots,
    // against three in shop 1.
    for (std::size_t slot = 0; slot < 2; ++slot)
    {
        CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(2, slot);
        set.opened = true;
        set.foodId = slot == 0 ? 201 : 0;
        shop()->setFoodSet(2, slot, set);
    }
    e2d::TextureCache* textures = director_->getTextureCache();
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    struct Case
    {
        ShopCategory shop;
        std::uint32_t dish;
        int openSlots;
    };
    for (const Case& c : {Case{1, 101, 3}, Case{2, 201, 2}})
    {
        SCOPED_TRACE(c.shop);
        CChefScene* scene = enterChef(c.shop, CChefScene::Kind::Car);
        ASSERT_NE(scene, nullptr);
        e2d::Node* dishes = scene->getLayer()->getDishNode();
        auto* first = dynamic_cast<e2d::Sprite*>(dishes->getChildByTag(0));
        ASSERT_NE(first, nullptr);
        const std::string picture = CDatabase::getFoodDatabase()->getDataWithID(c.dish).getSmallImageFileName();
        // The texture cache returns the same texture for the same file name, so equal pointers
        // mean that the sprite shows this dish's picture.
        EXPECT_EQ(first->getTexture(), textures->addImage(picture));
        // The bounding box includes the sprite's scale, so this measures the size as drawn. The
        // longer side decides, which lets pictures of other proportions fit too.
        const e2d::Size drawn = first->getBoundingBox().size;
        EXPECT_NEAR(std::max(drawn.width, drawn.height), 56.0f, 1.0f) << "drawn at the slot's size";
        // Slot 0 shows the dish itself, so the open and closed icons are compared from slot 1 on.
        for (int i = 1; i < CChefLayer::kDishCount; ++i)
        {
            auto* icon = dynamic_cast<e2d::Sprite*>(dishes->getChildByTag(i));
            ASSERT_NE(icon, nullptr);
            EXPECT_TRUE(icon->isFrameDisplayed(
                frames->getSpriteFrameByName(i < c.openSlots ? "icon_dish_1.png" : "icon_dish_2.png")))
                << "slot " << i;
        }
    }
}

TEST_F(CChefSceneTest, TwoQuickTapsOnTheTalkButtonOverTheOrderListOpenTheTalks)
{
    CSavedataUtility::getSavedataOrder()->setState(1, CSavedataOrder::Unit::kStateCompleted);
    CSavedataUtility::getSavedataTalk()->setEnabled(200, true);
    CSavedataUtility::getSavedataTalk()->setPlayed(200, true);
    CChefScene* scene = enterChef(1, CChefScene::Kind::Chef);
    ASSERT_NE(scene, nullptr);
    scene->onOrderButtonPushed();
    frames(10);
    // The button is recognised by its title among the layer's direct children.
    e2d::Node* talkButton = nullptr;
    for (e2d::Node* child : scene->getLayer()->getChildren())
    {
        auto* button = dynamic_cast<e2d::extension::ControlButton*>(child);
        if (button != nullptr && button->getTitleForState(e2d::extension::Control::State::NORMAL) == "对话")
            talkButton = button;
    }
    ASSERT_NE(talkButton, nullptr);
    // A node's position is given in its parent's space while touches are given in world space, so
    // the parent does the conversion.
    const e2d::Vec2 at = talkButton->getParent()->convertToWorldSpace(talkButton->getPosition());
    // The first tap closes the list; the second, while it still shrinks, reaches the button.
    for (int tap = 0; tap < 2; ++tap)
    {
        touchAt(Touch::Begin, at);
        touchAt(Touch::End, at);
        frames(3);
    }
    // Half a second lets the closing list finish and leave its parent, so that the lookup below
    // finds no order list.
    frames(30);
    CTalkListWindow* talks = findChild<CTalkListWindow>(scene->getCockpit()->getWindowNode());
    EXPECT_EQ(findChild<COrderListWindow>(scene->getCockpit()->getWindowNode()), nullptr);
    ASSERT_NE(talks, nullptr);
    EXPECT_TRUE(talks->getLayer()->isInputEnabled()) << "open, not closed again";
}

} // namespace
