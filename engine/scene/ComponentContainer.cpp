/*
 * Holds a node's components and passes the node's enter, exit and update calls on to them. add
 * retains a component, and detach, removeAll or the destructor releases it. add also sets the
 * component's owner and removal clears it, which visit relies on to tell whether a component is
 * still attached.
 */
#include "scene/ComponentContainer.h"

#include "scene/Component.h"
#include "scene/Node.h"

#include <vector>

namespace e2d {

ComponentContainer::~ComponentContainer()
{
    if (!components_)
        return;
    for (auto& entry : *components_)
        entry.second->release();
}

Component* ComponentContainer::get(const std::string& name) const
{
    if (!components_)
        return nullptr;
    auto found = components_->find(name);
    return found == components_->end() ? nullptr : found->second;
}

bool ComponentContainer::add(Component* component)
{
    if (!component)
        return false;
    if (!components_)
    {
        components_ = std::make_unique<Table>();
        components_->max_load_factor(1.0f);
    }
    // Checked before the component is touched, so a refused one keeps its owner and reference
    // count.
    if (components_->count(component->getName()) != 0)
        return false;
    // The owner is set and the entry stored before onAdd, so the hook can already use both.
    component->setOwner(owner_);
    component->retain();
    components_->emplace(component->getName(), component);
    component->onAdd();
    return true;
}

void ComponentContainer::detach(Table::iterator entry)
{
    Component* component = entry->second;
    // The hook still sees its owner; the release comes last because it may destroy the component.
    component->onRemove();
    component->setOwner(nullptr);
    components_->erase(entry);
    component->release();
}

bool ComponentContainer::remove(const std::string& name)
{
    if (!components_)
        return false;
    auto found = components_->find(name);
    if (found == components_->end())
        return false;
    detach(found);
    return true;
}

bool ComponentContainer::remove(Component* component)
{
    if (!components_)
        return false;
    // Searching by pointer finds the component even when it was renamed after add, as the table
    // keeps the old key.
    for (auto it = components_->begin(); it != components_->end(); ++it)
    {
        if (it->second == component)
        {
            detach(it);
            break;
        }
    }
    return true;
}

void ComponentContainer::removeAll()
{
    if (!components_)
        return;
    // The hooks run with the table already out of reach, so a component that touches its
    // owner's components meanwhile finds an empty container instead of a half-erased one.
    std::unique_ptr<Table> components = std::move(components_);
    for (auto& entry : *components)
    {
        entry.second->onRemove();
        entry.second->setOwner(nullptr);
    }
    // A second pass, so every hook has run before these releases can destroy a component.
    for (auto& entry : *components)
        entry.second->release();
    if (owner_)
        owner_->unscheduleUpdate();
}

void ComponentContainer::visit(float delta)
{
    if (!components_)
        return;
    // An update may drop the last other reference to the owner, which would destroy this container
    // in mid-loop.
    if (owner_)
        owner_->retain();
    // A copy, retained, so a component may remove itself or others during its update.
    std::vector<Component*> components;
    components.reserve(components_->size());
    for (auto& entry : *components_)
    {
        entry.second->retain();
        components.push_back(entry.second);
    }
    for (Component* component : components)
    {
        // Skips one that an earlier update removed.
        if (component->getOwner() == owner_)
            component->update(delta);
        component->release();
    }
    if (owner_)
        owner_->release();
}

void ComponentContainer::onEnter()
{
    if (!components_)
        return;
    for (auto& entry : *components_)
        entry.second->onEnter();
}

void ComponentContainer::onExit()
{
    if (!components_)
        return;
    for (auto& entry : *components_)
        entry.second->onExit();
}

} // namespace e2d
