#pragma once

#include "cockpit/food/CCookMenu.h"
#include "common/layer/CLytLayer.h"
#include "core/Color.h"
#include "data/CDatabaseFood.h"
#include "extension/Control.h"
#include "scene/Node.h"

#include <cstddef>
#include <functional>
#include <string>

class CFoodButton;
namespace e2d {
class Event;
class Label;
class Sprite;
class Touch;
} // namespace e2d

// The look of one grid cell of the cook menu, from the layout "CFoodButton": the frame of the
// dish's book state, its picture (or the developable icon), name, count, information line, the
// new mark and the action label. It has no handlers: the card holding it takes the touches.
class CFoodButtonNode : public CLytNode<CFoodButtonNode>
{
public:
    static const CLytBindings<CFoodButtonNode>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    // What a touch lands on.
    enum HitArea : int
    {
        kHitNone = 0,
        kHitAction = 1,
        kHitBody = 2,
    };

    void setup(const CFoodData& dish, CCookMenu::Kind kind);
    // The action where it shows, else the card's frame, else nothing.
    int hitTest(e2d::Touch* touch) const;
    // The name and the information line in a light colour over the standing cover (which darkens
    // the card under them), else in their layout colours.
    void setTextsOnCover(bool covered);

    e2d::Sprite* getBackground() const { return mpBackground; }
    e2d::Node* getCover() const { return mpCover; }
    e2d::Sprite* getFood() const { return mpFood; }
    e2d::Sprite* getIcon() const { return mpIcon; }
    e2d::Label* getStockLabel() const { return mpStockLabel; }
    e2d::Label* getPriceLabel() const { return mpPriceLabel; }
    e2d::Label* getNameLabel() const { return mpNameLabel; }
    e2d::Node* getNewNode() const { return mpNewNode; }
    e2d::Node* getActionLabelNode() const { return mpActionLabelNode; }
    e2d::Label* getActionLabel() const { return mpActionLabel; }
    e2d::Node* getActionCover() const { return mpActionCover; }
    e2d::Node* getUnMakableNode() const { return mpUnMakableNode; }
    e2d::Label* getUnMakableLabel() const { return mpUnMakableLabel; }

private:
    friend class CFoodButton;

    e2d::Sprite* mpBackground = nullptr;
    e2d::Node* mpCover = nullptr;
    e2d::Sprite* mpFood = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    e2d::Label* mpStockLabel = nullptr;
    e2d::Label* mpPriceLabel = nullptr;
    e2d::Label* mpNameLabel = nullptr;
    e2d::Node* mpNewNode = nullptr;
    e2d::Node* mpProgressNode = nullptr;
    e2d::Node* mpActionLabelNode = nullptr;
    e2d::Label* mpActionLabel = nullptr;
    e2d::Node* mpActionCover = nullptr;
    e2d::Node* mpUnMakableNode = nullptr;
    e2d::Label* mpUnMakableLabel = nullptr;
};

// A pressable part of a dish card: it claims a touch on its area while enabled, shown, inside the
// window of the list it scrolls in and while the cook menu around it is shown (not sliding). It
// does not swallow the touch, so that a drag begun on a card still scrolls the list; a drag of 10
// points lets the press go. Released on its area, it sends TOUCH_UP_INSIDE.
class CFoodButtonPart : public e2d::extension::Control
{
public:
    // The part over the area of a node, which also shows while the part is held (the action
    // label's shade). Autoreleased; null on failure.
    static CFoodButtonPart* create(e2d::Node* area);
    bool init() override;

    bool onTouchBegan(e2d::Touch* touch, e2d::Event* event) override;
    void onTouchMoved(e2d::Touch* touch, e2d::Event* event) override;
    void onTouchEnded(e2d::Touch* touch, e2d::Event* event) override;
    void onTouchCancelled(e2d::Touch* touch, e2d::Event* event) override;
    void needsLayout() override;
    // What beside the list may keep touches from the part (the menu while it is not shown); with
    // none set, only the list's view does.
    virtual void setMayTakeTouches(std::function<bool()> mayTakeTouches);

protected:
    CFoodButtonPart() = default;

    // Where the part takes touches; not retained (a node of the card's layout).
    e2d::Node* area_ = nullptr;
    // Shown while the part is held, or null; not retained.
    e2d::Node* shade_ = nullptr;

private:
    // Whether the list and mayTakeTouches_ let a touch at the point (world space) reach the part.
    bool reachable(const e2d::Vec2& point) const;
    bool touchOnArea(e2d::Touch* touch) const;

    std::function<bool()> mayTakeTouches_;
};

// One dish of the cook menu's grid, a control named after its place in the list ("dish0" the
// first, as scripts tap it): its card, pressed on its frame, and below it the action (eat, sell,
// take, give) where the kind offers one, a child control named "dish0-action". Holds its node and
// a copy of the dish, which the menu hands on when a part is released on.
class CFoodButton : public CFoodButtonPart
{
public:
    static CFoodButton* create();
    bool init() override;

    void setup(const CFoodData& dish, CCookMenu::Kind kind);
    // The card's place in the list names it and its action.
    void setup(const CFoodData& dish, CCookMenu::Kind kind, std::size_t place);
    // The cover is shown exactly when the button is not selectable; neither part takes a touch then.
    void setSelectable(bool selectable);
    bool isSelectable() const { return isEnabled(); }
    // The card's cover and the action's shade as while held down; a touch on the part sets them itself.
    void setPressed(bool pressed) { setHighlighted(pressed); }
    void setActionPressed(bool pressed) { mpAction->setHighlighted(pressed); }
    int hitTest(e2d::Touch* touch) const { return mpNode->hitTest(touch); }
    void hideNewMark();
    // The shade while held, and the cover of a card that cannot be selected.
    void needsLayout() override;
    // For the card and its action.
    void setMayTakeTouches(std::function<bool()> mayTakeTouches) override;

    const CFoodData& getFoodData() const { return dish_; }
    CCookMenu::Kind getKind() const { return kind_; }
    CFoodButtonNode* getNode() const { return mpNode; }
    // Shown with the action label.
    CFoodButtonPart* getActionButton() const { return mpAction; }

private:
    CFoodButton() = default;

    CFoodButtonNode* mpNode = nullptr;   // a child
    CFoodButtonPart* mpAction = nullptr; // a child
    CFoodData dish_;
    CCookMenu::Kind kind_ = CCookMenu::Kind::Cook;
};
