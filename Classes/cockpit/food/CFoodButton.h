#pragma once

#include "cockpit/food/CCookMenu.h"
#include "common/layer/CLytLayer.h"
#include "core/Color.h"
#include "data/CDatabaseFood.h"
#include "scene/Node.h"

#include <string>

class CFoodButton;
namespace e2d {
class Label;
class Sprite;
class Touch;
} // namespace e2d

// The look of one grid cell of the cook menu, from the layout "CFoodButton": the frame of the
// dish's book state, its picture (or the developable icon), name, count, information line, the
// new mark and the action label. It has no handlers: the menu's grid listener drives it.
class CFoodButtonNode : public CLytNode<CFoodButtonNode>
{
public:
    // What a touch lands on.
    enum HitArea : int
    {
        kHitNone = 0,
        kHitAction = 1,
        kHitBody = 2,
    };

    static const CLytBindings<CFoodButtonNode>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setup(const CFoodData& dish, CCookMenu::Kind kind);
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

// One dish of the cook menu's grid: holds its node and a copy of the dish, which the menu hands
// on when the button is released on.
class CFoodButton : public e2d::Node
{
public:
    static CFoodButton* create();
    bool init() override;

    void setup(const CFoodData& dish, CCookMenu::Kind kind);
    // The cover is shown exactly when the button is not selectable.
    void setSelectable(bool selectable);
    bool isSelectable() const { return selectable_; }
    void setPressed(bool pressed);
    void setActionPressed(bool pressed);
    void hideNewMark();
    // 1 on the action area (only while it exists), 2 on the body, else 0.
    int hitTest(e2d::Touch* touch) const;

    const CFoodData& getFoodData() const { return dish_; }
    CCookMenu::Kind getKind() const { return kind_; }
    CFoodButtonNode* getNode() const { return mpNode; }

protected:
    CFoodButton() = default;

private:
    CFoodButtonNode* mpNode = nullptr; // a child
    CFoodData dish_;
    CCookMenu::Kind kind_ = CCookMenu::Kind::Cook;
    bool selectable_ = false;
};
