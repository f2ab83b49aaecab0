#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseMainCharacter.h"
#include "library/CTimer.h"

#include <cstdint>
#include <vector>

class COrderData;
class COrderWindow;
class CShopLayer;
class CTalkData;

// One shop car's interior: its chef, six dish slots, the visitors buying and the fever. The scene
// holds the selling loop and the rules of the slots; its layer (from "CShopLayer") draws them.
// While the scene's update runs, one visitor comes per interval (0.4 s in fever).
class CShopScene : public CBaseScene
{
public:
    // A dish the auto set may place, with what its order depends on.
    struct AutoSetCandidate
    {
        std::uint32_t foodId = 0;
        std::uint32_t price = 0;
        std::uint32_t cookable = 0;
        std::uint32_t saleState = 0;
    };

    // Autoreleased; null on failure.
    static CShopScene* create();
    bool init() override;
    ~CShopScene() override = default;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    // Round a panel, CShopLayer::getNodesRoundAPanel; under a picture over the whole screen
    // (an event's talk, speaking of the shop) the table's counts, which its speaker would cut.
    NodesUnderWindows getNodesWindowsWouldHide() override;
    // The shop's 返回; none while a dish's panel is open, which a tap beside it closes.
    e2d::extension::ControlButton* closeControl() const override;
    // Closes the dish's panel as a tap beside it does; with none open, as the shop's 返回.
    void onBackKey() override;

    // The shop of that category; callers set up the scene and then change to it.
    void setup(ShopCategory shop);

    const CMainCharacterData& getChef() const { return chef_; }
    ShopCategory getShop() const { return chef_.shopCategory; }
    CShopLayer* getLayer() const { return layer_; }
    const CTimer& getVisitorTimer() const { return visitorTimer_; }
    const CTimer& getSoldOutTimer() const { return soldOutTimer_; }
    // Whether the selling loop (the scene's update) runs.
    bool isSelling() const { return selling_; }

    // ---- Operations of the layer's buttons ----
    void onFoodChangeButtonPushed(unsigned slot);
    void onRemoveButtonPushed(unsigned slot);
    void onDishUnlockButtonPushed(unsigned slot);
    void onFeverButtonPushed();
    void onAutoSetButtonPushed();
    void onTalkButtonPushed();
    void onDevelopmentButtonPushed();
    void onMissionButtonPushed();
    void onOrderButtonPushed();
    void onRightButtonPushed();
    void onLeftButtonPushed();
    void showGreetingMessage();

    // ---- The selling loop ----
    void restartVisitorTimer();
    // Pays out every slot's uncollected sales, with their effects.
    void collectSales();
    void serveVisitor();
    void checkFeverStart();
    void checkFeverEnd();
    void startFever();
    // Empties the slot, paying out its uncollected sales first.
    void removeFood(unsigned slot);
    void placeFood(unsigned slot, const CFoodData& food, float delay);
    // Opens a locked slot for its chef points (the dish open window's callback).
    void unlockSlot(unsigned slot);
    void showSoldOutMessage();
    void showSaleMessage();
    void showShelfMessage();
    // True when it showed a tutorial.
    bool checkTutorial();
    // Books a talk held with the chef (its friendship points, played) and restarts the selling.
    void onTalkFinished(const CTalkData& talk);
    // Raises the chef's friendship level by one once its points reach the level's threshold
    // (points above it are dropped), with the level-up message.
    void checkFriendshipUp();
    // The give step of an order: the right dish completes it, any other sets it waiting again;
    // the window shows the outcome.
    static void giveDish(const COrderData& order, std::uint32_t dishId, COrderWindow& window);

    // Orders the auto set's candidates: within a factor of three in price new dishes, then revived
    // ones, come first; then the larger cookable count, the higher price, the lower ID. The
    // comparison is not transitive across such price gaps, so a stable insertion sort applies it:
    // it never leaves the list and gives the sorted order whenever the comparison is consistent.
    static void sortAutoSetCandidates(std::vector<AutoSetCandidate>& candidates);
    // Whether a comes before b in the auto set.
    static bool autoSetBefore(const AutoSetCandidate& a, const AutoSetCandidate& b);

private:
    CShopScene() = default;

    void stopSelling();
    // Pays out one slot's uncollected sales with the dish's pop, money and chef point effects;
    // returns the money.
    std::uint32_t collectSlot(unsigned slot);
    // The sound and achievement checks that follow money collected.
    static void finishCollecting(std::uint32_t money);
    void addWindow(e2d::Node* window);
    void updateAllDishes();
    std::uint32_t friendshipLevel() const;
    void showLine(std::uint32_t kind, std::uint32_t value, bool force);
    void changeToShop(std::uint32_t characterId);

    CShopLayer* layer_ = nullptr; // a child
    CMainCharacterData chef_;
    CTimer visitorTimer_;
    CTimer soldOutTimer_;
    bool selling_ = false;
};
