#include "common/window/CWindowBase.h"

#include "common/CBaseScene.h"
#include "extension/ControlButton.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {
// One record for each node some window keeps out of sight, and how many windows hide it. Every
// node here is held by each window that hides it, and a window lets go of its nodes as it leaves,
// so no record outlives its node or its windows.
struct HiddenNode
{
    e2d::Node* node;
    unsigned windows;
};

std::vector<HiddenNode>& hiddenNodes()
{
    static std::vector<HiddenNode> nodes;
    return nodes;
}

std::vector<HiddenNode>::iterator findHidden(const e2d::Node* node)
{
    auto& nodes = hiddenNodes();
    return std::find_if(nodes.begin(), nodes.end(), [node](const HiddenNode& hidden) { return hidden.node == node; });
}

void reveal(e2d::Node* node)
{
    const auto it = findHidden(node);
    if (it == hiddenNodes().end() || --it->windows > 0)
    {
        return;
    }
    hiddenNodes().erase(it);
    node->setConcealed(false);
}

// The windows under node in the order they are drawn (children of negative z before their parent,
// then the rest, each by z and then as added); with shownOnly, none of a subtree that is not shown.
void windowsInDrawOrder(e2d::Node* node, bool shownOnly, std::vector<CWindowBase*>& windows)
{
    if (shownOnly && !node->isVisible())
    {
        return;
    }
    std::vector<e2d::Node*> children(node->getChildren().begin(), node->getChildren().end());
    std::stable_sort(children.begin(), children.end(),
                     [](const e2d::Node* a, const e2d::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    auto child = children.begin();
    for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child)
    {
        windowsInDrawOrder(*child, shownOnly, windows);
    }
    if (auto* window = dynamic_cast<CWindowBase*>(node))
    {
        windows.push_back(window);
    }
    for (; child != children.end(); ++child)
    {
        windowsInDrawOrder(*child, shownOnly, windows);
    }
}

std::function<void(const CWindowBase&)>& openedListener()
{
    static std::function<void(const CWindowBase&)> listener;
    return listener;
}

// Rides on a cover that is no window: the scene hides under it as under a picture over the whole
// screen while the cover stands, and shows again as it leaves.
class CoverHider : public e2d::Node
{
public:
    static CoverHider* create()
    {
        auto* hider = new (std::nothrow) CoverHider();
        if (hider == nullptr || !hider->init())
        {
            delete hider;
            return nullptr;
        }
        hider->autorelease();
        return hider;
    }

    void onEnter() override
    {
        e2d::Node::onEnter();
        if (auto* scene = dynamic_cast<CBaseScene*>(getScene()))
        {
            hiding_.hideUnder(*scene, CWindowBase::Cover::WholeScreen, false);
        }
    }

    void onExit() override
    {
        hiding_.revealAll();
        e2d::Node::onExit();
    }

private:
    CoverHider() = default;

    CWindowBase::Hiding hiding_;
};
} // namespace

bool CWindowBase::takeBackKey(e2d::Node* scene)
{
    if (scene == nullptr)
    {
        return false;
    }
    std::vector<CWindowBase*> shown;
    windowsInDrawOrder(scene, true, shown);
    if (shown.empty())
    {
        return false;
    }
    CWindowBase* top = shown.back();
    auto* gate = dynamic_cast<CBaseScene*>(scene);
    if (gate != nullptr && !gate->letsBackKeyTo(top->closeControl()))
    {
        return true;
    }
    top->retain();
    top->onBackKey();
    top->release();
    return true;
}

void CWindowBase::onBackKey()
{
    CBaseScene::pushShownButton(closeControl());
}

bool CWindowBase::isCloseHeld() const
{
    const e2d::extension::ControlButton* close = closeControl();
    return close != nullptr && !close->isEnabled();
}

void CWindowBase::onEnter()
{
    e2d::Node::onEnter();
    for (e2d::Node* node : ownHidden_)
    {
        hiding_.hide(node);
    }
    if (auto* scene = dynamic_cast<CBaseScene*>(getScene()))
    {
        hiding_.hideUnder(*scene, cover_, speaksOfScreen_);
        std::vector<CWindowBase*> windows;
        windowsInDrawOrder(scene, false, windows);
        for (CWindowBase* below : windows)
        {
            if (below == this)
            {
                break;
            }
            hiding_.hideUnder(*below, cover_, speaksOfScreen_);
        }
    }
    if (!announced_)
    {
        announced_ = true;
        if (openedListener())
        {
            openedListener()(*this);
        }
    }
}

void CWindowBase::onExit()
{
    hiding_.revealAll();
    e2d::Node::onExit();
}

void CWindowBase::cleanup()
{
    ownHidden_.clear();
    e2d::Node::cleanup();
}

void CWindowBase::Hiding::revealAll()
{
    // Held until each is revealed: the last window may be all that keeps a node alive.
    e2d::Vector<e2d::Node*> hidden = std::move(nodes_);
    nodes_.clear();
    for (e2d::Node* node : hidden)
    {
        reveal(node);
    }
}

void CWindowBase::hideWhileOpen(e2d::Node* node)
{
    if (node == nullptr || ownHidden_.contains(node))
    {
        return;
    }
    ownHidden_.pushBack(node);
    if (isRunning())
    {
        hiding_.hide(node);
    }
}

void CWindowBase::Hiding::hide(e2d::Node* node)
{
    if (node == nullptr || nodes_.contains(node))
    {
        return;
    }
    nodes_.pushBack(node);
    const auto it = findHidden(node);
    if (it != hiddenNodes().end())
    {
        ++it->windows;
        return;
    }
    hiddenNodes().push_back(HiddenNode{node, 1});
    node->setConcealed(true);
}

void CWindowBase::Hiding::hideUnder(CWindowGround& ground, Cover cover, bool speaksOfScreen)
{
    const NodesUnderWindows nodes = ground.getNodesWindowsWouldHide();
    const bool picture = cover == Cover::WholeScreen;
    const std::pair<const std::vector<e2d::Node*>*, bool> lists[] = {
        {&nodes.roundPanel, !(picture && speaksOfScreen)},
        {&nodes.spokenOf, !speaksOfScreen},
        {&nodes.underPicture, picture},
    };
    for (const auto& [list, hidden] : lists)
    {
        if (!hidden)
        {
            continue;
        }
        for (e2d::Node* node : *list)
        {
            hide(node);
        }
    }
}

std::vector<const e2d::Node*> CWindowBase::getNodesHiddenNow()
{
    std::vector<const e2d::Node*> nodes;
    for (const HiddenNode& hidden : hiddenNodes())
    {
        nodes.push_back(hidden.node);
    }
    return nodes;
}

void CWindowBase::hideSceneUnder(e2d::Node* cover)
{
    if (auto* hider = cover != nullptr ? CoverHider::create() : nullptr)
    {
        cover->addChild(hider);
    }
}

void CWindowBase::setOpenedListener(std::function<void(const CWindowBase&)> listener)
{
    openedListener() = std::move(listener);
}
