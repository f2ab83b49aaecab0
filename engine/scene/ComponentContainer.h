#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace e2d {

class Component;
class Node;

// A node's components by name, each retained. Owned by its node; the table is made on the first
// add. Its iteration order is the hash map's, and nothing depends on it.
class ComponentContainer
{
public:
    explicit ComponentContainer(Node* owner) : owner_(owner) {}
    // Releases every component; they get no `onRemove`.
    virtual ~ComponentContainer();

    ComponentContainer(const ComponentContainer&) = delete;
    ComponentContainer& operator=(const ComponentContainer&) = delete;

    virtual Component* get(const std::string& name) const;
    // False, and nothing changes, when the name is already taken.
    virtual bool add(Component* component);
    // False when nothing is stored under the name.
    virtual bool remove(const std::string& name);
    // True also when the component was not held.
    virtual bool remove(Component* component);
    // Also stops the owner's per-frame update.
    virtual void removeAll();
    // One frame of every component.
    virtual void visit(float delta);
    virtual void onEnter();
    virtual void onExit();

    bool isEmpty() const { return !components_ || components_->empty(); }

private:
    using Table = std::unordered_map<std::string, Component*>;

    void detach(Table::iterator entry);

    std::unique_ptr<Table> components_; // components retained
    Node* owner_ = nullptr;             // not retained
};

} // namespace e2d
