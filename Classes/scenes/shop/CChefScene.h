#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/layer/CLytLayer.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CSavedataShop.h"
#include "extension/Control.h"

#include <cstdint>

class CChefLayer;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The chefs' notebook: one page per chef of the open shops, in the chef or the car view. From it
// the player replays talks already heard and reads completed orders; nothing here is saved.
class CChefScene : public CBaseScene
{
public:
    enum class Kind : unsigned
    {
        Chef = 0,
        Car = 1,
    };

    // Autoreleased; null on failure.
    static CChefScene* create();
    ~CChefScene() override = default;
    bool init() override;

    // The chef of the shop, shown in the view of that kind.
    void setup(ShopCategory shop, Kind kind);
    void setKind(Kind kind) { kind_ = kind; }

    // ---- Operations of the layer's buttons ----
    void onTalkButtonPushed();
    void onOrderButtonPushed();
    void onRightButtonPushed();
    void onLeftButtonPushed();
    void onBackButtonPushed();
    e2d::extension::ControlButton* closeControl() const override;

    const CMainCharacterData& getChef() const { return chef_; }
    Kind getKind() const { return kind_; }
    CChefLayer* getLayer() const { return layer_; }

private:
    CChefScene() = default;

    void changeToChef(std::uint32_t characterId);
    void addWindow(e2d::Node* window);

    CChefLayer* layer_ = nullptr; // a child
    CMainCharacterData chef_;
    Kind kind_ = Kind::Chef;
};

// The chef panel of the notebook: under its root, child tag 1 the name, tag 2 the chef points,
// tag 3 a node of ten hearts tagged 0 to 9.
class CChefWindow
{
public:
    static constexpr int kNameTag = 1;
    static constexpr int kPointTag = 2;
    static constexpr int kHeartsTag = 3;
    static constexpr int kHeartCount = 10;

    void setRootNode(e2d::Node* root);
    void setup(const CMainCharacterData& chef);

    e2d::Node* getRoot() const { return root_; }
    e2d::Label* getNameLabel() const { return name_; }
    e2d::Label* getPointLabel() const { return points_; }
    e2d::Node* getHearts() const { return hearts_; }

private:
    e2d::Node* root_ = nullptr; // not retained; a node of the layer
    e2d::Label* name_ = nullptr;
    e2d::Label* points_ = nullptr;
    e2d::Node* hearts_ = nullptr;
};

// The notebook's page, from the layout "CChefLayer": the chef's picture with the chef panel, or
// the shop's car with its open dish slots, and the buttons to the talks, the orders and the
// other chefs.
class CChefLayer : public CLytLayer<CChefLayer>
{
public:
    static constexpr int kCarShadowTag = 1;
    static constexpr int kCarTag = 2;
    static constexpr int kDishCount = 6;

    static const CLytBindings<CChefLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    CChefScene* getScene() const override { return scene_; }
    void setScene(CChefScene* scene) { scene_ = scene; }

    void setup(const CMainCharacterData& chef, std::uint32_t kind);
    // The six slot icons: an open slot shows the dish it holds, else the open-slot picture; the
    // others the closed-slot picture.
    void setupDishes(const CSavedataShop::Unit& shop);
    // Kind 1 the car view, 0 the chef view; other values change nothing.
    void changeKind(std::uint32_t kind);

    void onCarButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onChefButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onPictureButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onTalkButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onOrderButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onRightButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onLeftButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onBackButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // The next expression of the cycle the friendship level allows.
    void pushPicture();

    const CMainCharacterData& getChef() const { return chef_; }
    CChefWindow& getChefWindow() { return chefWindow_; }
    e2d::extension::ControlButton* getBackButton() const { return mpBackButton; }
    std::uint32_t getExpressionCounter() const { return expression_; }
    e2d::Sprite* getBackground() const { return mpBackground; }
    e2d::Sprite* getCharacterImage() const { return mpCharacterImage; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    e2d::Node* getCarNode() const { return mpCarNode; }
    e2d::Node* getChefWindowNode() const { return mpChefWindowNode; }
    e2d::Node* getDishNode() const { return mpDishNode; }
    e2d::Node* getRightNode() const { return mpRightNode; }
    e2d::Node* getLeftNode() const { return mpLeftNode; }
    e2d::Sprite* getBoard() const { return mpBoard; }
    e2d::extension::ControlButton* getCarButton() const { return mpCarButton; }
    e2d::extension::ControlButton* getChefButton() const { return mpChefButton; }

private:
    e2d::Sprite* mpBackground = nullptr;
    e2d::Sprite* mpCharacterImage = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Node* mpCarNode = nullptr;
    e2d::Node* mpChefWindowNode = nullptr;
    e2d::Node* mpDishNode = nullptr;
    e2d::Node* mpRightNode = nullptr;
    e2d::Node* mpLeftNode = nullptr;
    e2d::Sprite* mpBoard = nullptr;
    e2d::extension::ControlButton* mpCarButton = nullptr;
    e2d::extension::ControlButton* mpChefButton = nullptr;
    e2d::extension::ControlButton* mpBackButton = nullptr;

    CChefScene* scene_ = nullptr; // not retained; the scene owns the layer
    CMainCharacterData chef_;
    CChefWindow chefWindow_;
    std::uint32_t expression_ = 0;
};
