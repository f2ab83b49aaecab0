#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/NewMark.h"
#include "common/layer/CLytLayer.h"
#include "common/tutorial/CTutorialText.h"
#include "extension/Control.h"
#include "scenes/home/CShopCar.h"
#include "scenes/home/VisitorResult.h"

#include <array>
#include <vector>

class CCharacter;
class CVisitor;
class CVisitorManager;
class CVisitorSelector;
namespace e2d {
class EventListenerTouchOneByOne;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The market square, from the layout "CHomeLayer": the six cars with their visitors, the player
// and the adviser, the sun's glow, the upgrade balloons and the buttons to the shops, the quest,
// the cook menu, the main menu and the adviser. Owned by a CHomeScene (not retained).
class CHomeLayer : public CLytLayer<CHomeLayer>
{
public:
    static const CLytBindings<CHomeLayer>& lytBindings();
    static constexpr int kShopCount = 6;

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Scene* getScene() const override { return scene_; }
    virtual void setScene(CBaseScene* scene) { scene_ = scene; }

    // Cars and visitor selectors anew from the save (closed shops hidden, without a selector).
    void setupShopCars();
    void updateHungry();
    void setupBalloons();
    void updateBalloons();
    void checkBalloonFloat();
    // Every selector starts after its own random delay in [0, number of selectors) seconds.
    void startVisitorArrival();
    // Stops every selector's callbacks and update (a running start delay still ends).
    void stopVisitorArrival();
    void updateCars();
    void setupNew();
    // Pulses the NEW mark for good, as every NEW mark does.
    void playNewAnimation(e2d::Node* node) { playNewMarkPulse(node); }
    void tutorialControl(CTutorialText::Tutorial tutorial);
    // The square's own buttons (quest, cook, main menu) and their NEW marks: what a window over
    // the square hides, as they would peek out round its panel.
    std::vector<e2d::Node*> getControls();

    void onVisitorArrived(CVisitor* visitor);
    VisitorResult onVisitorBought(unsigned int shop);

    void onShopButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onAdviserButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onPlayerButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onMenuButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onCookButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onDungeonButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    // A touch on a balloon at a point of the layer's space: true (and the balloon floats up) when
    // the balloon is shown and the point lies within 50 points of its centre.
    bool touchBalloon(e2d::Node* balloon, const e2d::Vec2& worldPoint);

    void setMenuOpen(bool open) { menuOpen_ = open; }
    bool isMenuOpen() const { return menuOpen_; }
    bool isTalkEnabled() const { return talkEnabled_; }
    // While quiet (the rank-up effect plays over the square) no visitor talks; going quiet sends
    // the balloons up away.
    void setVisitorsQuiet(bool quiet);
    void setTalkEnabled(bool enabled) { talkEnabled_ = enabled; }

    const std::array<CShopCar, kShopCount>& getCars() const { return cars_; }
    const std::vector<CVisitorSelector*>& getSelectors() const { return selectors_; }
    CVisitorManager* getVisitorManager() const { return visitorManager_; }
    CCharacter* getPlayer() const { return player_; }
    CCharacter* getAdviser() const { return adviser_; }
    e2d::Node* getAdviserBoard() const { return adviserBoard_; }
    e2d::Node* getCarNode() const { return mpCarNode; }
    e2d::Node* getControlNode() const { return mpControlNode; }
    e2d::Node* getBalloonNode() const { return mpBalloonNode; }
    // Where the visitors' balloons are drawn, each in its follower: over every walker and car sign.
    e2d::Node* getVisitorBalloonNode() const { return mpVisitorBalloonNode; }
    // The balloons' one pass of the frame over balloons (the node that draws them): each follower to
    // its visitor, then its panel inside the frame.
    static void placeBalloons(e2d::Node* balloons);
    e2d::Node* getHungryNode() const { return mpHungryNode; }
    e2d::Node* getMenuNew() const { return mpMenuNew; }
    e2d::Node* getQuestNew() const { return mpQuestNew; }
    e2d::Node* getAdviserNew() const { return mpAdviserNew; }
    e2d::extension::ControlButton* getMenuButton() const { return mpMenuButton; }
    e2d::extension::ControlButton* getDungeonButton() const { return mpDungeonButton; }
    e2d::extension::ControlButton* getAdviserButton() const { return mpAdviserButton; }
    e2d::extension::ControlButton* getPlayerButton() const { return mpPlayerButton; }
    // The balloon of upgrade kind i + 1, or null when the layout has none.
    e2d::Node* getBalloon(unsigned index) const;

    ~CHomeLayer() override;

private:
    class CHomeScene* homeScene() const;
    void removeAllVisitorSelectors();
    void checkTags();

    CBaseScene* scene_ = nullptr; // not retained; the scene owns the layer

    e2d::Node* mpSunNode = nullptr;
    e2d::Node* mpCarNode = nullptr;
    e2d::Node* mpVisitorBalloonNode = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Node* mpControlNode = nullptr;
    e2d::Node* mpHungryNode = nullptr;
    e2d::Node* mpBalloonNode = nullptr;
    e2d::Node* mpMenuNew = nullptr;
    e2d::Node* mpQuestNew = nullptr;
    e2d::Node* mpAdviserNew = nullptr;
    e2d::extension::ControlButton* mpMenuButton = nullptr;
    e2d::extension::ControlButton* mpDungeonButton = nullptr;
    e2d::extension::ControlButton* mpAdviserButton = nullptr;
    e2d::extension::ControlButton* mpPlayerButton = nullptr;

    CCharacter* player_ = nullptr;             // a child of the player button
    CCharacter* adviser_ = nullptr;            // a child of the adviser button
    e2d::Node* adviserBoard_ = nullptr;        // a child of the adviser button (the final event's board)
    std::vector<CVisitorSelector*> selectors_; // retained
    std::array<CShopCar, kShopCount> cars_{};
    CVisitorManager* visitorManager_ = nullptr; // a child
    std::vector<e2d::Node*> balloons_;          // children of mpBalloonNode, by kind - 1; null when missing
    bool balloonsFloating_ = false;             // their bob and touch listeners are set, once
    bool talkEnabled_ = true;
    bool visitorsQuiet_ = false;
    bool menuOpen_ = false;
};
