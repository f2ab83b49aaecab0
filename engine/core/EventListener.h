#pragma once

#include "core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace e2d
{

class Event;
class Node; // bound by pointer only

// Receives the events of one listener id. Created paused and unregistered; the event
// dispatcher holds it once registered and binds it to a node (not retained) or a fixed priority.
class EventListener : public Ref
{
public:
    enum class Type : int32_t
    {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        GAME_CONTROLLER = 7,
        CUSTOM = 8,
    };

    using ListenerID = std::string;

    ~EventListener() override;

    // Whether the listener has what it needs to be registered. The base tells whether the
    // on-event callback is set.
    virtual bool checkAvailable() = 0;
    // An autoreleased copy, or null.
    virtual EventListener* clone() = 0;

    Type getType() const { return type_; }
    const ListenerID& getListenerID() const { return listenerID_; }

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled) { isEnabled_ = enabled; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool isRegistered() const { return isRegistered_; }
    void setRegistered(bool registered) { isRegistered_ = registered; }

    // 0 means scene-graph priority.
    int getFixedPriority() const { return fixedPriority_; }
    void setFixedPriority(int fixedPriority) { fixedPriority_ = fixedPriority; }

    Node* getAssociatedNode() const { return node_; }
    void setAssociatedNode(Node* node) { node_ = node; }

    // The dispatcher delivers through this; empty for the touch listeners, whose callbacks it
    // calls directly.
    const std::function<void(Event*)>& getOnEvent() const { return onEvent_; }

protected:
    EventListener() = default;
    // Always succeeds.
    [[nodiscard]] bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);

    // The end of every `create`: autoreleases a listener whose init succeeded, else releases it.
    template <class T> static T* finishCreate(T* listener, bool initialized)
    {
        return autoreleaseIfInitialized(listener, initialized);
    }

    std::function<void(Event*)> onEvent_;

private:
    Type type_ = Type::UNKNOWN;
    ListenerID listenerID_;
    bool isRegistered_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr; // not retained
    bool paused_ = true;
    bool isEnabled_ = true;
};

} // namespace e2d
