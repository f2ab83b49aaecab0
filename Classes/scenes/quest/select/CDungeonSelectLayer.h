#pragma once

#include "common/layer/CLytLayer.h"
#include "extension/Control.h"

#include <cstdint>
#include <vector>

class CDungeonSelectScene;
namespace e2d {
class Scene;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The info panel's parts, bound from its root; nothing shows the panel.
struct CInfoWindow
{
    // Takes the root, its children tagged 1 to 3 and the root's position now.
    void setRootNode(e2d::Node* root);

    e2d::Node* rootNode = nullptr; // not retained; part of the layer
    e2d::Node* child1 = nullptr;
    e2d::Node* child2 = nullptr;
    e2d::Node* child3 = nullptr;
    e2d::Vec2 rootPosition;
};

// The dungeon select screen from the layout "CDungeonSelectLayer": a car and a chef for every
// open shop, the stamina heal button and the back button.
class CDungeonSelectLayer : public CLytLayer<CDungeonSelectLayer>
{
public:
    static const CLytBindings<CDungeonSelectLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    void setScene(CDungeonSelectScene* scene) { scene_ = scene; }
    // The owning scene once set; until then the node's own.
    e2d::Scene* getScene() const override;
    CDungeonSelectScene* getSelectScene() const { return scene_; }

    // Puts the chef of every open shop on its placeholder, with a blinking marker below.
    void setupCharacters();
    // The back button shows; the heal button too, once the tutorial is done and stamina is below
    // half. Under a window, once the windows have gone.
    void refreshButtons();
    // What a window over the road hides: the road's title, whose frame a window's top edge would cut
    // through, and the back and heal buttons, which a window reaches down over (a 返回 half under a
    // window, beside the window's own close button, would only mislead).
    std::vector<e2d::Node*> getNodesRoundAPanel() const;

    // A random open shop's chef plays its action.
    void doCharacterAction();
    // The opening quest: the back button is disabled, the arrow points at the bread chef and a line
    // says what a chef is for, until a chef is chosen.
    void tutorialControl();

    void onCharacterButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCharacterSelectButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onStaminaHealButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onBackButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    e2d::Node* getBackground() const { return mpBackground; }
    e2d::Node* getTitleFrame() const { return mpTitleFrame; }
    e2d::Node* getTitleLabel() const { return mpTitleLabel; }
    e2d::Node* getMarkerNode() const { return mpMarkerNode; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    e2d::Node* getInfoWindowNode() const { return mpInfoWindowNode; }
    e2d::Node* getStaminaHealButtonNode() const { return mpStaminaHealButtonNode; }
    e2d::extension::ControlButton* getBackButton() const { return mpBackButton; }
    e2d::Node* getCarNode() const { return carNode_; }
    e2d::Node* getHintLine() const { return hintLine_; }
    const CInfoWindow& getInfoWindow() const { return infoWindow_; }

    static constexpr std::uint32_t kShopCount = 6;

private:
    // Looks the chef up and hands it to the scene; the info panel closes.
    void selectCharacter(std::uint32_t id);

    CDungeonSelectScene* scene_ = nullptr; // not retained; the layer's parent
    e2d::Node* mpBackground = nullptr;
    e2d::Node* mpTitleFrame = nullptr;
    e2d::Node* mpTitleLabel = nullptr;
    e2d::Node* mpMarkerNode = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Node* mpInfoWindowNode = nullptr;
    e2d::Node* mpStaminaHealButtonNode = nullptr;
    e2d::extension::ControlButton* mpBackButton = nullptr;
    e2d::Node* carNode_ = nullptr;  // a child of mpBackground
    e2d::Node* hintLine_ = nullptr; // a child while the opening quest's hand shows
    CInfoWindow infoWindow_;
    std::uint32_t characterId_ = 0;
};
