/*
 * Combines finite actions into larger ones that run in order, side by side, or repeatedly. The
 * variadic and vector factories fold their list into nested pairs, so a running sequence or spawn
 * deals with exactly two members. A parent retains its members, passes its target on when it
 * starts them, and turns its own normalised time into theirs in update; RepeatForever instead
 * forwards raw seconds through step. A start must come before any update, because it sets the
 * split or the share of one run and resets the progress that update relies on.
 */
#include "scene/ActionComposite.h"

#include "core/Log.h"
#include "scene/ActionInstant.h"
#include "scene/ExtraAction.h"

#include <algorithm>

#include <cmath>
#include <cstdarg>
#include <new>
#include <vector>

namespace e2d {

namespace {

// Reads up to the first null, so callers must end their argument list with a null pointer; without
// it va_arg runs past the arguments passed. A null first action gives an empty vector, which
// foldLeft reports.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args)
{
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action = first; action; action = va_arg(args, FiniteTimeAction*))
        actions.push_back(action);
    return actions;
}

// Pairs the actions from the left: a, b, c become pair(pair(a, b), c); a lone action is
// paired with an ExtraAction so the result still has two members.
template <typename Pair> Pair* foldLeft(const char* className, const std::vector<FiniteTimeAction*>& actions)
{
    if (actions.empty() || !actions.front())
    {
        log("%s: create: no first action", className);
        return nullptr;
    }
    if (actions.size() == 1)
        return Pair::createWithTwoActions(actions.front(), ExtraAction::create());
    FiniteTimeAction* previous = actions.front();
    for (size_t i = 1; i < actions.size(); ++i)
    {
        // Each new pair retains the one before it, so the outermost pair keeps the whole nest
        // alive. A null in the middle of the list makes the pair fail and ends the fold.
        previous = Pair::createWithTwoActions(previous, actions[i]);
        if (!previous)
            return nullptr;
    }
    // The cast holds because at least two actions are present here, so the loop has replaced the
    // first action with a Pair.
    return static_cast<Pair*>(previous);
}

} // namespace

// Sequence

Sequence* Sequence::create(FiniteTimeAction* action, ...)
{
    va_list args;
    va_start(args, action);
    const std::vector<FiniteTimeAction*> actions = collect(action, args);
    va_end(args);
    return foldLeft<Sequence>("Sequence", actions);
}

Sequence* Sequence::createFromVector(const Vector<FiniteTimeAction*>& actions)
{
    return foldLeft<Sequence>("Sequence", std::vector<FiniteTimeAction*>(actions.begin(), actions.end()));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* sequence = new (std::nothrow) Sequence();
    return autoreleaseIfInitialized(sequence, sequence && sequence->initWithTwoActions(first, second));
}

// Nulls are refused before anything is retained, so a failed init has no references to give back.
// This also catches a member whose clone came back null.
bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second)
    {
        log("Sequence: a member action is null");
        return false;
    }
    (void)initWithDuration(first->getDuration() + second->getDuration());
    first->retain();
    second->retain();
    actions_[0] = first;
    actions_[1] = second;
    return true;
}

Sequence::~Sequence()
{
    safeRelease(actions_[0]);
    safeRelease(actions_[1]);
}

Sequence* Sequence::clone() const
{
    return createWithTwoActions(actions_[0]->clone(), actions_[1]->clone());
}

Sequence* Sequence::reverse() const
{
    FiniteTimeAction* second = actions_[1]->reverse();
    FiniteTimeAction* first = actions_[0]->reverse();
    if (!first || !second)
    {
        log("Sequence: reverse: a member cannot reverse");
        return nullptr;
    }
    // The members trade places as well as being reversed: A then B is undone by B reversed, then A
    // reversed.
    return createWithTwoActions(second, first);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The first member's part of the whole: members of 1 s and 3 s give 1 / 4 = 0.25.
    split_ = actions_[0]->getDuration() / duration_;
    // -1 means no member has started yet; both update and stop test for it.
    last_ = -1;
}

void Sequence::stop()
{
    // Only the member now running needs stopping, since update stops the other one whenever it
    // crosses the split.
    if (last_ != -1)
        actions_[last_]->stop();
    ActionInterval::stop();
}

// Stretches the part of the time on each side of the split to 0..1 for its member. With a split of
// 0.25, time 0.125 gives the first member 0.5, and time 0.625 gives the second (0.625 - 0.25) /
// 0.75 = 0.5.
void Sequence::update(float time)
{
    int found = 0;
    float memberTime = 0.0f;
    if (time < split_)
    {
        found = 0;
        memberTime = split_ != 0.0f ? time / split_ : 1.0f;
    }
    else
    {
        found = 1;
        memberTime = split_ == 1.0f ? 1.0f : (time - split_) / (1.0f - split_);
    }

    if (found == 1)
    {
        // Finish the first member, even one never run because the first step landed past the
        // split, so no end state is skipped.
        if (last_ == -1)
        {
            actions_[0]->startWithTarget(target_);
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        }
        else if (last_ == 0)
        {
            actions_[0]->update(1.0f);
            actions_[0]->stop();
        }
    }
    else if (last_ == 1)
    {
        // Time went back across the split (an overshooting ease): rewind the second member.
        actions_[1]->update(0.0f);
        actions_[1]->stop();
    }

    // An instant second member runs once only.
    if (found == last_ && actions_[found]->isDone())
        return;
    // A member is started on each change, so going back across the split starts the first one
    // again before its update.
    if (found != last_)
        actions_[found]->startWithTarget(target_);
    actions_[found]->update(memberTime);
    last_ = found;
}

// Spawn

Spawn* Spawn::create(FiniteTimeAction* action, ...)
{
    va_list args;
    va_start(args, action);
    const std::vector<FiniteTimeAction*> actions = collect(action, args);
    va_end(args);
    return foldLeft<Spawn>("Spawn", actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    auto* spawn = new (std::nothrow) Spawn();
    return autoreleaseIfInitialized(spawn, spawn && spawn->initWithTwoActions(first, second));
}

// Both members receive the same normalised time, so they must be equally long. The shorter is
// wrapped in a sequence with a delay: for 3 s and 1 s, the second becomes 1 s of action plus 2 s
// of delay.
bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    if (!first || !second)
    {
        log("Spawn: a member action is null");
        return false;
    }
    const float d1 = first->getDuration();
    const float d2 = second->getDuration();
    (void)initWithDuration(std::max(d1, d2));

    FiniteTimeAction* one = first;
    FiniteTimeAction* two = second;
    if (d1 > d2)
        two = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        one = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1));
    // Null when the padding could not be created; nothing has been retained up to this point.
    if (!one || !two)
        return false;
    one->retain();
    two->retain();
    one_ = one;
    two_ = two;
    return true;
}

Spawn::~Spawn()
{
    safeRelease(one_);
    safeRelease(two_);
}

Spawn* Spawn::clone() const
{
    return createWithTwoActions(one_->clone(), two_->clone());
}

// Works on the padded members, so a delay that followed the shorter action now comes before it: 1
// s of action and 2 s of delay turn into the delay, then the reversed action.
Spawn* Spawn::reverse() const
{
    FiniteTimeAction* one = one_->reverse();
    FiniteTimeAction* two = two_->reverse();
    if (!one || !two)
    {
        log("Spawn: reverse: a member cannot reverse");
        return nullptr;
    }
    return createWithTwoActions(one, two);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    one_->startWithTarget(target);
    two_->startWithTarget(target);
}

void Spawn::stop()
{
    one_->stop();
    two_->stop();
    ActionInterval::stop();
}

void Spawn::update(float time)
{
    if (one_)
        one_->update(time);
    if (two_)
        two_->update(time);
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action)
    {
        log("Repeat: create: the action is null");
        return nullptr;
    }
    auto* repeat = new (std::nothrow) Repeat();
    return autoreleaseIfInitialized(repeat, repeat && repeat->initWithAction(action, times));
}

// The action must not be null; create checks that. Four runs of 0.5 s make a duration of 2 s.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    (void)initWithDuration(action->getDuration() * static_cast<float>(times));
    // An instant action is run `times` times too, all in the step that ends the repeat.
    times_ = times;
    action->retain();
    innerAction_ = action;
    actionInstant_ = dynamic_cast<ActionInstant*>(action) != nullptr;
    total_ = 0;
    return true;
}

Repeat::~Repeat()
{
    safeRelease(innerAction_);
}

Repeat* Repeat::clone() const
{
    return create(innerAction_->clone(), times_);
}

// When the member cannot reverse, create receives null, logs it and returns null.
Repeat* Repeat::reverse() const
{
    return create(innerAction_->reverse(), times_);
}

// Goes by the count of finished runs, not by elapsed time, so update has to count the last run for
// the repeat to end.
bool Repeat::isDone() const
{
    return total_ == times_;
}

void Repeat::startWithTarget(Node* target)
{
    total_ = 0;
    // The normalised time at which the current run ends: 0.25 for the first of four equal runs.
    nextDt_ = innerAction_->getDuration() / duration_;
    ActionInterval::startWithTarget(target);
    innerAction_->startWithTarget(target);
}

void Repeat::stop()
{
    innerAction_->stop();
    ActionInterval::stop();
}

void Repeat::update(float time)
{
    if (time < nextDt_)
    {
        // Keeps the fraction within the current run: with 4 runs, time 0.625 gives 2.5, so the
        // third run is at 0.5.
        innerAction_->update(std::fmod(time * static_cast<float>(times_), 1.0f));
        return;
    }

    const float share = innerAction_->getDuration() / duration_;
    // Catches up when one step spans several runs, giving each its end state. With four runs, a
    // jump from the start to 0.6 finishes two and moves nextDt_ to 0.75; the member then gets (0.6
    // - 0.5) / 0.25 = 0.4. A time exactly on the boundary is not counted here: the member is shown
    // at 1.0, and a later step counts the run.
    while (time > nextDt_ && total_ < times_)
    {
        innerAction_->update(1.0f);
        ++total_;
        innerAction_->stop();
        innerAction_->startWithTarget(target_);
        nextDt_ = share * static_cast<float>(total_ + 1);
    }

    // Absorbs float rounding at the end.
    if (time >= 1.0f && total_ < times_)
        ++total_;

    // The loop has already updated an instant member once per run; going on would fire it an extra
    // time.
    if (actionInstant_)
        return;
    if (total_ == times_)
    {
        // The loop restarts the member even after the last run, so it is put back in its end state
        // and stopped.
        innerAction_->update(1.0f);
        innerAction_->stop();
    }
    else
    {
        // A zero-length member (an ExtraAction) has no time of its own to divide into.
        innerAction_->update(share != 0.0f ? (time - (nextDt_ - share)) / share : 1.0f);
    }
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action)
    {
        log("RepeatForever: create: the action is null");
        return nullptr;
    }
    auto* repeat = new (std::nothrow) RepeatForever();
    if (!repeat)
        return nullptr;
    // The duration stays 0: the repeat never ends.
    action->retain();
    repeat->innerAction_ = action;
    repeat->autorelease();
    return repeat;
}

RepeatForever::~RepeatForever()
{
    safeRelease(innerAction_);
}

RepeatForever* RepeatForever::clone() const
{
    return create(innerAction_->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    return create(innerAction_->reverse());
}

bool RepeatForever::isDone() const
{
    return false;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    innerAction_->startWithTarget(target);
}

// Steps the member in seconds and restarts it when it is done, handing over the time it ran past
// its end so the cycles do not drift.
void RepeatForever::step(float dt)
{
    innerAction_->step(dt);
    if (!innerAction_->isDone())
        return;
    const float innerDuration = innerAction_->getDuration();
    float carry = innerAction_->getElapsed() - innerDuration;
    // Skips whole cycles lost in a long step: a 2 s member at 5.5 s has a carry of 3.5, cut to
    // 1.5.
    if (carry > innerDuration)
        carry = std::fmod(carry, innerDuration);
    innerAction_->startWithTarget(target_);
    // The first step shows the start state; the carry then continues the new cycle.
    innerAction_->step(0.0f);
    innerAction_->step(carry);
}

// DelayTime

DelayTime* DelayTime::create(float duration)
{
    auto* action = new (std::nothrow) DelayTime();
    return autoreleaseIfInitialized(action, action && action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const
{
    return create(duration_);
}

// Waiting is the same in both directions, so the reverse is a plain copy.
DelayTime* DelayTime::reverse() const
{
    return create(duration_);
}

// Nothing is applied to the target; a delay matters only through its duration.
void DelayTime::update(float /*time*/) {}

} // namespace e2d
