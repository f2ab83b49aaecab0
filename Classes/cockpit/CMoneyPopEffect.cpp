/*
 * Splits an amount of money into coin sprites and flies them to the money counter. setup() fixes
 * the start point and the coin counts, and show() then creates all the coins at once, each with
 * its own delayed chain of actions. A chain ends by reporting the coin's value and then removing
 * the coin, or the whole effect for the last one.
 */
#include "cockpit/CMoneyPopEffect.h"

#include "cockpit/PopPath.h"
#include "common/CommonDefines.h"
#include "core/StringUtils.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <new>

namespace {
// The index links three things: the value here, the count in counts_ and the icon, whose number is
// the index plus 1.
constexpr std::uint32_t kDenominations[4] = {1, 10, 100, 1000};
constexpr float kCoinInterval = 0.04f;
} // namespace

CMoneyPopEffect* CMoneyPopEffect::create()
{
    auto* effect = new (std::nothrow) CMoneyPopEffect();
    if (effect != nullptr && effect->init())
    {
        effect->autorelease();
        return effect;
    }
    delete effect;
    return nullptr;
}

e2d::Vec2 CMoneyPopEffect::getTargetCentre()
{
    return e2d::Vec2(100.0f, getScreenHeight() - 72.0f - 100.0f);
}

void CMoneyPopEffect::setup(const e2d::Vec2& start, std::uint32_t amount)
{
    start_ = start;
    total_ = 0;
    // Largest first, each step passing on the remainder: 2345 gives 2, 3, 4 and 5 coins, 14 in
    // all. Only the count of thousands can exceed 9.
    for (int i = 3; i >= 0; --i)
    {
        counts_[i] = amount / kDenominations[i];
        amount %= kDenominations[i];
        total_ += counts_[i];
    }
}

void CMoneyPopEffect::show(const std::function<void(std::uint32_t)>& onArrived)
{
    if (total_ == 0)
    {
        return;
    }
    // A working copy, so getCounts() still gives the full counts afterwards.
    std::array<std::uint32_t, 4> left = counts_;
    int denomination = 0;
    for (std::uint32_t i = 0; i < total_; ++i)
    {
        // Cannot run past the last entry: total_ is the sum of the counts, so a coin is left
        // whenever the loop body starts.
        while (left[denomination] == 0)
        {
            ++denomination;
        }
        --left[denomination];
        const std::uint32_t value = kDenominations[denomination];
        e2d::Sprite* coin =
            e2d::Sprite::createWithSpriteFrameName(e2d::StringUtils::format("icon_money_%u.png", denomination + 1));
        if (coin == nullptr)
        {
            continue;
        }
        coin->setVisible(false);
        coin->setOpacity(0);
        coin->setPosition(start_);
        addChild(coin);

        const e2d::Vec2 target = randomPosition(getTargetCentre(), 10.0f);
        const e2d::BezierConfig path = makePopPath(start_, target);
        const bool last = i + 1 == total_;
        // Coin i waits i * 0.04 s, flies for 1 s and swells and fades for 0.2 s. The last of 14
        // coins (i = 13) therefore reports at about 0.52 + 1.2 = 1.72 s. The callback is captured
        // by copy, as it runs long after show() has returned.
        coin->runAction(e2d::Sequence::create(
            e2d::DelayTime::create(static_cast<float>(i) * kCoinInterval), e2d::Show::create(),
            e2d::Spawn::create(e2d::FadeTo::create(0.1f, 255),
                               e2d::EaseSineOut::create(e2d::BezierTo::create(1.0f, path)), nullptr),
            e2d::Spawn::create(e2d::ScaleBy::create(0.2f, 2.5f), e2d::FadeOut::create(0.2f), nullptr),
            e2d::CallFunc::create([onArrived, value] {
                if (onArrived)
                {
                    onArrived(value);
                }
            }),
            // The last coin takes the spent effect along, so effects do not pile up in the cockpit.
            e2d::CallFunc::create([this, coin, last] {
                if (last)
                {
                    removeFromParent();
                }
                else
                {
                    coin->removeFromParent();
                }
            }),
            nullptr));
    }
}
