#include "cockpit/CCockpitWindowParts.h"

#include "common/window/CMessageWindow.h"
#include "common/window/PlatformNotice.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "scene/ActionIntervals.h"
#include "scene/Node.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

void claimTouchesOn(e2d::Node* layer, std::function<bool(e2d::Touch*)> inside)
{
    e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create();
    if (layer == nullptr || touches == nullptr)
        return;
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [inside = std::move(inside)](e2d::Touch* touch, e2d::Event*) { return inside(touch); };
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

namespace {
// The windows one hidden node waits for, shared by its waiting callback: a second window over the
// same node joins the list instead of starting a callback that would show it under the first.
struct HiddenUnder
{
    std::vector<std::pair<e2d::Node*, e2d::Node*>> windows; // (parent, window), only compared
    bool shown = false;
    // What the node shows as when the last window goes: its owner may hide it meanwhile.
    bool showAfter = true;
};

// Keyed by address, an entry goes with its callback (the node's cleanup unschedules it), so a
// node that takes a gone one's address starts afresh.
std::map<e2d::Node*, std::weak_ptr<HiddenUnder>>& waitingUnderWindows()
{
    static std::map<e2d::Node*, std::weak_ptr<HiddenUnder>> waiting;
    return waiting;
}

std::shared_ptr<HiddenUnder> waitingState(e2d::Node* node)
{
    auto& waiting = waitingUnderWindows();
    const auto it = waiting.find(node);
    std::shared_ptr<HiddenUnder> state = it != waiting.end() ? it->second.lock() : nullptr;
    return state != nullptr && !state->shown ? state : nullptr;
}

bool isWaitingUnderWindow(e2d::Node* node)
{
    return waitingState(node) != nullptr;
}
} // namespace

void setVisibleUnderWindow(e2d::Node* node, bool visible)
{
    if (node == nullptr)
        return;
    if (const std::shared_ptr<HiddenUnder> state = waitingState(node))
    {
        state->showAfter = visible;
        return;
    }
    node->setVisible(visible);
}

void hideUnderWindow(e2d::Node* under, e2d::Node* parent, e2d::Node* window)
{
    if (under == nullptr || parent == nullptr || window == nullptr)
        return;
    under->setVisible(false);
    auto& waiting = waitingUnderWindows();
    std::shared_ptr<HiddenUnder> state = waiting[under].lock();
    if (state != nullptr && !state->shown)
    {
        state->windows.emplace_back(parent, window);
        return;
    }
    state = std::make_shared<HiddenUnder>();
    state->windows.emplace_back(parent, window);
    waiting[under] = state;
    // A key of its own: the last callback may still be winding down this frame.
    static unsigned long count = 0;
    const std::string key = "hideUnderWindow." + std::to_string(++count);
    under->scheduleCallback(
        [under, state, key](float) {
            auto& windows = state->windows;
            windows.erase(std::remove_if(windows.begin(), windows.end(),
                                         [](const std::pair<e2d::Node*, e2d::Node*>& entry) {
                                             const auto& children = entry.first->getChildren();
                                             return std::find(children.begin(), children.end(), entry.second) ==
                                                    children.end();
                                         }),
                          windows.end());
            if (!windows.empty())
                return;
            state->shown = true;
            waitingUnderWindows().erase(under);
            under->setVisible(state->showAfter);
            under->unscheduleCallback(key);
        },
        0.0f, key);
}

void hideShownUnderWindow(const std::vector<e2d::Node*>& nodes, e2d::Node* window)
{
    e2d::Node* parent = window != nullptr ? window->getParent() : nullptr;
    for (e2d::Node* node : nodes)
    {
        if (node != nullptr && (node->isVisible() || isWaitingUnderWindow(node)))
            hideUnderWindow(node, parent, window);
    }
}

void openPageOrSayUnavailable(const std::string& url, const char* page)
{
    if (!url.empty())
    {
        openPageAndTell(url);
        return;
    }
    e2d::logInfo("%s: no address in the services settings; said the page is not available", page);
    CMessageWindow::showMessage("通知", "此页面目前无法显示。");
}
