#pragma once

#include "common/layer/CLytLayer.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Vector.h"
#include "scene/Node.h"

#include <functional>
#include <vector>

namespace e2d {
class Event;
class Touch;
} // namespace e2d

// Base of the game's windows: a plain node that its opener adds to the running scene (under the
// cockpit's window node when the scene has one). A window holds the layer loaded from the layout
// named after its class; it lives until its layer's closing animation removes it.
//
// What lies under a window goes out of sight while the window stands in a running scene: as it
// enters, the scene names what of its screen hides (CBaseScene::getNodesHiddenUnder), each window
// below it beside it names what of itself hides (getNodesHiddenUnder), and the opener may add nodes
// of its own (hideWhileOpen); as it leaves, each node it hid shows again as its owner last wished, once no other
// window hides it. A node's owner sets its visibility through setVisibleUnderWindows, which keeps
// that wish while a window hides the node.
class CWindowBase : public e2d::Node
{
public:
    bool init() override { return e2d::Node::init(); }
    void onEnter() override;
    void onExit() override;
    // Lets go of the opener's nodes (hideWhileOpen): one that holds this window would never go.
    void cleanup() override;

    // The window's touch-began handler; the window's listener swallows every touch it claims.
    virtual bool onTouchBegan(e2d::Touch*, e2d::Event*) { return true; }

    // The back key (Esc on the desktop) over scene: its top window takes it as a tap outside its
    // panel (most windows close so; a modal one keeps waiting). False when the scene shows none.
    static bool takeBackKey(e2d::Node* scene);

    // Keeps node out of sight while this window stands in a running scene: from now when it
    // stands already, else from each entry. The window holds node until it is cleaned up.
    void hideWhileOpen(e2d::Node* node);
    // The nodes this window keeps out of sight now (none before it enters or after it leaves).
    const e2d::Vector<e2d::Node*>& getHiddenNodes() const { return hiding_.getNodes(); }

    // What of this window goes out of sight while above, a window opened later beside it, stands
    // over it; asked as above enters. None by default.
    virtual std::vector<e2d::Node*> getNodesHiddenUnder(const CWindowBase& above);
    // A window that speaks of what its screen shows (a tutorial's text): the scene may keep that
    // in sight under it.
    void setSpeaksOfScreen(bool speaks) { speaksOfScreen_ = speaks; }
    bool speaksOfScreen() const { return speaksOfScreen_; }

    // The owner's own wish for node: applied now while no window hides node, else kept and applied
    // when the last window that hides it leaves.
    static void setVisibleUnderWindows(e2d::Node* node, bool visible);
    // True while a window keeps node out of sight.
    static bool isHiddenUnderWindow(const e2d::Node* node);
    // What node shows as once no window hides it: its owner's wish while hidden, else its own.
    static bool isWishedVisible(const e2d::Node* node);
    // Every node some window keeps out of sight now.
    static std::vector<const e2d::Node*> getNodesHiddenUnderWindows();
    // For what covers the screen without being a window (a celebration): nodes go out of sight as
    // they would under a window, while cover stands in a running scene.
    static void hideUnder(const std::vector<e2d::Node*>& nodes, e2d::Node* cover);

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
        void revealAll();
        const e2d::Vector<e2d::Node*>& getNodes() const { return nodes_; }

    private:
        e2d::Vector<e2d::Node*> nodes_;
    };

protected:
    CWindowBase() = default;

    // The convention's set-up, for a window's init after CWindowBase::init: a swallowing one-by-one
    // touch listener for the window, then the layer of the layout `layoutName` owned by the window
    // and added as its child. Null when the layout cannot be loaded.
    template <class Layer>
    Layer* setupWindowLayer(const char* layoutName)
    {
        if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
        {
            touches->setSwallowTouches(true);
            touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event* event) { return onTouchBegan(touch, event); };
            getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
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
    e2d::Vector<e2d::Node*> ownHidden_; // the opener's, kept for each entry
    Hiding hiding_;
    bool speaksOfScreen_ = false;
    bool announced_ = false;
};
