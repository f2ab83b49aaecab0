#pragma once

#include "common/layer/CLytLayer.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseNeoStuff.h"
#include "extension/Control.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CDungeonBackground;
class CDungeonCharacter;
class CDungeonPlayer;
class CDungeonScene;
class CGetStuffNotification;
namespace e2d {
class Label;
class Sprite;
namespace extension {
class ControlButton;
}
} // namespace e2d

// The dungeon run from the layout "CDungeonLayer": waves of punyons join the party, breaks offer
// to go on or back, and the run ends at the table with a present and a talk, or on the way back.
// Player, partner and punyons are children of mpCharacterNode; the lists do not retain.
class CDungeonLayer : public CLytLayer<CDungeonLayer>
{
public:
    // The run's tutorials: the first break's NEXT, then collecting at the table.
    static constexpr std::uint32_t kTutorialNext = 21;
    static constexpr std::uint32_t kTutorialCollect = 22;

    static constexpr std::uint32_t kWaveCount = 3;
    static constexpr std::uint32_t kTicksPerWave = 5;
    static constexpr std::uint32_t kMaxPunyons = 48;
    static constexpr int kSpawnMarkers = 6;

    static const CLytBindings<CDungeonLayer>& lytBindings();

    void onNodeLoaded(e2d::Node* node, layoutreader::NodeLoader* loader) override;

    e2d::Scene* getScene() const override;
    virtual void setScene(CDungeonScene* scene) { scene_ = scene; }

    void setup(const CDungeonData& dungeon, const CFoodData& dish, bool categoryMatch, bool dailyTaste);
    // Player and partner walk in; the first wave starts.
    void startRun();

    void progress();
    void nextWave();
    void startWaiting();
    void waitForStop();
    void onStop();
    void appearNormalPunyon();
    void appearWaitingPunyon();
    void appearBonusPunyon();
    void coffeeBreak();
    void onContinue();
    void onEnd();
    void startWalking();
    void stepIfNeeded();
    void stepCharacters();
    void reorderCharacters();
    void onComplete();
    void showClearEffect(std::function<void()> callback);
    void enableCollectStuffs();
    void checkOutPresents();
    void finishTalk();
    void finishAction();
    void finishScene();
    void tutorialControl(std::uint32_t tutorial);

    // The rules, drawn from the game's random source. Null when the kind has no punyon.
    CDungeonPunyon* createRandomPunyon(CDungeonPunyon::Mode mode, bool bonus);
    std::uint32_t selectRandomStuff(bool bonus) const;
    std::uint32_t getRandomStuffNumber(bool rare) const;
    std::uint32_t getNextPunyonNumber() const;
    // (kind, amount) with kind 1 eggs, 2 chef points.
    std::pair<std::uint32_t, std::uint32_t> getRandomPresent() const;

    void onNextButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);
    void onReturnButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType event);

    void setDoubled(bool doubled) { doubled_ = doubled; }
    bool isDoubled() const { return doubled_; }

    CDungeonScene* getDungeonScene() const { return scene_; }
    CDungeonBackground* getBackground() const { return background_; }
    CGetStuffNotification* getNotification() const { return notification_; }
    CDungeonPlayer* getPlayer() const { return player_; }
    CDungeonCharacter* getPartner() const { return partner_; }
    const std::vector<CDungeonPunyon*>& getFollowing() const { return following_; }
    // The count labels of the piles the punyons carry.
    std::vector<e2d::Node*> getCountNodes() const;
    const std::vector<CDungeonPunyon*>& getWaiting() const { return waiting_; }
    e2d::Node* getBgNode() const { return mpBgNode; }
    e2d::Node* getCharacterNode() const { return mpCharacterNode; }
    // Where the piles' counts are drawn, each in its follower: over every punyon and the
    // foreground, under the buttons.
    e2d::Node* getCountNode() const { return mpCountNode; }
    // The counts' one pass of the frame over counts (the node that draws them): each follower to
    // its pile, then apart.
    static void placeCounts(e2d::Node* counts);
    e2d::Node* getNextButtonNode() const { return mpNextButtonNode; }
    e2d::Sprite* getFgImage() const { return mpFgImage; }
    e2d::Label* getStaminaLabel() const { return mpStaminaLabel; }
    e2d::extension::ControlButton* getReturnButton() const { return mpReturnButton; }
    e2d::extension::ControlButton* getNextButton() const { return mpNextButton; }
    std::uint32_t getWave() const { return wave_; }
    std::uint32_t getSubWave() const { return subWave_; }
    std::uint32_t getSteps() const { return steps_; }
    std::uint32_t getCollected() const { return collected_; }
    std::uint32_t getReleased() const { return released_; }
    std::uint32_t getDelivered() const { return delivered_; }
    std::uint32_t getCreated() const { return created_; }
    bool isComplete() const { return complete_; }
    bool isBonusDone() const { return bonusDone_; }
    std::uint32_t getPresentKind() const { return presentKind_; }
    std::uint32_t getPresentAmount() const { return presentAmount_; }
    bool isCategoryMatch() const { return categoryMatch_; }
    bool isDailyTaste() const { return dailyTaste_; }

private:
    ShopCategory chefShop() const { return chef_.getShopCategory(); }
    void dropAt(CDungeonPunyon* punyon, int marker);
    // The bonus event has ended (or none could be made): the run takes the punyon and goes on.
    void finishBonus(CDungeonPunyon* punyon);
    void onDelivered();
    void showPresent();

    e2d::Node* mpBgNode = nullptr;
    e2d::Node* mpCharacterNode = nullptr;
    e2d::Node* mpStaminaNode = nullptr;
    e2d::Node* mpNextButtonNode = nullptr;
    e2d::Sprite* mpFgImage = nullptr;
    e2d::Node* mpCountNode = nullptr;
    e2d::Label* mpStaminaLabel = nullptr;
    e2d::extension::ControlButton* mpReturnButton = nullptr;
    e2d::extension::ControlButton* mpNextButton = nullptr;

    CDungeonScene* scene_ = nullptr;                  // not retained; the layer's parent
    CDungeonBackground* background_ = nullptr;        // a child of mpBgNode
    CGetStuffNotification* notification_ = nullptr;   // a child
    CDungeonPlayer* player_ = nullptr;                // a child of mpCharacterNode
    CDungeonCharacter* partner_ = nullptr;            // a child of mpCharacterNode
    std::vector<CDungeonPunyon*> following_;          // children of mpCharacterNode
    std::vector<CDungeonPunyon*> waiting_;            // children of mpCharacterNode
    std::uint32_t wave_ = 0;
    std::uint32_t waveCount_ = 0;
    std::uint32_t subWave_ = 0;
    std::uint32_t steps_ = 0;
    std::uint32_t collected_ = 0;
    std::uint32_t arrived_ = 0;
    std::uint32_t released_ = 0;
    std::uint32_t delivered_ = 0;
    std::uint32_t created_ = 0;
    bool stepping_ = false;
    bool bonusPending_ = false;
    bool bonusDone_ = false;
    bool tableMoving_ = false;
    bool complete_ = false;
    bool presentShown_ = false;
    bool finishing_ = false;
    CMainCharacterData chef_;
    CDungeonData dungeon_;
    CFoodData dish_;
    std::uint32_t presentKind_ = 0;
    std::uint32_t presentAmount_ = 0;
    std::vector<CNeoStuffData> stuffs_;
    bool categoryMatch_ = false;
    bool dailyTaste_ = false;
    bool doubled_ = false;
};
