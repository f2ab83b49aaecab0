/*
 * Collects a punyon's walking and standing frames from the sprite frame cache and turns such a
 * list into an endless animation. The frames must already be in the cache when initWithID() runs,
 * since a missing one is skipped and not looked up again. getAnimate() is static and works on
 * whichever list it is given.
 */
#include "scenes/quest/dungeon/CPunyonAnimationFrameUnit.h"

#include "scene/ActionComposite.h"
#include "scene/Animate.h"
#include "scene/Animation.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cstdio>
#include <new>

CPunyonAnimationFrameUnit* CPunyonAnimationFrameUnit::create()
{
    auto* unit = new (std::nothrow) CPunyonAnimationFrameUnit();
    if (unit != nullptr)
    {
        unit->autorelease();
    }
    return unit;
}

void CPunyonAnimationFrameUnit::initWithID(unsigned int punyonId)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int frame = 0; frame < 2; ++frame)
        {
            char name[48];
            // For ID 3 the names run from punyon_3_0_0.png to punyon_3_3_1.png.
            std::snprintf(name, sizeof name, "punyon_%u_%u_%u.png", punyonId, row, frame);
            e2d::SpriteFrame* found = cache->getSpriteFrameByName(name);
            if (found == nullptr)
            {
                continue;
            }
            if (row == 0)
            {
                // Frames are appended, so a second initWithID() on the same unit would add to the
                // lists and not replace them.
                walk_.pushBack(found);
            }
            else if (row == 3)
            {
                stand_.pushBack(found);
            }
        }
    }
}

e2d::ActionInterval* CPunyonAnimationFrameUnit::getAnimate(const e2d::Vector<e2d::SpriteFrame*>& frames, float speed)
{
    // No frames: the body keeps the picture it has.
    if (frames.empty() || speed <= 0.0f)
    {
        return nullptr;
    }
    e2d::Animation* animation = e2d::Animation::create();
    if (animation == nullptr)
    {
        return nullptr;
    }
    for (e2d::SpriteFrame* frame : frames)
    {
        animation->addSpriteFrame(frame);
    }
    // Speed 2 shows each frame for 0.125 s; the check at the top keeps this division away from
    // zero.
    animation->setDelayPerUnit(0.25f / speed);
    return e2d::RepeatForever::create(e2d::Animate::create(animation));
}
