/*
 * Applies one-off effects to a node, or calls back into user code, from a single update that
 * ignores its time argument. The create functions return autoreleased objects, or null when
 * allocation fails, so a caller that keeps one must retain it. Clones and reverses are built
 * through create from the stored settings and start without a target.
 */
#include "scene/ActionInstants.h"

#include "scene/Node.h"

#include <new>

namespace e2d {

namespace {

// Lets null through, so the create functions can pass on a failed nothrow allocation directly.
template <typename T> T* autoreleased(T* action)
{
    if (action)
        action->autorelease();
    return action;
}

} // namespace

// Show

Show* Show::create()
{
    return autoreleased(new (std::nothrow) Show());
}

Show* Show::clone() const
{
    return create();
}

ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float /*time*/)
{
    if (target_)
        target_->setVisible(true);
}

// Hide

Hide* Hide::create()
{
    return autoreleased(new (std::nothrow) Hide());
}

Hide* Hide::clone() const
{
    return create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float /*time*/)
{
    if (target_)
        target_->setVisible(false);
}

// RemoveSelf

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new (std::nothrow) RemoveSelf();
    if (action)
        action->cleanupOnRemove_ = cleanup;
    return autoreleased(action);
}

RemoveSelf* RemoveSelf::clone() const
{
    return create(cleanupOnRemove_);
}

// Removal has no opposite here, so the reverse removes the node again with the same clean-up flag.
RemoveSelf* RemoveSelf::reverse() const
{
    return create(cleanupOnRemove_);
}

void RemoveSelf::update(float /*time*/)
{
    // Keep this last: with clean-up the call also stops this action.
    if (target_)
        target_->removeFromParentAndCleanup(cleanupOnRemove_);
}

// Place

Place* Place::create(const Vec2& position)
{
    auto* action = new (std::nothrow) Place();
    if (action)
        action->position_ = position;
    return autoreleased(action);
}

Place* Place::clone() const
{
    return create(position_);
}

// The position before the move is not recorded, so the reverse sets the same one.
Place* Place::reverse() const
{
    return clone();
}

void Place::update(float /*time*/)
{
    if (target_)
        target_->setPosition(position_);
}

// CallFunc

CallFunc* CallFunc::create(const std::function<void()>& function)
{
    auto* action = new (std::nothrow) CallFunc();
    if (action)
        action->function_ = function;
    return autoreleased(action);
}

// Copies the function object: values captured by a lambda are duplicated, while captured
// references and pointers still reach the same objects.
CallFunc* CallFunc::clone() const
{
    return create(function_);
}

CallFunc* CallFunc::reverse() const
{
    return clone();
}

void CallFunc::update(float /*time*/)
{
    execute();
}

void CallFunc::execute()
{
    if (!function_)
        return;
    // The callback may release the last owner of this action; keep it, and the function
    // object being called, alive until the call returns.
    retain();
    function_();
    // May destroy this action, so no member may be used after it.
    release();
}

// CallFuncN

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function)
{
    auto* action = new (std::nothrow) CallFuncN();
    if (action)
        action->functionN_ = function;
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const
{
    return create(functionN_);
}

CallFuncN* CallFuncN::reverse() const
{
    return clone();
}

// Reached through the inherited update, which calls the virtual execute; function_ stays empty in
// this class.
void CallFuncN::execute()
{
    if (!functionN_)
        return;
    // Guards functionN_ during the call, as in CallFunc::execute.
    retain();
    functionN_(target_);
    release();
}

} // namespace e2d
