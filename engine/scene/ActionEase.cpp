/*
 * Bends the timing of a wrapped interval action by passing its update a curved value of the ease's
 * own normalised time. The shared initWithAction takes over the inner duration and retains the
 * action, start and stop are forwarded to it, and the concrete eases differ in the easing function
 * their update applies. A successful init has to come first, because start, stop, update and clone
 * use the inner action unchecked. Clone and reverse build a new ease around a cloned or reversed
 * inner action, so a null from that step gives a null ease.
 */
#include "scene/ActionEase.h"

#include "core/Log.h"
#include "scene/Easing.h"

#include <new>

namespace e2d {

// ActionEase

ActionEase::~ActionEase()
{
    safeRelease(inner_);
}

// Can be called again on the same ease: the new action then replaces the one held. The duration is
// read once here, so a later change to the inner action's duration does not reach the ease.
bool ActionEase::initWithAction(ActionInterval* action)
{
    // Refusing before anything is changed leaves the duration and an inner action set earlier as
    // they were.
    if (!action)
    {
        log("ActionEase: initWithAction: the inner action is null");
        return false;
    }
    (void)initWithDuration(action->getDuration());
    // The new action is retained before the old one is released; in the other order, passing the
    // action already held could destroy it when the ease is its last owner.
    action->retain();
    safeRelease(inner_);
    inner_ = action;
    return true;
}

// The ease and its inner action share one target. Only the ease is stepped afterwards, so this is
// the inner action's one chance to set up its starting state before updates arrive.
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// Undoes the start in the opposite order, inner action first and the ease's own state last.
void ActionEase::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

// The plain version passes the time through unchanged, which makes it linear. The concrete eases
// replace it without calling it, so the inner action gets one update for each update of the ease.
void ActionEase::update(float time)
{
    inner_->update(time);
}

// The pointer is borrowed: the ease keeps its own reference, and a caller that needs the action
// for longer than the ease must retain it.
ActionInterval* ActionEase::getInnerAction()
{
    return inner_;
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    rate_ = rate;
    // The qualified name is needed because the two-argument overload hides the base one.
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    period_ = period;
    return ActionEase::initWithAction(action);
}

// EaseIn

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseIn();
    // The test of the pointer comes first, so a failed nothrow allocation skips the init instead
    // of calling it on null.
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, rate));
}

// The inner action is cloned too, not shared: it holds its own target and progress, which two
// eases running at once would overwrite for each other.
EaseIn* EaseIn::clone() const
{
    return create(inner_->clone(), rate_);
}

ActionEase* EaseIn::reverse() const
{
    // The reverse curve has the inverse rate, and 0 has none.
    if (rate_ == 0.0f)
    {
        log("EaseIn: reverse: a rate of 0 cannot be inverted");
        return nullptr;
    }
    // A rate of 4 becomes 0.25, and reversing that again gives back 4. The inner action is
    // reversed as well, since the curve only changes the pace and not the direction.
    return create(inner_->reverse(), 1.0f / rate_);
}

void EaseIn::update(float time)
{
    // Only the value handed on is curved; the ease's own elapsed time stays linear, so it still
    // ends after the inner action's duration.
    inner_->update(easing::easeIn(time, rate_));
}

// EaseOut

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, rate));
}

EaseOut* EaseOut::clone() const
{
    return create(inner_->clone(), rate_);
}

// Stays an EaseOut with the inverted rate, for example 2 to 0.5, unlike the sine, elastic, bounce
// and back eases, which swap their In and Out classes.
ActionEase* EaseOut::reverse() const
{
    // The reverse curve has the inverse rate, and 0 has none.
    if (rate_ == 0.0f)
    {
        log("EaseOut: reverse: a rate of 0 cannot be inverted");
        return nullptr;
    }
    return create(inner_->reverse(), 1.0f / rate_);
}

void EaseOut::update(float time)
{
    inner_->update(easing::easeOut(time, rate_));
}

// EaseInOut

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    auto* ease = new (std::nothrow) EaseInOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, rate));
}

EaseInOut* EaseInOut::clone() const
{
    return create(inner_->clone(), rate_);
}

// The in-out curve is its own counterpart, so the rate is carried over as it is. Nothing is
// divided, and a rate of 0 needs no special case here.
ActionEase* EaseInOut::reverse() const
{
    return EaseInOut::create(inner_->reverse(), rate_);
}

void EaseInOut::update(float time)
{
    inner_->update(easing::easeInOut(time, rate_));
}

// EaseSineIn

EaseSineIn* EaseSineIn::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseSineIn();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseSineIn* EaseSineIn::clone() const
{
    return create(inner_->clone());
}

// Played backwards, a slow start becomes a slow end, so the reverse wraps the reversed inner
// action in the Out class. The two classes are siblings, which is why the return type is
// ActionEase.
ActionEase* EaseSineIn::reverse() const
{
    return EaseSineOut::create(inner_->reverse());
}

void EaseSineIn::update(float time)
{
    inner_->update(easing::sineEaseIn(time));
}

// EaseSineOut

EaseSineOut* EaseSineOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseSineOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseSineOut* EaseSineOut::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseSineOut::reverse() const
{
    return EaseSineIn::create(inner_->reverse());
}

void EaseSineOut::update(float time)
{
    inner_->update(easing::sineEaseOut(time));
}

// EaseSineInOut

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseSineInOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseSineInOut* EaseSineInOut::clone() const
{
    return create(inner_->clone());
}

// Eases both ends, so the same class serves in both directions and only the inner action is
// reversed.
ActionEase* EaseSineInOut::reverse() const
{
    return EaseSineInOut::create(inner_->reverse());
}

void EaseSineInOut::update(float time)
{
    inner_->update(easing::sineEaseInOut(time));
}

// EaseElasticIn

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period)
{
    auto* ease = new (std::nothrow) EaseElasticIn();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, period));
}

EaseElasticIn* EaseElasticIn::clone() const
{
    return create(inner_->clone(), period_);
}

// The period goes along to the Out ease, so the reversed motion swings at the same pace; reversing
// twice restores both class and period.
ActionEase* EaseElasticIn::reverse() const
{
    return EaseElasticOut::create(inner_->reverse(), period_);
}

void EaseElasticIn::update(float time)
{
    inner_->update(easing::elasticEaseIn(time, period_));
}

// EaseElasticOut

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    auto* ease = new (std::nothrow) EaseElasticOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, period));
}

EaseElasticOut* EaseElasticOut::clone() const
{
    return create(inner_->clone(), period_);
}

ActionEase* EaseElasticOut::reverse() const
{
    return EaseElasticIn::create(inner_->reverse(), period_);
}

void EaseElasticOut::update(float time)
{
    inner_->update(easing::elasticEaseOut(time, period_));
}

// EaseElasticInOut

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period)
{
    auto* ease = new (std::nothrow) EaseElasticInOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action, period));
}

EaseElasticInOut* EaseElasticInOut::clone() const
{
    return create(inner_->clone(), period_);
}

ActionEase* EaseElasticInOut::reverse() const
{
    return EaseElasticInOut::create(inner_->reverse(), period_);
}

void EaseElasticInOut::update(float time)
{
    inner_->update(easing::elasticEaseInOut(time, period_));
}

// EaseBounceIn

EaseBounceIn* EaseBounceIn::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBounceIn();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBounceIn* EaseBounceIn::clone() const
{
    return create(inner_->clone());
}

// In and Out name each other as reverse, so a change to one of the pair has to be matched in the
// other.
ActionEase* EaseBounceIn::reverse() const
{
    return EaseBounceOut::create(inner_->reverse());
}

void EaseBounceIn::update(float time)
{
    inner_->update(easing::bounceEaseIn(time));
}

// EaseBounceOut

EaseBounceOut* EaseBounceOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBounceOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBounceOut* EaseBounceOut::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseBounceOut::reverse() const
{
    return EaseBounceIn::create(inner_->reverse());
}

void EaseBounceOut::update(float time)
{
    inner_->update(easing::bounceEaseOut(time));
}

// EaseBounceInOut

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBounceInOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBounceInOut* EaseBounceInOut::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseBounceInOut::reverse() const
{
    return EaseBounceInOut::create(inner_->reverse());
}

void EaseBounceInOut::update(float time)
{
    inner_->update(easing::bounceEaseInOut(time));
}

// EaseBackIn

EaseBackIn* EaseBackIn::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBackIn();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBackIn* EaseBackIn::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseBackIn::reverse() const
{
    return EaseBackOut::create(inner_->reverse());
}

void EaseBackIn::update(float time)
{
    // The inner action's update has to accept values outside 0..1 here; one that uses the time to
    // pick an index or a member must allow for that.
    inner_->update(easing::backEaseIn(time));
}

// EaseBackOut

EaseBackOut* EaseBackOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBackOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBackOut* EaseBackOut::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseBackOut::reverse() const
{
    return EaseBackIn::create(inner_->reverse());
}

void EaseBackOut::update(float time)
{
    inner_->update(easing::backEaseOut(time));
}

// EaseBackInOut

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    auto* ease = new (std::nothrow) EaseBackInOut();
    return autoreleaseIfInitialized(ease, ease && ease->initWithAction(action));
}

EaseBackInOut* EaseBackInOut::clone() const
{
    return create(inner_->clone());
}

ActionEase* EaseBackInOut::reverse() const
{
    return EaseBackInOut::create(inner_->reverse());
}

void EaseBackInOut::update(float time)
{
    inner_->update(easing::backEaseInOut(time));
}

} // namespace e2d
