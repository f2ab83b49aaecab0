#pragma once

#include "core/EventListener.h"
#include "core/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace e2d {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Touch;
class Node; // listeners bind to nodes by pointer; nodes are not retained

// Keeps every registered event listener (retained) and delivers each event to the listeners
// of its listener id: negative fixed priorities first, then scene-graph listeners with the node
// drawn on top first, then positive fixed priorities. Listeners may register, remove, pause
// and dispatch from inside a callback. Main thread only.
class EventDispatcher : public Ref
{
public:
    EventDispatcher();
    ~EventDispatcher() override;

    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Binds the listener to the node; it stays paused until the node is running. An
    // unavailable listener is ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // A listener of the named custom event at fixed priority 1. With an empty callback it is
    // returned unregistered. Autoreleased; the dispatcher keeps its own reference.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForListenerID(const EventListener::ListenerID& listenerID);
    // Keeps the listeners of the internal custom ids.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The listener order of the node and its descendants must be rebuilt before the next
    // dispatch; nodes call it when their z orders change.
    void setDirtyForNode(Node* node);

    void dispatchEvent(Event* event);

    // The listeners bound to the node, those still waiting to be added included.
    size_t getListenerCountForTarget(const Node* target) const;

    // Hears, for each touch that begins, every one-by-one listener that claims it, in the order
    // they claim it, with the listener's node (null for a fixed priority): a scripted run checks
    // that its tap reached the node it named. One observer at a time; an empty one removes it.
    using TouchClaimObserver = std::function<void(const Touch* touch, Node* claimer)>;
    void setTouchClaimObserver(TouchClaimObserver observer) { touchClaimObserver_ = std::move(observer); }

    // A disabled dispatcher drops every event; nothing is queued.
    void setEnabled(bool isEnabled) { isEnabled_ = isEnabled; }
    bool isEnabled() const { return isEnabled_; }

protected:
    // The listeners of one listener id, split by kind of priority.
    class EventListenerVector
    {
    public:
        size_t size() const;
        bool empty() const;
        void push_back(EventListener* listener);
        void clearSceneGraphListeners();
        void clearFixedListeners();

        std::vector<EventListener*>* getFixedPriorityListeners() const { return fixedListeners_.get(); }
        std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return sceneGraphListeners_.get(); }
        int32_t getGt0Index() const { return gt0Index_; }
        void setGt0Index(int32_t index) { gt0Index_ = index; }

    private:
        std::unique_ptr<std::vector<EventListener*>> fixedListeners_;      // not retained here
        std::unique_ptr<std::vector<EventListener*>> sceneGraphListeners_; // not retained here
        int32_t gt0Index_ = 0;
    };

    enum class DirtyFlag : uint32_t
    {
        NONE = 0,
        FIXED_PRIORITY = 1,
        SCENE_GRAPH_PRIORITY = 2,
        ALL = 3,
    };

    void dispatchTouchEvent(EventTouch* event);
    // The tree the scene-graph listeners are ordered against: the running scene, or null while
    // none runs (the sort then waits).
    virtual Node* getSceneGraphRoot() const;

private:
    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void associateNodeAndEventListener(Node* node, EventListener* listener);
    void dissociateNodeAndEventListener(Node* node, EventListener* listener);
    // The node's listeners, the pending ones included.
    void setListenersPaused(Node* target, bool paused);
    void setDirty(const EventListener::ListenerID& listenerID, DirtyFlag flag);
    void updateDirtyFlagForSceneGraph();
    void sortEventListeners(const EventListener::ListenerID& listenerID);
    void sortEventListenersOfSceneGraphPriority(const EventListener::ListenerID& listenerID, Node* rootNode);
    void sortEventListenersOfFixedPriority(const EventListener::ListenerID& listenerID);
    void visitTarget(Node* node, bool isRootNode);
    // Runs `onEvent` on each active listener in priority order until it returns true (stop).
    void dispatchEventToListeners(EventListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    void updateListeners(Event* event);
    void cleanToRemovedListeners(const EventListener::ListenerID& listenerID);
    EventListenerVector* getListeners(const EventListener::ListenerID& listenerID) const;
    void removeListenerFromPending(EventListener* listener);
    // Clears registered and unbinds the node; the caller drops the reference.
    void unregisterListener(EventListener* listener);

    std::unordered_map<EventListener::ListenerID, EventListenerVector*> listenerMap_; // owned
    std::unordered_map<EventListener::ListenerID, DirtyFlag> priorityDirtyFlagMap_;
    std::unordered_map<Node*, std::vector<EventListener*>*> nodeListenersMap_; // owned arrays
    std::unordered_map<Node*, int> nodePriorityMap_;
    std::map<float, std::vector<Node*>> globalZOrderNodeMap_; // only during a scene-graph sort
    std::vector<EventListener*> toAddedListeners_;            // retained
    std::set<Node*> dirtyNodes_;
    int inDispatch_ = 0;
    bool isEnabled_ = false;
    int nodePriorityIndex_ = 0;
    std::set<std::string> internalCustomListenerIDs_;
    TouchClaimObserver touchClaimObserver_;
};

} // namespace e2d
