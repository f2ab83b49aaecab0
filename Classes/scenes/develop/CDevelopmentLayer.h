#pragma once

#include "common/layer/CLytLayer.h"
#include "common/tutorial/CTutorialText.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "extension/Control.h"
#include "scenes/develop/CComboUnit.h"

class CDevelopmentScene;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The development scene's layer, from the layout "CDevelopmentLayer": the shop's interior, the
// hint panel, three ingredient slots (children of mpStuffNode tagged 1 basic, 2 and 3 gathered;
// in each, the icon is tagged 2, the name 3 and the basic slot's price 4), make and back.
class CDevelopmentLayer : public CLytLayer<CDevelopmentLayer>
{
public:
    enum SlotTag : int
    {
        kSlotBasic = 1,
        kSlotNeo1 = 2,
        kSlotNeo2 = 3,
    };
    enum SlotChildTag : int
    {
        kIconTag = 2,
        kNameTag = 3,
        kPriceTag = 4,
    };

    static const CLytBindings<CDevelopmentLayer>& lytBindings();
    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setScene(CDevelopmentScene* scene) { scene_ = scene; }
    e2d::Scene* getScene() const override;

    void setup(const CMainCharacterData& chef, const CFoodData& dish);
    // Refreshes the slots from the combination; make needs the basic ingredient and as many
    // gathered ones as the hinted dish (at least one in free development).
    void setupButtons();
    // Leaves only the tutorial's button (4 basic, 6 gathered, 8 make) active, with the arrow on it.
    void tutorialControl(CTutorialText::Tutorial tutorial);

    void onStuffButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMakeButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onBackButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // Opens the ingredient window of the slot (a SlotTag).
    void openStuffWindow(int slot);

    const CComboUnit& getCombo() const { return combo_; }
    e2d::Node* getSlot(int slot) const;
    e2d::Sprite* getBackground() const { return mpBackground; }
    e2d::Node* getHintWindow() const { return mpHintWindow; }
    e2d::Label* getNoLabel() const { return mpNoLabel; }
    e2d::Label* getHintLabel() const { return mpHintLabel; }
    e2d::extension::ControlButton* getBasicStuffButton() const { return mpBasicStuffButton; }
    e2d::extension::ControlButton* getNeoStuffButton() const { return mpNeoStuffButton; }
    e2d::extension::ControlButton* getMakeButton() const { return mpMakeButton; }
    e2d::extension::ControlButton* getBackButton() const { return mpBackButton; }

private:
    // What follows a choice in either window: the slots, the arrow, the next tutorial step.
    void afterChoice();

    CDevelopmentScene* scene_ = nullptr; // not retained: the scene owns the layer
    e2d::Sprite* mpBackground = nullptr;
    e2d::Node* mpStuffNode = nullptr;
    e2d::Node* mpHintWindow = nullptr;
    e2d::Label* mpNoLabel = nullptr;
    e2d::Label* mpHintLabel = nullptr;
    e2d::extension::ControlButton* mpBasicStuffButton = nullptr;
    e2d::extension::ControlButton* mpNeoStuffButton = nullptr;
    e2d::extension::ControlButton* mpMakeButton = nullptr;
    e2d::extension::ControlButton* mpBackButton = nullptr;
    CMainCharacterData chef_;
    CFoodData dish_;
    CComboUnit combo_;
};
