/*
 * Drives time-based work: update scales dt, runs the per-frame callbacks by ascending priority
 * (negative, zero, positive), then the timers of each target, then the functions queued from other
 * threads. Per-frame entries and timer targets sit in linked lists that give the order, each with
 * a hash by target for lookup. Callbacks may unschedule what is still running, so per-frame
 * entries are then only marked and swept later, while the running timer and target are kept alive
 * until their step is over. Only the function queue has a mutex; the rest must stay on the thread
 * that calls update.
 */
#include "core/Scheduler.h"

#include "core/Log.h"

#include <utility>

namespace e2d
{

namespace
{

// Position of the callback timer with this key, or -1.
ptrdiff_t indexOfKey(const Vector<Timer*>& timers, const std::string& key)
{
    for (ptrdiff_t i = 0; i < timers.size(); ++i)
    {
        // One target can own both kinds of timer; the cast yields null for the other kind, which
        // is skipped.
        auto* keyed = dynamic_cast<TimerTargetCallback*>(timers.at(i));
        if (keyed && keyed->getKey() == key)
            return i;
    }
    return -1;
}

// Position of the member-function timer for this method, or -1.
ptrdiff_t indexOfSelector(const Vector<Timer*>& timers, SchedulerMethod selector)
{
    for (ptrdiff_t i = 0; i < timers.size(); ++i)
    {
        auto* method = dynamic_cast<TimerTargetSelector*>(timers.at(i));
        if (method && method->getSelector() == selector)
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Timer

void Timer::setupTimerWithInterval(float seconds, uint32_t repeat, float delay)
{
    // -1 marks a clock that has not started; the first update turns it into 0.
    elapsed_ = -1.0f;
    interval_ = seconds;
    delay_ = delay;
    useDelay_ = delay > 0.0f;
    repeat_ = repeat;
    runForever_ = repeat == Scheduler::kRepeatForever;
    timesExecuted_ = 0;
}

// Triggers at most once per call, however large dt is. After each trigger the unscheduled_ flag is
// tested, because the callback may have removed this very timer; the object is still alive then,
// since the scheduler holds an extra reference until update returns.
void Timer::update(float dt)
{
    // The step that follows scheduling only starts the clock; that frame's dt is not counted.
    if (elapsed_ == -1.0f)
    {
        elapsed_ = 0.0f;
        timesExecuted_ = 0;
        return;
    }

    elapsed_ += dt;

    // Endless timers without a pending delay need no execution count. One scheduled with a delay
    // takes the path below for its first trigger and comes here afterwards.
    if (runForever_ && !useDelay_)
    {
        // With interval 0.5 and steps of 0.3, the second step reaches 0.6, triggers with 0.6 and
        // restarts from 0. An interval of 0 triggers on every step after the starting one.
        if (elapsed_ >= interval_)
        {
            trigger();
            if (unscheduled_)
                return;
            elapsed_ = 0.0f;
        }
        return;
    }

    if (useDelay_)
    {
        // With delay 1.0 and steps of 0.4, the third step reaches 1.2, triggers with 1.2 and
        // leaves 0.2 towards the first interval.
        if (elapsed_ >= delay_)
        {
            trigger();
            if (unscheduled_)
                return;
            // What exceeded the delay counts towards the first interval.
            elapsed_ -= delay_;
            ++timesExecuted_;
            useDelay_ = false;
        }
    }
    else if (elapsed_ >= interval_)
    {
        trigger();
        if (unscheduled_)
            return;
        elapsed_ = 0.0f;
        ++timesExecuted_;
    }

    // The first trigger is not a repeat, so a timer runs repeat + 1 times: with repeat 2 the count
    // passes 2 at the third trigger, and repeat 0 gives a single run.
    if (!runForever_ && timesExecuted_ > repeat_)
        cancel();
}

void TimerTargetSelector::initWithSelector(Scheduler* scheduler, SchedulerMethod selector, Ref* target, float seconds,
                                           uint32_t repeat, float delay)
{
    scheduler_ = scheduler;
    target_ = target;
    selector_ = selector;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetSelector::trigger()
{
    if (target_ && selector_)
        (target_->*selector_)(elapsed_);
}

void TimerTargetSelector::cancel()
{
    // Going through the scheduler makes it retain this running timer before dropping it from the
    // list, so returning into Timer::update is valid.
    scheduler_->unschedule(selector_, target_);
}

void TimerTargetCallback::initWithCallback(Scheduler* scheduler, const SchedulerCallback& callback, void* target,
                                           const std::string& key, float seconds, uint32_t repeat, float delay)
{
    scheduler_ = scheduler;
    target_ = target;
    callback_ = callback;
    key_ = key;
    setupTimerWithInterval(seconds, repeat, delay);
}

void TimerTargetCallback::trigger()
{
    // A callback may unschedule its own key: the timer, and with it the callback_ being executed,
    // lives until the step ends.
    if (callback_)
        callback_(elapsed_);
}

void TimerTargetCallback::cancel()
{
    scheduler_->unschedule(key_, target_);
}

// ---------------------------------------------------------------------------------------------
// Scheduler: life

Scheduler::Scheduler()
{
    functionsToPerform_.reserve(30);
}

Scheduler::~Scheduler()
{
    unscheduleAll();
}

// ---------------------------------------------------------------------------------------------
// Scheduler: the frame

void Scheduler::update(float dt)
{
    // Stays set through the timers too, so a per-frame callback unscheduled by a timer is also
    // just marked, and is freed by the sweep below.
    updateHashLocked_ = true;
    if (timeScale_ != 1.0f)
        dt *= timeScale_;

    // Per-frame callbacks. Deletion is deferred while locked, so the next entry read before a
    // call is still alive after it.
    for (UpdateList* list : {&updatesNegList_, &updates0List_, &updatesPosList_})
    {
        for (UpdateEntry* entry = list->head; entry;)
        {
            // Since next is read before the call, an entry appended to this list by its last
            // callback first runs in the next update.
            UpdateEntry* next = entry->next;
            if (!entry->paused && !entry->markedForDeletion)
                entry->callback(dt);
            entry = next;
        }
    }

    // Timers, target by target in insertion order. A removal of the running timer or of the
    // running target is salvaged and finished here; other targets are removed at once, which
    // is safe because the next entry is read only after the timers ran.
    for (TimerEntry* entry = timersHead_; entry;)
    {
        // Tells the removal functions which entry this loop still needs; they set the salvaged
        // flag instead of deleting it.
        currentTarget_ = entry;
        currentTargetSalvaged_ = false;

        // Tested once per target: a pause made by one of its timers does not stop its remaining
        // timers in this update.
        if (!entry->paused)
        {
            for (entry->timerIndex = 0; entry->timerIndex < entry->timers.size(); ++entry->timerIndex)
            {
                entry->currentTimer = entry->timers.at(entry->timerIndex);
                entry->currentTimerSalvaged = false;
                entry->currentTimer->update(dt);
                // Balances the retain made when the timer was removed during its own step; this
                // may destroy it.
                if (entry->currentTimerSalvaged)
                    entry->currentTimer->release();
                entry->currentTimer = nullptr;
            }
        }

        // Read after the timers ran, so a target newly added by one of them is reached in this
        // same update, where its timers only start their clocks.
        TimerEntry* next = entry->next;
        // Both conditions are needed: a callback may remove the target's last timer and then
        // schedule a new one, which reuses this entry and must keep it.
        if (currentTargetSalvaged_ && entry->timers.empty())
            deleteTimerEntry(entry);
        entry = next;
    }

    for (UpdateList* list : {&updatesNegList_, &updates0List_, &updatesPosList_})
    {
        for (UpdateEntry* entry = list->head; entry;)
        {
            UpdateEntry* next = entry->next;
            if (entry->markedForDeletion)
                deleteUpdateEntry(entry);
            entry = next;
        }
    }

    updateHashLocked_ = false;
    currentTarget_ = nullptr;

    // Functions from other threads run outside the lock, so one may queue another; that one
    // waits for the next update.
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(performMutex_);
        if (functionsToPerform_.empty())
            return;
        // Swapping empties the queue while the mutex is held only briefly, but leaves it without
        // capacity, hence the new reserve.
        functions.swap(functionsToPerform_);
        functionsToPerform_.reserve(30);
    }
    for (const auto& function : functions)
        function();
}

// Callable from any thread. The function is copied into the queue and runs at the end of an
// update, in queueing order.
void Scheduler::performFunctionInMainThread(const std::function<void()>& function)
{
    if (!function)
    {
        log("Scheduler: performFunctionInMainThread: the function is empty");
        return;
    }
    std::lock_guard<std::mutex> lock(performMutex_);
    functionsToPerform_.push_back(function);
}

// ---------------------------------------------------------------------------------------------
// Scheduler: per-frame callbacks

void Scheduler::appendIn(UpdateList& list, UpdateEntry* entry)
{
    entry->list = &list;
    entry->prev = list.tail;
    entry->next = nullptr;
    if (list.tail)
        list.tail->next = entry;
    else
        list.head = entry;
    list.tail = entry;
}

void Scheduler::insertSorted(UpdateList& list, UpdateEntry* entry)
{
    // Before the first strictly greater priority, so equal priorities keep scheduling order.
    UpdateEntry* at = list.head;
    while (at && at->priority <= entry->priority)
        at = at->next;
    if (!at)
    {
        appendIn(list, entry);
        return;
    }
    entry->list = &list;
    entry->next = at;
    entry->prev = at->prev;
    if (at->prev)
        at->prev->next = entry;
    else
        list.head = entry;
    at->prev = entry;
}

void Scheduler::unlinkFrom(UpdateList& list, UpdateEntry* entry)
{
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        list.head = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        list.tail = entry->prev;
    entry->prev = entry->next = nullptr;
}

// Frees the entry at once, so it is reached only outside the update loops or from the final sweep,
// which has already read the next entry.
void Scheduler::deleteUpdateEntry(UpdateEntry* entry)
{
    unlinkFrom(*entry->list, entry);
    hashForUpdates_.erase(entry->target);
    delete entry;
}

void Scheduler::schedulePerFrame(const SchedulerCallback& callback, void* target, int priority, bool paused)
{
    if (!target || !callback)
    {
        log("Scheduler: schedulePerFrame: the target or the callback is missing");
        return;
    }

    // A target has at most one per-frame callback. Scheduling it again with the same priority
    // revives an entry marked for deletion and sets its paused flag, but keeps the callback it
    // had.
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end())
    {
        UpdateEntry* entry = found->second;
        // A priority change asked for while the loop runs is ignored; the old callback stays.
        if (entry->priority == priority || updateHashLocked_)
        {
            entry->markedForDeletion = false;
            entry->paused = paused;
            return;
        }
        // Reached only while unlocked, so the old entry is gone at once and the new one can be
        // placed by its new priority.
        unscheduleUpdate(target);
    }

    auto* entry = new UpdateEntry;
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;
    // Entries of priority 0 are all equal, so appending already keeps them in order without a
    // search.
    if (priority == 0)
        appendIn(updates0List_, entry);
    else if (priority < 0)
        insertSorted(updatesNegList_, entry);
    else
        insertSorted(updatesPosList_, entry);
    hashForUpdates_.emplace(target, entry);
}

void Scheduler::unscheduleUpdate(void* target)
{
    if (!target)
        return;
    auto found = hashForUpdates_.find(target);
    if (found == hashForUpdates_.end())
        return;
    if (updateHashLocked_)
        found->second->markedForDeletion = true;
    else
        deleteUpdateEntry(found->second);
}

// ---------------------------------------------------------------------------------------------
// Scheduler: timers

Scheduler::TimerEntry* Scheduler::findTimerEntry(void* target) const
{
    auto found = hashForTimers_.find(target);
    return found == hashForTimers_.end() ? nullptr : found->second;
}

// Callers check their arguments first and then add a timer if the entry has none, so a rejected
// request leaves no empty entry behind.
Scheduler::TimerEntry* Scheduler::findOrCreateTimerEntry(void* target, bool paused)
{
    if (TimerEntry* entry = findTimerEntry(target))
        return entry;
    auto* entry = new TimerEntry;
    entry->target = target;
    entry->prev = timersTail_;
    if (timersTail_)
        timersTail_->next = entry;
    else
        timersHead_ = entry;
    timersTail_ = entry;
    hashForTimers_.emplace(target, entry);
    // Only a new entry takes the paused flag; an existing one keeps its own.
    entry->paused = paused;
    return entry;
}

void Scheduler::deleteTimerEntry(TimerEntry* entry)
{
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        timersHead_ = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        timersTail_ = entry->prev;
    hashForTimers_.erase(entry->target);
    // A timer may outlive the entry if someone else retains it; the flag tells its update to stop
    // after a trigger.
    for (Timer* timer : entry->timers)
        timer->unscheduled_ = true;
    delete entry;
}

void Scheduler::addTimer(TimerEntry* entry, Timer* timer)
{
    // The list takes its own reference, so releasing the one from new leaves the list as sole
    // owner.
    entry->timers.pushBack(timer);
    timer->release();
}

// Removes one timer, and its target's entry with the last one. May be called from inside that
// timer's own trigger, so callers must not use entry afterwards.
void Scheduler::removeTimerAt(TimerEntry* entry, ptrdiff_t index)
{
    Timer* timer = entry->timers.at(index);
    // The running timer must outlive the rest of its own step.
    if (timer == entry->currentTimer && !entry->currentTimerSalvaged)
    {
        timer->retain();
        entry->currentTimerSalvaged = true;
    }
    // Set before the erase, which may destroy the timer.
    timer->unscheduled_ = true;
    entry->timers.erase(index);

    // Keep the running loop on the timer that moved into this slot.
    if (entry->timerIndex >= index)
        --entry->timerIndex;

    if (entry->timers.empty())
    {
        if (entry == currentTarget_)
            currentTargetSalvaged_ = true;
        else
            deleteTimerEntry(entry);
    }
}

// If the target already has a timer with this key, only the new interval is passed to it; the
// callback, repeat, delay and paused arguments are ignored.
void Scheduler::schedule(const SchedulerCallback& callback, void* target, float interval, uint32_t repeat, float delay,
                         bool paused, const std::string& key)
{
    if (!target || key.empty() || !callback)
    {
        log("Scheduler: schedule: the target, the key or the callback is missing");
        return;
    }

    TimerEntry* entry = findOrCreateTimerEntry(target, paused);
    const ptrdiff_t existing = indexOfKey(entry->timers, key);
    if (existing >= 0)
    {
        entry->timers.at(existing)->setInterval(interval);
        return;
    }

    auto* timer = new TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    addTimer(entry, timer);
}

void Scheduler::schedule(const SchedulerCallback& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(SchedulerMethod selector, Ref* target, float interval, uint32_t repeat, float delay,
                         bool paused)
{
    if (!target || !selector)
    {
        log("Scheduler: schedule: the target or the method is missing");
        return;
    }

    TimerEntry* entry = findOrCreateTimerEntry(target, paused);
    const ptrdiff_t existing = indexOfSelector(entry->timers, selector);
    if (existing >= 0)
    {
        entry->timers.at(existing)->setInterval(interval);
        return;
    }

    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    addTimer(entry, timer);
}

void Scheduler::schedule(SchedulerMethod selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    // schedule refuses empty keys, so an empty one cannot match a timer.
    if (!target || key.empty())
        return;
    TimerEntry* entry = findTimerEntry(target);
    const ptrdiff_t index = entry ? indexOfKey(entry->timers, key) : -1;
    if (index >= 0)
        removeTimerAt(entry, index);
}

void Scheduler::unschedule(SchedulerMethod selector, Ref* target)
{
    if (!target || !selector)
        return;
    TimerEntry* entry = findTimerEntry(target);
    const ptrdiff_t index = entry ? indexOfSelector(entry->timers, selector) : -1;
    if (index >= 0)
        removeTimerAt(entry, index);
}

bool Scheduler::isScheduled(SchedulerMethod selector, Ref* target) const
{
    if (!target || !selector)
        return false;
    TimerEntry* entry = findTimerEntry(target);
    return entry && indexOfSelector(entry->timers, selector) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Scheduler: targets as a whole

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target)
        return;

    if (TimerEntry* entry = findTimerEntry(target))
    {
        // Clearing the list would drop its reference to the timer whose callback is running now.
        // The flag keeps a timer already salvaged by an earlier removal from being retained twice.
        if (entry->currentTimer && !entry->currentTimerSalvaged && entry->timers.contains(entry->currentTimer))
        {
            entry->currentTimer->retain();
            entry->currentTimerSalvaged = true;
        }
        for (Timer* timer : entry->timers)
            timer->unscheduled_ = true;
        entry->timers.clear();
        // The entry being run is left, empty, for update to delete, because the loop still reads
        // its index and next pointer.
        if (entry == currentTarget_)
            currentTargetSalvaged_ = true;
        else
            deleteTimerEntry(entry);
    }

    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll()
{
    unscheduleAllWithMinPriority(kPrioritySystem);
}

void Scheduler::unscheduleUpdatesOf(UpdateList& list, int minPriority)
{
    for (UpdateEntry* entry = list.head; entry;)
    {
        // Read first because, outside an update, unscheduleUpdate deletes the entry straight away.
        UpdateEntry* next = entry->next;
        if (entry->priority >= minPriority)
            unscheduleUpdate(entry->target);
        entry = next;
    }
}

void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    // Timers have no priority, so they are removed whatever minPriority is, together with the
    // per-frame callback of the same target.
    for (TimerEntry* entry = timersHead_; entry;)
    {
        TimerEntry* next = entry->next;
        unscheduleAllForTarget(entry->target);
        entry = next;
    }

    // The lists are split by sign, so some can be skipped whole: minPriority 5 looks only at the
    // positive list and 0 leaves the negative one alone.
    if (minPriority < 0)
        unscheduleUpdatesOf(updatesNegList_, minPriority);
    if (minPriority <= 0)
        unscheduleUpdatesOf(updates0List_, minPriority);
    unscheduleUpdatesOf(updatesPosList_, minPriority);
}

// Only sets flags: a paused timer is not updated, so it keeps its elapsed time and goes on from
// there after resumeTarget. A target with nothing scheduled is ignored, and the pause is not
// remembered for later scheduling.
void Scheduler::pauseTarget(void* target)
{
    if (!target)
        return;
    if (TimerEntry* entry = findTimerEntry(target))
        entry->paused = true;
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (!target)
        return;
    if (TimerEntry* entry = findTimerEntry(target))
        entry->paused = false;
    auto found = hashForUpdates_.find(target);
    if (found != hashForUpdates_.end())
        found->second->paused = false;
}

} // namespace e2d
