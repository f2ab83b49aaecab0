#include "common/window/CWindowBase.h"

#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/CMainMenuWindow.h"
#include "cockpit/information/CInformationWindow.h"
#include "common/window/CMessageWindow.h"
#include "core/Touch.h"
#include "extension/ControlButton.h"
#include "scenes/develop/CDevelopmentLayer.h"
#include "scenes/develop/CDevelopmentScene.h"
#include "scenes/home/CHomeLayer.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/shop/CShopScene.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {
// The controls of a scene's own screen that a window over it hides: they would peek out round
// the window's panel.
std::vector<e2d::Node*> controlsUnderWindows(e2d::Scene* scene, CWindowBase* window)
{
    if (auto* home = dynamic_cast<CHomeScene*>(scene); home != nullptr && home->getLayer() != nullptr)
    {
        return home->getLayer()->getControls();
    }
    // The quest road's back and heal buttons are not here: its layer shows them each frame only
    // while no window stands over the road (CDungeonSelectLayer::refreshButtons).
    // A message there is the development's tutorial, which speaks of the hint and the buttons.
    if (auto* develop = dynamic_cast<CDevelopmentScene*>(scene);
        develop != nullptr && develop->getLayer() != nullptr && dynamic_cast<CMessageWindow*>(window) == nullptr)
    {
        CDevelopmentLayer* layer = develop->getLayer();
        return {layer->getHintWindow(), layer->getMakeButton(), layer->getBackButton()};
    }
    if (auto* shop = dynamic_cast<CShopScene*>(scene); shop != nullptr && shop->getLayer() != nullptr)
    {
        // The chef's balloon too: it shrinks away on its own, so showing it again shows nothing.
        CShopLayer* layer = shop->getLayer();
        std::vector<e2d::Node*> controls{layer->getFeverButton(), layer->getMessageWindowNode(), layer->getNewMarks()};
        // And the table's counts on their tags: a panel's edge would cut one in two ("1]").
        for (unsigned slot = 0; slot < CShopLayer::kSlotCount; ++slot)
        {
            CDish& dish = layer->getDish(slot);
            controls.push_back(dish.getCountLabel());
            controls.push_back(dish.getCountTag());
        }
        return controls;
    }
    return {};
}

// A message over the main menu or the information window (a confirmation, a page that cannot be
// shown) stands over it while that waits out of sight: its buttons would peek out round the message.
void hideMenuUnderMessage(CWindowBase* window)
{
    e2d::Node* parent = window->getParent();
    if (dynamic_cast<CMessageWindow*>(window) == nullptr || parent == nullptr)
    {
        return;
    }
    const auto& siblings = parent->getChildren();
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
    {
        // Past the messages: one that leaves the next behind it (a confirmation's answer).
        e2d::Node* below = *it;
        if (dynamic_cast<CMessageWindow*>(below) != nullptr)
        {
            continue;
        }
        if (dynamic_cast<CMainMenuWindow*>(below) != nullptr || dynamic_cast<CInformationWindow*>(below) != nullptr)
        {
            hideUnderWindow(below, parent, window);
        }
        return;
    }
}
// The last window drawn under node (the top one), among those shown.
void findTopWindow(e2d::Node* node, CWindowBase*& top)
{
    if (!node->isVisible())
    {
        return;
    }
    if (auto* window = dynamic_cast<CWindowBase*>(node))
    {
        top = window;
    }
    std::vector<e2d::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](const e2d::Node* a, const e2d::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    for (e2d::Node* child : children)
    {
        findTopWindow(child, top);
    }
}
} // namespace

bool CWindowBase::takeBackKey(e2d::Node* scene)
{
    CWindowBase* top = nullptr;
    if (scene != nullptr)
    {
        findTopWindow(scene, top);
    }
    if (top == nullptr)
    {
        return false;
    }
    // A point far off the screen lies outside every panel.
    e2d::Touch outside;
    outside.setTouchInfo(0, -100000.0f, -100000.0f);
    top->retain();
    top->onTouchBegan(&outside, nullptr);
    top->release();
    return true;
}

void CWindowBase::onEnter()
{
    e2d::Node::onEnter();
    // Every window a scene opens over its screen enters the scene or its cockpit's window node:
    // the screen's own controls go out of sight under it.
    auto* scene = dynamic_cast<CBaseScene*>(getScene());
    const bool overScreen = scene != nullptr && (getParent() == scene || (scene->getCockpit() != nullptr &&
                                                                          getParent() == scene->getCockpit()->getWindowNode()));
    if (overScreen)
    {
        hideShownUnderWindow(controlsUnderWindows(scene, this), this);
        hideMenuUnderMessage(this);
    }
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    // On standard output beside the scripted runner's "arbor: entered" lines, not in the log: it
    // reports no problem and no state of the game.
    std::printf("arbor: opened %s\n", status == 0 && name ? name.get() : typeid(*this).name());
    std::fflush(stdout);
}
