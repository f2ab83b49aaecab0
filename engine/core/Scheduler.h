#pragma once

#include "core/Ref.h"
#include "core/Vector.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Frame order and threads: the Director calls `Scheduler::update` once per drawn frame on the
// main thread. Per-frame callbacks run first (negative priorities, then 0, then positive), then
// the timers, target by target in the order the targets were first scheduled, then the functions
// other threads queued. Everything except `performFunctionInMainThread` is main-thread only.
// Removals made while the frame runs are deferred or salvaged so that the running loops never
// step on freed memory and never skip or repeat a callback that is still scheduled.

namespace e2d
{

class Scheduler;

// A member function of a Ref that takes the elapsed seconds.
using SchedulerMethod = void (Ref::*)(float);
// A callback that takes the elapsed seconds.
using SchedulerCallback = std::function<void(float)>;

// Turns `&Derived::method` into the Ref-based member pointer the Scheduler stores.
template <class T> SchedulerMethod asSchedulerMethod(void (T::*method)(float))
{
    static_assert(std::is_base_of_v<Ref, T>, "scheduled methods belong to Ref classes");
    return static_cast<SchedulerMethod>(method);
}

// One interval timer: optional start delay, then a firing every interval, at most once a frame.
class Timer : public Ref
{
public:
    // One step of the timer with the frame's (scaled) delta time.
    void update(float dt);

    virtual void trigger() = 0;
    // Unschedules this timer after its last firing.
    virtual void cancel() = 0;

    float getInterval() const { return interval_; }
    void setInterval(float interval) { interval_ = interval; }

protected:
    Timer() = default;
    void setupTimerWithInterval(float seconds, uint32_t repeat, float delay);

    Scheduler* scheduler_ = nullptr; // not retained; the Scheduler owns its timers
    float elapsed_ = -1.0f;          // -1: not started yet
    bool runForever_ = false;
    bool useDelay_ = false;
    uint32_t timesExecuted_ = 0;
    uint32_t repeat_ = 0; // firings after the first
    float delay_ = 0.0f;
    float interval_ = 0.0f;

private:
    friend class Scheduler;
    // Set when the Scheduler drops this timer, so a step that removed its own timer ends at once
    // instead of cancelling whatever now holds its key.
    bool unscheduled_ = false;
};

// A timer that calls a member function of its target.
class TimerTargetSelector : public Timer
{
public:
    TimerTargetSelector() = default;
    void initWithSelector(Scheduler* scheduler, SchedulerMethod selector, Ref* target, float seconds, uint32_t repeat,
                          float delay);

    void trigger() override;
    void cancel() override;

    SchedulerMethod getSelector() const { return selector_; }

private:
    Ref* target_ = nullptr; // not retained
    SchedulerMethod selector_ = nullptr;
};

// A timer that calls a function object, known by a text key per target.
class TimerTargetCallback : public Timer
{
public:
    TimerTargetCallback() = default;
    void initWithCallback(Scheduler* scheduler, const SchedulerCallback& callback, void* target, const std::string& key,
                          float seconds, uint32_t repeat, float delay);

    void trigger() override;
    void cancel() override;

    const SchedulerCallback& getCallback() const { return callback_; }
    const std::string& getKey() const { return key_; }

private:
    void* target_ = nullptr; // not retained
    SchedulerCallback callback_;
    std::string key_;
};

// Runs per-frame callbacks by priority, interval timers, and functions handed over by other
// threads. Targets are opaque and never retained: whoever schedules must unschedule before the
// target dies.
class Scheduler : public Ref
{
public:
    // The repeat count that means forever (the largest unsigned 32-bit value minus 1).
    static constexpr uint32_t kRepeatForever = std::numeric_limits<uint32_t>::max() - 1;
    // The priority of the action manager, below every other per-frame callback.
    static constexpr int kPrioritySystem = std::numeric_limits<int32_t>::min();

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float timeScale) { timeScale_ = timeScale; }

    // One frame; dt in seconds. Called by the Director only.
    void update(float dt);

    // Keyed callback timer. Re-scheduling an existing key only changes its interval; an
    // existing target keeps its paused state whatever `paused` says.
    void schedule(const SchedulerCallback& callback, void* target, float interval, uint32_t repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const SchedulerCallback& callback, void* target, float interval, bool paused, const std::string& key);
    // Member-function timer; the same rules, matched by member function.
    void schedule(SchedulerMethod selector, Ref* target, float interval, uint32_t repeat, float delay, bool paused);
    void schedule(SchedulerMethod selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SchedulerMethod selector, Ref* target);
    bool isScheduled(SchedulerMethod selector, Ref* target) const;

    // Calls `target->update(dt)` every frame.
    template <class T> void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const SchedulerCallback& callback, void* target, int priority, bool paused);
    // Inside `update` this only marks the entry; it is deleted at the end of the frame.
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // Removes every timer, and the per-frame callbacks whose priority is at least `minPriority`.
    void unscheduleAllWithMinPriority(int minPriority);

    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // Any thread. The function runs on the main thread at the end of the next update.
    void performFunctionInMainThread(const std::function<void()>& function);

private:
    struct UpdateList;

    struct UpdateEntry
    {
        UpdateEntry* prev = nullptr;
        UpdateEntry* next = nullptr;
        SchedulerCallback callback;
        void* target = nullptr; // not retained
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
        UpdateList* list = nullptr; // the list that holds it
    };

    struct UpdateList
    {
        UpdateEntry* head = nullptr;
        UpdateEntry* tail = nullptr;
    };

    struct TimerEntry
    {
        // Links of the timer table's insertion order.
        TimerEntry* prev = nullptr;
        TimerEntry* next = nullptr;
        Vector<Timer*> timers = Vector<Timer*>(10); // retained
        void* target = nullptr;                     // not retained
        int timerIndex = 0;
        Timer* currentTimer = nullptr;
        bool currentTimerSalvaged = false;
        bool paused = false;
    };

    static void appendIn(UpdateList& list, UpdateEntry* entry);
    static void insertSorted(UpdateList& list, UpdateEntry* entry);
    static void unlinkFrom(UpdateList& list, UpdateEntry* entry);
    void deleteUpdateEntry(UpdateEntry* entry);
    void unscheduleUpdatesOf(UpdateList& list, int minPriority);

    TimerEntry* findTimerEntry(void* target) const;
    TimerEntry* findOrCreateTimerEntry(void* target, bool paused);
    void deleteTimerEntry(TimerEntry* entry);
    void removeTimerAt(TimerEntry* entry, ptrdiff_t index);
    void addTimer(TimerEntry* entry, Timer* timer);

    float timeScale_ = 1.0f;

    UpdateList updatesNegList_; // priority < 0
    UpdateList updates0List_;   // priority == 0
    UpdateList updatesPosList_; // priority > 0
    std::unordered_map<void*, UpdateEntry*> hashForUpdates_;

    // The timer table: a lookup by target plus a list in insertion order.
    std::unordered_map<void*, TimerEntry*> hashForTimers_;
    TimerEntry* timersHead_ = nullptr;
    TimerEntry* timersTail_ = nullptr;
    TimerEntry* currentTarget_ = nullptr;
    bool currentTargetSalvaged_ = false;
    bool updateHashLocked_ = false;

    std::vector<std::function<void()>> functionsToPerform_; // guarded by performMutex_
    std::mutex performMutex_;
};

} // namespace e2d
