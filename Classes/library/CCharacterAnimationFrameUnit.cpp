/*
 * Looks up a character's frames in the shared sprite-frame cache, groups them into walk and action
 * lists, and builds a new animation from a list on each request. initWithID has to run after
 * create, which leaves the lists empty, and the frames must already be in the cache by then. Speed
 * is applied while an animation is built, so a later change of speed needs a new animation.
 */
#include "library/CCharacterAnimationFrameUnit.h"

#include "common/CommonDefines.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "scene/ActionComposite.h"
#include "scene/Animate.h"
#include "scene/Animation.h"
#include "scene/SpriteFrameCache.h"

#include <new>

namespace {
constexpr unsigned kWalkFrames = 3;
constexpr unsigned kFirstActionNumber = 4;
constexpr unsigned kMaxActionFrames = 10;

// Frame times are divided by the speed; a speed of 0 or less plays at the normal pace.
float paceOf(float speed)
{
    return speed > 0.0f ? speed : 1.0f;
}

e2d::SpriteFrame* frameNamed(unsigned id, unsigned number, unsigned frame)
{
    return e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        e2d::StringUtils::format("chara_%u_%u_%u.png", id, number, frame));
}
} // namespace

CCharacterAnimationFrameUnit* CCharacterAnimationFrameUnit::create()
{
    auto* unit = new (std::nothrow) CCharacterAnimationFrameUnit();
    if (unit != nullptr)
    {
        unit->autorelease();
    }
    return unit;
}

bool CCharacterAnimationFrameUnit::initWithID(unsigned id)
{
    id_ = id;
    for (unsigned direction = 0; direction < 4; ++direction)
    {
        walkLists_[direction].clear();
        // A missing frame closes up the list: without frame 1 it holds frames 0 and 2, and
        // getAnimate then refuses it for its size.
        for (unsigned f = 0; f < kWalkFrames; ++f)
        {
            if (e2d::SpriteFrame* frame = frameNamed(id, direction, f))
            {
                walkLists_[direction].pushBack(frame);
            }
        }
    }
    actionLists_.clear();
    // The loop has no bound of its own; an empty list ends it. With frames for actions 4, 5 and 7,
    // only 4 and 5 are kept, as indexes 0 and 1.
    for (unsigned number = kFirstActionNumber;; ++number)
    {
        FrameList list;
        for (unsigned f = 0; f < kMaxActionFrames; ++f)
        {
            e2d::SpriteFrame* frame = frameNamed(id, number, f);
            // The first gap ends the list, so frames 0, 1 and 3 give a list of two.
            if (frame == nullptr)
            {
                break;
            }
            list.pushBack(frame);
        }
        if (list.empty())
        {
            break;
        }
        actionLists_.push_back(list);
    }
    return true;
}

e2d::ActionInterval* CCharacterAnimationFrameUnit::getAnimate(const FrameList& list, float speed) const
{
    if (list.size() < kWalkFrames)
    {
        // A missing asset: logged once, and the character stands still.
        static bool logged = false;
        // The flag is shared by all units, so one report covers every character in the run.
        if (!logged)
        {
            logged = true;
            e2d::log("CCharacterAnimationFrameUnit: character %u has a walk list of %d frames; it stands still", id_,
                     static_cast<int>(list.size()));
        }
        return nullptr;
    }
    e2d::Animation* animation = e2d::Animation::create();
    if (animation == nullptr)
    {
        return nullptr;
    }
    // Frame 1 is shown on the way out and again on the way back, so a cycle has four steps: 1
    // second at speed 1, half a second at speed 2.
    for (const std::size_t index : {0u, 1u, 2u, 1u})
    {
        animation->addSpriteFrame(list.at(index));
    }
    animation->setDelayPerUnit(0.25f / paceOf(speed));
    return e2d::RepeatForever::create(e2d::Animate::create(animation));
}

e2d::Animate* CCharacterAnimationFrameUnit::getActionAnimate(const FrameList& list, float speed) const
{
    if (list.empty())
    {
        return nullptr;
    }
    e2d::Animation* animation = e2d::Animation::create();
    if (animation == nullptr)
    {
        return nullptr;
    }
    for (e2d::SpriteFrame* frame : list)
    {
        animation->addSpriteFrame(frame);
    }
    // Five frames at speed 2 take 0.1 seconds each, half a second in all.
    animation->setDelayPerUnit(0.2f / paceOf(speed));
    return e2d::Animate::create(animation);
}

e2d::Animate* CCharacterAnimationFrameUnit::getActionAnimate(std::size_t index, float speed) const
{
    if (index >= actionLists_.size())
    {
        e2d::log("CCharacterAnimationFrameUnit: character %u has no action %zu (%zu actions)", id_, index,
                 actionLists_.size());
        return nullptr;
    }
    return getActionAnimate(actionLists_[index], speed);
}
