/*
 * Shows one dish as a card and turns touches on it into control events. The card's setup has its
 * node paint itself from the saved book state, stock and menu kind, then sizes the card to the
 * painted frame and lays the action part over the node's action cover. A touch is claimed by the
 * card or its action part, each testing its own area, and the highlight flag set then records that
 * the press still counts. That flag also drives the shading through needsLayout. Setup relies on
 * init having loaded the layout and made the action part.
 */
#include "cockpit/food/CFoodButton.h"

#include "common/CommonDefines.h"
#include "common/NewMark.h"
#include "common/label/CTextLabel.h"
#include "common/layer/CCustomLoaders.h"
#include "core/Touch.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ScrollView.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>
#include <utility>

namespace {
constexpr const char* kUnknownName = "？？？？？";

// A drag of 10 points scrolls the list; the slack keeps exactly 10 at 10 after the touch's trip
// through the view's pixels.
constexpr float kDragSquared = 100.0f - 0.01f;

// pattern takes the shop category.
std::string frameName(const char* pattern, ShopCategory category)
{
    char name[48];
    std::snprintf(name, sizeof name, pattern, category);
    return name;
}

// Whether the touch lies in the node's rectangle (its origin and content size).
bool touchInside(const e2d::Node* node, e2d::Touch* touch)
{
    // A missing node counts as a miss, so a part whose layout has no area node simply never claims
    // a touch.
    if (node == nullptr || touch == nullptr)
    {
        return false;
    }
    // The touch is converted into the node's own space, so scrolling, position and scale of the
    // parents are already accounted for. Visibility is not tested here, which lets a hidden node
    // serve as a touch area.
    const e2d::Size& size = node->getContentSize();
    return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(node->convertToNodeSpace(touch->getLocation()));
}
} // namespace

// ---- CFoodButtonNode ----

const CLytBindings<CFoodButtonNode>& CFoodButtonNode::lytBindings()
{
    static const CLytBindings<CFoodButtonNode> bindings{
        "Classes/cockpit/food/CFoodButton",
        {LYT_MEMBER(CFoodButtonNode, mpBackground), LYT_MEMBER(CFoodButtonNode, mpCover),
         LYT_MEMBER(CFoodButtonNode, mpFood), LYT_MEMBER(CFoodButtonNode, mpIcon),
         LYT_MEMBER(CFoodButtonNode, mpStockLabel), LYT_MEMBER(CFoodButtonNode, mpPriceLabel),
         LYT_MEMBER(CFoodButtonNode, mpNameLabel), LYT_MEMBER(CFoodButtonNode, mpNewNode),
         LYT_MEMBER(CFoodButtonNode, mpProgressNode), LYT_MEMBER(CFoodButtonNode, mpActionLabelNode),
         LYT_MEMBER(CFoodButtonNode, mpActionLabel), LYT_MEMBER(CFoodButtonNode, mpActionCover),
         LYT_MEMBER(CFoodButtonNode, mpUnMakableNode), LYT_MEMBER(CFoodButtonNode, mpUnMakableLabel)},
        {},
        {}};
    return bindings;
}

// The pulse is started once for the loaded node; setup and hideNewMark afterwards only switch the
// mark's visibility.
void CFoodButtonNode::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    playNewMarkPulse(mpNewNode);
}

int CFoodButtonNode::hitTest(e2d::Touch* touch) const
{
    // The action is tested first, so it wins wherever it overlaps the frame. Its label node is
    // asked for visibility rather than the cover, because the cover doubles as the pressed shade
    // and is hidden while the action is not held.
    if (mpActionLabelNode != nullptr && mpActionLabelNode->isVisible() && touchInside(mpActionCover, touch))
    {
        return kHitAction;
    }
    return touchInside(mpBackground, touch) ? kHitBody : kHitNone;
}

// Paints in passes whose order matters: the book state picks the basic look, the kind then
// overrides texts or sets a reason why the dish is unavailable, and a reason finally takes the
// action away.
void CFoodButtonNode::setup(const CFoodData& dish, CCookMenu::Kind kind)
{
    // All or nothing: if one of these nodes is missing, the card is left unpainted rather than
    // half filled.
    if (mpBackground == nullptr || mpCover == nullptr || mpFood == nullptr || mpIcon == nullptr ||
        mpStockLabel == nullptr || mpPriceLabel == nullptr || mpNameLabel == nullptr || mpNewNode == nullptr ||
        mpActionLabelNode == nullptr || mpActionLabel == nullptr || mpActionCover == nullptr ||
        mpUnMakableNode == nullptr || mpUnMakableLabel == nullptr)
    {
        return;
    }
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    // The same node can be set up again for another dish, so what only some branches change is put
    // back first, such as the smaller action text of kind Take.
    mpActionLabel->setScale(1.0f);
    mpUnMakableLabel->setString("");
    mpUnMakableNode->setVisible(false);
    mpNewNode->setVisible(false);
    mpFood->setColor(e2d::Color3B(255, 255, 255));

    const std::uint32_t stock = foods->getStock(dish.id);
    const std::uint32_t cookable = CSavedataUtility::getCookableCount(dish.id);
    std::string action;
    switch (foods->getBookState(dish.id))
    {
    // The dish stays unnamed, and the information line carries its price in chef points: an
    // unlockCost of 30 reads "开发: 30CP".
    case CSavedataFood::Unit::kBookStateDevelopable:
    {
        setSpriteImage(mpBackground, frameName("food_frame_develop_%u.png", dish.shopCategory));
        mpFood->setVisible(false);
        mpIcon->setVisible(true);
        mpNameLabel->setString(kUnknownName);
        char price[48];
        std::snprintf(price, sizeof price, "开发: %uCP", dish.unlockCost);
        mpPriceLabel->setString(price);
        mpStockLabel->setString("");
        mpNewNode->setVisible(foods->isNew(dish.id));
        break;
    }
    case CSavedataFood::Unit::kBookStateHintOpened:
        setSpriteImage(mpBackground, frameName("food_frame_develop_%u.png", dish.shopCategory));
        mpFood->setVisible(true);
        setSpriteImage(mpFood, dish.getSmallImageFileName());
        mpFood->setColor(e2d::Color3B(0, 0, 0));
        // The reset at the top restores the picture's colour but not its opacity; the obtained
        // case sets it back to 255 itself.
        mpFood->setOpacity(200);
        mpIcon->setVisible(false);
        mpNameLabel->setString(kUnknownName);
        mpPriceLabel->setString("");
        mpStockLabel->setString("");
        break;
    case CSavedataFood::Unit::kBookStateObtained:
    {
        setSpriteImage(mpBackground, frameName("food_frame_open_%u.png", dish.shopCategory));
        mpFood->setVisible(true);
        setSpriteImage(mpFood, dish.getSmallImageFileName());
        mpFood->setColor(e2d::Color3B(255, 255, 255));
        mpFood->setOpacity(255);
        mpIcon->setVisible(false);
        mpNameLabel->setString(dish.name);
        // Portions in stock and portions that can still be cooked are shown as one number: 2 and 3
        // give "5". Zero leaves the label empty.
        const std::uint32_t count = stock + cookable;
        mpStockLabel->setString(count == 0 ? std::string() : std::to_string(count));
        std::string price;
        // Kinds without a case of their own leave both price and action empty; Give fills in only
        // the action.
        switch (kind)
        {
        case CCookMenu::Kind::Sell:
            price = dish.getPriceText();
            action = "出售";
            mpNewNode->setVisible(foods->isNew(dish.id));
            break;
        case CCookMenu::Kind::Eat:
            if (foods->isBonusObtained(dish.id))
            {
                price = "奖励已GET";
            }
            else
            {
                // A count at or past the target still leaves one to go.
                const std::uint32_t eaten = foods->getEatCount(dish.id);
                // With a quota of 10, 7 eaten leaves 3. With 12 eaten the unsigned subtraction
                // would wrap to a huge number, so the comparison picks 1 instead.
                const std::uint32_t left = eaten < dish.quota ? dish.quota - eaten : 1;
                char text[48];
                std::snprintf(text, sizeof text, "奖励: 剩余%u", left);
                price = text;
            }
            action = "吃";
            break;
        case CCookMenu::Kind::Take:
            price = dish.getRarityStars();
            action = "拿走";
            mpActionLabel->setScale(0.8f);
            break;
        case CCookMenu::Kind::Give:
            action = "赠与";
            break;
        default:
            break;
        }
        mpPriceLabel->setString(price);
        break;
    }
    // Takes locked dishes and any other state value: the frame tells the shop category and nothing
    // else of the dish.
    default:
        setSpriteImage(mpBackground, frameName("food_frame_lock_%u.png", dish.shopCategory));
        mpFood->setVisible(false);
        mpIcon->setVisible(false);
        mpNameLabel->setString(kUnknownName);
        mpPriceLabel->setString("");
        mpStockLabel->setString("");
        break;
    }

    // Runs after the state switch so that the dish number replaces the information line whatever
    // the state, while the name stays as the state set it. The book offers no action and gives no
    // reason for a dish being unavailable.
    if (kind == CCookMenu::Kind::Book)
    {
        mpPriceLabel->setString(dish.getNumberText());
        action.clear();
        mpUnMakableLabel->setString("");
        mpStockLabel->setString("");
        mpNewNode->setVisible(false);
    }
    else if (kind != CCookMenu::Kind::Develop)
    {
        if (stock == 0 && cookable == 0)
        {
            mpUnMakableLabel->setString(dish.isRainbow() ? "无法制作" : "食材不足");
        }
        // Comes after the shortage check on purpose: a dish already placed for sale shows "出售中"
        // even when none is left and nothing can be cooked.
        if (kind == CCookMenu::Kind::Sell &&
            CSavedataUtility::getSavedataShop()->isFoodPlaced(dish.getChefCategory(), dish.id))
        {
            mpUnMakableLabel->setString("出售中");
        }
    }

    // The reason text doubles as the flag: once it is non-empty, the action is dropped, the
    // picture is tinted to half brightness and the plate is shown.
    if (!mpUnMakableLabel->getString().empty())
    {
        action.clear();
        mpFood->setColor(e2d::Color3B(127, 127, 127));
        mpUnMakableNode->setVisible(true);
    }
    mpActionLabel->setString(action);
    // The action also stays hidden until the tutorial is completed. The card's setup reads this
    // visibility to decide whether the action part is shown, so the label and its touch area go
    // together.
    mpActionLabelNode->setVisible(!action.empty() && CSavedataUtility::getInstance()->isTutorialCompleted());
}

// Runs at each layout refresh, hence it has to work both ways: uncovering brings back the layout
// colour and clears the dark ground mark. Each label is checked by itself, so a missing one does
// not stop the others.
void CFoodButtonNode::setTextsOnCover(bool covered)
{
    // White: the cover over a developable card's pale plate leaves a mid grey, on which any
    // warmer light falls short of 3:1.
    const e2d::Color3B light(255, 255, 255);
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setColor(covered ? light : layoutColourOf(mpNameLabel));
        setOnDarkGround(mpNameLabel, covered);
    }
    if (mpPriceLabel != nullptr)
    {
        mpPriceLabel->setColor(covered ? light : layoutColourOf(mpPriceLabel));
        setOnDarkGround(mpPriceLabel, covered);
    }
    if (mpStockLabel != nullptr)
    {
        mpStockLabel->setColor(covered ? light : layoutColourOf(mpStockLabel));
        setOnDarkGround(mpStockLabel, covered);
    }
}

// ---- CFoodButtonPart ----

CFoodButtonPart* CFoodButtonPart::create(e2d::Node* area)
{
    auto* made = new (std::nothrow) CFoodButtonPart();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        made->area_ = area;
        // One node is both touch area and shade. This works because the area is tested by its
        // rectangle alone, even while the shade is hidden. Both are set after init, so needsLayout
        // has to cope with a null shade.
        made->shade_ = area;
        if (area != nullptr)
        {
            made->setContentSize(area->getContentSize());
        }
        return made;
    }
    delete made;
    return nullptr;
}

bool CFoodButtonPart::init()
{
    if (!e2d::extension::Control::init())
    {
        return false;
    }
    setSwallowsTouches(false);
    return true;
}

bool CFoodButtonPart::reachable(const e2d::Vec2& point) const
{
    // Cards scrolled out of the list keep their rectangles, so a touch elsewhere on the screen
    // could still land on one. Each scroll view among the ancestors must therefore contain the
    // point.
    for (const e2d::Node* node = getParentConst(); node != nullptr; node = node->getParentConst())
    {
        if (const auto* list = dynamic_cast<const e2d::extension::ScrollView*>(node);
            list != nullptr && !list->getViewRectInWorld().containsPoint(point))
        {
            return false;
        }
    }
    return !mayTakeTouches_ || mayTakeTouches_();
}

void CFoodButtonPart::setMayTakeTouches(std::function<bool()> mayTakeTouches)
{
    mayTakeTouches_ = std::move(mayTakeTouches);
}

bool CFoodButtonPart::touchOnArea(e2d::Touch* touch) const
{
    return touchInside(area_, touch);
}

bool CFoodButtonPart::onTouchBegan(e2d::Touch* touch, e2d::Event*)
{
    // The part's own visible flag says nothing about its ancestors, so these are asked separately.
    // Returning false gives up the whole touch, not just its beginning.
    if (!isEnabled() || !isVisible() || !hasVisibleParents() || !reachable(touch->getLocation()) || !touchOnArea(touch))
    {
        return false;
    }
    setHighlighted(true);
    return true;
}

void CFoodButtonPart::onTouchMoved(e2d::Touch* touch, e2d::Event*)
{
    // Compares squared distances from the starting point: 6 across and 8 down make 100, which ends
    // the press. Nothing sets the highlight again during the touch, so moving back does not revive
    // it.
    if (isHighlighted() && touch->getLocation().distanceSquared(touch->getStartLocation()) >= kDragSquared)
    {
        setHighlighted(false);
    }
}

void CFoodButtonPart::onTouchEnded(e2d::Touch* touch, e2d::Event*)
{
    // A lost highlight means that the press was given up by a drag, so no event is sent.
    if (!isHighlighted())
    {
        return;
    }
    // The highlight is cleared before the event, so handlers find the part no longer held.
    setHighlighted(false);
    if (touchOnArea(touch))
    {
        sendActionsForControlEvents(EventType::TOUCH_UP_INSIDE);
    }
}

void CFoodButtonPart::onTouchCancelled(e2d::Touch*, e2d::Event*)
{
    setHighlighted(false);
}

void CFoodButtonPart::needsLayout()
{
    if (shade_ != nullptr)
    {
        shade_->setVisible(isHighlighted());
    }
}

// ---- CFoodButton ----

CFoodButton* CFoodButton::create()
{
    auto* made = new (std::nothrow) CFoodButton();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CFoodButton::init()
{
    if (!CFoodButtonPart::init())
    {
        return false;
    }
    // Without the layout or its frame there is nothing to size or touch, so init fails and create
    // deletes the card.
    mpNode = CFoodButtonNode::createFromLyt("CFoodButton");
    if (mpNode == nullptr || mpNode->mpBackground == nullptr)
    {
        return false;
    }
    addChild(mpNode);
    // The card gets its area here, not through CFoodButtonPart::create, and its shade stays null;
    // its own needsLayout shows the cover instead.
    area_ = mpNode->mpBackground;
    // The card is its frame: placed by its centre, as the frame is in the layout.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    // Made even when the layout has no action cover, so that after init the other methods can use
    // it without a null check.
    mpAction = CFoodButtonPart::create(mpNode->mpActionCover);
    if (mpAction == nullptr)
    {
        return false;
    }
    mpAction->setVisible(false);
    addChild(mpAction);
    return true;
}

// The node goes first, since the frame and the action's visibility read below are the ones it has
// just chosen.
void CFoodButton::setup(const CFoodData& dish, CCookMenu::Kind kind)
{
    mpNode->setup(dish, kind);
    mpNode->setOwner(this);
    dish_ = dish;
    kind_ = kind;
    const e2d::Size& frame = mpNode->mpBackground->getContentSize();
    setContentSize(frame);
    // Centres the node in the card: a frame of 160 by 200 puts it at (80, 100). This must precede
    // placing the action part, as moving the node moves the cover too.
    mpNode->setPosition(e2d::Vec2(frame.width * 0.5f, frame.height * 0.5f));
    if (e2d::Node* cover = mpNode->mpActionCover)
    {
        // The cover lies inside the layout's node while the part is a child of the card, so the
        // cover's origin is carried over through world space.
        mpAction->setPosition(convertToNodeSpace(cover->convertToWorldSpace(e2d::Vec2(0.0f, 0.0f))));
        mpAction->setVisible(mpNode->mpActionLabelNode != nullptr && mpNode->mpActionLabelNode->isWishedVisible());
    }
}

void CFoodButton::setup(const CFoodData& dish, CCookMenu::Kind kind, std::size_t place)
{
    setup(dish, kind);
    const std::string name = "dish" + std::to_string(place);
    setName(name);
    mpAction->setName(name + "-action");
}

void CFoodButton::setSelectable(bool selectable)
{
    // Each part checks its own enabled flag when touched, so switching the card alone would leave
    // the action tappable.
    setEnabled(selectable);
    mpAction->setEnabled(selectable);
}

void CFoodButton::setMayTakeTouches(std::function<bool()> mayTakeTouches)
{
    // The action gets its copy before the argument is moved from; in the reverse order it could
    // end up with an empty function, which reachable treats as no restriction.
    mpAction->setMayTakeTouches(mayTakeTouches);
    CFoodButtonPart::setMayTakeTouches(std::move(mayTakeTouches));
}

void CFoodButton::needsLayout()
{
    // Control's init asks before the layout is loaded.
    if (mpNode == nullptr)
    {
        return;
    }
    // A disabled card stays covered after a press ends, because either condition is enough.
    const bool covered = isHighlighted() || !isEnabled();
    if (mpNode->mpCover != nullptr)
    {
        mpNode->mpCover->setVisible(covered);
    }
    // The card's texts read on its shade while it is held down, as on a locked card's.
    mpNode->setTextsOnCover(covered);
}

void CFoodButton::hideNewMark()
{
    // Only the drawn mark goes; the saved state is untouched, and a later setup may show the mark
    // again.
    if (mpNode->mpNewNode != nullptr)
    {
        mpNode->mpNewNode->setVisible(false);
    }
}
