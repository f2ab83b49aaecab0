#pragma once

#include "core/Ref.h"

#include <string>

namespace e2d {

class Node;

// A behaviour attached to a node under a unique name; told when it is added, removed, when its
// owner enters or leaves the running scene and, while the owner's update is scheduled, each frame.
class Component : public Ref
{
public:
    // Autoreleased; null on failure.
    static Component* create();

    ~Component() override = default;

    virtual bool init() { return true; }
    virtual void onEnter() {}
    virtual void onExit() {}
    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void update(float /*delta*/) {}
    // Nothing calls it.
    virtual bool readSettings(void* /*settings*/) { return true; }
    virtual bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    Node* getOwner() const { return owner_; }
    void setOwner(Node* owner) { owner_ = owner; }

protected:
    Component() = default;

    Node* owner_ = nullptr; // not retained; null when detached
    std::string name_;
    bool enabled_ = true;
};

} // namespace e2d
