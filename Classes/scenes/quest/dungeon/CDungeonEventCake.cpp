/*
 * Runs a timed scene in which petals and spinning punyons cross from right to left before the
 * event's own punyon rolls in, brakes and shows hearts. play starts three timers; from
 * punyonAppears on, each step starts the next through an action callback or a timer, until
 * punyonPopsHeart calls endScene(true). The petals keep coming under the key "cherry" until the
 * punyon has settled, so play and punyonAppears must use the same key.
 */
#include "scenes/quest/dungeon/CDungeonEventCake.h"

#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabasePunyon.h"
#include "library/CMovableCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CPunyon.h"

#include <cstdio>

namespace {

// The dungeon kind whose punyons blow past.
constexpr std::uint32_t kDecoyKind = 2;

} // namespace

void CDungeonEventCake::play(std::function<void()> callback)
{
    // Stored first, so that endCallback_ is already set when endWithoutCast runs.
    endCallback_ = std::move(callback);
    if (endWithoutCast())
    {
        return;
    }
    playKeptSe(CArborSound::Se::Wind, 2.0f);
    scheduleCallback([this](float) { cherryAppears(); }, 0.1f, "cherry");
    scheduleCallbackRepeated([this](float) { decoy(); }, 1.0f, 1, 0.0f, "punyon");
    scheduleCallbackOnce([this](float) { punyonAppears(); }, 3.0f, "appear");
}

void CDungeonEventCake::cherryAppears()
{
    // Each timer tick waits a random extra moment, so petals do not enter at an even beat. A petal
    // already waiting here still appears after "cherry" is unscheduled.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(randomFloat() * 0.3f), e2d::CallFunc::create([this] {
                                        const int n = randomInt(0, 2);
                                        const int r = randomInt(0, 180);
                                        const float v = randomFloat();
                                        const float y = randomRange(meetY(), 150.0f);
                                        char name[32];
                                        std::snprintf(name, sizeof name, "bonus_chara_3_0_%u.png",
                                                      static_cast<unsigned>(n));
                                        e2d::Sprite* petal = figure(name, 3.0f);
                                        petal->setRotation(static_cast<float>(r));
                                        petal->setPosition(e2d::Vec2(screenW() + 48.0f, y));
                                        addChildAtZOrder(petal, 1);
                                        const e2d::Vec2 e(-300.0f, y - 128.0f);
                                        // The endless tumble is an action of its own, because a
                                        // sequence would never get past it. It ends when the petal
                                        // removes itself at the end of its flight.
                                        petal->runAction(e2d::RepeatForever::create(
                                            e2d::RotateBy::create3D(1.0f, e2d::Vec3(-90.0f, 0.0f, 0.0f))));
                                        petal->runAction(e2d::Sequence::create(
                                            e2d::MoveTo::create(e.distance(petal->getPosition()) / (v * 200.0f + 400.0f), e),
                                            e2d::RemoveSelf::create(true), nullptr));
                                    }),
                                    nullptr));
}

void CDungeonEventCake::decoy()
{
    const std::vector<CPunyonData> list = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(kDecoyKind);
    // The last punyon of a kind is its bonus punyon, which must not blow past; without another
    // there is nothing to show.
    if (list.size() < 2)
    {
        return;
    }
    // The upper bound is size - 2, which leaves out the last entry: five entries give 0 to 3, and
    // two entries give just 0.
    const int i = randomInt(0, static_cast<int>(list.size()) - 2);
    CPunyon* p = CPunyon::createWithID(list[static_cast<std::size_t>(i)].id);
    if (p == nullptr)
    {
        return;
    }
    p->setBodyAnchorPoint(e2d::Vec2(0.5f, 0.3f));
    p->setPosition(e2d::Vec2(screenW() + 64.0f, randomRange(meetY(), 64.0f)));
    addChild(p);
    const e2d::Vec2 f(-64.0f, p->getPositionY());
    // Only the inner body spins; the punyon node itself carries the move, so the two do not
    // disturb each other.
    p->getBody()->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(0.4f, -180.0f)));
    // Moves at 400 units a second whatever the screen width: 768 units on a 640 wide screen take
    // 1.92 seconds.
    p->runAction(e2d::MoveTo::create(f.distance(p->getPosition()) / 400.0f, f));
}

void CDungeonEventCake::punyonAppears()
{
    punyon_->setVisible(true);
    CPunyon* creature = punyon_->getBody();
    creature->setBodyAnchorPoint(e2d::Vec2(0.5f, 0.3f));
    punyon_->setPosition(e2d::Vec2(screenW() + 64.0f, meetY()));
    const e2d::Vec2 g(getScreenHalfWidth(), meetY());
    const float d = g.distance(punyon_->getPosition());
    // Time to reach the centre at 400 units a second; the later parts of the roll and the slide
    // are fractions of it. On a 640 wide screen d is 384 and t is 0.96 seconds.
    const float t = d / 400.0f;
    // Two full turns during the approach, a quarter turn more in the overshoot, then a quarter
    // turn back, so the body ends upright. The rests and fractions of t match the slide below: the
    // turn back starts at t + t / 3 + 0.5 in both, so change them together.
    creature->getBody()->runAction(e2d::Sequence::create(
        e2d::Repeat::create(e2d::RotateBy::create(t / 4.0f, -180.0f), 4), e2d::RotateBy::create(t / 3.0f, -90.0f),
        e2d::DelayTime::create(0.5f), e2d::RotateBy::create(t / 3.0f, 90.0f), nullptr));
    auto brake = [this] {
        punyonMakesSmoke();
        CArborSound::playSe(CArborSound::Se::Brake);
    };
    auto settle = [this] {
        unscheduleCallback("cherry");
        chefDoesAction();
    };
    // Passes the centre by a quarter of the distance, 96 units for a d of 384, then rolls back to
    // it. The petals stop only once the punyon is at rest.
    punyon_->runAction(e2d::Sequence::create(e2d::MoveTo::create(t, g), e2d::CallFunc::create(brake),
                                             e2d::MoveTo::create(t / 3.0f + 0.5f, g + e2d::Vec2(-d / 4.0f, 0.0f)),
                                             e2d::MoveTo::create(t / 3.0f, g), e2d::CallFunc::create(settle), nullptr));
}

void CDungeonEventCake::punyonMakesSmoke()
{
    // The position is read at each tick, so the puffs follow the punyon through its slide.
    scheduleCallbackRepeated([this](float) { smokePuff(punyon_->getPosition() + e2d::Vec2(0.0f, -24.0f)); }, 0.1f, 5,
                             0.0f, "smoke");
}

void CDungeonEventCake::chefDoesAction()
{
    CArborSound::playSe(CArborSound::Se::Kira);
    const e2d::Vec2 p = walker_->getPosition();
    // p is captured by value, as the callbacks run after this method has returned; it brings the
    // walker back to where it stood.
    walker_->moveTo(p + e2d::Vec2(0.0f, 48.0f), [this, p] {
        walker_->action(0, 1, 1.0f, [this, p] {
            walker_->moveTo(p, [this] { walker_->setDirection(CCharacter::Direction::Up, true); });
        });
    });
    // The hearts follow this timer and do not wait for the walker's steps above.
    scheduleCallbackOnce([this](float) { punyonPopsHeart(); }, 1.0f, "heart");
}

void CDungeonEventCake::punyonPopsHeart()
{
    CArborSound::playSe(CArborSound::Se::Spring);
    // The two hearts beat in opposition: while one grows to 2 the other is at 1.
    const struct
    {
        float x;
        float first;
        float second;
    } hearts[] = {{-12.0f, 2.0f, 1.0f}, {12.0f, 1.0f, 2.0f}};
    for (const auto& h : hearts)
    {
        e2d::Sprite* heart = figure("bonus_chara_4_0_0.png", 0.0f);
        heart->setPosition(e2d::Vec2(h.x, -6.0f));
        punyon_->addChild(heart);
        heart->runAction(e2d::Sequence::create(
            e2d::Repeat::create(e2d::Sequence::create(e2d::EaseSineInOut::create(e2d::ScaleTo::create(0.4f, h.first)),
                                                      e2d::EaseSineInOut::create(e2d::ScaleTo::create(0.4f, h.second)),
                                                      nullptr),
                                2),
            e2d::ScaleTo::create(0.2f, 0.0f), e2d::RemoveSelf::create(true), nullptr));
    }
    // Matches the hearts' length: two beats of 0.8 seconds and 0.2 seconds of shrinking make 1.8.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.8f), e2d::CallFunc::create([this] {
                                        CPunyon* creature = punyon_->getBody();
                                        creature->setBodyAnchorPoint(e2d::Vec2(0.5f, 0.5f));
                                        // Raising the anchor from 0.3 to 0.5 would drop the
                                        // picture by a fifth of its height, so the node goes up by
                                        // as much: 20 units for a body 100 high.
                                        punyon_->setPositionY(punyon_->getPositionY() + 0.2f * creature->getBodyHeight());
                                        endScene(true);
                                    }),
                                    nullptr));
}
