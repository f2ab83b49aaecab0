#pragma once

#include "common/layer/CLytLayer.h"
#include "common/window/CWindowGround.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerMouse.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Vector.h"
#include "scene/Node.h"

#include <functional>
#include <vector>

namespace e2d::extension {
class ControlButton;
}

// What a window hides, the one rule.
// - A window says what it is once, where it is made: a panel on the screen (the default) or a
//   picture over the whole screen (a talk's speaker and text), and whether it speaks of the screen
//   (a tutorial's text, an event's talk), which leaves in sight what it speaks of.
// - What lies below a window decides what of it hides, through the one virtual
//   CWindowGround::getNodesWindowsWouldHide: the running game scene names what of its screen, each
//   window below names what of itself, in the same three lists everywhere (NodesUnderWindows):
//   what would peek round a panel or be cut by its edge, what a window speaking of the screen
//   speaks of, and what a picture over the whole screen would cut; each list says under which
//   windows it goes out of sight.
// - "Below" and "above" follow the drawing: a window stands above every window drawn before it (a
//   window it stands inside, one earlier beside it, one in a layer drawn under it). The back key
//   goes to the top window shown, the one drawn last.
// - hideWhileOpen is only for what no ground names for every window: a node the opener knows this
//   window stands in for (the cook menu's close button, where the window's own close button stands).
// - A hidden node is concealed (e2d::Node::setConcealed), apart from its own visible flag: its
//   owner's setVisible keeps meaning the owner's wish, which shows once the last window over it
//   leaves. Nothing the owner sets shows a node from under a window.
// NOTE: what hides is asked once, as the window enters a running scene: a node made or named while
// the window stands stays in sight, and a window added later under it does not hide under it.

// Base of the game's windows: a plain node that its opener adds to the running scene (under the
// cockpit's window node when the scene has one). A window holds the layer loaded from the layout
// named after its class; it lives until its layer's closing animation removes it.
class CWindowBase : public e2d::Node, public CWindowGround
{
public:
    // What a window is to what lies below it.
    enum class Cover
    {
        Panel,
        WholeScreen,
    };

    bool init() override { return e2d::Node::init(); }
    void onEnter() override;
    void onExit() override;
    // Lets go of the opener's nodes (hideWhileOpen): one that holds this window would never go.
    void cleanup() override;

    // A tap outside the window's panel (its layer's controls take the taps on it): most windows
    // close so, a modal one keeps waiting. The window takes the tap (unless letsTapsThrough); while
    // its close control is disabled (a tutorial's step) the tap does nothing.
    virtual void onTapOutside() {}
    // True while taps outside the panel go on to what lies under the window (one closing).
    virtual bool letsTapsThrough() const { return false; }
    // The control a player closes the window with: its 返回, 取消 or ✕, or the one choice that leads
    // out of a window without them. Null when it has none.
    virtual e2d::extension::ControlButton* closeControl() const { return nullptr; }
    // The back key (Esc on the desktop) while this window is the top one: pushes closeControl as a
    // tap would, and does nothing while it is hidden or disabled, or when there is none.
    virtual void onBackKey();
    // The back key over scene: its top window takes it (onBackKey), unless the tutorial's hint waits
    // for another control than its close (CBaseScene::letsBackKeyTo). False when the scene shows none.
    static bool takeBackKey(e2d::Node* scene);

    Cover getCover() const { return cover_; }
    bool speaksOfScreen() const { return speaksOfScreen_; }

    // Keeps node out of sight while this window stands in a running scene: from now when it
    // stands already, else from each entry. The window holds node until it is cleaned up.
    void hideWhileOpen(e2d::Node* node);
    // The nodes this window keeps out of sight now (none before it enters or after it leaves).
    const e2d::Vector<e2d::Node*>& getHiddenNodes() const { return hiding_.getNodes(); }

    // Every node some window (or cover) keeps out of sight now.
    static std::vector<const e2d::Node*> getNodesHiddenNow();
    // For what covers the screen without being a window (a celebration): while cover stands in a
    // running scene, the scene hides what it would under a picture over the whole screen.
    static void hideSceneUnder(e2d::Node* cover);

    // Told once for each window, on its first entry into a running scene (a popped scene's windows
    // entering again are not told again); the scripted runs name the windows they open from it.
    static void setOpenedListener(std::function<void(const CWindowBase&)> listener);

    // The nodes one window (or cover) keeps out of sight now, held until each is shown again.
    class Hiding
    {
    public:
        Hiding() = default;
        Hiding(const Hiding&) = delete;
        Hiding& operator=(const Hiding&) = delete;
        ~Hiding() { revealAll(); }
        void hide(e2d::Node* node);
        // What ground names for a window of cover that may speak of the screen (the rule above).
        void hideUnder(CWindowGround& ground, Cover cover, bool speaksOfScreen);
        void revealAll();
        const e2d::Vector<e2d::Node*>& getNodes() const { return nodes_; }

    private:
        e2d::Vector<e2d::Node*> nodes_;
    };

protected:
    explicit CWindowBase(Cover cover = Cover::Panel, bool speaksOfScreen = false)
        : cover_(cover), speaksOfScreen_(speaksOfScreen)
    {
    }

    // The convention's set-up, for a window's init after CWindowBase::init: a swallowing one-by-one
    // touch listener for the window and one that uses up the mouse wheel (a list under the window
    // does not scroll; its own lists, drawn over it, take the wheel first), then the layer of the
    // layout `layoutName` owned by the window and added as its child. Null when the layout cannot
    // be loaded.
    template <class Layer>
    Layer* setupWindowLayer(const char* layoutName)
    {
        if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
        {
            touches->setSwallowTouches(true);
            touches->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
                if (letsTapsThrough())
                {
                    return false;
                }
                if (!isCloseHeld())
                {
                    onTapOutside();
                }
                return true;
            };
            getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
        }
        if (e2d::EventListenerMouse* wheel = e2d::EventListenerMouse::create())
        {
            wheel->onMouseScroll = [](e2d::EventMouse* event) { event->stopPropagation(); };
            getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
        }
        Layer* layer = Layer::createFromLyt(layoutName);
        if (layer != nullptr)
        {
            layer->setOwner(this);
            addChild(layer);
        }
        return layer;
    }

private:
    // Whether closeControl is there but disabled: the window is not to be closed now.
    bool isCloseHeld() const;

    e2d::Vector<e2d::Node*> ownHidden_; // the opener's, kept for each entry
    Hiding hiding_;
    const Cover cover_;
    const bool speaksOfScreen_;
    bool announced_ = false;
};
