#pragma once

#include "core/Vector.h"
#include "scene/ActionInterval.h"

#include <cstdint>

// The actions that combine others in time. A composite drives its members only through
// `startWithTarget`, `update` and `stop` (never `step`), except `RepeatForever`, which steps its
// inner action. A null member is refused with a log line and a null result, and a composite
// with a member that cannot reverse reverses to null.

namespace e2d {

// Runs two actions one after the other; longer chains nest pairs from the left.
// Retains both members.
class Sequence : public ActionInterval
{
public:
    // The actions up to the first null, folded from the left; a lone action is paired with an
    // ExtraAction. Null when the first action is null.
    static Sequence* create(FiniteTimeAction* action, ...);
    // Null for an empty vector or one holding a null action.
    static Sequence* createFromVector(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Sequence() = default;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* actions_[2] = {nullptr, nullptr}; // retained
    float split_ = 0.0f;
    int last_ = -1;
};

// Runs two actions at once; the shorter is padded with a DelayTime to the longer's duration.
// Retains both members.
class Spawn : public ActionInterval
{
public:
    // The actions up to the first null, folded from the left; a lone action is paired with an
    // ExtraAction. Null when the first action is null.
    static Spawn* create(FiniteTimeAction* action, ...);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;
    bool initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* one_ = nullptr; // retained
    FiniteTimeAction* two_ = nullptr; // retained
};

// Runs an action a number of times, restarting it at each boundary. Retains the action.
class Repeat : public ActionInterval
{
public:
    // 4294967295 repeats practically forever. Null, with a log line, for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Repeat() = default;
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    uint32_t times_ = 0;
    uint32_t total_ = 0;
    float nextDt_ = 0.0f;
    bool actionInstant_ = false;
    FiniteTimeAction* innerAction_ = nullptr; // retained
};

// Steps an action endlessly, carrying each cycle's overshoot into the next. Its update is
// empty, so inside a Sequence, Spawn or ease it does nothing. Retains the action.
class RepeatForever : public ActionInterval
{
public:
    // Null, with a log line, for a null action.
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    RepeatForever() = default;

    ActionInterval* innerAction_ = nullptr; // retained
};

// Only waits.
class DelayTime : public ActionInterval
{
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override;

protected:
    DelayTime() = default;
};

} // namespace e2d
