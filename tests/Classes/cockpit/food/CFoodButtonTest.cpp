/*
 * Checks what a single food card shows and how it answers touches, for the kinds of menu it can
 * stand in. Each test first puts the save into a state through the fixture's helpers (dishes
 * obtained, ingredients, rank, tutorial flags), then sets up a card, since its texts are read from
 * that state. Most cards are put straight into the scene; the tests that depend on the book's
 * order or on its covers open a whole menu instead. Labels, covers and hit areas are then read
 * from the card's node.
 */
#include "cockpit/food/CFoodButton.h"

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "ScreenCheck.h"
#include "core/Director.h"
#include "core/Touch.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Kind = CCookMenu::Kind;

class CFoodButtonTest : public CookMenuTest
{
protected:
    // Sets up a card at place 0 and adds it to the scene, which then owns it. A function that
    // returns a value cannot use ASSERT_NE, so a failed create() is reported here and comes back
    // as null; callers that go on to use the card heavily assert on it themselves.
    CFoodButton* button(const CFoodData& food, Kind kind)
    {
        CFoodButton* made = CFoodButton::create();
        EXPECT_NE(made, nullptr);
        if (made != nullptr)
        {
            made->setup(food, kind, 0);
            scene_->addChild(made);
        }
        return made;
    }
    // One label serves several purposes: depending on the kind it holds the development cost, the
    // meals left to the bonus, the rarity stars or the book number.
    static std::string price(CFoodButton* b) { return b->getNode()->getPriceLabel()->getString(); }
    static std::string action(CFoodButton* b) { return b->getNode()->getActionLabel()->getString(); }
    static std::string unmakable(CFoodButton* b) { return b->getNode()->getUnMakableLabel()->getString(); }
    static bool actionArea(CFoodButton* b) { return b->getNode()->getActionLabelNode()->isVisible(); }
};

TEST_F(CFoodButtonTest, ADevelopableDishShowsItsCostInPlainDigits)
{
    user()->setRank(1);
    shop()->addFriendship(1, 1);
    stuffs()->addObtainedTotal(1, 1);
    ASSERT_EQ(state(101), CSavedataFood::Unit::kBookStateDevelopable);
    // Only the copy's cost is changed; the id stays 101, so the save still finds the dish
    // developable. Four digits are needed to show that no thousands separator is put in.
    CFoodData costly = dish(101);
    costly.unlockCost = 1200;
    CFoodButton* b = button(costly, Kind::Develop);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(price(b), "开发: 1200CP");
    // The name is masked and the icon stands in for the food's picture until the dish is
    // developed.
    EXPECT_EQ(b->getNode()->getNameLabel()->getString(), "？？？？？");
    EXPECT_TRUE(b->getNode()->getIcon()->isVisible());
    EXPECT_FALSE(b->getNode()->getFood()->isVisible());
}

TEST_F(CFoodButtonTest, TheInformationLineAndActionByKind)
{
    obtain(102);
    stockIngredients(dish(102), 2);
    // The target is raised on a copy so that the count is known: 5 wanted less the 2 eaten below
    // leaves 3.
    CFoodData target5 = dish(102);
    target5.quota = 5;
    foods()->addEatCount(102, 2);

    CFoodButton* eat = button(target5, Kind::Eat);
    EXPECT_EQ(price(eat), "奖励: 剩余3");
    EXPECT_EQ(action(eat), "吃");
    EXPECT_TRUE(actionArea(eat));
    EXPECT_EQ(eat->getNode()->getStockLabel()->getString(), "2");
    // At or past the target one meal is still to go until the bonus is taken.
    foods()->addEatCount(102, 5);
    // By now 2 + 5 = 7 meals are eaten against a target of 5, so a plain subtraction would go
    // below zero; the line stops at 1.
    EXPECT_EQ(price(button(target5, Kind::Eat)), "奖励: 剩余1");
    // The flag alone changes the text; the number of meals stays at 7.
    foods()->setBonusObtained(102, true);
    EXPECT_EQ(price(button(target5, Kind::Eat)), "奖励已GET");

    CFoodButton* take = button(dish(102), Kind::Take);
    EXPECT_EQ(price(take), dish(102).getRarityStars());
    EXPECT_EQ(action(take), "拿走");
    EXPECT_FLOAT_EQ(take->getNode()->getActionLabel()->getScale(), 0.8f);
    EXPECT_EQ(action(button(dish(102), Kind::Give)), "赠与");
    // The book shows the dish's number and not its id: 102 reads No.2, as 105 reads No.5 in the
    // book test further down.
    EXPECT_EQ(price(button(dish(102), Kind::Book)), "No.2");
    EXPECT_FALSE(actionArea(button(dish(102), Kind::Book)));
}

TEST_F(CFoodButtonTest, ADishThatCannotBeServedOrIsOnSale)
{
    obtain(102);
    obtain(103);
    // 103 gets ingredients while 102 gets none, so the two cards are blocked for different reasons
    // and must say so differently.
    stockIngredients(dish(103), 1);
    place(1, 0, 103);

    CFoodButton* take = button(dish(102), Kind::Take);
    EXPECT_EQ(unmakable(take), "食材不足");
    EXPECT_EQ(action(take), "");
    EXPECT_FALSE(actionArea(take));
    EXPECT_TRUE(take->getNode()->getUnMakableNode()->isVisible());

    CFoodButton* onSale = button(dish(103), Kind::Sell);
    EXPECT_EQ(unmakable(onSale), "出售中");
    EXPECT_EQ(action(onSale), "");
    // A tint of 127 out of 255 darkens the picture to about half its brightness.
    EXPECT_EQ(onSale->getNode()->getFood()->getColor(), e2d::Color3B(127, 127, 127));
    // It stays selectable in the menu: its detail can still be opened.
    CCookMenu* menu = openMenu(Kind::Sell, 1);
    ASSERT_NE(menu, nullptr);
    for (CFoodButton* listed : menu->getLayer()->getFoodButtons())
        EXPECT_TRUE(listed->isSelectable()) << listed->getFoodData().id;

    // The rainbow bread is obtained but has no stock, and its card has its own wording, not the
    // one for missing ingredients.
    obtain(1);
    EXPECT_EQ(unmakable(button(dish(1), Kind::Eat)), "无法制作");
}

// A tap on the action's spot presses it; before the opening tutorial ends the spot shows no action
// and has nothing to press.
TEST_F(CFoodButtonTest, BeforeTheOpeningTutorialEndsThereIsNoActionArea)
{
    obtain(102);
    stockIngredients(dish(102), 1);
    // Counts presses as a control event target. It derives from e2d::Ref because the handler type
    // is a member function of that class, and the cast below relies on it. It lives on the stack,
    // so the card is removed from the scene before the loop's turn ends.
    struct Pressed : e2d::Ref
    {
        int count = 0;
        void onPushed(e2d::Ref*, e2d::extension::Control::EventType) { ++count; }
    };
    for (const bool tutorialEnded : {true, false})
    {
        SCOPED_TRACE(tutorialEnded);
        user()->setTutorialShown(CSavedataUtility::kOpeningTutorialEnd, tutorialEnded);
        CFoodButton* b = button(dish(102), Kind::Sell);
        ASSERT_NE(b, nullptr);
        // The label keeps its text in both cases; what the tutorial flag changes is whether the
        // area around it is visible and can be pressed.
        EXPECT_EQ(action(b), "出售");
        EXPECT_EQ(actionArea(b), tutorialEnded);
        Pressed pressed;
        b->getActionButton()->addTargetWithActionForControlEvents(
            &pressed, static_cast<e2d::extension::Control::Handler>(&Pressed::onPushed),
            e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        const e2d::Vec2 spot = centreOf(b->getNode()->getActionCover());
        // A drag that ends where it began is a plain press and release at one point.
        drag(spot, spot);
        EXPECT_EQ(pressed.count, tutorialEnded ? 1 : 0);
        b->removeFromParent();
    }
}

TEST_F(CFoodButtonTest, ALockedDishInTheBookIsCoveredWithItsNumber)
{
    user()->setRank(1);
    ASSERT_EQ(state(105), CSavedataFood::Unit::kBookStateLocked);
    CCookMenu* menu = openMenu(Kind::Book, 1);
    ASSERT_NE(menu, nullptr);
    const std::vector<CFoodButton*> buttons = menu->getLayer()->getFoodButtons();
    ASSERT_EQ(buttons.size(), 30u);
    // The book lists the 30 ordinary breads in number order from 101, so 105 stands at index 4.
    CFoodButton* locked = buttons.at(4);
    ASSERT_EQ(locked->getFoodData().id, 105u);
    EXPECT_EQ(locked->getNode()->getNameLabel()->getString(), "？？？？？");
    EXPECT_EQ(price(locked), "No.5");
    EXPECT_FALSE(locked->isSelectable());
    EXPECT_TRUE(locked->getNode()->getCover()->isVisible());
    // The number is all a locked card tells: drawn over the cover, light on the darkened card.
    CFoodButtonNode* node = locked->getNode();
    const auto& children = node->getChildren();
    // A child's index among its siblings stands for its drawing order: the later one is drawn over
    // the earlier one.
    const auto order = [&](e2d::Node* child) { return std::find(children.begin(), children.end(), child) - children.begin(); };
    for (e2d::Label* label : {node->getNameLabel(), node->getPriceLabel()})
    {
        EXPECT_GT(order(label), order(node->getCover()));
        const e2d::Color3B colour = label->getColor();
        // Taking the smallest channel demands a colour near white; a bright yellow of (255, 255,
        // 0) would give 0 and fail.
        EXPECT_GE(std::min({colour.r, colour.g, colour.b}), 220) << label->getString();
    }
    // Remembered while the card is still locked, because making it selectable must change the
    // colour.
    const e2d::Color3B onCover = node->getPriceLabel()->getColor();
    locked->setSelectable(true);
    EXPECT_NE(node->getPriceLabel()->getColor(), onCover) << "back to the layout's colour";
}

// The book covers every card not yet obtained; the name and number drawn over the cover read at
// 3:1 on the darkened card under them, the developable card's pale plate as the locked one's grey.
TEST_F(CFoodButtonTest, ACoveredCardsTextsReadOnTheCoverInTheBook)
{
    user()->setRank(1);
    shop()->addFriendship(1, 1);
    stuffs()->addObtainedTotal(1, 1);
    ASSERT_EQ(state(101), CSavedataFood::Unit::kBookStateDevelopable);
    ASSERT_EQ(state(105), CSavedataFood::Unit::kBookStateLocked);
    CCookMenu* menu = openMenu(Kind::Book, 1);
    ASSERT_NE(menu, nullptr);
    const std::vector<CFoodButton*> buttons = menu->getLayer()->getFoodButtons();
    ASSERT_GE(buttons.size(), 5u);
    std::vector<const e2d::Node*> labels;
    // Index 0 is the developable 101 and index 4 the locked 105, the two kinds of covered card to
    // compare.
    for (CFoodButton* card : {buttons.at(0), buttons.at(4)})
    {
        ASSERT_TRUE(card->getNode()->getCover()->isVisible()) << card->getFoodData().id;
        labels.push_back(card->getNode()->getNameLabel());
        labels.push_back(card->getNode()->getPriceLabel());
    }
    frames(60);
    ScreenCheck check;
    // The check is limited to these four labels, and only faults of the kind "readable" fail the
    // test; others it may report are passed over.
    for (const ScreenCheck::Fault& fault : check.check(director_, labels))
        EXPECT_NE(fault.kind, "readable") << fault.line();
}

TEST_F(CFoodButtonTest, AHeldCardsTextsReadOnItsShadeAndComeBackOnRelease)
{
    obtain(102);
    stockIngredients(dish(102), 175);
    CFoodButton* held = button(dish(102), Kind::Cook);
    ASSERT_NE(held, nullptr);
    held->setSelectable(true);
    CFoodButtonNode* node = held->getNode();
    ASSERT_EQ(node->getStockLabel()->getString(), "175");
    // Read before the highlight, since releasing the card must bring back exactly this colour.
    const e2d::Color3B atRest = node->getStockLabel()->getColor();
    held->setHighlighted(true);
    EXPECT_TRUE(node->getCover()->isVisible());
    for (e2d::Label* label : {node->getStockLabel(), node->getNameLabel(), node->getPriceLabel()})
    {
        const e2d::Color3B colour = label->getColor();
        EXPECT_GE(std::min({colour.r, colour.g, colour.b}), 220) << label->getString();
    }
    held->setHighlighted(false);
    EXPECT_FALSE(node->getCover()->isVisible());
    EXPECT_EQ(node->getStockLabel()->getColor(), atRest);
}

// Set up without a place, the card names nothing; pressed by hand, each part shows its cover while
// pressed and hides it after.
TEST_F(CFoodButtonTest, ACardSetUpAndPressedByHand)
{
    obtain(102);
    stockIngredients(dish(102), 2);
    CFoodButton* card = CFoodButton::create();
    ASSERT_NE(card, nullptr);
    // The place is left out here, which is why the button() helper, passing 0, is not used. In a
    // menu the place gives the card its name, such as dish1, and the action dish1-action.
    card->setup(dish(102), Kind::Eat);
    scene_->addChild(card);
    card->setSelectable(true);
    EXPECT_EQ(card->getFoodData().id, dish(102).id);
    EXPECT_EQ(card->getName(), "");
    EXPECT_EQ(card->getActionButton()->getName(), "");
    struct Case
    {
        const char* name;
        // A pointer to the member function lets the card and its action go through the same steps,
        // each with its own cover.
        void (CFoodButton::*press)(bool);
        e2d::Node* cover;
    };
    const Case kCases[] = {
        {"card", &CFoodButton::setPressed, card->getNode()->getCover()},
        {"action", &CFoodButton::setActionPressed, card->getNode()->getActionCover()},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        (card->*c.press)(true);
        EXPECT_TRUE(c.cover->isVisible());
        (card->*c.press)(false);
        EXPECT_FALSE(c.cover->isVisible());
    }
}

// A touch lands on the action where it shows (below the frame), else on the card's frame, else on
// nothing.
TEST_F(CFoodButtonTest, ATouchHitsTheActionThenTheFrame)
{
    obtain(102);
    stockIngredients(dish(102), 2);
    CFoodButton* eat = button(dish(102), Kind::Eat);
    CFoodButton* book = button(dish(102), Kind::Book);
    ASSERT_NE(eat, nullptr);
    ASSERT_NE(book, nullptr);
    // Both cards stand on the same spot, so one world point tests both: it hits the action on the
    // eating card and nothing on the book card, which shows no action there.
    book->setPosition(eat->getPosition());
    const auto middleOf = [](const e2d::Node* node) {
        const e2d::Size& size = node->getContentSize();
        return node->convertToWorldSpace(e2d::Vec2(size.width * 0.5f, size.height * 0.5f));
    };
    const e2d::Vec2 action = middleOf(eat->getNode()->getActionCover());
    // Four points inside the frame's corner and four points outside it, so the edge itself is
    // tested closely and away from the action.
    const e2d::Vec2 frame = eat->getNode()->getBackground()->convertToWorldSpace(e2d::Vec2(4.0f, 4.0f));
    const e2d::Vec2 off = eat->getNode()->getBackground()->convertToWorldSpace(e2d::Vec2(-4.0f, -4.0f));
    struct Case
    {
        const char* name;
        CFoodButton* card;
        e2d::Vec2 at;
        int hit;
    };
    const Case kCases[] = {
        {"action", eat, action, CFoodButtonNode::kHitAction},
        {"frame", eat, frame, CFoodButtonNode::kHitBody},
        {"off the card", eat, off, CFoodButtonNode::kHitNone},
        {"no action shown there", book, action, CFoodButtonNode::kHitNone},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        auto* touch = new e2d::Touch();
        // Touches carry view coordinates, so the world point is converted before it is stored.
        const e2d::Vec2 inView = director_->convertToUI(c.at);
        touch->setTouchInfo(0, inView.x, inView.y);
        EXPECT_EQ(c.card->hitTest(touch), c.hit);
        // Balances the new above; the EXPECT before it does not leave the loop on failure, so the
        // touch is freed either way.
        touch->release();
    }
}

} // namespace
