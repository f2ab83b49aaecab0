#pragma once

#include "common/NewMark.h"
#include "common/layer/CLytLayer.h"
#include "common/tutorial/CTutorialText.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseShopTalk.h"
#include "extension/Control.h"
#include "scenes/shop/CDish.h"
#include "scenes/shop/CDishWindow.h"
#include "scenes/shop/CFeverGauge.h"
#include "scenes/shop/CShopMessageWindow.h"
#include "scenes/shop/CShopScene.h"

#include <array>
#include <vector>

namespace e2d {
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The arrows to the next and previous open shop: shown only with more than one open shop,
// each forever sliding 20 points outward as it fades, then jumping back.
void runShopArrows(e2d::Node* right, e2d::Node* left);

// The shop scene's display, from the layout "CShopLayer": background, chef, sign board, the
// table with its six dish slots, the dish panel, the fever gauge, the balloon and the buttons.
// It turns taps into calls on its scene and redraws slots from the shop save part; it never
// changes game state itself.
class CShopLayer : public CLytLayer<CShopLayer>
{
public:
    static constexpr int kSlotCount = 6;
    // The tag of the action that keeps a line on show.
    static constexpr int kMessageActionTag = 100;

    static const CLytBindings<CShopLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    CShopScene* getScene() const override { return scene_; }
    virtual void setScene(CShopScene* scene) { scene_ = scene; }

    void setup(const CMainCharacterData& chef);
    void updateDish(unsigned slot);
    void dismissDishWindow();
    void setupNew();
    // Pulses the NEW mark for good, as every NEW mark does.
    void playNewAnimation(e2d::Node* node) { playNewMarkPulse(node); }
    // A line that is not forced waits for none: it is dropped while another is on show.
    void showMessage(const CShopTalkData& line, bool force);
    void updatePicture();
    void swingBoard();
    void tutorialControl(CTutorialText::Tutorial tutorial);
    void showHeartEffect();
    CFeverGauge& getFeverGauge() { return feverGauge_; }

    void onDishButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onChangeButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onRemoveButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onFeverButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onAutoSetButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onTalkButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onDevelopmentButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMissionButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onOrderButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onRightButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onLeftButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onPictureButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onBackButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // A tap on the slot's button as the player makes it.
    void pushDish(unsigned slot);

    int getSelectedSlot() const { return selected_; }
    CDish& getDish(unsigned slot) { return dishes_[slot % kSlotCount]; }
    CDishWindow& getDishWindow() { return dishWindow_; }
    CShopMessageWindow& getMessageWindow() { return messageWindow_; }
    e2d::Node* getMessageWindowNode() const { return mpMessageWindowNode; }
    const CMainCharacterData& getChef() const { return chef_; }
    e2d::Sprite* getBackground() const { return mpBackground; }
    e2d::Sprite* getCharacterImage() const { return mpCharacterImage; }
    e2d::Sprite* getBoard() const { return mpBoard; }
    e2d::Node* getTableNode() const { return mpTableNode; }
    e2d::Node* getRightNode() const { return mpRightNode; }
    e2d::Node* getLeftNode() const { return mpLeftNode; }
    e2d::extension::ControlButton* getDevelopmentButton() const { return mpDevelopmentButton; }
    e2d::extension::ControlButton* getTalkButton() const { return mpTalkButton; }
    e2d::extension::ControlButton* getMissionButton() const { return mpMissionButton; }
    e2d::extension::ControlButton* getFeverButton() const { return mpFeverButton; }
    e2d::extension::ControlButton* getAutoSetButton() const { return mpAutoSetButton; }
    e2d::extension::ControlButton* getBackButton() const { return mpBackButton; }
    e2d::Node* getDevelopNew() const { return mpDevelopNew; }
    e2d::Node* getTalkNew() const { return mpTalkNew; }
    e2d::Node* getMissionNew() const { return mpMissionNew; }
    // What a window over the shop hides: the fever button, the chef's balloon (it shrinks away on
    // its own, so showing it again shows nothing), the bar's NEW marks (one would peek out under
    // the window's edge) and the table's counts on their tags (a panel's edge would cut one in two).
    std::vector<e2d::Node*> getNodesRoundAPanel();
    // The table's counts on their tags.
    std::vector<e2d::Node*> getTableCounts();
    // Where the sale coins fly (a layout node): over the table, under the sign, the dish panel and
    // the bar, and so under every window.
    e2d::Node* getCoinLayer() const { return mpCoinNode; }
    // Where the dishes' +CP popups rise (a layout node): over the whole shop, under every window.
    e2d::Node* getPopupNode() const { return mpPopupNode; }

private:
    ShopCategory shop() const { return chef_.shopCategory; }

    e2d::Sprite* mpBackground = nullptr;
    e2d::Sprite* mpCharacterImage = nullptr;
    e2d::Sprite* mpBoard = nullptr;
    e2d::Node* mpMessageWindowNode = nullptr;
    e2d::Node* mpTableNode = nullptr;
    e2d::Node* mpCoinNode = nullptr;
    e2d::Node* mpPopupNode = nullptr;
    e2d::Node* mpDishWindowNode = nullptr;
    e2d::Node* mpFeverNode = nullptr;
    e2d::Node* mpRightNode = nullptr;
    e2d::Node* mpLeftNode = nullptr;
    e2d::extension::ControlButton* mpDevelopmentButton = nullptr;
    e2d::extension::ControlButton* mpTalkButton = nullptr;
    e2d::extension::ControlButton* mpMissionButton = nullptr;
    e2d::extension::ControlButton* mpFeverButton = nullptr;
    e2d::extension::ControlButton* mpAutoSetButton = nullptr;
    e2d::extension::ControlButton* mpBackButton = nullptr;
    e2d::Node* mpDevelopNew = nullptr;
    e2d::Node* mpTalkNew = nullptr;
    e2d::Node* mpMissionNew = nullptr;

    CShopScene* scene_ = nullptr; // not retained; the scene owns the layer
    std::array<CDish, kSlotCount> dishes_;
    CShopMessageWindow messageWindow_;
    CDishWindow dishWindow_;
    CFeverGauge feverGauge_;
    CMainCharacterData chef_;
    int selected_ = -1;
};
