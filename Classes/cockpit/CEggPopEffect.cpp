/*
 * Animates a burst of eggs from one point to the egg counter. setup must come before show, which
 * builds one sprite per egg and gives each its whole sequence up front: wait, appear, fly, swell
 * while fading, report, leave. The effect must already be in the running scene for the actions to
 * advance.
 */
#include "cockpit/CEggPopEffect.h"

#include "cockpit/PopPath.h"
#include "common/CommonDefines.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <new>

namespace {
// Seconds between two eggs' starts: egg 0 leaves at once, egg 10 after 0.5 s.
constexpr float kEggInterval = 0.05f;
} // namespace

CEggPopEffect* CEggPopEffect::create()
{
    auto* effect = new (std::nothrow) CEggPopEffect();
    if (effect != nullptr && effect->init())
    {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

e2d::Vec2 CEggPopEffect::getTargetCentre()
{
    return e2d::Vec2(520.0f, getScreenHeight() - 72.0f - 100.0f);
}

void CEggPopEffect::setup(std::uint32_t count, const e2d::Vec2& start)
{
    count_ = count;
    start_ = start;
}

void CEggPopEffect::show(const std::function<void(std::uint32_t)>& onArrived)
{
    for (std::uint32_t i = 0; i < count_; ++i)
    {
        e2d::Sprite* egg = e2d::Sprite::createWithSpriteFrameName("icon_egg.png");
        if (egg == nullptr)
        {
            continue;
        }
        // Invisible while it waits for its turn; the Show after the delay reveals it.
        egg->setVisible(false);
        egg->setScale(1.5f);
        egg->setPosition(start_);
        addChild(egg);

        const e2d::Vec2 target = randomPosition(getTargetCentre(), 20.0f);
        const e2d::BezierConfig path = makePopPath(start_, target);
        const bool last = i + 1 == count_;
        // Each egg takes 1.2 s after its delay, so with 10 eggs the last reports at 0.45 + 1.2 =
        // 1.65 s.
        egg->runAction(e2d::Sequence::create(
            e2d::DelayTime::create(static_cast<float>(i) * kEggInterval), e2d::Show::create(),
            e2d::EaseSineOut::create(e2d::BezierTo::create(1.0f, path)),
            e2d::Spawn::create(e2d::ScaleBy::create(0.2f, 1.5f), e2d::FadeOut::create(0.2f), nullptr),
            e2d::CallFunc::create([onArrived] {
                // Reports before the removal step, which may destroy the effect and with it this
                // action.
                if (onArrived)
                {
                    onArrived(1);
                }
            }),
            // The last egg takes the spent effect along.
            e2d::CallFunc::create([this, egg, last] {
                if (last)
                {
                    removeFromParent();
                }
                else
                {
                    egg->removeFromParent();
                }
            }),
            nullptr));
    }
}
