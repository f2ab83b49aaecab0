/*
 * Test actions that append a line to a string vector whenever they are started, updated or
 * stopped, so that the order in which several of them are driven can be compared as one list. Both
 * classes write through a raw pointer to a vector they do not own, so it must outlive the probes
 * that use it. Copies and reversals write to the same vector and are told apart by a suffix on the
 * name.
 */
#pragma once

// Probe actions for the action tests: they record what their composite or the manager does to
// them ("A.start", "A.update(0.5)", "A.stop") in a shared trace.

#include "scene/ActionInstant.h"
#include "scene/ActionInterval.h"

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace e2d::test {

using Trace = std::vector<std::string>;

inline std::string traceTime(const std::string& name, float time)
{
    // -0.0f compares equal to 0.0f, so negative zero enters this branch and loses its sign.
    if (time == 0.0f)
        time = 0.0f; // -0 from a curve prints as 0
    // snprintf cuts the text to fit, so a very long name loses the end of its line rather than
    // overrunning the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%s.update(%.3g)", name.c_str(), static_cast<double>(time));
    return text;
}

class ProbeInterval : public ActionInterval
{
public:
    static ProbeInterval* create(float duration, Trace* trace, std::string name)
    {
        auto* action = new (std::nothrow) ProbeInterval();
        (void)action->initWithDuration(duration);
        action->trace_ = trace;
        action->name_ = std::move(name);
        action->autorelease();
        return action;
    }

    // Cloning "A" gives "A'" with the same duration and trace but an empty updates list.
    ProbeInterval* clone() const override { return create(duration_, trace_, name_ + "'"); }
    // Only the name changes, "A" to "A~"; the times passed to the reversed probe are recorded as
    // they come.
    ProbeInterval* reverse() const override { return create(duration_, trace_, name_ + "~"); }

    void startWithTarget(Node* target) override
    {
        trace_->push_back(name_ + ".start");
        ActionInterval::startWithTarget(target);
    }
    void update(float time) override
    {
        // Keeps the exact float, since the trace text rounds to three significant digits.
        updates.push_back(time);
        trace_->push_back(traceTime(name_, time));
    }
    void stop() override
    {
        trace_->push_back(name_ + ".stop");
        ActionInterval::stop();
    }

    std::vector<float> updates;

private:
    Trace* trace_ = nullptr;
    std::string name_;
};

// Records like ProbeInterval and runs an optional callback from its update.
class ProbeInstant : public ActionInstant
{
public:
    static ProbeInstant* create(Trace* trace, std::string name, std::function<void()> onUpdate = {})
    {
        auto* action = new (std::nothrow) ProbeInstant();
        action->trace_ = trace;
        action->name_ = std::move(name);
        action->onUpdate_ = std::move(onUpdate);
        action->autorelease();
        return action;
    }

    // The callback is copied too, so whatever it captured by reference is shared by the original
    // and the clone.
    ProbeInstant* clone() const override { return create(trace_, name_ + "'", onUpdate_); }
    ProbeInstant* reverse() const override { return create(trace_, name_ + "~", onUpdate_); }

    void startWithTarget(Node* target) override
    {
        trace_->push_back(name_ + ".start");
        ActionInstant::startWithTarget(target);
    }
    void update(float time) override
    {
        trace_->push_back(traceTime(name_, time));
        // Calling an empty std::function throws, hence the test. The trace line is already
        // written, so anything the callback records comes after it.
        if (onUpdate_)
            onUpdate_();
    }
    void stop() override
    {
        trace_->push_back(name_ + ".stop");
        ActionInstant::stop();
    }

private:
    Trace* trace_ = nullptr;
    std::string name_;
    std::function<void()> onUpdate_;
};

} // namespace e2d::test
