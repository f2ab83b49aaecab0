/*
 * Gives the cockpit's windows their touch claiming and the sliding of their close button. A window
 * passes claimTouchesOn a test, which can be built on isTouchOnPanel, and the listener takes just
 * the touches that pass. The two slides share the same off-screen x, minus the button's width, so
 * one undoes the other.
 */
#include "cockpit/CCockpitWindowParts.h"

#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "scene/ActionIntervals.h"
#include "scene/Node.h"

#include <string>
#include <utility>

void claimTouchesOn(e2d::Node* layer, std::function<bool(e2d::Touch*)> inside)
{
    e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create();
    if (layer == nullptr || touches == nullptr)
        return;
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [inside = std::move(inside)](e2d::Touch* touch, e2d::Event*) { return inside(touch); };
    // Scene graph priority ties the listener to the layer: it follows the layer's drawing order
    // and goes when the layer is destroyed.
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
}

bool isTouchOnPanel(e2d::Node* panel, e2d::Touch* touch)
{
    if (panel == nullptr || touch == nullptr)
        return false;
    const e2d::Vec2 point = panel->convertToNodeSpace(touch->getLocation());
    const e2d::Size& size = panel->getContentSize();
    return e2d::Rect(0, 0, size.width, size.height).containsPoint(point);
}

void slideCloseButtonIn(e2d::Node* button, float x)
{
    if (button == nullptr)
        return;
    // A slide still running would fight the new one over the position.
    button->stopAllActions();
    button->setVisible(true);
    button->setPositionX(-button->getContentSize().width);
    button->runAction(e2d::MoveTo::create(0.1f, e2d::Vec2(x, button->getPositionY())));
}

void slideCloseButtonOut(e2d::Node* button)
{
    if (button == nullptr)
        return;
    button->stopAllActions();
    button->runAction(
        e2d::MoveTo::create(0.1f, e2d::Vec2(-button->getContentSize().width, button->getPositionY())));
}
