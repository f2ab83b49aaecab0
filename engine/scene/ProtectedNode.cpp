/*
 * Runs a second child list beside the inherited one and hands it the same enter, exit, cleanup,
 * camera and colour calls. Adding passes canAdoptProtected and then wires the child up; removal
 * passes detachProtected and then drops the list entry. Adding and reordering only set a dirty
 * flag, and the next visit sorts before it draws. Lifecycle hooks may change the list, so those
 * walks use a copy and check the parent before each call.
 */
#include "scene/ProtectedNode.h"

#include "core/Director.h"
#include "core/Log.h"

#include <algorithm>

#include <new>

namespace e2d {

ProtectedNode* ProtectedNode::create()
{
    ProtectedNode* node = new (std::nothrow) ProtectedNode();
    if (node && node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

ProtectedNode::~ProtectedNode()
{
    // No exit calls here; the vector releases the children after this body.
    for (Node* child : protectedChildren_)
        child->setParent(nullptr);
}

// The same refusals as the ordinary addChild: a second parent or a cycle would corrupt the tree.
bool ProtectedNode::canAdoptProtected(const Node* child) const
{
    if (!child)
    {
        log("ProtectedNode: [%s] addProtectedChild: child is null", name_.c_str());
        return false;
    }
    if (child->getParentConst())
    {
        log("ProtectedNode: [%s] addProtectedChild: child [%s] already has a parent", name_.c_str(),
            child->getName().c_str());
        return false;
    }
    // Climbs from this node to the root. The root of this very tree has no parent and so passes
    // the test above; only this walk catches it.
    for (const Node* node = this; node; node = node->getParentConst())
    {
        if (node == child)
        {
            log("ProtectedNode: [%s] addProtectedChild: a node cannot be its own descendant", name_.c_str());
            return false;
        }
    }
    return true;
}

void ProtectedNode::addProtectedChild(Node* child)
{
    // Checked here as well as in the tagged version, because the child's z order and tag are read
    // before that call and a null child would be dereferenced.
    if (!canAdoptProtected(child))
        return;
    addProtectedChildWithTag(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChildAtZOrder(Node* child, int localZOrder)
{
    if (!canAdoptProtected(child))
        return;
    addProtectedChildWithTag(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChildWithTag(Node* child, int localZOrder, int tag)
{
    if (!canAdoptProtected(child))
        return;
    if (protectedChildren_.empty())
        protectedChildren_.reserve(4);
    reorderProtectedChildDirty_ = true;
    protectedChildren_.pushBack(child);
    child->setLocalZOrder(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    child->setOrderOfArrival(globalOrderOfArrival++);

    // A child joining a running node has missed its enter calls, so it gets them now. The second
    // one is sent only if this node's transition has finished; otherwise
    // onEnterTransitionDidFinish passes it on later.
    if (running_)
    {
        child->onEnter();
        if (isTransitionFinished_)
            child->onEnterTransitionDidFinish();
    }
    if (cascadeColorEnabled_)
        updateCascadeColor();
    if (cascadeOpacityEnabled_)
        updateCascadeOpacity();
}

// Tags need not be unique: the first match in the current list order wins, and a sort can change
// that order.
Node* ProtectedNode::getProtectedChildByTag(int tag) const
{
    for (Node* child : protectedChildren_)
    {
        if (child && child->getTag() == tag)
            return child;
    }
    return nullptr;
}

// Takes the child out of the running scene but leaves it in the list, which the caller must then
// update. The parent is cleared last, so the exit and cleanup hooks can still reach it.
void ProtectedNode::detachProtected(Node* child, bool doCleanup)
{
    if (running_)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // No physics world exists here, so a body has nothing to leave.
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (protectedChildren_.empty() || !child || protectedChildren_.getIndex(child) < 0)
        return;
    // Exit hooks run game code that may touch the list; hold the child and erase by identity.
    child->retain();
    detachProtected(child, cleanup);
    protectedChildren_.eraseObject(child);
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren()
{
    removeAllProtectedChildrenWithCleanup(true);
}

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    // The copy keeps the walk steady while exit hooks add or remove children.
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        // An earlier hook may already have removed this child or moved it to another node;
        // detaching it again would repeat its exit calls.
        if (child->getParent() == this)
            detachProtected(child, cleanup);
    }
    // Keep whatever a hook added meanwhile; it was never part of the walk.
    Vector<Node*> kept;
    for (Node* child : protectedChildren_)
    {
        // If the copy holds A and B and A's exit hook adds C, then C has this parent and is not in
        // the copy, so the new list is just C.
        if (child->getParent() == this && children.getIndex(child) < 0)
            kept.pushBack(child);
    }
    protectedChildren_ = kept;
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child || protectedChildren_.getIndex(child) < 0)
    {
        log("ProtectedNode: [%s] reorderProtectedChild: not a protected child", name_.c_str());
        return;
    }
    // Only marks the list, so several reorders before the next visit cost one sort.
    reorderProtectedChildDirty_ = true;
    child->setOrderOfArrival(globalOrderOfArrival++);
    child->setLocalZOrder(localZOrder);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!reorderProtectedChildDirty_)
        return;
    // std::sort is not stable, so the order of children with equal z rests on nodeComparisonLess
    // alone, not on their place in the list.
    std::sort(protectedChildren_.begin(), protectedChildren_.end(), nodeComparisonLess);
    reorderProtectedChildDirty_ = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Unlike a plain node, a node hidden from the camera hides its whole subtree.
    if (!visible_ || !isVisibleToCurrentCamera())
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);

    // Both lists must be sorted first, because the loops below stop at the first child whose z
    // order is not negative.
    sortAllChildren();
    sortAllProtectedChildren();

    // Protected children sit closest to the node's own drawing. With ordinary children at -1 and 2
    // and protected ones at -5 and 0, the order is ordinary -1, protected -5, the node itself,
    // protected 0, ordinary 2.
    ptrdiff_t i = 0;
    for (; i < children_.size(); ++i)
    {
        Node* child = children_.at(i);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    ptrdiff_t j = 0;
    for (; j < protectedChildren_.size(); ++j)
    {
        Node* child = protectedChildren_.at(j);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    if (isVisibleToCurrentCamera())
        draw(renderer, modelViewTransform_, flags);
    // i and j still stand where the negative halves ended, so each list resumes there without
    // drawing a child twice.
    for (; j < protectedChildren_.size(); ++j)
        protectedChildren_.at(j)->visit(renderer, modelViewTransform_, flags);
    for (; i < children_.size(); ++i)
        children_.at(i)->visit(renderer, modelViewTransform_, flags);

    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// Each walk goes over a copy: the hooks may add or remove protected children.
void ProtectedNode::onEnter()
{
    Node::onEnter();
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        // Skips a child that a hook took away during the walk. One added meanwhile is not in the
        // copy; addProtectedChildWithTag enters it if running_ is set.
        if (child->getParent() == this)
            child->onEnter();
    }
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        if (child->getParent() == this)
            child->onEnterTransitionDidFinish();
    }
}

void ProtectedNode::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        if (child->getParent() == this)
            child->onExitTransitionDidStart();
    }
}

void ProtectedNode::onExit()
{
    Node::onExit();
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        if (child->getParent() == this)
            child->onExit();
    }
}

void ProtectedNode::cleanup()
{
    Node::cleanup();
    const Vector<Node*> children = protectedChildren_;
    for (Node* child : children)
    {
        if (child->getParent() == this)
            child->cleanup();
    }
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The base call comes first because it refreshes displayedOpacity_, which the loop then hands
    // down.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* child : protectedChildren_)
        child->updateDisplayedOpacity(displayedOpacity_);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    for (Node* child : protectedChildren_)
        child->updateDisplayedColor(displayedColor_);
}

void ProtectedNode::disableCascadeOpacity()
{
    // Passing 255 as the parent's opacity means this node no longer dims its protected children.
    Node::disableCascadeOpacity();
    for (Node* child : protectedChildren_)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::disableCascadeColor()
{
    // White is the neutral tint, so the children go back to their own colours.
    Node::disableCascadeColor();
    for (Node* child : protectedChildren_)
        child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyToChildren)
{
    Node::setCameraMask(mask, applyToChildren);
    if (applyToChildren)
    {
        // Passes true on, so the mask reaches the whole subtree of each protected child.
        for (Node* child : protectedChildren_)
            child->setCameraMask(mask, true);
    }
}

} // namespace e2d
