/*
 * Steps a departing shop car frame by frame, first alone on a plain scene and then inside the
 * departure scene that hands over to the dungeon run. The car tests read its position, its log of
 * played sounds and a callback count; the flow tests look at which scene the director runs
 * afterwards. All timing is simulated through the fixture's frame helpers, so the waits in the
 * tests must add up to the car's wait, drive and fade. The helpers that build a car or a scene can
 * return null, and callers stop on that before using the result.
 */
#include "scenes/quest/dungeon/CDungeonGoOffScene.h"

#include "Classes/scenes/quest/QuestFixture.h"
#include "scene/Sprite.h"
#include "scene/TransitionFade.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/dungeon/CGoOffShopCar.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

using Se = CArborSound::Se;

class CDungeonGoOffSceneTest : public QuestTest
{
protected:
    // A car of the kind started on a plain scene; `gone` counts its callbacks.
    CGoOffShopCar* startCar(ShopCategory kind)
    {
        // A new scene goes on stage for each car, so a loop over kinds never has two cars on one
        // scene.
        ProbeScene* scene = ProbeScene::create("scene");
        switchTo(scene);
        CGoOffShopCar* car = CGoOffShopCar::create();
        EXPECT_NE(car, nullptr);
        // The ASSERT macros need a function returning void, so this helper reports with EXPECT,
        // returns null and leaves the stopping to its caller.
        if (car == nullptr)
            return nullptr;
        car->setup(kind);
        scene->addChild(car);
        // The callback adds to a counter in the fixture, not in the car. A test that starts
        // several cars has to zero it between them.
        car->start([this] { ++gone_; });
        // One frame passes before the car is returned, and callers count on the idle sound being
        // in the log by then.
        frame();
        return car;
    }

    int gone_ = 0;
};

TEST_F(CDungeonGoOffSceneTest, EachCarWaitsIdlesAndLeavesWithItsSound)
{
    struct Case
    {
        const char* name;
        ShopCategory kind;
        // Seconds the car stands still before it drives off.
        float wait;
        std::vector<Se> idleSounds;
        std::vector<Se> startSounds;
        // Whether the inner car sprite moves or stretches during the wait; the outer node has to
        // stand still in either case.
        bool carShakes;
        // Extra displacement made before the drive. It adds to the common (-600, -300), so the
        // cake car ends at home + (-540, -270).
        e2d::Vec2 hop;
    };
    const Case kCases[] = {
        {"bread", 1, 1.0f, {Se::CarIdle2}, {Se::CarStart1}, true, e2d::Vec2(0.0f, 0.0f)},
        {"cake, after its hop", 2, 1.0f, {Se::CarIdle2}, {Se::CarStart2}, true, e2d::Vec2(60.0f, 30.0f)},
        {"meat", 3, 1.5f, {Se::Bubble}, {Se::Bubble}, true, e2d::Vec2(0.0f, 0.0f)},
        {"fish", 4, 1.0f, {Se::CarIdle2}, {Se::CarStart3}, true, e2d::Vec2(0.0f, 0.0f)},
        {"rice, which does not idle", 5, 1.0f, {}, {Se::Bell}, false, e2d::Vec2(0.0f, 0.0f)},
        {"Japanese sweets", 6, 1.0f, {Se::CarIdle2}, {Se::CarStart4}, true, e2d::Vec2(0.0f, 0.0f)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        gone_ = 0;
        CGoOffShopCar* car = startCar(c.kind);
        ASSERT_NE(car, nullptr);
        ASSERT_NE(car->getCar(), nullptr);
        EXPECT_EQ(car->getPlayedSounds(), c.idleSounds);
        const e2d::Vec2 home = car->getPosition();
        const e2d::Vec2 carHome = car->getCar()->getPosition();
        bool carMoved = false;
        // Stops a tenth of a second short of the departure: about 54 frames for a 1 s wait and 84
        // for the 1.5 s of the meat car.
        for (int i = 0; i < static_cast<int>((c.wait - 0.1f) * 60.0f); ++i)
        {
            frame();
            // Latched over all frames, because a shaking sprite may be back at rest in whichever
            // frame is looked at last.
            carMoved = carMoved || car->getCar()->getScaleY() != 1.0f || car->getCar()->getPosition() != carHome;
        }
        EXPECT_EQ(carMoved, c.carShakes);
        EXPECT_EQ(car->getPosition(), home) << "still waiting";
        // Carries the car about 1.1 s past the end of its wait, far enough for the start sound to
        // be logged and the node to have left home.
        seconds(1.2f);
        EXPECT_NE(car->getPosition(), home);
        // The log is cumulative and ordered, so the expected list is idle then start: two bubbles
        // for the meat car, a single bell for the rice car.
        std::vector<Se> all = c.idleSounds;
        all.insert(all.end(), c.startSounds.begin(), c.startSounds.end());
        EXPECT_EQ(car->getPlayedSounds(), all);
        seconds(2.5f);
        // Exactly one, so a callback fired again after the drive would fail here too.
        EXPECT_EQ(gone_, 1);
        EXPECT_NEAR(car->getPositionX(), home.x + c.hop.x - 600.0f, 0.5f);
        EXPECT_NEAR(car->getPositionY(), home.y + c.hop.y - 300.0f, 0.5f);
    }
}

TEST_F(CDungeonGoOffSceneTest, CarsStandWhereTheirKindPutsThem)
{
    for (ShopCategory kind = 1; kind <= 6; ++kind)
    {
        SCOPED_TRACE(kind);
        // This car is never started or added to a scene; setup alone has to place it.
        CGoOffShopCar* car = CGoOffShopCar::create();
        ASSERT_NE(car, nullptr);
        car->setup(kind);
        ASSERT_NE(car->getCar(), nullptr);
        ASSERT_NE(car->getShadow(), nullptr);
        EXPECT_EQ(car->getShadow()->getOpacity(), 127);
        EXPECT_EQ(car->getCar()->getAnchorPoint(), e2d::Vec2(1.0f, 0.0f));
        // The position depends on the picture's width. A car 200 wide stands at x = 320 + 100 =
        // 420 for kinds 1 to 3 and at 460 from kind 4 on.
        const float x = 320.0f + car->getCar()->getContentSize().width / 2.0f + (kind >= 4 ? 40.0f : 0.0f);
        EXPECT_EQ(car->getPosition(), e2d::Vec2(x, kind == 3 ? 100.0f : 300.0f));
    }
}

TEST_F(CDungeonGoOffSceneTest, ASkippedCarLeavesSilently)
{
    CGoOffShopCar* car = startCar(1);
    ASSERT_NE(car, nullptr);
    // The idle sound was logged in the frame startCar ran, so skipping now can silence just the
    // start sound. The drive and its callback still have to happen.
    car->setSkipped(true);
    seconds(3.0f);
    EXPECT_EQ(car->getPlayedSounds(), std::vector<Se>{Se::CarIdle2});
    EXPECT_EQ(gone_, 1);
}

class CDungeonGoOffSceneFlowTest : public CDungeonGoOffSceneTest
{
protected:
    // Builds the scene with the first ordinary dish of category 1 but does not stage it, so a test
    // can switch to it directly or wrap it in a transition.
    CDungeonGoOffScene* departure(std::uint32_t levelId)
    {
        CDungeonGoOffScene* scene = CDungeonGoOffScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr)
            scene->setup(level(levelId), ordinaryFoods(1).front());
        return scene;
    }
    // Null whenever another kind of scene runs. A transition is itself the running scene until it
    // ends, so the run counts as reached only after the fade.
    CDungeonScene* runningDungeon() const { return dynamic_cast<CDungeonScene*>(director_->getRunningScene()); }
};

TEST_F(CDungeonGoOffSceneFlowTest, TheCarOfTheDungeonsChefLeavesAndTheRunFollows)
{
    CDungeonGoOffScene* scene = departure(5);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getCar(), nullptr);
    EXPECT_EQ(scene->getCar()->getKind(), 3u);
    // Read before the scene goes on stage, so a charge made anywhere on the way would show up in
    // the final difference.
    const std::uint32_t money = user()->getMoney();
    const std::uint32_t stamina = user()->getStamina();
    switchTo(scene);
    // 1.5 s of floating, 1.1 s off the screen, 0.5 s of white.
    seconds(3.6f);
    CDungeonScene* run = runningDungeon();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getDungeonData().id, 5u);
    EXPECT_EQ(run->getFoodData().id, ordinaryFoods(1).front().id);
    EXPECT_EQ(run->getCharacterData().id, 3u);
    // The run pays the departure once it has begun, not the car.
    const CDungeonData& dungeon = run->getDungeonData();
    // The cost is capped at what the player owns: with 500 money and a cost of 800 the result is
    // 0, where a plain unsigned subtraction would wrap.
    EXPECT_EQ(user()->getMoney(), money - std::min(money, dungeon.getMoneyCost()));
    EXPECT_EQ(user()->getStamina(), stamina - dungeon.stamina);
}

TEST_F(CDungeonGoOffSceneFlowTest, ATapWhileIdlingLeavesAtOnce)
{
    CDungeonGoOffScene* scene = departure(1);
    ASSERT_NE(scene, nullptr);
    switchTo(scene);
    // About a sixth of a second, well inside the bread car's 1 s wait.
    frames(10);
    tap(320, 480);
    EXPECT_TRUE(scene->getCar()->isSkipped());
    // Enough for the 0.5 s of white. Without the tap the wait and drive alone would take 2.34 s.
    seconds(0.7f);
    CDungeonScene* run = runningDungeon();
    ASSERT_NE(run, nullptr);
    // The car's own callback comes later and changes nothing.
    seconds(3.0f);
    EXPECT_EQ(runningDungeon(), run);
}

TEST_F(CDungeonGoOffSceneFlowTest, ATapBeforeTheTransitionEndsOnlyMutes)
{
    CDungeonGoOffScene* scene = departure(1);
    ASSERT_NE(scene, nullptr);
    director_->replaceScene(e2d::TransitionFade::create(1.0f, scene, e2d::Color3B(0, 0, 0)));
    // A third of a second into the 1 s fade.
    frames(20);
    // Touches do not reach a scene during its transition; a tap that did would land here.
    scene->skip();
    EXPECT_TRUE(scene->getCar()->isSkipped());
    // 0.33 + 0.5 = 0.83 s, so the fade is still running.
    seconds(0.5f);
    EXPECT_EQ(runningDungeon(), nullptr);
    // The transition ends at 1 s; the bread car then waits 1 s and drives 1.34 s.
    seconds(3.5f);
    // About 4.3 s have passed against the 3.84 s needed (1 s fade, 1 s wait, 1.34 s drive, 0.5 s
    // of white), so the muted car still brings on the run by itself.
    EXPECT_NE(runningDungeon(), nullptr);
}

} // namespace
