/*
 * Implements the scene-graph node: the child list, the life-cycle hooks, transforms, drawing
 * order, and the colour and opacity cascade. Setters mostly record a value and raise dirty flags;
 * matrices are rebuilt when next asked for, and visit() carries the flags down the tree while it
 * sorts and draws. Entering the stage resumes a node's schedules, actions and listeners, and
 * leaving it pauses them. Those services are retained from construction until the destructor has
 * withdrawn the node from them. Hooks can run game code that alters the tree, so the life-cycle
 * walks use copies of the child list.
 */
#include "scene/Node.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "math/MathUtil.h"
#include "renderer/GLProgramState.h"
#include "scene/ActionManager.h"
#include "scene/Camera.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Scene.h"

#include <algorithm>

#include <cassert>
#include <cfloat>
#include <cmath>
#include <new>

// NOTE: GCC 12 at -O2 with the sanitizers reports false maybe-uninitialized warnings inside the
// standard regex code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace e2d {

namespace {


// Callers' mistakes on the tree stop a debug build at once and are ignored in a release build.
void reportMisuse()
{
#ifdef E2D_DEBUG
    // The negated string literal is always false, so the assert fires whenever it is compiled in.
    assert(!"scene-graph misuse");
#endif
}

// Multiplies two channels as fractions of 255 and drops the remainder: 200 under 128 gives 100. A
// parent value of 255 leaves the channel unchanged.
uint8_t scaleChannel(uint8_t own, uint8_t parent)
{
    return static_cast<uint8_t>(own * static_cast<double>(parent) / 255.0);
}

} // namespace

// One counter for the whole program. A node takes the next number when it is added or reordered,
// which settles the order among siblings of equal z.
int Node::globalOrderOfArrival = 1;

// std::sort does not keep equal elements in order, so the arrival number is needed to make
// siblings of the same z draw in the order they came.
bool nodeComparisonLess(Node* a, Node* b)
{
    return a->getLocalZOrder() < b->getLocalZOrder() ||
           (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}

// The caller gets an autoreleased node and must retain it or add it to a parent to keep it.
Node* Node::create()
{
    Node* node = new (std::nothrow) Node();
    if (node && node->init())
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// The services come from the director and are retained, so they stay valid for the calls made in
// the destructor.
Node::Node()
{
    director_ = Director::getInstance();
    scheduler_ = director_->getScheduler();
    actionManager_ = director_->getActionManager();
    eventDispatcher_ = director_->getEventDispatcher();
    retainServices();
}

// Children that are retained elsewhere outlive this node, so their parent pointers are cleared.
// The node is withdrawn from the action manager, scheduler and dispatcher before
// releaseServices(), which nulls those pointers and would turn the withdrawals into no-ops.
Node::~Node()
{
    safeReleaseNull(userObject_);
    safeReleaseNull(glProgramState_);

    // The children get no exit calls here; the vector releases them after this body.
    for (Node* child : children_)
        child->parent_ = nullptr;

    removeAllComponents();
    delete componentContainer_;
    componentContainer_ = nullptr;

    removeAllActionsFromManager();
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
    removeListenersFromDispatcher();
    releaseServices();
}

std::string Node::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<Node | Tag = %d>", tag_);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Tree

bool Node::canAdopt(const Node* child) const
{
    if (!child)
    {
        log("Node: [%s] addChild: child is null", name_.c_str());
        return false;
    }
    // A node has one parent at a time; it must be removed from the old one before it is added
    // here.
    if (child->parent_)
    {
        log("Node: [%s] addChild: child [%s] already has a parent", name_.c_str(), child->name_.c_str());
        return false;
    }
    // Starts at this node, so adding a node to itself is refused along with adding one of its
    // ancestors. A cycle would make the recursive walks endless.
    for (const Node* node = this; node; node = node->parent_)
    {
        if (node == child)
        {
            log("Node: [%s] addChild: a node cannot be its own descendant", name_.c_str());
            return false;
        }
    }
    return true;
}

void Node::addChild(Node* child)
{
    if (!child)
    {
        // Called for its log message alone; the result is known to be false.
        canAdopt(child);
        reportMisuse();
        return;
    }
    // Hands the child's own z order and name back in, so both stay as they were.
    addChildWithName(child, child->localZOrder_, child->name_);
}

void Node::addChildAtZOrder(Node* child, int localZOrder)
{
    if (!child)
    {
        canAdopt(child);
        reportMisuse();
        return;
    }
    addChildWithName(child, localZOrder, child->name_);
}

void Node::addChildWithTag(Node* child, int localZOrder, int tag)
{
    // The name argument is ignored on this path, and the child keeps the name it has.
    addChildHelper(child, localZOrder, tag, std::string(), true);
}

void Node::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    // The tag of -1 is ignored on this path, and the child keeps its tag.
    addChildHelper(child, localZOrder, -1, name, false);
}

// All the add variants end here. The child is linked completely, with list entry, z order, parent
// and arrival number, before onEnter() runs, because that hook may look at its parent or siblings.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!canAdopt(child))
    {
        reportMisuse();
        return;
    }
    if (children_.empty())
        children_.reserve(4);
    transformUpdated_ = true;
    // The child goes to the end of the list for now; sortAllChildren() puts it in place at the
    // next visit.
    reorderChildDirty_ = true;
    children_.pushBack(child);
    child->localZOrder_ = localZOrder;
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    child->setParent(this);
    child->orderOfArrival_ = globalOrderOfArrival++;

    // No physics world is ever created, so only the body counts travel up.
    if (child->physicsBodyAssociatedWith_ > 0)
    {
        for (Node* node = this; node; node = node->parent_)
            node->physicsBodyAssociatedWith_ += child->physicsBodyAssociatedWith_;
    }

    // Under a parent that is not running, the child waits for the parent's own onEnter(). The
    // second hook follows at once only if the parent's transition is already over; otherwise it
    // comes with the parent's.
    if (running_)
    {
        child->onEnter();
        if (isTransitionFinished_)
            child->onEnterTransitionDidFinish();
    }
    // Recomputed from this node downwards, so the new child takes on the tint and opacity it now
    // inherits.
    if (cascadeColorEnabled_)
        updateCascadeColor();
    if (cascadeOpacityEnabled_)
        updateCascadeOpacity();
}

// Looks at direct children only. Where several share the tag, the first in the current list order
// is returned.
Node* Node::getChildByTag(int tag) const
{
    for (Node* child : children_)
    {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    const size_t hash = std::hash<std::string>()(name);
    for (Node* child : children_)
    {
        // Comparing hashes first skips most string comparisons; the name is still compared because
        // different names can share a hash.
        if (child->hashOfName_ == hash && child->name_ == name)
            return child;
    }
    return nullptr;
}

// Calls back for descendants whose names match a path of regular expressions split at slashes,
// until the callback returns true. A leading "//" starts the search at every level below this node
// as well. A trailing "/.." is turned into a leading segment for an alphanumeric name: "//a/.."
// becomes the recursive pattern "[[:alnum:]]+/a".
void Node::enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const
{
    if (!callback)
    {
        log("Node: [%s] enumerateChildren: empty callback", name_.c_str());
        reportMisuse();
        return;
    }
    const size_t length = name.length();
    std::string pattern = name;
    bool recursive = false;
    if (length >= 3)
    {
        if (name.compare(0, 2, "//") == 0)
        {
            recursive = true;
            pattern = name.substr(2);
        }
        if (length >= 4 && name.compare(length - 3, 3, "/..") == 0)
            pattern = "[[:alnum:]]+/" + pattern.substr(0, pattern.length() - 3);
    }
    // std::regex throws on a malformed expression; it is caught here, so a bad name ends in a log
    // line and not in an exception for the caller.
    try
    {
        if (recursive)
            doEnumerateRecursive(this, pattern, callback);
        else
            doEnumerate(this, pattern, callback);
    }
    catch (const std::regex_error& error)
    {
        log("Node: [%s] enumerateChildren: bad pattern \"%s\": %s", name_.c_str(), name.c_str(), error.what());
    }
}

// Matches one path segment per call: "arm/hand.*" selects the children named "arm", then recurses
// into each with "hand.*". The walk runs over the live child list, so the callback must not add or
// remove children of the nodes being walked.
bool Node::doEnumerate(const Node* node, const std::string& pattern, const std::function<bool(Node*)>& callback) const
{
    const size_t slash = pattern.find('/');
    const bool hasRest = slash != std::string::npos;
    const std::string segment = hasRest ? pattern.substr(0, slash) : pattern;
    const std::string rest = hasRest ? pattern.substr(slash + 1) : std::string();
    // Leaves before the costly compile, which also means that a malformed segment goes unnoticed
    // on a node without children.
    if (node->children_.empty())
        return false;
    // One compile per level: the segment is the same for every child.
    const std::regex expression(segment, std::regex::ECMAScript);
    for (Node* child : node->children_)
    {
        // regex_match needs the whole name to fit: "arm" does not match a child named "arm2".
        if (!std::regex_match(child->name_, expression))
            continue;
        if (hasRest)
        {
            if (doEnumerate(child, rest, callback))
                return true;
        }
        else if (callback(child))
        {
            return true;
        }
    }
    return false;
}

bool Node::doEnumerateRecursive(const Node* node, const std::string& pattern,
                                const std::function<bool(Node*)>& callback) const
{
    // Tries the complete path from this node first, then from each child in turn, depth first. A
    // true result means the callback asked to stop, and it is passed straight up.
    if (doEnumerate(node, pattern, callback))
        return true;
    for (Node* child : node->children_)
    {
        if (doEnumerateRecursive(child, pattern, callback))
            return true;
    }
    return false;
}

// Changes the link and the dirty flags only. Callers keep the parent's child list in step
// themselves.
void Node::setParent(Node* parent)
{
    parent_ = parent;
    transformUpdated_ = true;
    transformDirty_ = true;
    inverseDirty_ = true;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // Goes through the parent's virtual removeChild(), so overrides such as the menu's see the
    // removal. The parent may drop the last reference, so nothing may touch this node afterwards.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (children_.empty() || !child)
        return;
    // The index serves to confirm that the node is a child; an unknown node is ignored without a
    // message.
    const ptrdiff_t index = children_.getIndex(child);
    if (index < 0)
        return;
    detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

// The exit hooks run while the child is still linked, so they can reach its parent. The index goes
// unused because those hooks may shift the list.
void Node::detachChild(Node* child, ptrdiff_t /*index*/, bool doCleanup)
{
    // The hooks below run game code, which may remove the child (or its siblings) itself; hold
    // the child and erase it by identity so the tree stays whole whatever they do.
    child->retain();
    if (running_)
    {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    child->removeFromPhysicsWorld();
    // Without cleanup the child keeps its actions and schedules. onExit() has paused them if the
    // node was running, and they resume when it enters a stage again.
    if (doCleanup)
        child->cleanup();
    // A hook may have removed the child already; then only the extra reference is left to give
    // back.
    if (child->parent_ == this)
    {
        child->setParent(nullptr);
        children_.eraseObject(child);
    }
    child->release();
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Walk a copy: exit hooks may change the list.
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        // The hook of an earlier sibling may have taken this child away, so it is no longer ours
        // to detach.
        if (child->parent_ != this)
            continue;
        if (running_)
        {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        child->removeFromPhysicsWorld();
        if (cleanup)
            child->cleanup();
        // A cleared parent also marks the child as handled: the loop below keeps those that still
        // point to this node.
        child->setParent(nullptr);
    }
    // Keep whatever a hook added meanwhile; it was never part of the walk.
    Vector<Node*> kept;
    for (Node* child : children_)
    {
        if (child->parent_ == this)
            kept.pushBack(child);
    }
    children_ = kept;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->parent_ != this)
    {
        log("Node: [%s] reorderChild: not a child", name_.c_str());
        reportMisuse();
        return;
    }
    reorderChildDirty_ = true;
    // A fresh arrival number puts the child after its siblings of the same z order, even if its
    // own z has not changed.
    child->orderOfArrival_ = globalOrderOfArrival++;
    child->localZOrder_ = localZOrder;
}

// Sorting is put off until a visit needs the order, so adding many children costs one sort and not
// one for each.
void Node::sortAllChildren()
{
    if (!reorderChildDirty_)
        return;
    std::sort(children_.begin(), children_.end(), nodeComparisonLess);
    reorderChildDirty_ = false;
}

void Node::setLocalZOrder(int localZOrder)
{
    if (localZOrder_ == localZOrder)
        return;
    // The value is stored here first so that it also holds for a node without a parent;
    // reorderChild() then marks the parent's list for sorting.
    localZOrder_ = localZOrder;
    if (parent_)
        parent_->reorderChild(this, localZOrder);
    // The dispatcher is told of the change because listeners can be bound to this node.
    tellDispatcherOrderChanged();
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (globalZOrder_ == globalZOrder)
        return;
    globalZOrder_ = globalZOrder;
    tellDispatcherOrderChanged();
}

// A node without a parent gets null, even if it is a scene itself. So does a node whose topmost
// ancestor is not a scene.
Scene* Node::getScene() const
{
    if (!parent_)
        return nullptr;
    const Node* root = parent_;
    while (root->parent_)
        root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setName(const std::string& name)
{
    name_ = name;
    // getChildByName() compares this hash first, so name_ must not be changed without it.
    hashOfName_ = std::hash<std::string>()(name);
}

void Node::setUserObject(Ref* userObject)
{
    // Retained before the old one is released, so setting the same object again cannot destroy it
    // in between.
    safeRetain(userObject);
    safeRelease(userObject_);
    userObject_ = userObject;
}

void Node::setGLProgramState(GLProgramState* state)
{
    // This early return also makes it possible to release the old state before retaining the new
    // one, as the two differ from here on.
    if (state == glProgramState_)
        return;
    safeRelease(glProgramState_);
    glProgramState_ = state;
    if (glProgramState_)
    {
        glProgramState_->retain();
        glProgramState_->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* program)
{
    // The current state is kept when it already uses this program, along with whatever was set on
    // it.
    if (glProgramState_ && glProgramState_->getGLProgram() == program)
        return;
    safeReleaseNull(glProgramState_);
    glProgramState_ = GLProgramState::getOrCreateWithGLProgram(program);
    if (glProgramState_)
    {
        glProgramState_->retain();
        glProgramState_->setNodeBinding(this);
    }
}

GLProgram* Node::getGLProgram() const
{
    return glProgramState_ ? glProgramState_->getGLProgram() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Node::onEnter()
{
    if (onEnterCallback_)
        onEnterCallback_();
    if (componentContainer_ && !componentContainer_->isEmpty())
        componentContainer_->onEnter();
    // Stays false until onEnterTransitionDidFinish(); addChildHelper() reads it to decide whether
    // a new child gets that hook at once.
    isTransitionFinished_ = false;
    // Walk a copy: a child's hook may add or remove its siblings.
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        if (child->parent_ == this)
            child->onEnter();
    }
    // Comes after the children. What the hooks above schedule on this node starts paused, because
    // running_ is still false, and resume() wakes it.
    resume();
    running_ = true;
}

void Node::onEnterTransitionDidFinish()
{
    if (onEnterTransitionDidFinishCallback_)
        onEnterTransitionDidFinishCallback_();
    // Set before the walk, so a child added by a hook during it receives its own call from
    // addChildHelper() and is not missed.
    isTransitionFinished_ = true;
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        // Skips a child that a sibling's hook has removed since the copy was made.
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart()
{
    if (onExitTransitionDidStartCallback_)
        onExitTransitionDidStartCallback_();
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
    }
}

void Node::onExit()
{
    if (onExitCallback_)
        onExitCallback_();
    if (componentContainer_ && !componentContainer_->isEmpty())
        componentContainer_->onExit();
    // The node stops its own schedules, actions and listeners before its children leave, the
    // reverse of onEnter().
    pause();
    running_ = false;
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        if (child->parent_ == this)
            child->onExit();
    }
}

// Drops the actions and schedules of the whole subtree for good. Event listeners are not touched
// here; the destructor removes them.
void Node::cleanup()
{
    removeAllActionsFromManager();
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
    const Vector<Node*> children = children_;
    for (Node* child : children)
    {
        if (child->parent_ == this)
            child->cleanup();
    }
}

// ---------------------------------------------------------------------------------------------
// Transforms

void Node::markMoved()
{
    // Each flag has its own reader: transformUpdated_ makes the next visit recompute the
    // model-view matrix, transformDirty_ the matrix to the parent, and inverseDirty_ its inverse.
    transformUpdated_ = true;
    transformDirty_ = true;
    inverseDirty_ = true;
}

void Node::setScaleX(float scaleX)
{
    // An unchanged value returns early here and in the setters below, so the subtree is not
    // recomputed for nothing.
    if (scaleX_ == scaleX)
        return;
    scaleX_ = scaleX;
    markMoved();
}

void Node::setScaleY(float scaleY)
{
    if (scaleY_ == scaleY)
        return;
    scaleY_ = scaleY;
    markMoved();
}

void Node::setScaleZ(float scaleZ)
{
    if (scaleZ_ == scaleZ)
        return;
    scaleZ_ = scaleZ;
    markMoved();
}

void Node::setScale(float scale)
{
    if (scaleX_ == scale && scaleY_ == scale && scaleZ_ == scale)
        return;
    scaleX_ = scaleY_ = scaleZ_ = scale;
    markMoved();
}

void Node::setScaleXY(float scaleX, float scaleY)
{
    if (scaleX_ == scaleX && scaleY_ == scaleY)
        return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markMoved();
}

void Node::setPosition(const Vec2& position)
{
    setPositionXY(position.x, position.y);
}

void Node::setPositionXY(float x, float y)
{
    if (position_.x == x && position_.y == y)
        return;
    position_.x = x;
    position_.y = y;
    markMoved();
    // A change of x or y made directly ends the mode in which the position follows the parent's
    // size.
    usingNormalizedPosition_ = false;
}

void Node::getPositionXY(float* x, float* y) const
{
    if (x)
        *x = position_.x;
    if (y)
        *y = position_.y;
}

void Node::setPositionX(float x)
{
    setPositionXY(x, position_.y);
}

void Node::setPositionY(float y)
{
    setPositionXY(position_.x, y);
}

void Node::setPositionZ(float positionZ)
{
    if (positionZ_ == positionZ)
        return;
    positionZ_ = positionZ;
    markMoved();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPositionXY(position.x, position.y);
}

// Stores a fraction of the parent's size. position_ keeps its old value until
// updateFromParentFlags() works out the new one during a visit.
void Node::setNormalizedPosition(const Vec2& position)
{
    if (position.equals(normalizedPosition_))
        return;
    normalizedPosition_ = position;
    usingNormalizedPosition_ = true;
    normalizedPositionDirty_ = true;
    markMoved();
}

void Node::setSkewX(float skewX)
{
    if (skewX_ == skewX)
        return;
    skewX_ = skewX;
    markMoved();
}

void Node::setSkewY(float skewY)
{
    if (skewY_ == skewY)
        return;
    skewY_ = skewY;
    markMoved();
}

void Node::setAnchorPoint(const Vec2& anchorPoint)
{
    if (anchorPoint.equals(anchorPoint_))
        return;
    anchorPoint_ = anchorPoint;
    // The anchor in points is cached and depends on the size too, so setContentSize() repeats the
    // calculation. Size 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
    anchorPointInPoints_ = Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    markMoved();
}

void Node::setContentSize(const Size& contentSize)
{
    if (contentSize.equals(contentSize_))
        return;
    contentSize_ = contentSize;
    anchorPointInPoints_ = Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    markMoved();
    // Travels to the children as a flag at the next visit, where those with a normalized position
    // recompute it.
    contentSizeDirty_ = true;
}

// The caller's wish and the concealment are kept apart: while the node is concealed,
// setVisible(true) is remembered but visible_ stays false.
void Node::setVisible(bool visible)
{
    wishedVisible_ = visible;
    const bool drawn = visible && !concealed_;
    if (visible_ == drawn)
        return;
    visible_ = drawn;
    // A hidden node is skipped by visit() and misses its parent's dirty flags, so its matrices are
    // treated as stale when it reappears.
    if (visible_)
        markMoved();
}

// Hides the node without losing the wished visibility, which applies again once the concealment is
// lifted.
void Node::setConcealed(bool concealed)
{
    if (concealed_ == concealed)
        return;
    concealed_ = concealed;
    // Through the virtual setter: subclasses follow what draws (a sprite in a batch, an edit box).
    setVisible(wishedVisible_);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignoreAnchorPointForPosition_ == ignore)
        return;
    ignoreAnchorPointForPosition_ = ignore;
    markMoved();
}

void Node::setRotation(float rotation)
{
    if (rotationZX_ == rotation)
        return;
    // Equal angles mean a plain turn about z; different ones turn the X and Y axes separately and
    // lead to the skewing branch of getNodeToParentTransform().
    rotationZX_ = rotationZY_ = rotation;
    markMoved();
    updateRotationQuat();
}

void Node::setRotationSkewX(float rotationX)
{
    if (rotationZX_ == rotationX)
        return;
    rotationZX_ = rotationX;
    markMoved();
    updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY)
{
    if (rotationZY_ == rotationY)
        return;
    rotationZY_ = rotationY;
    markMoved();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (rotationX_ == rotation.x && rotationY_ == rotation.y && rotationZX_ == rotation.z)
        return;
    rotationX_ = rotation.x;
    rotationY_ = rotation.y;
    rotationZX_ = rotationZY_ = rotation.z;
    markMoved();
    updateRotationQuat();
}

// Takes the quaternion as the source and derives the Euler angles from it, the reverse of the
// other rotation setters.
void Node::setRotationQuat(const Quaternion& quat)
{
    rotationQuat_ = quat;
    updateRotation3D();
    markMoved();
}

void Node::updateRotationQuat()
{
    const float halfX = rotationX_ * kDegreesToRadians * 0.5f;
    const float halfY = rotationY_ * kDegreesToRadians * 0.5f;
    // The minus sign makes positive degrees turn clockwise with y pointing up. Where the two z
    // angles differ, the quaternion leaves z out and the matrix code applies it. A rotation of 90
    // gives a half angle of -45 degrees, so z is about -0.707 and w about 0.707.
    const float halfZ = rotationZX_ == rotationZY_ ? -rotationZX_ * kDegreesToRadians * 0.5f : 0.0f;
    const float cx = std::cos(halfX);
    const float sx = std::sin(halfX);
    const float cy = std::cos(halfY);
    const float sy = std::sin(halfY);
    const float cz = std::cos(halfZ);
    const float sz = std::sin(halfZ);
    rotationQuat_.x = sx * cy * cz - cx * sy * sz;
    rotationQuat_.y = cx * sy * cz + sx * cy * sz;
    rotationQuat_.z = cx * cy * sz - sx * sy * cz;
    rotationQuat_.w = cx * cy * cz + sx * sy * sz;
}

void Node::updateRotation3D()
{
    const float x = rotationQuat_.x;
    const float y = rotationQuat_.y;
    const float z = rotationQuat_.z;
    const float w = rotationQuat_.w;
    rotationX_ = std::atan2(2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)) * kRadiansToDegrees;
    // Rounding can push the sine a hair past 1 for a quarter turn; clamped so the angle stays a
    // number instead of poisoning the matrix with NaN.
    const float sinY = std::clamp(2.0f * (y * w - x * z), -1.0f, 1.0f);
    rotationY_ = std::asin(sinY) * kRadiansToDegrees;
    // Negated to undo the sign in updateRotationQuat(): z = -0.707 with w = 0.707 yields -90
    // degrees from atan2, stored as 90.
    rotationZX_ = rotationZY_ = -std::atan2(2.0f * (x * y + z * w), 1.0f - 2.0f * (y * y + z * z)) * kRadiansToDegrees;
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (additionalTransform)
    {
        // Copied, so the caller's matrix need not outlive the call. Null switches the extra
        // transform off.
        additionalTransform_ = *additionalTransform;
        useAdditionalTransform_ = true;
    }
    else
    {
        useAdditionalTransform_ = false;
    }
    markMoved();
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    transform_ = transform;
    // Marks the given matrix as current. It lasts until a property change calls markMoved(); after
    // that the matrix is built from the properties again.
    transformDirty_ = false;
    transformUpdated_ = true;
    inverseDirty_ = true;
}

// Rebuilds the cached matrix when it is dirty, so that the anchor lands on the position. At
// position (100, 50), size 40 x 20, anchor (0.5, 0.5) and scale 2, ax and ay are 40 and 20, and
// the origin comes out at (60, 30). The centre (20, 10) then maps to (100, 50).
const Mat4& Node::getNodeToParentTransform() const
{
    if (!transformDirty_)
        return transform_;

    float x = position_.x;
    float y = position_.y;
    const float z = positionZ_;
    if (ignoreAnchorPointForPosition_)
    {
        // Cancels the anchor shift made below, so at scale 1 the position is where the node's
        // origin goes, and not its anchor.
        x += anchorPointInPoints_.x;
        y += anchorPointInPoints_.y;
    }
    const bool needsSkew = skewX_ != 0.0f || skewY_ != 0.0f;
    const bool anchorAtOrigin = anchorPointInPoints_.x == 0.0f && anchorPointInPoints_.y == 0.0f;
    const float ax = anchorPointInPoints_.x * scaleX_;
    const float ay = anchorPointInPoints_.y * scaleY_;
    // With skew the shift has to wait, because it must follow the skewed axes;
    // applyScaleAndExtras() makes it then.
    if (!needsSkew && !anchorAtOrigin)
    {
        x -= ax;
        y -= ay;
    }

    const Quaternion& q = rotationQuat_;
    if (q.x == 0.0f && q.y == 0.0f && rotationZX_ == rotationZY_ && !needsSkew)
    {
        // Turned about z alone, the usual 2D node: the products below, written out. Every term
        // the general path adds is an exact zero, so the matrix is the same.
        const float z2 = q.z + q.z;
        const float zz2 = q.z * z2;
        const float wz2 = q.w * z2;
        // c0 and s0 are the cosine and sine of the full angle, taken from its half-angle
        // quaternion. For a rotation of 90, z = -0.707 and w = 0.707 give about 0 and -1.
        const float c0 = 1.0f - zz2;
        const float s0 = wz2;
        const float tx = x + ax;
        const float ty = y + ay;
        float* t = transform_.m;
        t[0] = c0;
        t[1] = s0;
        t[2] = 0.0f;
        t[3] = 0.0f;
        t[4] = -s0;
        t[5] = c0;
        t[6] = 0.0f;
        t[7] = 0.0f;
        t[8] = 0.0f;
        t[9] = 0.0f;
        t[10] = 1.0f;
        t[11] = 0.0f;
        // Turns the scaled anchor, subtracts it and adds the translation, so the rotation happens
        // about the anchor and not the origin.
        t[12] = (c0 * -ax + -s0 * -ay) + tx;
        t[13] = (s0 * -ax + c0 * -ay) + ty;
        t[14] = z;
        t[15] = 1.0f;
        applyScaleAndExtras(needsSkew, anchorAtOrigin);
        return transform_;
    }

    Mat4 translation;
    Mat4::createTranslation(x + ax, y + ay, z, &translation);
    Mat4::createRotation(rotationQuat_, &transform_);

    // A skewing rotation turns the X and Y axes by different angles.
    if (rotationZX_ != rotationZY_)
    {
        const float radiansX = -rotationZX_ * kDegreesToRadians;
        const float radiansY = -rotationZY_ * kDegreesToRadians;
        const float cx = std::cos(radiansX);
        const float sx = std::sin(radiansX);
        const float cy = std::cos(radiansY);
        const float sy = std::sin(radiansY);
        float* m = transform_.m;
        for (int column : {0, 4, 8})
        {
            // Both rows need the old pair, so it is read before either is written. The X axis
            // turns by the rotationZY_ angle and the Y axis by the rotationZX_ angle.
            const float a = m[column];
            const float b = m[column + 1];
            m[column] = cy * a - sx * b;
            m[column + 1] = sy * a + cx * b;
        }
    }

    // The rightmost factor acts first on a point: move the anchor to the origin, rotate, then move
    // into place.
    transform_ = translation * transform_;
    transform_.translate(-ax, -ay, 0.0f);
    applyScaleAndExtras(needsSkew, anchorAtOrigin);
    return transform_;
}

// Final steps of both paths above, in a fixed order. Scaling the matrix columns makes the scale
// act before the rotation, which is why the anchor offsets there were already multiplied by it.
void Node::applyScaleAndExtras(bool needsSkew, bool anchorAtOrigin) const
{
    float* m = transform_.m;
    if (scaleX_ != 1.0f)
    {
        m[0] *= scaleX_;
        m[1] *= scaleX_;
        m[2] *= scaleX_;
    }
    if (scaleY_ != 1.0f)
    {
        m[4] *= scaleY_;
        m[5] *= scaleY_;
        m[6] *= scaleY_;
    }
    if (scaleZ_ != 1.0f)
    {
        m[8] *= scaleZ_;
        m[9] *= scaleZ_;
        m[10] *= scaleZ_;
    }

    if (needsSkew)
    {
        Mat4 skew;
        // The tangents shear one axis along the other: a skewX_ of 45 degrees puts 1 in m[4], so x
        // grows by y.
        skew.m[1] = std::tan(skewY_ * kDegreesToRadians);
        skew.m[4] = std::tan(skewX_ * kDegreesToRadians);
        transform_ = transform_ * skew;
        if (!anchorAtOrigin)
        {
            const Vec2& p = anchorPointInPoints_;
            // Uses the unscaled anchor, since the columns already carry scale and skew.
            transform_.m[12] -= transform_.m[0] * p.x + transform_.m[4] * p.y;
            transform_.m[13] -= transform_.m[1] * p.x + transform_.m[5] * p.y;
        }
    }

    // Multiplied on the right, so it acts on a point before the node's own transform does.
    if (useAdditionalTransform_)
        transform_ = transform_ * additionalTransform_;

    transformDirty_ = false;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    return GLToCGAffine(getNodeToParentTransform().m);
}

const Mat4& Node::getParentToNodeTransform() const
{
    // The inverse has a flag of its own because the matrix is often rebuilt without its inverse
    // being wanted.
    if (inverseDirty_)
    {
        inverse_ = getNodeToParentTransform().getInversed();
        inverseDirty_ = false;
    }
    return inverse_;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    return GLToCGAffine(getParentToNodeTransform().m);
}

// Parents multiply on the left, nearest first. The ancestor's own transform is left out; with
// null, or a node that is not above this one, the walk runs to the root and the result is the
// world transform.
Mat4 Node::getNodeToAncestorTransform(Node* ancestor) const
{
    Mat4 result = getNodeToParentTransform();
    for (const Node* node = parent_; node && node != ancestor; node = node->parent_)
        result = node->getNodeToParentTransform() * result;
    return result;
}

AffineTransform Node::getNodeToAncestorAffineTransform(Node* ancestor) const
{
    AffineTransform result = getNodeToParentAffineTransform();
    // The affine call takes its arguments the other way round: the transform applied first comes
    // first.
    for (const Node* node = parent_; node && node != ancestor; node = node->parent_)
        result = AffineTransformConcat(result, node->getNodeToParentAffineTransform());
    return result;
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToAncestorTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToAncestorAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const
{
    // Multiplies the whole chain and inverts it on each call, so a caller converting many points
    // should keep the result.
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Vec3 result;
    // The w of 1 lets the translation take effect. The point is taken at depth 0, and the
    // resulting depth is dropped.
    getWorldToNodeTransform().transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Vec3 result;
    getNodeToWorldTransform().transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f, &result);
    return Vec2(result.x, result.y);
}

Vec2 Node::convertToWorldSpaceFromAnchor(const Vec2& nodePoint) const
{
    // The point is relative to the anchor: (0, 0) yields the anchor's own place in the world.
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

// An axis-aligned box in the parent's space: a 40 x 20 node turned by 90 degrees reports 20 x 40.
Rect Node::getBoundingBox() const
{
    const Rect rect(0.0f, 0.0f, contentSize_.width, contentSize_.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---------------------------------------------------------------------------------------------
// Visiting

void Node::computeModelViewTransform(const Mat4& parentTransform)
{
    modelViewTransform_ = parentTransform * getNodeToParentTransform();
}

uint32_t Node::updateFromParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    // A body would pull the node here; no physics body is ever created.
    // NOTE: a root has no parent to be a fraction of, so its normalized position waits until it
    // gets one.
    if (usingNormalizedPosition_ && parent_ &&
        ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) != 0 || normalizedPositionDirty_))
    {
        // Half the width and a quarter of the height of a 400 x 200 parent give (200, 50).
        // position_ is written directly because setPosition() would end the normalized mode.
        const Size& size = parent_->contentSize_;
        position_ = Vec2(normalizedPosition_.x * size.width, normalizedPosition_.y * size.height);
        markMoved();
        normalizedPositionDirty_ = false;
    }
    // Own changes are added to the parent's flags and the sum goes to the children, so moving one
    // node recomputes the matrices of its visible subtree.
    uint32_t flags = parentFlags;
    if (transformUpdated_)
        flags |= FLAGS_TRANSFORM_DIRTY;
    if (contentSizeDirty_)
        flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // With no dirty flag the matrix from the last visit is still right and is reused.
    if ((flags & FLAGS_DIRTY_MASK) != 0)
        computeModelViewTransform(parentTransform);
    // False only while updatePhysicsBodyTransform() is calling; the flags then survive for the
    // next real visit.
    if (updateTransformFromPhysics_)
    {
        transformUpdated_ = false;
        contentSizeDirty_ = false;
    }
    return flags;
}

// Hidden nodes skip their entire subtree. Otherwise children with negative z draw first, then the
// node, then the rest: with children at -1, 0 and 2 the order is -1, the node, 0, 2.
void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_)
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);

    // Each push needs the pop at the end of this method; a return in between would leave the stack
    // unbalanced.
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);

    // The camera mask decides about this node's own drawing; the children are visited anyway and
    // test their own masks.
    const bool drawSelf = isVisibleToCurrentCamera();
    if (children_.empty())
    {
        if (drawSelf)
            draw(renderer, modelViewTransform_, flags);
    }
    else
    {
        sortAllChildren();
        // Indexes rechecked every step: drawing must not change the tree, but a bad override must
        // not read past the end either.
        ptrdiff_t i = 0;
        for (; i < children_.size(); ++i)
        {
            Node* child = children_.at(i);
            if (child->localZOrder_ >= 0)
                break;
            child->visit(renderer, modelViewTransform_, flags);
        }
        if (drawSelf)
            draw(renderer, modelViewTransform_, flags);
        for (; i < children_.size(); ++i)
            children_.at(i)->visit(renderer, modelViewTransform_, flags);
    }

    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

void Node::visitDefault()
{
    const Mat4 top = director_->getMatrix(Director::MatrixStackType::MODELVIEW);
    // Takes the current top of the stack as the parent transform and forces the dirty flag, since
    // the stored matrix may come from another parent transform.
    visit(director_->getRenderer(), top, FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

void Node::drawDefault()
{
    // Draws with the matrix of the last visit, without bringing it up to date.
    draw(director_->getRenderer(), modelViewTransform_, FLAGS_TRANSFORM_DIRTY);
}

// ---------------------------------------------------------------------------------------------
// Services

void Node::setScheduler(Scheduler* scheduler)
{
    // Schedules on the old scheduler are dropped, not carried over, so the node has to schedule
    // them again.
    if (scheduler == scheduler_)
        return;
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
    safeRetain(scheduler);
    safeRelease(scheduler_);
    scheduler_ = scheduler;
}

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    if (scheduler_)
        scheduler_->scheduleUpdate(this, priority, !running_);
}

void Node::unscheduleUpdate()
{
    if (scheduler_)
        scheduler_->unscheduleUpdate(this);
}

void Node::scheduleMethod(SchedulerMethod method)
{
    scheduleMethodWithInterval(method, 0.0f);
}

void Node::scheduleMethodWithInterval(SchedulerMethod method, float interval)
{
    // A null method is ignored. The interval and repeat count pass through, with no initial delay.
    if (scheduler_ && method)
        scheduler_->schedule(method, this, interval, Scheduler::kRepeatForever, 0.0f, !running_);
}

void Node::scheduleMethodOnce(SchedulerMethod method, float delay)
{
    if (scheduler_ && method)
        scheduler_->schedule(method, this, 0.0f, 0, delay, !running_);
}

void Node::unscheduleMethod(SchedulerMethod method)
{
    if (scheduler_ && method)
        scheduler_->unschedule(method, this);
}

bool Node::isMethodScheduled(SchedulerMethod method) const
{
    return scheduler_ && method && scheduler_->isScheduled(method, const_cast<Node*>(this));
}

void Node::scheduleCallback(const SchedulerCallback& callback, float interval, const std::string& key)
{
    scheduleCallbackRepeated(callback, interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::scheduleCallbackRepeated(const SchedulerCallback& callback, float interval, uint32_t repeat, float delay,
                                    const std::string& key)
{
    // The key is what unscheduleCallback() uses to find the callback again, so the caller has to
    // keep it.
    if (scheduler_)
        scheduler_->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleCallbackOnce(const SchedulerCallback& callback, float delay, const std::string& key)
{
    scheduleCallbackRepeated(callback, 0.0f, 0, delay, key);
}

void Node::unscheduleCallback(const std::string& key)
{
    if (scheduler_)
        scheduler_->unschedule(key, this);
}

// Removes the node's update, methods and keyed callbacks together.
void Node::unscheduleAll()
{
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
}

// Does not walk the children; onExit() reaches them through their own onExit() calls.
void Node::pause()
{
    if (scheduler_)
        scheduler_->pauseTarget(this);
    pauseServices();
}

void Node::resume()
{
    if (scheduler_)
        scheduler_->resumeTarget(this);
    resumeServices();
}

// Passes the frame time to the components. An override that leaves out this call stops them from
// being visited.
void Node::update(float delta)
{
    if (componentContainer_ && !componentContainer_->isEmpty())
        componentContainer_->visit(delta);
}

void Node::updateTransform()
{
    for (Node* child : children_)
        child->updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Components

bool Node::addComponent(Component* component)
{
    // Created on first use, so nodes without components carry just a null pointer. The node owns
    // the container and deletes it in its destructor.
    if (!componentContainer_)
        componentContainer_ = new ComponentContainer(this);
    return componentContainer_->add(component);
}

Component* Node::getComponent(const std::string& name) const
{
    return componentContainer_ ? componentContainer_->get(name) : nullptr;
}

bool Node::removeComponentByName(const std::string& name)
{
    return componentContainer_ && componentContainer_->remove(name);
}

bool Node::removeComponent(Component* component)
{
    return componentContainer_ && componentContainer_->remove(component);
}

void Node::removeAllComponents()
{
    if (componentContainer_)
        componentContainer_->removeAll();
}

// ---------------------------------------------------------------------------------------------
// Physics

void Node::removeFromPhysicsWorld()
{
    // No body exists, so only the walk is left.
    for (Node* child : children_)
        child->removeFromPhysicsWorld();
}

void Node::updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags, float parentScaleX,
                                      float parentScaleY)
{
    // Holds back the clearing of the dirty flags during this pass; visit() still needs them to see
    // what has moved.
    updateTransformFromPhysics_ = false;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    updateTransformFromPhysics_ = true;
    const float scaleX = parentScaleX * scaleX_;
    const float scaleY = parentScaleY * scaleY_;
    // A node without a parent keeps its physicsRotation_; below it the angles add up from parent
    // to child.
    if (parent_)
        physicsRotation_ = parent_->physicsRotation_ + rotationZX_;
    for (Node* child : children_)
        child->updatePhysicsBodyTransform(modelViewTransform_, flags, scaleX, scaleY);
}

// ---------------------------------------------------------------------------------------------
// Colour and opacity

void Node::setOpacity(uint8_t opacity)
{
    // realOpacity_ keeps the value set by the caller; the displayed value is worked out anew from
    // it and the parent just below.
    displayedOpacity_ = realOpacity_ = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    displayedOpacity_ = scaleChannel(realOpacity_, parentOpacity);
    // The hook through which subclasses rebuild their vertex colours; it must follow the new
    // displayed value.
    updateColor();
    if (cascadeOpacityEnabled_)
    {
        for (Node* child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    // Skipping an unchanged value matters here, as both branches walk the children.
    if (cascadeOpacityEnabled_ == enabled)
        return;
    cascadeOpacityEnabled_ = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

void Node::updateCascadeOpacity()
{
    // 255 is the neutral factor, used where there is no parent or its cascade is off. The parent's
    // displayed value already includes the ancestors it inherits from.
    uint8_t parentOpacity = 255;
    if (parent_ && parent_->isCascadeOpacityEnabled())
        parentOpacity = parent_->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    displayedOpacity_ = realOpacity_;
    // The children are recomputed as if under a fully opaque parent, which restores their own
    // opacity.
    for (Node* child : children_)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    displayedColor_ = realColor_ = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Always starts from realColor_, so repeated updates do not darken the colour step by step.
    displayedColor_.r = scaleChannel(realColor_.r, parentColor.r);
    displayedColor_.g = scaleChannel(realColor_.g, parentColor.g);
    displayedColor_.b = scaleChannel(realColor_.b, parentColor.b);
    updateColor();
    if (cascadeColorEnabled_)
    {
        for (Node* child : children_)
            child->updateDisplayedColor(displayedColor_);
    }
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (cascadeColorEnabled_ == enabled)
        return;
    cascadeColorEnabled_ = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

void Node::updateCascadeColor()
{
    // White multiplies each channel by 1 and so leaves this node's own colour.
    Color3B parentColor = Color3B::WHITE;
    if (parent_ && parent_->isCascadeColorEnabled())
        parentColor = parent_->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (Node* child : children_)
        child->updateDisplayedColor(Color3B::WHITE);
}

// Reaches the children present now; a child added later keeps its own mask.
void Node::setCameraMask(unsigned short mask, bool applyToChildren)
{
    cameraMask_ = mask;
    if (applyToChildren)
    {
        for (Node* child : children_)
            child->setCameraMask(mask, true);
    }
}

bool Node::isVisibleToCurrentCamera() const
{
    if (!Camera::visitingCamera)
        return true;
    // One shared bit is enough: flag 2 against mask 3 gives 2, so the node is drawn. With no
    // camera visiting, the test above lets it through.
    return (Camera::visitingCamera->getCameraFlag() & cameraMask_) != 0;
}

// ---------------------------------------------------------------------------------------------
// Service calls

void Node::retainServices()
{
    safeRetain(scheduler_);
    safeRetain(actionManager_);
    safeRetain(eventDispatcher_);
}

void Node::releaseServices()
{
    safeReleaseNull(scheduler_);
    safeReleaseNull(actionManager_);
    safeReleaseNull(eventDispatcher_);
}

Action* Node::runAction(Action* action)
{
    addActionToManager(action);
    // The action comes back even if it was refused, so the result does not tell whether it is
    // running.
    return action;
}

void Node::addActionToManager(Action* action)
{
    if (!action || !actionManager_)
    {
        log("Node: [%s] runAction: %s", name_.c_str(), action ? "no action manager" : "action is null");
        return;
    }
    // Starts paused on a node that is not running and resumes with onEnter().
    actionManager_->addAction(action, this, !running_);
}

Action* Node::getActionByTag(int tag)
{
    return actionManager_ ? actionManager_->getActionByTag(tag, this) : nullptr;
}

void Node::stopAllActions()
{
    removeAllActionsFromManager();
}

void Node::stopAction(Action* action)
{
    if (actionManager_)
        actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    if (actionManager_)
        actionManager_->removeActionByTag(tag, this);
}

void Node::removeAllActionsFromManager()
{
    if (actionManager_)
        actionManager_->removeAllActionsFromTarget(this);
}

void Node::pauseServices()
{
    if (actionManager_)
        actionManager_->pauseTarget(this);
    if (eventDispatcher_)
        eventDispatcher_->pauseEventListenersForTarget(this, false);
}

void Node::resumeServices()
{
    if (actionManager_)
        actionManager_->resumeTarget(this);
    if (eventDispatcher_)
        eventDispatcher_->resumeEventListenersForTarget(this, false);
}

void Node::removeListenersFromDispatcher()
{
    if (eventDispatcher_)
        eventDispatcher_->removeEventListenersForTarget(this, false);
}

void Node::tellDispatcherOrderChanged()
{
    if (eventDispatcher_)
        eventDispatcher_->setDirtyForNode(this);
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == actionManager_)
        return;
    // Actions belong to the old manager and are removed, not moved; this has to happen while
    // actionManager_ still points to it.
    removeAllActionsFromManager();
    safeRetain(actionManager);
    safeRelease(actionManager_);
    actionManager_ = actionManager;
}

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == eventDispatcher_)
        return;
    // Listeners bound to this node are removed from the old dispatcher and have to be registered
    // again with the new one.
    removeListenersFromDispatcher();
    safeRetain(dispatcher);
    safeRelease(eventDispatcher_);
    eventDispatcher_ = dispatcher;
}

} // namespace e2d
