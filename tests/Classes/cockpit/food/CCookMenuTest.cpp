#include "cockpit/food/CCookMenu.h"

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "Playing.h"
#include "cockpit/food/CFoodDetailWindow.h"
#include "cockpit/food/CHintOpenWindow.h"
#include "cockpit/food/CShopSelectWindow.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"
#include "scene/WorldBox.h"
#include "scenes/develop/CDevelopmentScene.h"
#include "scenes/event/CEventScreen.h"
#include "text/Label.h"

#include <gtest/gtest.h>

namespace {

using Kind = CCookMenu::Kind;
using Sort = CCookMenuLayer::Sort;

class CCookMenuTest : public CookMenuTest
{
protected:
    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        CookMenuTest::TearDown();
    }

    // Bread in every book state: 102 and 103 obtained, 104 with its hint open, 101 developable
    // (its ingredient found) and 105 locked (its ingredient never found); the rainbow bread 1 is
    // developable by the save's own rule but never developed like the others.
    static void breadInEveryState()
    {
        obtain(102);
        obtain(103);
        foods()->setHintOpened(104, true);
        user()->setRank(1);
        shop()->addFriendship(1, 1);
        stuffs()->addObtainedTotal(1, 1);
    }

    static std::string toast()
    {
        e2d::Label* label = CInstantMessageWindow::getInstance()->getLabel();
        return label != nullptr ? label->getString() : std::string();
    }
};

TEST_F(CCookMenuTest, EachKindListsTheDishesOfItsStatesObtainedFirst)
{
    breadInEveryState();
    ASSERT_EQ(state(102), CSavedataFood::Unit::kBookStateObtained);
    ASSERT_EQ(state(104), CSavedataFood::Unit::kBookStateHintOpened);
    ASSERT_EQ(state(101), CSavedataFood::Unit::kBookStateDevelopable);
    ASSERT_EQ(state(105), CSavedataFood::Unit::kBookStateLocked);
    // A rainbow dish unlocks above the rank cap: the book never offers it for development.
    ASSERT_EQ(state(1), CSavedataFood::Unit::kBookStateLocked);

    struct Case
    {
        const char* name;
        Kind kind;
        std::uint32_t rainbowStock;
        std::vector<std::uint32_t> listed;
        std::vector<std::uint32_t> absent;
    };
    const Case cases[] = {
        {"cook", Kind::Cook, 0, {102, 103, 104, 101}, {105, 1}},
        {"sell", Kind::Sell, 0, {102, 103}, {104, 101, 105, 1}},
        {"develop", Kind::Develop, 0, {104, 101}, {102, 105, 1}},
        {"eat without a rainbow dish in stock", Kind::Eat, 0, {102, 103}, {104, 101, 1}},
        {"take", Kind::Take, 0, {102, 103}, {104, 101, 1}},
        {"give", Kind::Give, 0, {102, 103}, {104, 101, 1}},
        {"book", Kind::Book, 0, {101, 102, 103, 104, 105}, {1}},
        {"unknown kind", static_cast<Kind>(9), 0, {}, {102, 101}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint32_t> ids =
            idsOf(CCookMenuLayer::getFoodData(c.kind, 1, CFoodData::kTasteNone, Sort::Number));
        for (std::uint32_t id : c.absent)
            EXPECT_FALSE(has(ids, id)) << id;
        // The listed ones come in this order (the groups, then the sort), others may lie between.
        std::size_t at = 0;
        for (std::uint32_t id : c.listed)
        {
            const auto found = std::find(ids.begin() + static_cast<std::ptrdiff_t>(at), ids.end(), id);
            ASSERT_NE(found, ids.end()) << id;
            at = static_cast<std::size_t>(found - ids.begin());
        }
        if (static_cast<unsigned>(c.kind) == 9)
        {
            EXPECT_TRUE(ids.empty());
        }
    }
    // Every ordinary bread in the book, in number order, rainbow bread none.
    EXPECT_EQ(CCookMenuLayer::getFoodData(Kind::Book, 1, CFoodData::kTasteNone, Sort::Number).size(), 30u);

    // A rainbow dish: listed to cook once cooked, eaten only while in stock, never developed.
    EXPECT_FALSE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Cook, 1, CFoodData::kTasteNone, Sort::Sales)), 1));
    obtain(1);
    EXPECT_TRUE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Cook, 1, CFoodData::kTasteNone, Sort::Sales)), 1));
    EXPECT_FALSE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Eat, 1, CFoodData::kTasteNone, Sort::Bonus)), 1));
    foods()->addStock(1, 2);
    EXPECT_TRUE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Eat, 1, CFoodData::kTasteNone, Sort::Bonus)), 1));
    EXPECT_FALSE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Sell, 1, CFoodData::kTasteNone, Sort::Sales)), 1));
    foods()->findUnit(1)->cookCount = 0;
    EXPECT_FALSE(has(idsOf(CCookMenuLayer::getFoodData(Kind::Develop, 1, CFoodData::kTasteNone, Sort::Number)), 1));
}

TEST_F(CCookMenuTest, SalesPutsNewThenRevivedFirstAndTheRestByNumber)
{
    // States 0 and 2 mixed: the rest keeps number order, so the order is total.
    const std::pair<std::uint32_t, std::uint32_t> states[] = {{101, 2}, {102, 0}, {103, 3}, {104, 2},
                                                              {105, 1}, {106, 0}, {107, 3}, {108, 1}};
    for (const auto& [id, saleState] : states)
    {
        obtain(id);
        foods()->findUnit(id)->saleState = saleState;
    }
    std::vector<std::uint32_t> ids =
        idsOf(CCookMenuLayer::getFoodData(Kind::Sell, 1, CFoodData::kTasteNone, Sort::Sales));
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{105, 108, 103, 107, 101, 102, 104, 106}));
}

TEST_F(CCookMenuTest, TakeByRankPutsWhatCannotBeServedLast)
{
    // 201 is rarity 1 with ingredients; 233 of a higher rarity has neither stock nor ingredients.
    obtain(201);
    stockIngredients(dish(201), 3);
    obtain(230);
    ASSERT_GT(dish(230).rarity, dish(201).rarity);
    ASSERT_EQ(CSavedataUtility::getCookableCount(230), 0u);
    const std::vector<std::uint32_t> ids =
        idsOf(CCookMenuLayer::getFoodData(Kind::Take, 2, CFoodData::kTasteNone, Sort::Rank));
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{201, 230}));
    // Elsewhere rank alone decides.
    EXPECT_EQ(idsOf(CCookMenuLayer::getFoodData(Kind::Eat, 2, CFoodData::kTasteNone, Sort::Rank)),
              (std::vector<std::uint32_t>{230, 201}));
}

// The sell and give menus showed an empty strip where the category row goes, the give and book
// menus an empty band where the sort row goes: a kind without the row shows neither.
TEST_F(CCookMenuTest, AKindWithoutARowShowsNoEmptyStripOrBandForIt)
{
    struct Case
    {
        CCookMenu::Kind kind;
        bool topRow; // the category row or the chef-point panel
        bool sortRow;
    };
    using K = CCookMenu::Kind;
    const Case cases[] = {{K::Cook, true, true},  {K::Sell, false, true},  {K::Develop, true, false},
                          {K::Eat, true, true},   {K::Take, true, true},   {K::Give, false, false},
                          {K::Book, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<unsigned>(c.kind));
        CCookMenu* menu = openMenu(c.kind, 4);
        ASSERT_NE(menu, nullptr);
        CCookMenuLayer* layer = menu->getLayer();
        EXPECT_EQ(layer->getCategoryNode()->isVisible() || layer->getCpNode()->isVisible(), c.topRow);
        // The panel's top edge: the strip above the list's frame only with a row in it.
        const e2d::Rect panel = layer->getWindowSprite()->getBoundingBox();
        EXPECT_FLOAT_EQ(panel.getMinY(), 0.0f);
        EXPECT_FLOAT_EQ(panel.getMaxY(), c.topRow ? 762.0f : 700.0f);
        // The sort row brings its band; without it the list reaches down to the frame's border.
        EXPECT_EQ(layer->getSortNode()->isVisible(), c.sortRow);
        auto* band = dynamic_cast<e2d::Sprite*>(layer->getSortNode()->getChildByTag(0));
        ASSERT_NE(band, nullptr);
        const e2d::Rect bandBox = band->getBoundingBox();
        const float bandTop = layer->getSortNode()->getPositionY() + bandBox.getMaxY();
        const e2d::extension::ScrollView* list = layer->getScrollView();
        EXPECT_FLOAT_EQ(list->getPositionY(), c.sortRow ? 180.0f : 110.0f);
        EXPECT_FLOAT_EQ(list->getPositionY() + list->getViewSize().height, 688.0f) << "the top stays";
        EXPECT_LE(bandTop, 180.0f) << "the band lies under the list";
        EXPECT_GE(bandTop, 175.0f);
        menu->removeFromParent();
    }
}

TEST_F(CCookMenuTest, SetupWithNoCategoryShowsBread)
{
    obtain(102);
    CCookMenu* menu = openMenu(Kind::Cook, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getCategory(), 1u);
    for (CFoodButton* button : menu->getLayer()->getFoodButtons())
        EXPECT_EQ(button->getFoodData().shopCategory, 1u);
    EXPECT_TRUE(menu->isShown());
}

TEST_F(CCookMenuTest, FourDishesMakeTwoRowsAndTheFourthStartsTheSecond)
{
    for (std::uint32_t id : {201, 202, 203, 204})
        obtain(id);
    CCookMenu* menu = openMenu(Kind::Sell, 2);
    ASSERT_NE(menu, nullptr);
    const std::vector<CFoodButton*> buttons = menu->getLayer()->getFoodButtons();
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_FLOAT_EQ(menu->getLayer()->getScrollView()->getContainer()->getContentSize().height, 620.0f);
    const float width = menu->getLayer()->getScrollView()->getViewSize().width;
    EXPECT_FLOAT_EQ(buttons[3]->getPositionX(), (width - 360.0f) * 0.5f);
    EXPECT_FLOAT_EQ(buttons[3]->getPositionY(), 620.0f - 120.0f - 280.0f);
    EXPECT_FLOAT_EQ(buttons[1]->getPositionX(), (width - 360.0f) * 0.5f + 180.0f);
    EXPECT_FALSE(menu->getLayer()->getNoFoodLabel()->isVisible());

    // Nothing to sell in a shop with no dishes obtained: the kind's text.
    menu->getLayer()->updateContent(3, false);
    EXPECT_TRUE(menu->getLayer()->getFoodButtons().empty());
    EXPECT_TRUE(menu->getLayer()->getNoFoodLabel()->isVisible());
    EXPECT_EQ(menu->getLayer()->getNoFoodLabel()->getString(), "没有可选的料理。\n来【开发】新的料理吧！");
    // A shop that does not exist: logged, an empty list.
    menu->getLayer()->updateContent(9, false);
    EXPECT_TRUE(menu->getLayer()->getFoodButtons().empty());
}

TEST_F(CCookMenuTest, ADragSelectsNothingATapOpensTheDetail)
{
    obtain(102);
    stockIngredients(dish(102), 1);
    CCookMenu* menu = openMenu(Kind::Cook, 1);
    ASSERT_NE(menu, nullptr);
    CFoodButton* button = menu->getLayer()->getFoodButtons().at(0);
    const e2d::Vec2 at = centreOf(button->getNode()->getBackground());

    drag(at, at + e2d::Vec2(0.0f, 10.0f));
    settle();
    EXPECT_EQ(childOf<CFoodDetailWindow>(menu), nullptr) << "a drag of 10 points scrolls";

    drag(at, at + e2d::Vec2(0.0f, 9.0f));
    settle();
    CFoodDetailWindow* detail = childOf<CFoodDetailWindow>(menu);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getFoodData().id, 102u);
    EXPECT_EQ(detail->getLayer()->getShownPage(), CFoodDetailWindowLayer::Page::Recipe);
    // One close button at a time: the detail's stands where the menu's does.
    EXPECT_FALSE(menu->getLayer()->getCloseButton()->isVisible());
    detail->removeFromParent();
    settle();
    EXPECT_TRUE(menu->getLayer()->getCloseButton()->isVisible());
}

// Each card is a control named after its place in the list, its action a child named after it:
// a tap at the centre of the node of that name does what a tap on the card always did.
TEST_F(CCookMenuTest, ACardAndItsActionAreFoundByNameAndTappedThere)
{
    obtain(102);
    obtain(103);
    stockIngredients(dish(102), 2);
    stockIngredients(dish(103), 2);
    struct Case
    {
        const char* name;
        Kind kind;
        const char* node;
        std::size_t place; // of the card in the list
        bool opensDetail;
        bool selects;
    };
    const Case cases[] = {
        {"the second card opens its detail", Kind::Cook, "dish1", 1, true, false},
        {"the first card's action sells it", Kind::Sell, "dish0-action", 0, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCookMenu* menu = openMenu(c.kind, 1);
        ASSERT_NE(menu, nullptr);
        std::vector<std::uint32_t> selected;
        menu->setSelectCallback([&selected](const CFoodData& food) { selected.push_back(food.id); });
        e2d::Node* found = nullptr;
        menu->enumerateChildren(std::string("//") + c.node, [&found](e2d::Node* node) {
            found = node;
            return true;
        });
        ASSERT_NE(found, nullptr);
        ASSERT_NE(dynamic_cast<e2d::extension::Control*>(found), nullptr);
        const std::vector<CFoodButton*> cards = menu->getLayer()->getFoodButtons();
        ASSERT_LT(c.place, cards.size());
        const e2d::Rect box = tapTarget(found);
        tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        CFoodDetailWindow* detail = childOf<CFoodDetailWindow>(menu);
        EXPECT_EQ(detail != nullptr, c.opensDetail);
        if (detail != nullptr)
        {
            EXPECT_EQ(detail->getFoodData().id, cards[c.place]->getFoodData().id);
        }
        EXPECT_EQ(selected, c.selects ? std::vector<std::uint32_t>{cards[c.place]->getFoodData().id}
                                      : std::vector<std::uint32_t>{});
        settle();
        if (CCookMenu* open = childOf<CCookMenu>(scene_))
            open->removeFromParent();
        settle();
    }
}

// A card does not keep the touch to itself: a drag begun on it scrolls the list, and selects
// nothing; a card scrolled out of the list's window takes no tap there.
TEST_F(CCookMenuTest, ADragBegunOnACardScrollsTheList)
{
    user()->setRank(1);
    obtain(101);
    CCookMenu* menu = openMenu(Kind::Book, 1);
    ASSERT_NE(menu, nullptr);
    e2d::Node* grid = menu->getLayer()->getScrollView()->getContainer();
    const std::vector<CFoodButton*> cards = menu->getLayer()->getFoodButtons();
    ASSERT_GE(cards.size(), 12u);
    ASSERT_TRUE(cards[0]->isSelectable());
    const e2d::Rect first = e2d::worldBox(cards[0]);
    const float top = grid->getPositionY();
    // The first step past 10 points only anchors the drag (far enough past them on the small
    // surface the tests draw, where a point is a quarter pixel); the last, at the same point,
    // leaves no speed to glide on.
    const e2d::Vec2 from(first.origin.x + first.size.width / 2, first.origin.y + first.size.height / 2);
    touchAt(Touch::Begin, from);
    for (float up : {60.0f, 260.0f, 260.0f})
        touchAt(Touch::Move, from + e2d::Vec2(0.0f, up));
    touchAt(Touch::End, from + e2d::Vec2(0.0f, 260.0f));
    settle();
    EXPECT_NEAR(grid->getPositionY(), top + 200.0f, 4.0f);
    EXPECT_EQ(childOf<CFoodDetailWindow>(menu), nullptr);
    // The first card now reaches above the list's window: a tap on it there reaches no card.
    const e2d::Rect card = e2d::worldBox(cards[0]);
    const float above = menu->getLayer()->getScrollView()->getViewRectInWorld().getMaxY() + 5.0f;
    ASSERT_LT(above, card.getMaxY());
    const float middle = card.origin.x + card.size.width / 2;
    tap(middle, above);
    settle();
    EXPECT_EQ(childOf<CFoodDetailWindow>(menu), nullptr);
    EXPECT_EQ(menu->getCategory(), 1u);
    // Below the edge the same card opens its detail.
    tap(middle, above - 10.0f);
    settle();
    EXPECT_NE(childOf<CFoodDetailWindow>(menu), nullptr);
}

TEST_F(CCookMenuTest, TasteFiltersInTakeAndASecondTapClears)
{
    for (std::uint32_t id : {101, 102, 104, 105})
    {
        obtain(id);
        stockIngredients(dish(id), 1);
    }
    CCookMenu* menu = openMenu(Kind::Take, 1);
    ASSERT_NE(menu, nullptr);
    CCookMenuLayer* layer = menu->getLayer();
    auto* spicy = dynamic_cast<e2d::extension::ControlButton*>(layer->getSortNode()->getChildByTag(2));
    ASSERT_NE(spicy, nullptr);
    // The titles are the taste names, the button of taste 6 included.
    EXPECT_EQ(spicy->getTitleForState(e2d::extension::Control::State::NORMAL), "辣");
    auto* fruity = dynamic_cast<e2d::extension::ControlButton*>(layer->getSortNode()->getChildByTag(6));
    ASSERT_NE(fruity, nullptr);
    EXPECT_EQ(fruity->getTitleForState(e2d::extension::Control::State::NORMAL), "果味");
    const std::size_t all = layer->getFoodButtons().size();
    ASSERT_EQ(all, 4u);

    auto* rich = dynamic_cast<e2d::extension::ControlButton*>(layer->getSortNode()->getChildByTag(3));
    layer->onSortButtonPushed(rich, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(layer->getTaste(), CFoodData::kTasteRich);
    ASSERT_EQ(layer->getFoodButtons().size(), 1u);
    EXPECT_EQ(layer->getFoodButtons()[0]->getFoodData().id, 104u);
    EXPECT_TRUE(rich->isEnabled()) << "filters stay enabled";

    layer->onSortButtonPushed(spicy, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(layer->getTaste(), CFoodData::kTasteSpicy);
    EXPECT_TRUE(layer->getFoodButtons().empty());
    layer->onSortButtonPushed(spicy, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(layer->getTaste(), CFoodData::kTasteNone);
    EXPECT_EQ(layer->getFoodButtons().size(), all);
}

TEST_F(CCookMenuTest, ShopsNotOpenYetAreHidden)
{
    user()->setRank(2);
    ASSERT_EQ(rules()->getOpenShopCount(), 2u);
    CCookMenu* menu = openMenu(Kind::Cook, 2);
    ASSERT_NE(menu, nullptr);
    e2d::Node* row = menu->getLayer()->getCategoryNode();
    for (int tag = 1; tag <= 6; ++tag)
    {
        SCOPED_TRACE(tag);
        auto* button = dynamic_cast<e2d::extension::ControlButton*>(row->getChildByTag(tag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), tag <= 2);
        if (tag <= 2)
        {
            EXPECT_EQ(button->isEnabled(), tag != 2) << "the shown shop's button is disabled";
        }
    }
    EXPECT_EQ(row->getChildByTag(0)->getPosition(), row->getChildByTag(2)->getPosition()) << "the marker";

    // The development button's shop choice hides them too.
    menu->onDevelopmentButtonPushed();
    CShopSelectWindow* select = childOf<CShopSelectWindow>(menu);
    ASSERT_NE(select, nullptr);
    e2d::Node* shops = select->getLayer()->getButtonNode();
    for (int tag = 1; tag <= 6; ++tag)
        EXPECT_EQ(shops->getChildByTag(tag)->isVisible(), tag <= 2) << tag;
    // The two shown stand side by side in the middle of the panel, not in the grid's first slots.
    const float middle = select->getLayer()->getWindowLayer()->getContentSize().width * 0.5f;
    const e2d::Vec2 bread = shops->getChildByTag(1)->getPosition();
    const e2d::Vec2 cake = shops->getChildByTag(2)->getPosition();
    EXPECT_FLOAT_EQ(bread.y, cake.y);
    EXPECT_FLOAT_EQ((bread.x + cake.x) * 0.5f, middle);
    EXPECT_LT(bread.x, cake.x);
}

TEST_F(CCookMenuTest, EatingAtFullIsRefusedOtherwiseTheToastSaysHowFull)
{
    obtain(102);
    stockIngredients(dish(102), 5);
    CCookMenu* menu = openMenu(Kind::Eat, 1);
    ASSERT_NE(menu, nullptr);

    user()->setManpuku(12);
    menu->eatFood(dish(102));
    EXPECT_EQ(toast(), "肚子吃撑了！");
    EXPECT_EQ(foods()->getEatCount(102), 0u);

    user()->setManpuku(0);
    menu->eatFood(dish(102));
    EXPECT_EQ(toast(), "耐力回复速度UP！");
    EXPECT_EQ(foods()->getEatCount(102), 1u);
    EXPECT_EQ(CSavedataUtility::getCookableCount(102), 4u);
    user()->setManpuku(3);
    std::vector<CMessageWindow*> messages;
    CMessageWindow::setShowObserver([&messages](CMessageWindow* window) { messages.push_back(window); });
    checks_.clear();
    menu->eatFood(dish(102));
    EXPECT_EQ(toast(), "回复速度UP时间 延长！");
    // The second meal reaches the target of 2: the bonus.
    ASSERT_TRUE(foods()->isBonusObtained(102));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->getTitle(), "获得奖励");
    EXPECT_EQ(messages[0]->getPages().at(0),
              "获得『" + dish(102).name + "』的满腹奖励！\n耐力最大值 +" + std::to_string(dish(102).bonusValue) + "！");
    EXPECT_TRUE(has(checks_, 10));
    // The grid was rebuilt with the new counts.
    EXPECT_EQ(menu->getLayer()->getFoodButtons().at(0)->getNode()->getPriceLabel()->getString(), "奖励已GET");
}

TEST_F(CCookMenuTest, EatingKeepsTheOrderOnScreenUntilTheListIsSortedOrOpenedAgain)
{
    obtain(102);
    obtain(103);
    stockIngredients(dish(102), 5);
    stockIngredients(dish(103), 5);
    const auto order = [](CCookMenu* menu) {
        std::vector<std::uint32_t> ids;
        for (CFoodButton* button : menu->getLayer()->getFoodButtons())
            ids.push_back(button->getFoodData().id);
        return ids;
    };
    const std::vector<std::uint32_t> byNumber{102, 103};
    const std::vector<std::uint32_t> bonusTakenLast{103, 102};
    CCookMenu* menu = openMenu(Kind::Eat, 1);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getLayer()->getSort(), Sort::Bonus);
    ASSERT_EQ(order(menu), byNumber);

    // Two meals take 102's bonus, which sorts it after 103; the second card is still 103.
    user()->setManpuku(0);
    menu->eatFood(dish(102));
    menu->eatFood(dish(102));
    ASSERT_TRUE(foods()->isBonusObtained(102));
    EXPECT_EQ(order(menu), byNumber);
    EXPECT_EQ(menu->getLayer()->getFoodButtons().at(0)->getNode()->getPriceLabel()->getString(), "奖励已GET");
    menu->eatFood(dish(103));
    EXPECT_EQ(order(menu), byNumber);

    // A sort or a shop chosen sorts again, and so does the list opened again.
    menu->getLayer()->updateContent(1, false);
    EXPECT_EQ(order(menu), bonusTakenLast);
    CCookMenu* reopened = openMenu(Kind::Eat, 1);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(order(reopened), bonusTakenLast);
}

TEST_F(CCookMenuTest, GivingServesOneByTheLabelAndByTheDetail)
{
    obtain(102);
    stockIngredients(dish(102), 3);
    obtain(1);
    foods()->addStock(1, 2);
    struct Case
    {
        const char* name;
        std::uint32_t id;
        bool byDetail;
        std::uint32_t ingredientsLeft;
        std::uint32_t stockLeft;
    };
    const Case cases[] = {
        {"label", 102, false, 2, 2},
        {"detail", 102, true, 1, 2},
        {"rainbow by detail", 1, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> given;
        CCookMenu* menu = openMenu(Kind::Give, 1);
        ASSERT_NE(menu, nullptr);
        menu->setSelectCallback([&given](const CFoodData& food) { given.push_back(food.id); });
        if (c.byDetail)
        {
            menu->onAllOpenFoodSelected(dish(c.id));
            CFoodDetailWindow* detail = childOf<CFoodDetailWindow>(menu);
            ASSERT_NE(detail, nullptr);
            settle();
            EXPECT_EQ(detail->getLayer()->getShownPage(), CFoodDetailWindowLayer::Page::Text);
            detail->getLayer()->onActionButton1Pushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        }
        else
        {
            menu->onFoodActionSelected(dish(c.id));
        }
        EXPECT_EQ(given, std::vector<std::uint32_t>{c.id});
        EXPECT_EQ(CSavedataUtility::getCookableCount(102), c.ingredientsLeft);
        EXPECT_EQ(foods()->getStock(1), c.stockLeft);
        settle();
        EXPECT_EQ(childOf<CCookMenu>(scene_), nullptr) << "the menu closed";
    }
    // Nothing at hand: nothing is given, nothing goes out.
    CCookMenu* menu = openMenu(Kind::Give, 1);
    ASSERT_NE(menu, nullptr);
    std::vector<std::uint32_t> given;
    menu->setSelectCallback([&given](const CFoodData& food) { given.push_back(food.id); });
    foods()->subStock(1, 1);
    menu->giveFood(dish(1), 1);
    EXPECT_TRUE(given.empty());
    EXPECT_TRUE(menu->isShown());
}

TEST_F(CCookMenuTest, SellingReturnsTheDishClosesAndRunsTheCloseCallbackOnce)
{
    obtain(102);
    stockIngredients(dish(102), 1);
    CCookMenu* menu = openMenu(Kind::Sell, 1);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> calls;
    menu->setSelectCallback([&calls](const CFoodData& food) { calls.push_back("select " + std::to_string(food.id)); });
    menu->setCloseCallback([&calls] { calls.push_back("close"); });
    CFoodButton* button = menu->getLayer()->getFoodButtons().at(0);
    tap(centreOf(button->getNode()->getActionCover()).x, centreOf(button->getNode()->getActionCover()).y);
    EXPECT_EQ(calls, std::vector<std::string>{"select 102"});
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"select 102", "close"}));
    EXPECT_EQ(childOf<CCookMenu>(scene_), nullptr);
}

// The back key may close the menu while its tutorial's event plays: once the event ends, the
// closed menu points at nothing (it was once touched after it was freed).
TEST_F(CCookMenuTest, AMenuClosedWhileItsTutorialPlaysTakesNoHint)
{
    breadInEveryState();
    user()->setTutorialShown(3, false);
    CCookMenu* menu = openMenu(Kind::Develop, 1);
    ASSERT_NE(menu, nullptr);
    CEventScreen* event = childOf<CEventScreen>(scene_);
    ASSERT_NE(event, nullptr);
    menu->getLayer()->dismiss(false);
    ASSERT_EQ(childOf<CCookMenu>(scene_), nullptr);
    event->finish();
    for (int frame = 0; frame < 600 && childOf<CEventScreen>(scene_) != nullptr; ++frame)
        this->frame();
    ASSERT_EQ(childOf<CEventScreen>(scene_), nullptr);
    const CTutorialArrow* arrow = scene_->getTutorialArrow();
    EXPECT_TRUE(arrow == nullptr || !arrow->isVisible());
}

TEST_F(CCookMenuTest, ADevelopableDishOpensItsHintThenDevelopment)
{
    user()->setRank(1);
    shop()->addFriendship(1, 1);
    stuffs()->addObtainedTotal(1, 1);
    ASSERT_EQ(state(101), CSavedataFood::Unit::kBookStateDevelopable);
    shop()->addCP(1, dish(101).unlockCost + 5);
    CCookMenu* menu = openMenu(Kind::Cook, 1);
    ASSERT_NE(menu, nullptr);
    menu->onFoodSelected(dish(101));
    CHintOpenWindow* hint = childOf<CHintOpenWindow>(menu);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(foods()->isNew(101));
    settle();
    // One close button at a time: the hint's stands where the menu's does.
    EXPECT_FALSE(menu->getLayer()->getCloseButton()->isVisible());
    hint->getLayer()->onOpenButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(shop()->getCP(1), 5u);
    EXPECT_EQ(state(101), CSavedataFood::Unit::kBookStateHintOpened);
    EXPECT_TRUE(menu->needsRefresh());
    frames(30);
    auto* development = dynamic_cast<CDevelopmentScene*>(director_->getRunningScene());
    ASSERT_NE(development, nullptr);
    EXPECT_EQ(development->getFoodData().id, 101u);
    EXPECT_EQ(development->getChef().getShopCategory(), 1u);
    // Back to the menu's scene, so the scene below is cleaned up with the Director (its dish
    // buttons' animations would keep it alive through the action manager).
    director_->popScene();
    frames(2);
}

} // namespace
