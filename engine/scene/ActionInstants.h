#pragma once

#include "math/Vec2.h"
#include "scene/ActionInstant.h"

#include <functional>

// The instant actions: each acts once, in its `update`, on the target it was started on,
// whatever time it is given. A callback may remove its node, stop its own or every action of
// the node, run new actions or drop the last outside reference to the node: the action manager
// keeps the running action and the node alive until the step returns.

namespace e2d {

// Makes the target visible.
class Show : public ActionInstant
{
public:
    static Show* create();

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

// Makes the target invisible.
class Hide : public ActionInstant
{
public:
    static Hide* create();

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

// Removes the target from its parent; with clean-up that stops all the node's actions, this
// one included.
class RemoveSelf : public ActionInstant
{
public:
    static RemoveSelf* create(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    RemoveSelf() = default;

    bool cleanupOnRemove_ = true;
};

// Sets the target's position.
class Place : public ActionInstant
{
public:
    static Place* create(const Vec2& position);

    Place* clone() const override;
    Place* reverse() const override;
    void update(float time) override;

protected:
    Place() = default;

    Vec2 position_;
};

// Calls a function object without arguments.
class CallFunc : public ActionInstant
{
public:
    // An empty function object makes an action that does nothing.
    static CallFunc* create(const std::function<void()>& function);

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

    // Calls the function when there is one.
    virtual void execute();

protected:
    CallFunc() = default;

    std::function<void()> function_;
};

// Calls a function object with the target node.
class CallFuncN : public CallFunc
{
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void execute() override;

protected:
    CallFuncN() = default;

    std::function<void(Node*)> functionN_;
};

} // namespace e2d
