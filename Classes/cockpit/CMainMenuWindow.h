#pragma once

#include "common/window/CWindowBase.h"

#include <functional>
#include <string>

class CBaseScene;
class CMainMenuWindowLayer;

// The main menu: the window a cockpit scene opens from its menu button. Its buttons open the
// game's other windows under the cockpit's window node (the menu stays open below them) or change
// the scene. What each button opens is an opener of a small table, so that windows built
// elsewhere are wired in one place and tests can record the pushes.
class CMainMenuWindow : public CWindowBase
{
public:
    // The button identity, the pushed button's tag in the layout.
    enum class ButtonKind : int
    {
        CookMenu = 1,
        Chef = 2,
        Book = 3,
        Achievement = 4,
        Status = 5,
        Help = 7,
        Ranking = 8,
        Config = 9,
        Information = 10,
        Upgrade = 11,
    };
    using Opener = std::function<void(CMainMenuWindow& menu)>;

    // Autoreleased; null on failure.
    static CMainMenuWindow* create();
    bool init() override;

    virtual CBaseScene* getOwnerScene() const { return ownerScene_; }
    virtual void setOwnerScene(CBaseScene* scene) { ownerScene_ = scene; }

    void show();
    // Runs the kind's opener, then the click; only while input is enabled.
    void onButtonPushed(ButtonKind kind);
    // Only while input is enabled: the click, then the layer's dismiss.
    void close();
    e2d::extension::ControlButton* closeControl() const override;
    // Any touch that reaches the window (outside the panel) closes the menu; the touch is taken.
    void onTapOutside() override;
    // Under any window above it (one it opens, a confirmation, a notice) the whole menu waits out
    // of sight: its title and buttons would peek out round the window.
    NodesUnderWindows getNodesWindowsWouldHide() override;

    CMainMenuWindowLayer* getLayer() const { return layer_; }
    // Where the menu's windows open: the owner scene's cockpit window node, else the menu's parent.
    e2d::Node* getWindowNode();

    // Replaces the opener of a kind; an empty function puts the default back.
    static void setOpener(ButtonKind kind, Opener opener);
    // Every opener back to its default.
    static void resetOpeners();
    // The help page's site ("https://host"), from the services settings; the page is its
    // "/entry/arbor_help". An empty function restores the default (no site: the page is not opened).
    static void setHelpSiteProvider(std::function<std::string()> provider);
    // The help page's address, or empty when no site is configured.
    static std::string getHelpPageAddress();

private:
    CMainMenuWindow() = default;

    CBaseScene* ownerScene_ = nullptr;      // not retained: the scene outlives its windows
    CMainMenuWindowLayer* layer_ = nullptr; // a child
};
