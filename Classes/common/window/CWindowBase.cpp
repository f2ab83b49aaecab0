#include "common/window/CWindowBase.h"

#include "common/CBaseScene.h"
#include "core/Touch.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {
// One record for each node some window keeps out of sight: what its owner wishes it to show as,
// and how many windows hide it. Every node here is held by each window that hides it, and a window
// lets go of its nodes as it leaves, so no record outlives its node or its windows.
struct HiddenNode
{
    e2d::Node* node;
    bool wish;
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

void reveal(e2d::Node* node)
{
    const auto it = findHidden(node);
    if (it == hiddenNodes().end() || --it->windows > 0)
    {
        return;
    }
    const bool wish = it->wish;
    hiddenNodes().erase(it);
    node->setVisible(wish);
}

std::function<void(const CWindowBase&)>& openedListener()
{
    static std::function<void(const CWindowBase&)> listener;
    return listener;
}

// Rides on a cover that is no window: hides the nodes as the cover enters, shows them as it leaves.
class CoverHider : public e2d::Node
{
public:
    static CoverHider* create(const std::vector<e2d::Node*>& nodes)
    {
        auto* hider = new (std::nothrow) CoverHider();
        if (hider == nullptr || !hider->init())
        {
            delete hider;
            return nullptr;
        }
        hider->autorelease();
        for (e2d::Node* node : nodes)
        {
            if (node != nullptr)
            {
                hider->nodes_.pushBack(node);
            }
        }
        return hider;
    }

    void onEnter() override
    {
        e2d::Node::onEnter();
        for (e2d::Node* node : nodes_)
        {
            hiding_.hide(node);
        }
    }

    void onExit() override
    {
        hiding_.revealAll();
        e2d::Node::onExit();
    }

private:
    CoverHider() = default;

    e2d::Vector<e2d::Node*> nodes_;
    CWindowBase::Hiding hiding_;
};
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
    for (e2d::Node* node : ownHidden_)
    {
        hiding_.hide(node);
    }
    if (auto* scene = dynamic_cast<CBaseScene*>(getScene()))
    {
        for (e2d::Node* node : scene->getNodesHiddenUnder(*this))
        {
            hiding_.hide(node);
        }
    }
    if (e2d::Node* parent = getParent())
    {
        for (e2d::Node* sibling : parent->getChildren())
        {
            if (sibling == this)
            {
                break;
            }
            if (auto* below = dynamic_cast<CWindowBase*>(sibling))
            {
                for (e2d::Node* node : below->getNodesHiddenUnder(*this))
                {
                    hiding_.hide(node);
                }
            }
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

std::vector<e2d::Node*> CWindowBase::getNodesHiddenUnder(const CWindowBase&)
{
    return {};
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
    // Held until each has its wish back: the last window may be all that keeps a node alive.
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
    hiddenNodes().push_back(HiddenNode{node, node->isVisible(), 1});
    node->setVisible(false);
}

void CWindowBase::setVisibleUnderWindows(e2d::Node* node, bool visible)
{
    if (node == nullptr)
    {
        return;
    }
    const auto it = findHidden(node);
    if (it != hiddenNodes().end())
    {
        it->wish = visible;
        return;
    }
    node->setVisible(visible);
}

bool CWindowBase::isHiddenUnderWindow(const e2d::Node* node)
{
    return findHidden(node) != hiddenNodes().end();
}

bool CWindowBase::isWishedVisible(const e2d::Node* node)
{
    const auto it = findHidden(node);
    if (it != hiddenNodes().end())
    {
        return it->wish;
    }
    return node != nullptr && node->isVisible();
}

std::vector<const e2d::Node*> CWindowBase::getNodesHiddenUnderWindows()
{
    std::vector<const e2d::Node*> nodes;
    for (const HiddenNode& hidden : hiddenNodes())
    {
        nodes.push_back(hidden.node);
    }
    return nodes;
}

void CWindowBase::hideUnder(const std::vector<e2d::Node*>& nodes, e2d::Node* cover)
{
    if (auto* hider = cover != nullptr ? CoverHider::create(nodes) : nullptr)
    {
        cover->addChild(hider);
    }
}

void CWindowBase::setOpenedListener(std::function<void(const CWindowBase&)> listener)
{
    openedListener() = std::move(listener);
}
