/*
 * Delivers events to listeners filed by a string id and keeps those listeners in order.
 * Registration files a listener under its id and, if it belongs to a node, under that node too;
 * changes set dirty flags instead of sorting. A dispatch turns the flags into sorts, then runs
 * negative fixed priorities, the scene graph and positive priorities in that order. Touch events
 * take their own path: each touch goes to the one-by-one listeners, and what is not swallowed goes
 * to the all-at-once listeners. The tables hold plain node pointers, so a node must drop its
 * listeners before it dies.
 */
#include "core/EventDispatcher.h"

#include "core/Director.h"
#include "core/Event.h"
#include "core/EventCustom.h"
#include "core/EventListenerCustom.h"
#include "core/EventListenerMouse.h"
#include "core/EventListenerTouchAllAtOnce.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/EventTouch.h"
#include "core/Log.h"
#include "scene/Node.h"

#include <algorithm>

#include <cmath>

// Re-entry: listeners may register, remove and dispatch from inside a callback. While any
// dispatch runs, additions wait in the pending array and removals only clear the registered
// flag, so the arrays being walked never change size; the outermost dispatch applies both when
// it ends. Each listener in an array or the pending array holds one reference.

namespace e2d {

namespace {

// A reference, not a copy: nothing is read from the other class's static until an event is
// dispatched, so the order in which static objects are initialised does not matter.
const EventListener::ListenerID& kMouseListenerID = EventListenerMouse::LISTENER_ID;
const EventListener::ListenerID kFocusListenerID = "__e2d_focus_event";
const EventListener::ListenerID kControllerListenerID = "__e2d_controller";

EventListener::ListenerID listenerIDFor(const Event* event)
{
    switch (event->getType())
    {
    case Event::Type::KEYBOARD:
        return "__e2d_keyboard";
    case Event::Type::ACCELERATION:
        return "__e2d_acceleration";
    case Event::Type::MOUSE:
        return kMouseListenerID;
    case Event::Type::FOCUS:
        return kFocusListenerID;
    case Event::Type::GAME_CONTROLLER:
        return kControllerListenerID;
    case Event::Type::CUSTOM:
        return static_cast<const EventCustom*>(event)->getEventName();
    // Touch events are heard under two ids, so dispatchEvent and updateListeners handle them
    // before they would ask here.
    case Event::Type::TOUCH:
        break;
    }
    return {};
}

// Checked just before each callback, not once per dispatch, so a listener that is removed, paused
// or disabled by an earlier callback no longer hears the event.
bool isActive(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Orders global Z values ascending, NaN after every number, so the bucket map stays a strict
// weak order whatever a node was given.
struct GlobalZLess
{
    bool operator()(float a, float b) const
    {
        // NaN compares false with everything under a plain <, which would make it equivalent to
        // every number at once. Here NaN is less than nothing, and two NaNs are equivalent.
        if (std::isnan(a))
            return false;
        if (std::isnan(b))
            return true;
        return a < b;
    }
};

// Keeps the dispatch depth right however a dispatch ends.
class DispatchGuard
{
public:
    explicit DispatchGuard(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchGuard() { --depth_; }
    // A copy would lower the depth a second time for a single increment.
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    int& depth_;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// EventListenerVector

size_t EventDispatcher::EventListenerVector::size() const
{
    // Either array may be missing, since push_back creates them on first use; callers of the
    // getters must expect null as well. Unregistered listeners still waiting to be dropped are
    // counted.
    return (fixedListeners_ ? fixedListeners_->size() : 0) + (sceneGraphListeners_ ? sceneGraphListeners_->size() : 0);
}

bool EventDispatcher::EventListenerVector::empty() const
{
    return size() == 0;
}

void EventDispatcher::EventListenerVector::push_back(EventListener* listener)
{
    // Fixed priority 0 is the mark of a scene graph listener, so the priority must be set before
    // the listener gets here and must not cross zero while it is filed.
    auto& listeners = listener->getFixedPriority() == 0 ? sceneGraphListeners_ : fixedListeners_;
    if (!listeners)
    {
        listeners = std::make_unique<std::vector<EventListener*>>();
        listeners->reserve(100);
    }
    listeners->push_back(listener);
}

void EventDispatcher::EventListenerVector::clearSceneGraphListeners()
{
    sceneGraphListeners_.reset();
}

void EventDispatcher::EventListenerVector::clearFixedListeners()
{
    fixedListeners_.reset();
    // The index counts negative priorities in the array just freed, so it has to go back to zero
    // with it.
    gt0Index_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Life

EventDispatcher::EventDispatcher()
{
    toAddedListeners_.reserve(50);
    // removeAllEventListeners spares the listeners of these ids.
    internalCustomListenerIDs_.insert("event_come_to_foreground");
    internalCustomListenerIDs_.insert("event_come_to_background");
    internalCustomListenerIDs_.insert("event_renderer_recreated");
}

EventDispatcher::~EventDispatcher()
{
    // References are gathered first and released last. A release may destroy a listener, and by
    // then no table of the dispatcher points to it any more. A listener held by both an array and
    // the pending list appears twice here, once for each reference.
    std::vector<EventListener*> held;
    for (auto& [id, listeners] : listenerMap_)
    {
        for (auto* array : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()})
        {
            if (array)
                held.insert(held.end(), array->begin(), array->end());
        }
        delete listeners;
    }
    listenerMap_.clear();
    held.insert(held.end(), toAddedListeners_.begin(), toAddedListeners_.end());
    toAddedListeners_.clear();
    for (auto& [node, listeners] : nodeListenersMap_)
        delete listeners;
    nodeListenersMap_.clear();

    for (EventListener* listener : held)
    {
        listener->setRegistered(false);
        listener->setAssociatedNode(nullptr);
        listener->release();
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node)
    {
        e2d::log("EventDispatcher: addEventListenerWithSceneGraphPriority: the listener and the node must not be null");
        return;
    }
    if (!listener->checkAvailable())
        return;
    // A second registration would put the listener in two slots; removing it once would then
    // leave a slot that no longer holds a reference.
    if (listener->isRegistered())
    {
        e2d::log("EventDispatcher: addEventListenerWithSceneGraphPriority: the listener is already registered");
        return;
    }

    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    // Set before the listener is filed, so a second registration is refused even while the first
    // one still waits in the pending array.
    listener->setRegistered(true);
    addEventListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    if (listener && listener->checkAvailable())
    {
        listener->setAssociatedNode(nullptr);
        // Any value but 0 keeps the listener out of the scene graph array, which needs a node; a
        // positive one makes it run after all scene graph listeners.
        listener->setFixedPriority(1);
        listener->setRegistered(true);
        // No node will ever resume this listener, so it has to start unpaused.
        listener->setPaused(false);
        addEventListener(listener);
    }
    return listener;
}

// Takes the one reference that goes with the listener into its array. forceAddEventListener takes
// none of its own, so a listener that waits in the pending array brings this reference along.
void EventDispatcher::addEventListener(EventListener* listener)
{
    listener->retain();
    if (inDispatch_ == 0)
        forceAddEventListener(listener);
    else
        toAddedListeners_.push_back(listener);
}

// Files the listener at once, whatever the dispatch depth, so it may run only when no array is
// being walked: outside a dispatch, or from updateListeners at the end of the outermost one.
void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    const EventListener::ListenerID listenerID = listener->getListenerID();
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners)
    {
        listeners = new EventListenerVector();
        listenerMap_.emplace(listenerID, listeners);
    }

    // A listener removed during a dispatch of another id may still sit in its old slot,
    // unregistered; registering it again must not leave it in two slots.
    for (auto* array : {listeners->getSceneGraphPriorityListeners(), listeners->getFixedPriorityListeners()})
    {
        if (!array)
            continue;
        auto stale = std::find(array->begin(), array->end(), listener);
        if (stale != array->end())
        {
            array->erase(stale);
            listener->release(); // the old slot's reference; the caller's keeps it alive
        }
    }

    listeners->push_back(listener);

    if (listener->getFixedPriority() == 0)
    {
        setDirty(listenerID, DirtyFlag::SCENE_GRAPH_PRIORITY);
        Node* node = listener->getAssociatedNode();
        associateNodeAndEventListener(node, listener);
        // Lifts the pause of all listeners of the node, not just the new one. If the node is not
        // running, the paused state stays as it is until the node is resumed.
        if (node->isRunning())
            resumeEventListenersForTarget(node, false);
    }
    else
    {
        setDirty(listenerID, DirtyFlag::FIXED_PRIORITY);
    }
}

// Includes listeners that wait for the current dispatch to end, so the count is right even inside
// a callback. The priority test keeps out custom listeners, which have no node and would otherwise
// match a null target.
size_t EventDispatcher::getListenerCountForTarget(const Node* target) const
{
    size_t count = 0;
    const auto found = nodeListenersMap_.find(const_cast<Node*>(target));
    if (found != nodeListenersMap_.end() && found->second != nullptr)
        count = found->second->size();
    for (const EventListener* listener : toAddedListeners_)
    {
        if (listener->getFixedPriority() == 0 && listener->getAssociatedNode() == target)
            ++count;
    }
    return count;
}

// The node's array takes no reference; the listener lives through the one held by its id's array.
void EventDispatcher::associateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto& listeners = nodeListenersMap_[node];
    if (!listeners)
        listeners = new std::vector<EventListener*>();
    listeners->push_back(listener);
}

void EventDispatcher::dissociateNodeAndEventListener(Node* node, EventListener* listener)
{
    auto found = nodeListenersMap_.find(node);
    if (found == nodeListenersMap_.end())
        return;
    std::vector<EventListener*>* listeners = found->second;
    auto it = std::find(listeners->begin(), listeners->end(), listener);
    if (it != listeners->end())
        listeners->erase(it);
    // An empty array is never left behind: setDirtyForNode and visitTarget take a node's presence
    // in the map to mean that it has listeners.
    if (listeners->empty())
    {
        nodeListenersMap_.erase(found);
        delete listeners;
    }
}

EventDispatcher::EventListenerVector* EventDispatcher::getListeners(const EventListener::ListenerID& listenerID) const
{
    auto found = listenerMap_.find(listenerID);
    return found == listenerMap_.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Removal

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;

    bool isFound = false;
    auto removeFrom = [&](std::vector<EventListener*>* listeners) {
        if (!listeners)
            return;
        auto it = std::find(listeners->begin(), listeners->end(), listener);
        if (it == listeners->end())
            return;
        // Keeps the listener alive past the release below, which may give up the last reference;
        // the release at the end of the method pairs with this one.
        listener->retain();
        listener->setRegistered(false);
        if (Node* node = listener->getAssociatedNode())
        {
            dissociateNodeAndEventListener(node, listener);
            listener->setAssociatedNode(nullptr);
        }
        if (inDispatch_ == 0)
        {
            listeners->erase(it);
            listener->release();
        }
        isFound = true;
    };

    for (auto it = listenerMap_.begin(); it != listenerMap_.end();)
    {
        EventListenerVector* listeners = it->second;
        removeFrom(listeners->getSceneGraphPriorityListeners());
        if (isFound)
        {
            setDirty(it->first, DirtyFlag::SCENE_GRAPH_PRIORITY);
        }
        else
        {
            removeFrom(listeners->getFixedPriorityListeners());
            // Taking out a negative priority shifts the boundary that gt0Index marks, and the next
            // sort counts it again.
            if (isFound)
                setDirty(it->first, DirtyFlag::FIXED_PRIORITY);
        }

        // During a dispatch the slots stay filled, so the vector being walked is not deleted here.
        if (listeners->empty())
        {
            priorityDirtyFlagMap_.erase(it->first);
            delete listeners;
            it = listenerMap_.erase(it);
        }
        else
        {
            ++it;
        }
        if (isFound)
            break;
    }

    if (isFound)
        listener->release();
    else
        removeListenerFromPending(listener);
}

// A pending listener is in no array and not yet in its node's list, so dropping the flag, the
// entry and its reference is enough.
void EventDispatcher::removeListenerFromPending(EventListener* listener)
{
    auto it = std::find(toAddedListeners_.begin(), toAddedListeners_.end(), listener);
    if (it == toAddedListeners_.end())
        return;
    listener->setRegistered(false);
    toAddedListeners_.erase(it);
    listener->release();
}

void EventDispatcher::unregisterListener(EventListener* listener)
{
    listener->setRegistered(false);
    if (Node* node = listener->getAssociatedNode())
    {
        dissociateNodeAndEventListener(node, listener);
        listener->setAssociatedNode(nullptr);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    // These tables are keyed by the bare pointer; an entry left behind could be taken for a later
    // node that gets the same address.
    nodePriorityMap_.erase(target);
    dirtyNodes_.erase(target);

    auto found = nodeListenersMap_.find(target);
    if (found != nodeListenersMap_.end())
    {
        // A copy: each removal shrinks the node's array and deletes it with the last one.
        const std::vector<EventListener*> listeners = *found->second;
        for (EventListener* listener : listeners)
            removeEventListener(listener);
    }

    for (auto it = toAddedListeners_.begin(); it != toAddedListeners_.end();)
    {
        EventListener* listener = *it;
        // Pending listeners are not in nodeListenersMap_ yet, so the loop above could not reach
        // them. Left in place, they would be filed under this node when the dispatch ends.
        if (listener->getAssociatedNode() == target)
        {
            listener->setAssociatedNode(nullptr);
            listener->setRegistered(false);
            it = toAddedListeners_.erase(it);
            listener->release();
        }
        else
        {
            ++it;
        }
    }

    if (recursive)
    {
        for (Node* child : target->getChildren())
            removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeEventListenersForListenerID(const EventListener::ListenerID& listenerIDArg)
{
    // A copy: the text may belong to a listener that this call releases.
    const EventListener::ListenerID listenerID = listenerIDArg;

    auto found = listenerMap_.find(listenerID);
    if (found != listenerMap_.end())
    {
        EventListenerVector* listeners = found->second;
        auto removeAll = [this](std::vector<EventListener*>* array) {
            if (!array)
                return;
            // Releases wait until the walk is over, because destroying a listener may run code
            // that should not meet a half-edited array.
            std::vector<EventListener*> released;
            for (auto it = array->begin(); it != array->end();)
            {
                EventListener* listener = *it;
                unregisterListener(listener);
                // Inside a dispatch the slot and its reference stay; the cleared flag alone makes
                // isActive skip the listener.
                if (inDispatch_ == 0)
                {
                    it = array->erase(it);
                    released.push_back(listener);
                }
                else
                {
                    ++it;
                }
            }
            for (EventListener* listener : released)
                listener->release();
        };
        removeAll(listeners->getSceneGraphPriorityListeners());
        removeAll(listeners->getFixedPriorityListeners());
        priorityDirtyFlagMap_.erase(listenerID);

        // An outer dispatchEventToListeners may hold pointers into this vector, so it is deleted
        // only when no dispatch runs.
        if (inDispatch_ == 0)
        {
            listenerMap_.erase(listenerID);
            delete listeners;
        }
    }

    for (auto it = toAddedListeners_.begin(); it != toAddedListeners_.end();)
    {
        EventListener* listener = *it;
        if (listener->getListenerID() == listenerID)
        {
            listener->setRegistered(false);
            it = toAddedListeners_.erase(it);
            listener->release();
        }
        else
        {
            ++it;
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    // Without a dispatch every vector goes with its id; during one they stay, unregistered,
    // until the outermost dispatch drops them.
    std::vector<EventListener::ListenerID> listenerIDs;
    for (const auto& [id, listeners] : listenerMap_)
    {
        if (!internalCustomListenerIDs_.count(id))
            listenerIDs.push_back(id);
    }
    // The ids were copied out first because each call may erase its entry from listenerMap_, which
    // would break a walk over the map itself.
    for (const auto& id : listenerIDs)
        removeEventListenersForListenerID(id);
}

// ---------------------------------------------------------------------------------------------
// Pausing and ordering

void EventDispatcher::setListenersPaused(Node* target, bool paused)
{
    auto found = nodeListenersMap_.find(target);
    if (found != nodeListenersMap_.end())
    {
        for (EventListener* listener : *found->second)
            listener->setPaused(paused);
    }
    // Without this, a pause or resume made inside a callback would miss listeners registered
    // earlier in the same dispatch.
    for (EventListener* listener : toAddedListeners_)
    {
        if (listener->getAssociatedNode() == target)
            listener->setPaused(paused);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    setListenersPaused(target, true);
    if (recursive)
    {
        for (Node* child : target->getChildren())
            pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    setListenersPaused(target, false);
    // Marks the whole subtree even when recursive is false: the node may have moved in the drawing
    // order, and its descendants move with it.
    setDirtyForNode(target);
    if (recursive)
    {
        for (Node* child : target->getChildren())
            resumeEventListenersForTarget(child, true);
    }
}

// Notes just the nodes that have listeners, and does not sort. updateDirtyFlagForSceneGraph
// translates them into listener ids at the next dispatch, so many changes between two events cost
// one sort per id.
void EventDispatcher::setDirtyForNode(Node* node)
{
    if (!node)
        return;
    if (nodeListenersMap_.count(node))
        dirtyNodes_.insert(node);
    for (Node* child : node->getChildren())
        setDirtyForNode(child);
}

// Combines bits, so a pending sort of one array is not lost when the other is marked; a first use
// starts from zero.
void EventDispatcher::setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag)
{
    auto& flags = priorityDirtyFlagMap_[listenerID];
    flags = static_cast<DirtyFlag>(static_cast<uint32_t>(flags) | static_cast<uint32_t>(flag));
}

void EventDispatcher::updateDirtyFlagForSceneGraph()
{
    if (dirtyNodes_.empty())
        return;
    // One node may have listeners under several ids, and each of those arrays has to be sorted
    // again.
    for (Node* node : dirtyNodes_)
    {
        auto found = nodeListenersMap_.find(node);
        if (found == nodeListenersMap_.end())
            continue;
        for (EventListener* listener : *found->second)
            setDirty(listener->getListenerID(), DirtyFlag::SCENE_GRAPH_PRIORITY);
    }
    dirtyNodes_.clear();
}

void EventDispatcher::sortEventListeners(const EventListener::ListenerID& listenerID)
{
    auto found = priorityDirtyFlagMap_.find(listenerID);
    if (found == priorityDirtyFlagMap_.end() || found->second == DirtyFlag::NONE)
        return;
    const auto flags = static_cast<uint32_t>(found->second);
    // Cleared before sorting; without a running scene the scene graph bit is put back below, while
    // the fixed array, which needs no scene, is already done.
    found->second = DirtyFlag::NONE;

    if (flags & static_cast<uint32_t>(DirtyFlag::FIXED_PRIORITY))
        sortEventListenersOfFixedPriority(listenerID);

    if (flags & static_cast<uint32_t>(DirtyFlag::SCENE_GRAPH_PRIORITY))
    {
        Node* rootNode = getSceneGraphRoot();
        if (rootNode)
            sortEventListenersOfSceneGraphPriority(listenerID, rootNode);
        else
            priorityDirtyFlagMap_[listenerID] = DirtyFlag::SCENE_GRAPH_PRIORITY; // sort once a scene runs
    }
}

void EventDispatcher::sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    std::vector<EventListener*>* fixed = listeners ? listeners->getFixedPriorityListeners() : nullptr;
    if (!fixed)
        return;
    // Stable, so equal priorities keep their registration order.
    std::stable_sort(fixed->begin(), fixed->end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Counts the negative priorities, which now stand in front. Priorities 1, -2, -1 sort to -2,
    // -1, 1 and give index 2: two listeners run before the scene graph and one after it.
    int32_t index = 0;
    while (index < static_cast<int32_t>(fixed->size()) && (*fixed)[index]->getFixedPriority() < 0)
        ++index;
    listeners->setGt0Index(index);
}

void EventDispatcher::sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID,
                                                             Node* rootNode)
{
    EventListenerVector* listeners = getListeners(listenerID);
    std::vector<EventListener*>* sceneGraph = listeners ? listeners->getSceneGraphPriorityListeners() : nullptr;
    if (!sceneGraph)
        return;

    // The numbers are rebuilt from the whole scene for each id that needs sorting, so none is left
    // over from an earlier tree.
    nodePriorityIndex_ = 0;
    nodePriorityMap_.clear();
    visitTarget(rootNode, true);

    auto priorityOf = [this](const EventListener* listener) {
        auto found = nodePriorityMap_.find(listener->getAssociatedNode());
        // Numbers given by visitTarget start at 1, so a node outside the running scene gets 0 and
        // its listeners come last.
        return found == nodePriorityMap_.end() ? 0 : found->second;
    };
    // Largest number first: the node drawn last hears first. Stable for equal numbers.
    std::stable_sort(sceneGraph->begin(), sceneGraph->end(),
                     [&](const EventListener* a, const EventListener* b) { return priorityOf(a) > priorityOf(b); });
}

// Collects nodes with listeners in drawing order, grouped by global Z, and numbers them once the
// root's walk is complete. If P has children A (local Z -1) and B (0) and all share one global Z,
// then A = 1, P = 2, B = 3 and B hears first. Give A a higher global Z and the numbers become P =
// 1, B = 2, A = 3.
void EventDispatcher::visitTarget(Node* node, bool isRootNode)
{
    const auto& children = node->getChildren();
    const ptrdiff_t count = children.size();
    ptrdiff_t i = 0;

    // Drawing order: children below zero, the node itself, then the rest.
    for (; i < count; ++i)
    {
        Node* child = children.at(i);
        // The split relies on the children already being in local Z order; nothing here sorts
        // them. A child below zero that came after this point would count as drawn after the node.
        if (!child || child->getLocalZOrder() >= 0)
            break;
        visitTarget(child, false);
    }
    if (nodeListenersMap_.count(node))
        globalZOrderNodeMap_[node->getGlobalZOrder()].push_back(node);
    for (; i < count; ++i)
    {
        if (Node* child = children.at(i))
            visitTarget(child, false);
    }

    // Numbering has to wait for the root, because global Z outranks the tree: a node deep in one
    // branch can be drawn after all the others.
    if (isRootNode)
    {
        std::vector<float> globalZs;
        globalZs.reserve(globalZOrderNodeMap_.size());
        for (const auto& [z, nodes] : globalZOrderNodeMap_)
            globalZs.push_back(z);
        std::stable_sort(globalZs.begin(), globalZs.end(), GlobalZLess());
        for (float z : globalZs)
        {
            for (Node* bucketNode : globalZOrderNodeMap_[z])
                nodePriorityMap_[bucketNode] = ++nodePriorityIndex_;
        }
        // The buckets serve one walk; nodes left in them would be numbered again in the next.
        globalZOrderNodeMap_.clear();
    }
}

// May be null when no scene runs, in which case sortEventListeners puts off the scene graph sort.
Node* EventDispatcher::getSceneGraphRoot() const
{
    return Director::getInstance()->getRunningScene();
}

// ---------------------------------------------------------------------------------------------
// Delivery

void EventDispatcher::dispatchEventToListeners(EventListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent)
{
    // Indices, not iterators: a nested dispatch may re-sort these arrays, never resize them.
    std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();

    // Shared by both loops over the fixed array: the second goes on where the first stopped, so no
    // listener is called twice. With priorities -2, -1, 1 the first loop ends at 2, the scene
    // graph runs, and the last loop starts at 2.
    size_t i = 0;
    if (fixed)
    {
        // The stored index dates from the last sort, so it is clamped to the array as it is now.
        const size_t negatives = std::min(static_cast<size_t>(std::max(listeners->getGt0Index(), 0)), fixed->size());
        for (; i < negatives; ++i)
        {
            EventListener* listener = (*fixed)[i];
            // A true result from onEvent ends the whole delivery, including the groups still to
            // come.
            if (isActive(listener) && onEvent(listener))
                return;
        }
    }
    if (sceneGraph)
    {
        for (size_t j = 0; j < sceneGraph->size(); ++j)
        {
            EventListener* listener = (*sceneGraph)[j];
            if (isActive(listener) && onEvent(listener))
                return;
        }
    }
    if (fixed)
    {
        const size_t size = fixed->size();
        for (; i < size; ++i)
        {
            EventListener* listener = (*fixed)[i];
            if (isActive(listener) && onEvent(listener))
                return;
        }
    }
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!isEnabled_ || !event)
        return;

    // Comes before any sorting, since sortEventListeners looks at the flags of ids and not at
    // dirtyNodes_.
    updateDirtyFlagForSceneGraph();
    // Lives until the method returns, so updateListeners runs with the depth still raised and sees
    // 1 in the outermost dispatch.
    DispatchGuard guard(inDispatch_);

    if (event->getType() == Event::Type::TOUCH)
    {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const EventListener::ListenerID listenerID = listenerIDFor(event);
    sortEventListeners(listenerID);
    if (EventListenerVector* listeners = getListeners(listenerID))
    {
        dispatchEventToListeners(listeners, [event](EventListener* listener) {
            event->setCurrentTarget(listener->getAssociatedNode());
            // A copy: the callback may replace the listener's own.
            const auto onEvent = listener->getOnEvent();
            if (onEvent)
                onEvent(event);
            return event->isStopped();
        });
    }
    // Runs even when nobody listens to this id, because other listeners may be waiting in the
    // pending array.
    updateListeners(event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    const EventListener::ListenerID& oneByOneID = EventListenerTouchOneByOne::LISTENER_ID;
    const EventListener::ListenerID& allAtOnceID = EventListenerTouchAllAtOnce::LISTENER_ID;
    sortEventListeners(oneByOneID);
    sortEventListeners(allAtOnceID);

    EventListenerVector* oneByOne = getListeners(oneByOneID);
    EventListenerVector* allAtOnce = getListeners(allAtOnceID);
    if (!oneByOne && !allAtOnce)
        return;

    // Swallowed touches need taking out only if all-at-once listeners are there to receive the
    // rest; without them the copy is never delivered.
    const bool needsMutableSet = oneByOne && allAtOnce;
    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches = originalTouches;
    // Where the touch being delivered sits in mutableTouches: swallowed touches leave it.
    size_t mutableIndex = 0;
    const EventTouch::EventCode code = event->getEventCode();

    if (oneByOne)
    {
        for (Touch* touch : originalTouches)
        {
            bool isSwallowed = false;
            dispatchEventToListeners(oneByOne, [&](EventListener* listenerBase) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(listenerBase);
                if (!listener->isRegistered())
                    return false;
                // Set again for every listener, since the event is shared and still names the
                // previous listener's node.
                event->setCurrentTarget(listener->getAssociatedNode());

                bool isClaimed = false;
                auto& claimed = listener->getClaimedTouches();
                if (code == EventTouch::EventCode::BEGAN)
                {
                    if (const auto began = listener->onTouchBegan)
                    {
                        // Its node as it stood: a listener may let go of its node as it claims
                        // (a box that opens and stops listening).
                        Node* claimer = listener->getAssociatedNode();
                        isClaimed = began(touch, event);
                        // The list is fetched again after the callback. A listener that removed
                        // itself while claiming gets no claim recorded, though the observer still
                        // hears of it.
                        if (isClaimed && listener->isRegistered())
                            listener->getClaimedTouches().push_back(touch);
                        if (isClaimed && touchClaimObserver_)
                            touchClaimObserver_(touch, claimer);
                    }
                }
                else if (std::find(claimed.begin(), claimed.end(), touch) != claimed.end())
                {
                    // Moves, ends and cancels reach only a listener that claimed this touch when
                    // it began; the others are passed over without a call.
                    isClaimed = true;
                    EventListenerTouchOneByOne::TouchCallback callback;
                    if (code == EventTouch::EventCode::MOVED)
                        callback = listener->onTouchMoved;
                    else if (code == EventTouch::EventCode::ENDED)
                        callback = listener->onTouchEnded;
                    else
                        callback = listener->onTouchCancelled;
                    if (callback)
                        callback(touch, event);
                    // An end or cancel closes the claim. The search is repeated because the
                    // callback may have changed the list, which would leave the earlier position
                    // invalid.
                    if (code != EventTouch::EventCode::MOVED && listener->isRegistered())
                    {
                        auto& stillClaimed = listener->getClaimedTouches();
                        auto it = std::find(stillClaimed.begin(), stillClaimed.end(), touch);
                        if (it != stillClaimed.end())
                            stillClaimed.erase(it);
                    }
                }

                if (event->isStopped())
                    return true;

                // The listener can still be read after its own callback removed it, because its
                // slot keeps a reference until the dispatch ends. Being unregistered, it no longer
                // swallows the touch.
                if (isClaimed && listener->isRegistered() && listener->isSwallowTouches())
                {
                    if (needsMutableSet && mutableIndex < mutableTouches.size())
                    {
                        // With touches A, B, C and B swallowed, A moves the index to 1, B is
                        // erased there and the index stays, so C is found at 1.
                        mutableTouches.erase(mutableTouches.begin() + static_cast<ptrdiff_t>(mutableIndex));
                        isSwallowed = true;
                    }
                    // Ends delivery of this touch alone; the remaining touches still go round the
                    // listeners.
                    return true;
                }
                return false;
            });

            // Unlike swallowing, stopping drops the remaining touches and the all-at-once
            // listeners too, so the waiting changes are applied here before leaving.
            if (event->isStopped())
            {
                updateListeners(event);
                return;
            }
            if (!isSwallowed)
                ++mutableIndex;
        }
    }

    // If every touch was swallowed there is nothing left to report, and the listeners are not
    // called with an empty set.
    if (allAtOnce && !mutableTouches.empty())
    {
        dispatchEventToListeners(allAtOnce, [&](EventListener* listenerBase) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(listenerBase);
            if (!listener->isRegistered())
                return false;
            event->setCurrentTarget(listener->getAssociatedNode());

            EventListenerTouchAllAtOnce::TouchesCallback callback;
            switch (code)
            {
            case EventTouch::EventCode::BEGAN:
                callback = listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = listener->onTouchesCancelled;
                break;
            }
            if (callback)
                callback(mutableTouches, event);
            return event->isStopped();
        });
        if (event->isStopped())
        {
            updateListeners(event);
            return;
        }
    }

    updateListeners(event);
}

void EventDispatcher::cleanToRemovedListeners(const EventListener::ListenerID& listenerID)
{
    EventListenerVector* listeners = getListeners(listenerID);
    if (!listeners)
        return;
    auto* sceneGraph = listeners->getSceneGraphPriorityListeners();
    auto* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*> dropped;
    auto collect = [&dropped](std::vector<EventListener*>* array) {
        if (!array)
            return;
        // The partition keeps the order of the registered listeners and gathers the others intact
        // at the end. std::remove_if would leave unspecified values there, and the references to
        // release would be lost.
        auto kept = std::stable_partition(array->begin(), array->end(),
                                          [](EventListener* listener) { return listener->isRegistered(); });
        dropped.insert(dropped.end(), kept, array->end());
        array->erase(kept, array->end());
    };
    collect(sceneGraph);
    collect(fixed);
    if (sceneGraph && sceneGraph->empty())
        listeners->clearSceneGraphListeners();
    if (fixed && fixed->empty())
        listeners->clearFixedListeners();
    // Released only after the arrays are settled, since this may destroy the listeners.
    for (EventListener* listener : dropped)
        listener->release();
}

// Applies what callbacks put off. Removals are swept only under the ids this event was delivered
// to; a listener removed under another id keeps its slot, inactive, until an event of that id is
// dispatched.
void EventDispatcher::updateListeners(Event* event)
{
    // The caller's guard is still in force, so the outermost dispatch sees depth 1. Anything
    // higher means an outer walk is still using the arrays.
    if (inDispatch_ > 1)
        return;

    if (event->getType() == Event::Type::TOUCH)
    {
        cleanToRemovedListeners(EventListenerTouchOneByOne::LISTENER_ID);
        cleanToRemovedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    }
    else
    {
        cleanToRemovedListeners(listenerIDFor(event));
    }

    // Runs before the additions, so an id whose listeners have all gone loses its vector and
    // flags, and a pending listener of that id starts a new one.
    for (auto it = listenerMap_.begin(); it != listenerMap_.end();)
    {
        if (it->second->empty())
        {
            priorityDirtyFlagMap_.erase(it->first);
            delete it->second;
            it = listenerMap_.erase(it);
        }
        else
        {
            ++it;
        }
    }

    if (!toAddedListeners_.empty())
    {
        std::vector<EventListener*> pending;
        // Listeners are filed in the order they were registered, each bringing the reference
        // addEventListener took. They were absent from the arrays during delivery, so they first
        // hear a later event.
        pending.swap(toAddedListeners_);
        toAddedListeners_.reserve(50);
        for (EventListener* listener : pending)
            forceAddEventListener(listener);
    }
}

} // namespace e2d
