/*
 * Plays the rank-up celebration as two independent strands under one node. The ribbon's action
 * sequence is the clock: its last step calls the caller back and removes the effect. Meanwhile a
 * second sequence on the effect releases the balloon bunches, whose balloons move and remove
 * themselves.
 */
#include "scenes/home/CRankUpEffect.h"

#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {
constexpr int kRankUpBalloonsPerBunch = 5;
// Radians: 78.75 degrees, with steps of 5.625. Five balloons thus fan out to 101.25 degrees,
// evenly about the vertical, and a different number per bunch would need a new first angle.
constexpr float kRankUpFirstAngle = 1.3744465f;
constexpr float kRankUpAngleStep = 0.09817475f;
constexpr float kRankUpBunchInterval = 0.4f;

// The rise's length: 1.2 screen heights, measured at the first rise and kept for the program's life.
float riseDistance()
{
    static const float distance = getScreenHeight() * 1.2f;
    return distance;
}
} // namespace

// ---- CRankUpBalloons ----

CRankUpBalloons* CRankUpBalloons::create()
{
    auto* made = new (std::nothrow) CRankUpBalloons();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CRankUpBalloons::show(const e2d::Vec2& origin)
{
    setPosition(origin);
    firstColour_ = randomInt(0, 2);
    for (int i = 0; i < kRankUpBalloonsPerBunch; ++i)
    {
        char frame[40];
        // Colours go round in threes: a first colour of 2 gives 2, 0, 1, 2, 0.
        std::snprintf(frame, sizeof frame, "rankup_balloon_%u.png", static_cast<unsigned>((firstColour_ + i) % 3));
        e2d::Sprite* balloon = e2d::Sprite::createWithSpriteFrameName(frame);
        if (balloon == nullptr)
        {
            continue;
        }
        balloon->setScale(randomRange(1.0f, 0.1f));
        addChild(balloon);
        // The sway starts after a random wait so the balloons do not swing in step. Its ten rounds
        // of 4 s outlast the rise, and removal cuts it off.
        balloon->runAction(e2d::Sequence::createWithTwoActions(
            e2d::DelayTime::create(randomFloat()),
            e2d::Repeat::create(e2d::Sequence::createWithTwoActions(
                                    e2d::EaseSineInOut::create(e2d::MoveBy::create(2.0f, e2d::Vec2(-50.0f, 0.0f))),
                                    e2d::EaseSineInOut::create(e2d::MoveBy::create(2.0f, e2d::Vec2(50.0f, 0.0f)))),
                                10)));
        const float angle = kRankUpFirstAngle + static_cast<float>(i) * kRankUpAngleStep;
        const float distance = riseDistance();
        const e2d::Vec2 end(distance * std::cos(angle), distance * std::sin(angle));
        const auto speed = static_cast<float>(randomInt(400, 500));
        e2d::BezierConfig path;
        path.endPosition = end;
        // Both control points sit at the final x, so most of the sideways drift comes early.
        // Halfway through its time a balloon has covered 87.5% of the drift but only about 46% of
        // the height.
        path.controlPoint1 = e2d::Vec2(end.x, 0.3f * end.y);
        path.controlPoint2 = e2d::Vec2(end.x, 0.6f * end.y);
        // On a screen 960 high the distance is 1152, so a rise takes about 2.3 to 2.9 s.
        balloon->runAction(e2d::Sequence::createWithTwoActions(e2d::BezierBy::create(distance / speed, path),
                                                               e2d::RemoveSelf::create(true)));
    }
}

// ---- CRankUpEffect ----

CRankUpEffect* CRankUpEffect::create()
{
    auto* made = new (std::nothrow) CRankUpEffect();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CRankUpEffect::show(std::function<void()> finished)
{
    finished_ = std::move(finished);
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        // Returning true claims the touch, which swallowing then keeps from the nodes below; the
        // listener is bound to this node and goes with it.
        touches->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return true; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    e2d::Sprite* ribbon = e2d::Sprite::create("rankup_ribbon.png");
    // Without the ribbon image the effect itself carries the timing, so the callback still comes.
    e2d::Node* timer = ribbon != nullptr ? static_cast<e2d::Node*>(ribbon) : this;
    if (ribbon != nullptr)
    {
        ribbon->setPosition(e2d::Vec2(getScreenHalfWidth(), getScreenHalfHeight()));
        // Named for scripted runs, which wait for the effect to end.
        ribbon->setName("RankUpRibbon");
        addChildAtZOrder(ribbon, 1);
        ribbon->setScale(0.0f);
    }
    // The callback runs while the effect is still in the scene; removal follows it.
    auto end = e2d::CallFunc::create([this] {
        // Kept alive through the callback, which may replace the scene.
        retain();
        if (finished_)
        {
            finished_();
        }
        removeFromParent();
        release();
    });
    if (ribbon != nullptr)
    {
        // The steps add up to 0.5 + 2.5 + 0.5 + 2.0 = 5.5 s, the value of kSeconds used by the
        // other branch; change them together.
        timer->runAction(e2d::Sequence::create(
            e2d::EaseBackOut::create(e2d::ScaleTo::create(0.5f, 1.0f)), e2d::DelayTime::create(2.5f),
            e2d::EaseBackIn::create(e2d::ScaleTo::create(0.5f, 0.0f)), e2d::DelayTime::create(2.0f), end, nullptr));
    }
    else
    {
        timer->runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kSeconds), end));
    }
    showBalloons();
}

// Builds one sequence that releases four bunches at 0, 0.4, 0.8 and 1.2 s, alternating left and
// right of the centre and starting 100 below the screen.
void CRankUpEffect::showBalloons()
{
    const float half = getScreenHalfWidth();
    e2d::Vector<e2d::FiniteTimeAction*> steps;
    bool first = true;
    for (const float dx : {-100.0f, 200.0f, -200.0f, 100.0f})
    {
        // The wait goes between bunches, so the first one starts right away.
        if (!first)
        {
            steps.pushBack(e2d::DelayTime::create(kRankUpBunchInterval));
        }
        first = false;
        const e2d::Vec2 origin(half + dx, -100.0f);
        steps.pushBack(e2d::CallFunc::create([this, origin] {
            if (CRankUpBalloons* bunch = CRankUpBalloons::create())
            {
                // The bunch joins the effect before show, so it is removed along with it.
                addChild(bunch);
                bunch->show(origin);
            }
        }));
    }
    runAction(e2d::Sequence::createFromVector(steps));
}
