/*
 * Keeps a list of retained targets and repeats each change of the mute and enabled switches to
 * them, in the order they were added.
 */
#include "audio/CDAudioInterruptTargetGroup.h"

#include <algorithm>

CDAudioInterruptTargetGroup::CDAudioInterruptTargetGroup()
{
    children_.reserve(32);
}

CDAudioInterruptTargetGroup::~CDAudioInterruptTargetGroup()
{
    for (Child& child : children_)
        child.ref->release();
}

void CDAudioInterruptTargetGroup::add(e2d::Ref* ref, CDAudioInterruptProtocol* target)
{
    if (!target)
        return;
    target->setMute(mute_);
    target->setEnabled(enabled_);
    ref->retain();
    children_.push_back({ref, target});
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    auto it = std::find_if(children_.begin(), children_.end(), [target](const Child& c) { return c.target == target; });
    if (it == children_.end())
        return;
    // Taken out before erase() invalidates the iterator; the release comes last because it may
    // destroy the target.
    e2d::Ref* ref = it->ref;
    children_.erase(it);
    ref->release();
}

void CDAudioInterruptTargetGroup::setMute(bool muteValue)
{
    if (muteValue == mute_)
        return;
    // Stored before it is passed on, so a group reached again through its own children returns at
    // the check above.
    mute_ = muteValue;
    // Iterates a copy, since a target may add or remove children of this group while it is told.
    for (const Child& child : std::vector<Child>(children_))
        child.target->setMute(muteValue);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabledValue)
{
    if (enabledValue == enabled_)
        return;
    enabled_ = enabledValue;
    for (const Child& child : std::vector<Child>(children_))
        child.target->setEnabled(enabledValue);
}
