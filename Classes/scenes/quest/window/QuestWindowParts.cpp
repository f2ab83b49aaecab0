/*
 * Gives quest windows their touch shield, their sliding close button and their parent node. The
 * functions keep no state between calls, and each one that takes a pointer accepts null.
 */
#include "scenes/quest/window/QuestWindowParts.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "extension/ControlButton.h"
#include "scene/ActionIntervals.h"

namespace {
constexpr float kButtonSeconds = 0.1f;
} // namespace

// The listener keeps a bare pointer to the panel, so the panel must live as long as the layer's
// listener does.
void takePanelTouches(e2d::Node* layer, e2d::Node* panel)
{
    if (layer == nullptr || panel == nullptr)
    {
        return;
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [panel](e2d::Touch* touch, e2d::Event*) {
            // The test runs in the panel's own space, so it still holds when the panel is moved or
            // scaled.
            const e2d::Vec2 point = panel->convertTouchToNodeSpace(touch);
            const e2d::Size& size = panel->getContentSize();
            return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
    }
}

void slideInButton(e2d::extension::ControlButton* button)
{
    if (button == nullptr)
    {
        return;
    }
    button->setVisible(true);
    // The resting place is read from where the button stands now, so call this while it is at
    // rest, not in mid-slide.
    const e2d::Vec2 home = button->getPosition();
    button->setPositionX(-button->getContentSize().width);
    button->runAction(e2d::MoveTo::create(kButtonSeconds, home));
}

void slideOutButton(e2d::extension::ControlButton* button)
{
    if (button == nullptr)
    {
        return;
    }
    // An unfinished slide in would otherwise keep pulling the button back.
    button->stopAllActions();
    button->runAction(
        e2d::MoveTo::create(kButtonSeconds, e2d::Vec2(-button->getContentSize().width, button->getPositionY())));
}

e2d::Node* runningWindowParent()
{
    return windowParentOf(CBaseScene::getRunningBaseScene());
}

e2d::Node* windowParentOf(CBaseScene* scene)
{
    if (scene == nullptr)
    {
        return nullptr;
    }
    if (CCockpit* cockpit = scene->getCockpit())
    {
        if (e2d::Node* node = cockpit->getWindowNode())
        {
            return node;
        }
    }
    return scene;
}
