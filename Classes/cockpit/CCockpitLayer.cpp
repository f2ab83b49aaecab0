/*
 * Draws the cockpit's figures into labels and sprites that the layout binds to the mp members,
 * nearly all checked for null before use. Money has two paths: setMoney shows a figure at once,
 * while addMoney records a start and a target in moneyFrom and moneyTo and schedules updateMoney,
 * which writes the figures between them and finishes through setMoney. Both money and eggs are cut
 * to the save at the moment of the call, so the save has to change before the counter does.
 */
#include "cockpit/CCockpitLayer.h"

#include "common/CommonDefines.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/StringUtils.h"
#include "core/Touch.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/StringUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>

#include <cmath>

namespace {
// The gauge sprites carry the tags 0 to 5. At two points each, 12 points fill the gauge and
// further points change nothing.
constexpr int kManpukuSpriteCount = 6;

std::uint32_t savedMoney()
{
    return CSavedataUtility::getSavedataUser()->getMoney();
}
} // namespace

const CLytBindings<CCockpitLayer>& CCockpitLayer::lytBindings()
{
    static const CLytBindings<CCockpitLayer> bindings{
        "Classes/cockpit/CCockpitLayer",
        {LYT_MEMBER(CCockpitLayer, mpStatusBarNode), LYT_MEMBER(CCockpitLayer, mpEffectNode),
         LYT_MEMBER(CCockpitLayer, mpWindowNode), LYT_MEMBER(CCockpitLayer, mpStaminaLabel),
         LYT_MEMBER(CCockpitLayer, mpStaminaMaxLabel), LYT_MEMBER(CCockpitLayer, mpTimeLabel),
         LYT_MEMBER(CCockpitLayer, mpManpukuNode), LYT_MEMBER(CCockpitLayer, mpManpukuEffectLabel),
         LYT_MEMBER(CCockpitLayer, mpMoneyLabel), LYT_MEMBER(CCockpitLayer, mpEggLabel)},
        {},
        {}};
    return bindings;
}

void CCockpitLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Taps on the bar never reach the scene below it.
    if (auto* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            // A hidden layer claims no touch, so taps go through to the scene.
            if (mpStatusBarNode == nullptr || !isVisible())
            {
                return false;
            }
            // Tested in the bar's own space, so the area follows the bar wherever placeAtTop has
            // put it.
            const e2d::Vec2 point = mpStatusBarNode->convertToNodeSpace(touch->getLocation());
            const e2d::Size& size = mpStatusBarNode->getContentSize();
            return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    // Hidden until setManpukuEffect reports time left.
    if (mpManpukuEffectLabel != nullptr)
    {
        mpManpukuEffectLabel->setVisible(false);
    }
}

void CCockpitLayer::showMoneyText(std::uint32_t money)
{
    if (mpMoneyLabel != nullptr)
    {
        mpMoneyLabel->setString(formatWithCommas(money) + "G");
    }
}

void CCockpitLayer::setMoney(std::uint32_t money)
{
    money = std::min(money, savedMoney());
    // With both ends equal, a count-up still scheduled runs over a span of 0 and keeps writing
    // this same figure until its second is over.
    moneyFrom = money;
    moneyTo = money;
    showMoneyText(money);
}

void CCockpitLayer::setEgg(std::uint32_t eggs)
{
    // The clamped figure is kept, since popEggIcon adds each arriving egg to it.
    eggShown = std::min(eggs, CSavedataUtility::getSavedataUser()->getEgg());
    if (mpEggLabel != nullptr)
    {
        mpEggLabel->setString(e2d::StringUtils::format("%u", eggShown));
    }
}

void CCockpitLayer::setStamina(std::uint32_t stamina, std::uint32_t maximum)
{
    if (mpStaminaLabel != nullptr)
    {
        mpStaminaLabel->setString(e2d::StringUtils::format("%u", stamina));
    }
    if (mpStaminaMaxLabel != nullptr)
    {
        mpStaminaMaxLabel->setString(e2d::StringUtils::format("%u", maximum));
    }
}

void CCockpitLayer::setStaminaTime(std::uint32_t seconds)
{
    if (mpTimeLabel == nullptr)
    {
        return;
    }
    if (seconds != 0)
    {
        // A stamina timer is at most a day or so; clamp rather than wrap into a negative time.
        mpTimeLabel->setString(getTimeText(static_cast<int>(std::min<std::uint32_t>(seconds, 0x7fffffffu))));
    }
    // At 0 the old text stays in the label, which is merely hidden.
    mpTimeLabel->setVisible(seconds != 0);
}

void CCockpitLayer::setManpuku(std::uint32_t points)
{
    if (mpManpukuNode == nullptr)
    {
        return;
    }
    // For example 5 points give full = 2 and half = true: sprites 0 and 1 are full, sprite 2 is
    // half and 3 to 5 are hidden.
    const std::uint32_t full = points / 2;
    const bool half = (points % 2) != 0;
    for (int i = 0; i < kManpukuSpriteCount; ++i)
    {
        // A tag that is missing from the layout, or is not a sprite, is skipped and the others are
        // still updated.
        auto* gauge = dynamic_cast<e2d::Sprite*>(mpManpukuNode->getChildByTag(i));
        if (gauge == nullptr)
        {
            continue;
        }
        const auto index = static_cast<std::uint32_t>(i);
        if (index < full)
        {
            gauge->setVisible(true);
            gauge->setSpriteFrameByName("manpuku_gauge_full.png");
        }
        else if (half && index == full)
        {
            gauge->setVisible(true);
            gauge->setSpriteFrameByName("manpuku_gauge_half.png");
        }
        else
        {
            gauge->setVisible(false);
        }
    }
}

void CCockpitLayer::setManpukuEffect(std::uint32_t seconds)
{
    if (mpTimeLabel != nullptr)
    {
        const bool tinted = seconds != 0 && mpManpukuEffectLabel != nullptr;
        // White is put back when the effect ends; otherwise the timer would keep the effect's
        // colour.
        mpTimeLabel->setColor(tinted ? mpManpukuEffectLabel->getColor() : e2d::Color3B(255, 255, 255));
    }
    if (mpManpukuEffectLabel != nullptr)
    {
        mpManpukuEffectLabel->setVisible(seconds != 0);
    }
}

void CCockpitLayer::addMoney(std::uint32_t amount, bool animated)
{
    // Summed wide: a sum past 2^32 must clamp to the save, not wrap to a small number.
    const std::uint64_t target = std::min<std::uint64_t>(std::uint64_t{moneyTo} + amount, savedMoney());
    if (!animated)
    {
        setMoney(static_cast<std::uint32_t>(target));
        return;
    }
    // Starts from the previous target, not from the figure on screen. If a count from 100 to 150
    // is interrupted by another 50, the display jumps to 150 and runs to 200, so quick arrivals
    // lose nothing.
    moneyFrom = moneyTo;
    moneyTo = static_cast<std::uint32_t>(target);
    moneyProgress = 0.0f;
    const e2d::SchedulerMethod step = e2d::asSchedulerMethod(&CCockpitLayer::updateMoney);
    // A running count-up keeps its schedule; resetting moneyProgress has already given it a fresh
    // second.
    if (!isMethodScheduled(step))
    {
        scheduleMethod(step);
    }
}

void CCockpitLayer::updateMoney(float dt)
{
    moneyProgress += dt;
    if (moneyProgress >= 1.0f)
    {
        // Ends on the exact target, or on the saved money if that has dropped below it since
        // addMoney.
        setMoney(moneyTo);
        unscheduleMethod(e2d::asSchedulerMethod(&CCockpitLayer::updateMoney));
        return;
    }
    // Signed: when the save fell below the figure shown, the count runs down instead of wrapping.
    const double span = static_cast<double>(moneyTo) - static_cast<double>(moneyFrom);
    // Truncation is toward zero, so neither direction runs ahead: from 100 to 150 at 0.25 the step
    // is 12.5, cut to 12, showing 112; from 100 to 50 it shows 88.
    const double shown = static_cast<double>(moneyFrom) + std::trunc(static_cast<double>(moneyProgress) * span);
    // Converting a double outside the range of uint32 is undefined in C++, so the value is clamped
    // before the cast.
    showMoneyText(static_cast<std::uint32_t>(std::clamp(shown, 0.0, 4294967295.0)));
}

void CCockpitLayer::playManpukuEffect()
{
    if (mpManpukuEffectLabel == nullptr)
    {
        return;
    }
    // Back to normal size first, so a replay during an earlier swell starts from 1.0.
    mpManpukuEffectLabel->setScale(1.0f);
    mpManpukuEffectLabel->runAction(e2d::Sequence::create(e2d::EaseSineOut::create(e2d::ScaleTo::create(0.1f, 1.5f)),
                                                          e2d::EaseSineIn::create(e2d::ScaleTo::create(0.1f, 1.0f)),
                                                          nullptr));
}
