#pragma once

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"

#include <string>
#include <vector>

class CCookMenu;
class CHomeLayer;

// The market's home scene: the square (CHomeLayer) under the cockpit. Each time it finishes
// entering it runs one chain of checks that shows at most one pending thing: a tutorial, a story,
// a rank-up, the rank-up messages, yesterday's sales, the notification prompt, the review request
// or the hidden-button bonus.
class CHomeScene : public CBaseScene
{
public:
    // Autoreleased; null on failure.
    static CHomeScene* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    // The square's own controls (its buttons and their marks): they would peek out round a panel.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    // Set on the home scene a story switches to: this entry skips the story and rank-up checks.
    void setSkipStoryCheck(bool skip) { skipStoryCheck_ = skip; }
    bool getSkipStoryCheck() const { return skipStoryCheck_; }
    // Set on the home scene a screen of the main menu goes back to: this entry opens the menu again.
    void setMenuShownOnEntry(bool shown) { menuShownOnEntry_ = shown; }

    void updateBalloons();

    void onShopButtonPushed(ShopCategory shop);
    void onAdviserButtonPushed();
    void onPlayerButtonPushed();
    void onMenuButtonPushed();
    void showMainMenu();
    void onCookButtonPushed();
    void onDungeonButtonPushed();

    // The check chain, in order; each is true when it showed something.
    void runCheckChain();
    bool checkTutorial();
    bool checkStory();
    bool checkRankUp();
    bool checkRankUpMessage();
    bool checkYesterdaySales();
    bool checkNotification();
    bool checkReview();
    bool checkSecretBonus();
    void showRankUpEffect();
    void showRankUpMessage(std::vector<std::string> messages, unsigned index);

    CHomeLayer* getLayer() const { return layer_; }

    static constexpr const char* kLeaderboardId = "arbor.market.lb.01";

private:
    CHomeScene() = default;

    // After the rank-up effect: the story of the new rank, else the chain goes on and the
    // visitors come back.
    void afterRankUpEffect();
    // A cook menu of the kind (a CCookMenu::Kind) under the cockpit's window node, set up and not
    // yet shown; null without a cockpit.
    CCookMenu* openCookMenu(unsigned kind);

    CHomeLayer* layer_ = nullptr; // a child
    bool skipStoryCheck_ = false;
    bool menuShownOnEntry_ = false;
};
