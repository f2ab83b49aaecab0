/*
 * Checks how characters pick, time and replace their frame animations, and how movable ones travel
 * and turn. Each test places a character in a running scene, then advances the action manager by
 * hand, so timing does not depend on real frames. The animation under test is found on the body by
 * its tag, and the picture shown is compared with a named frame in the shared cache. Extra action
 * frames must be registered before the character that uses them is created.
 */
#include "library/CCharacter.h"

#include "Classes/common/GameSceneFixture.h"
#include "library/CCharacterAnimationFrameUnit.h"
#include "library/CMovableCharacter.h"
#include "scene/ActionComposite.h"
#include "scene/ActionManager.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using Direction = CCharacter::Direction;

// The character atlas's frames in the cache, characters added to a running scene, and the action
// manager stepped by hand with fixed times.
class CCharacterTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        cache()->addSpriteFramesWithFile("characterAtlas.plist");
        ASSERT_NE(frame("chara_1_3_0.png"), nullptr);
        scene_ = ProbeScene::create("stage");
        ASSERT_NE(scene_, nullptr);
        runScene(scene_);
    }

    static e2d::SpriteFrameCache* cache() { return e2d::SpriteFrameCache::getInstance(); }
    static e2d::SpriteFrame* frame(const std::string& name) { return cache()->getSpriteFrameByName(name); }

    // Registers action frames "chara_<id>_<number>_<f>.png" (copies of a walk frame) for each f.
    static void addActionFrames(unsigned id, unsigned number, std::initializer_list<unsigned> frames)
    {
        for (const unsigned f : frames)
        {
            // Frames 0, 1 and 2 copy the first frames of three different walk lists, so a change
            // of frame can be seen; frame 3 starts over with list 0.
            e2d::SpriteFrame* copy = frame("chara_1_" + std::to_string(f % 3) + "_0.png")->clone();
            cache()->addSpriteFrame(copy, "chara_" + std::to_string(id) + "_" + std::to_string(number) + "_" +
                                              std::to_string(f) + ".png");
        }
    }

    template <class T> T* place(T* character)
    {
        // EXPECT is used because ASSERT needs a void function. A null character is passed back, so
        // callers check the result themselves.
        EXPECT_NE(character, nullptr);
        if (character != nullptr)
            scene_->addChild(character);
        return character;
    }

    void step(float dt) { director_->getActionManager()->update(dt); }
    // Runs the first, dropped step of newly started actions, then the given seconds in 0.01 s steps.
    void run(float seconds)
    {
        // Only the timed steps are made here; after starting an action a test calls step(0.0f)
        // first. Adding 0.5 rounds to the nearest step: 0.1414 s gives 14.14, hence 14 steps.
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i)
            step(0.01f);
    }

    static bool shows(const CCharacter* c, const char* name) { return c->getBody()->isFrameDisplayed(frame(name)); }

    ProbeScene* scene_ = nullptr;
};

TEST_F(CCharacterTest, StartsFacingDownAndRestartsItsWalkOnlyWhenForcedOrTurned)
{
    CCharacter* c = place(CCharacter::createWithID(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getDirection(), Direction::Down);
    EXPECT_TRUE(shows(c, "chara_1_3_0.png"));
    // Kept to tell a continuing cycle from a restarted one: the same pointer under the tag means
    // the action was not replaced.
    e2d::Action* walk = c->getBody()->getActionByTag(CCharacter::kAnimationTag);
    ASSERT_NE(walk, nullptr);

    c->setDirection(Direction::Down, false);
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), walk) << "the same cycle runs on";
    c->setDirection(Direction::Down, true);
    EXPECT_NE(c->getBody()->getActionByTag(CCharacter::kAnimationTag), walk) << "forced: restarted";

    // A turn restarts the walk even when not forced, and the new direction's first frame shows at
    // once, without a step.
    c->setDirection(Direction::Left, false);
    EXPECT_TRUE(shows(c, "chara_1_2_0.png"));
    c->stopAnimation();
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), nullptr);
    // Standing uses frame 1 of the current direction's list, here list 2 for left.
    EXPECT_TRUE(shows(c, "chara_1_2_1.png")) << "the standing frame";
}

TEST_F(CCharacterTest, ActionListsEndAtTheFirstNumberWithoutFrameZero)
{
    // Visitors 101 and 102 walk but have no action frames of their own.
    addActionFrames(101, 4, {0, 1, 2});
    // Number 5 has a frame 1 but no frame 0, so the search stops there and number 6 is not reached
    // although it has a frame 0. That leaves one list for 101.
    addActionFrames(101, 5, {1});
    addActionFrames(101, 6, {0});
    // The gap at 2 ends this list after frames 0 and 1, so frame 3 is not counted.
    addActionFrames(102, 4, {0, 1, 3});
    CCharacterAnimationFrameUnit* unit = CCharacterAnimationFrameUnit::create();
    ASSERT_TRUE(unit->initWithID(101));
    ASSERT_EQ(unit->getActionLists().size(), 1u);
    EXPECT_EQ(unit->getActionLists()[0].size(), 3);
    // Initialising the same unit again replaces its lists; appending would give two.
    ASSERT_TRUE(unit->initWithID(102));
    ASSERT_EQ(unit->getActionLists().size(), 1u);
    EXPECT_EQ(unit->getActionLists()[0].size(), 2) << "a list ends at its first missing frame";
}

TEST_F(CCharacterTest, ACountedActionEndsInTheWalkOrTheCallback)
{
    addActionFrames(1, 4, {0, 1, 2});
    CCharacter* c = place(CCharacter::createWithID(1));
    ASSERT_NE(c, nullptr);
    c->setDirection(Direction::Right, false);

    // Index 0 is the first action list, frames numbered 4. Two rounds of three frames at 0.2 s
    // last 1.2 s, so the action still runs at 1.1 s and has ended at 1.25 s.
    c->action(0, 2, 1.0f, nullptr);
    auto* played = c->getBody()->getActionByTag(CCharacter::kAnimationTag);
    EXPECT_EQ(dynamic_cast<e2d::RepeatForever*>(played), nullptr);
    step(0.0f);
    run(1.1f);
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), played) << "2 × 3 frames × 0.2 s";
    run(0.15f);
    // The walk repeats forever while a counted action does not, so the action's type shows which
    // of them is playing.
    EXPECT_NE(dynamic_cast<e2d::RepeatForever*>(c->getBody()->getActionByTag(CCharacter::kAnimationTag)), nullptr)
        << "the walk resumes";
    // The walk has run for at most about 0.05 s, less than its 0.25 s frame time, so its first
    // frame is still up.
    EXPECT_TRUE(shows(c, "chara_1_1_0.png")) << "facing right as before";

    int calls = 0;
    // One round takes 0.6 s, within the 0.7 s run below. With a callback given, the walk does not
    // resume on its own.
    c->action(0, 1, 1.0f, [&calls] { ++calls; });
    step(0.0f);
    run(0.7f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), nullptr) << "the caller decides what follows";
}

TEST_F(CCharacterTest, AnActionPastTheLastListPlaysNothing)
{
    // A visitor, who has no action frames.
    CCharacter* c = place(CCharacter::createWithID(101));
    ASSERT_NE(c, nullptr);
    e2d::Action* walk = c->getBody()->getActionByTag(CCharacter::kAnimationTag);
    int calls = 0;
    // A count of 0 never finishes, so its callback stays silent even when there is no list to
    // play. The counted call below reports back immediately, before any step, which makes the
    // total 1.
    c->action(0, 0, 1.0f, [&calls] { ++calls; });
    c->action(3, 1, 1.0f, [&calls] { ++calls; });
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), walk);
    EXPECT_EQ(calls, 1) << "a counted action's caller is not left waiting";
}

TEST_F(CCharacterTest, AWalkListOfFewerThanThreeFramesStandsStill)
{
    // Character 900 gets a single frame, for facing down. Creation still succeeds and shows it,
    // but no cycle is started.
    cache()->addSpriteFrame(frame("chara_1_3_0.png")->clone(), "chara_900_3_0.png");
    CCharacter* c = place(CCharacter::createWithID(900));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->getBody()->isFrameDisplayed(frame("chara_900_3_0.png")));
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), nullptr);
    // This direction has no frames at all, and turning to it must still be harmless.
    c->setDirection(Direction::Up, false);
    EXPECT_EQ(c->getBody()->getActionByTag(CCharacter::kAnimationTag), nullptr);
    // There is no frame 1 to stand on here; the call only has to return.
    c->stopAnimation();
}

TEST_F(CCharacterTest, CreationFailsWithoutItsFrames)
{
    // Destroying the cache drops the atlas loaded in SetUp, so the next lookup finds an empty one
    // and both create functions return null.
    e2d::SpriteFrameCache::destroyInstance();
    EXPECT_EQ(CCharacter::createWithID(1), nullptr);
    EXPECT_EQ(CMovableCharacter::createWithID(1), nullptr);
}

TEST_F(CCharacterTest, FrameTimesFollowTheSpeed)
{
    addActionFrames(1, 4, {0, 1, 2});
    struct Case
    {
        const char* name;
        float speed;
        bool action;
        float frameTime;
    };
    // A walk frame lasts 0.25 s divided by the speed, an action frame 0.2 s divided by it. In the
    // last case the speed is both set on the character and passed to action(), yet it counts once:
    // 0.2 / 2 = 0.1, not 0.05.
    const Case cases[] = {
        {"walk at speed 1", 1.0f, false, 0.25f},
        {"walk at speed 2", 2.0f, false, 0.125f},
        {"action at speed 2", 2.0f, true, 0.1f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCharacter* character = place(CCharacter::createWithID(1));
        ASSERT_NE(character, nullptr);
        character->setSpeed(c.speed);
        if (c.action)
            character->action(0, 0, c.speed, nullptr);
        else
            character->setDirection(Direction::Down, true);
        const char* first = c.action ? "chara_1_4_0.png" : "chara_1_3_0.png";
        const char* second = c.action ? "chara_1_4_1.png" : "chara_1_3_1.png";
        step(0.0f);
        // The two steps bracket the frame change by 5 ms on each side: for 0.25 s the checks fall
        // at 0.245 s and 0.255 s.
        step(c.frameTime - 0.005f);
        EXPECT_TRUE(shows(character, first));
        step(0.01f);
        EXPECT_TRUE(shows(character, second));
        character->removeFromParent();
    }
}

TEST_F(CCharacterTest, MovesFaceTheirWayAndTheCurrentPointCompletesAtOnce)
{
    CMovableCharacter* m = place(CMovableCharacter::createWithID(1));
    ASSERT_NE(m, nullptr);
    m->setPosition(e2d::Vec2(100, 100));
    m->setDirection(Direction::Left, false);
    int arrived = 0;
    // A move of zero length has no direction, so the character keeps facing left, and the callback
    // still runs once the action is stepped.
    m->moveTo(e2d::Vec2(100, 100), [&arrived] { ++arrived; });
    EXPECT_EQ(m->getDirection(), Direction::Left);
    step(0.0f);
    step(0.001f);
    EXPECT_EQ(arrived, 1);

    struct Case
    {
        e2d::Vec2 target;
        Direction facing;
    };
    // Each move starts where the previous one ended. The last goes 50 points right and 50 up, and
    // such a tie is settled in favour of the vertical direction.
    const Case cases[] = {{{350, 100}, Direction::Right},
                          {{100, 100}, Direction::Left},
                          {{100, 300}, Direction::Up},
                          {{100, 100}, Direction::Down},
                          {{150, 150}, Direction::Up}};
    for (const Case& c : cases)
    {
        // Packs the target into one number for the failure message: (350, 100) becomes 350100.
        SCOPED_TRACE(c.target.x * 1000 + c.target.y);
        m->moveTo(c.target, [&arrived] { ++arrived; });
        EXPECT_EQ(m->getDirection(), c.facing);
        const e2d::Vec2 from = m->getPosition();
        const float length = from.distance(c.target);
        step(0.0f);
        run(length / 250.0f / 2.0f);
        // One 0.01 s step covers 2.5 points, so a tolerance of 3 absorbs the rounding of the
        // half-way time to whole steps.
        EXPECT_NEAR(m->getPosition().distance(c.target), length / 2.0f, 3.0f) << "250 points a second";
        // The extra 0.02 s carries the move past its end despite that rounding; the position must
        // then equal the target exactly, without overshoot.
        run(length / 250.0f / 2.0f + 0.02f);
        EXPECT_EQ(m->getPosition(), c.target);
    }
    // One arrival from the zero-length move and one from each of the five cases.
    EXPECT_EQ(arrived, 6);
}

} // namespace
