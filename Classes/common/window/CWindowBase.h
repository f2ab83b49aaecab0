#pragma once

#include "common/layer/CLytLayer.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Node.h"

namespace e2d {
class Event;
class Touch;
} // namespace e2d

// Base of the game's windows: a plain node that its opener adds to the running scene (under the
// cockpit's window node when the scene has one). A window holds the layer loaded from the layout
// named after its class; it lives until its layer's closing animation removes it.
class CWindowBase : public e2d::Node
{
public:
    bool init() override { return e2d::Node::init(); }
    // Names the window in the log as it opens ("arbor: opened CLASS"), for the scripted runs'
    // coverage of windows.
    void onEnter() override;

    // The window's touch-began handler; the window's listener swallows every touch it claims.
    virtual bool onTouchBegan(e2d::Touch*, e2d::Event*) { return true; }

    // The back key (Esc on the desktop) over scene: its top window takes it as a tap outside its
    // panel (most windows close so; a modal one keeps waiting). False when the scene shows none.
    static bool takeBackKey(e2d::Node* scene);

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
};
