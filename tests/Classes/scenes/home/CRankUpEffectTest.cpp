/*
 * Covers two effects on a running cockpit scene. The first is a timed overlay that swallows
 * touches, calls back when its time is up and leaves the scene. The second is a bunch of five
 * balloons whose sprites step through three colour frames from a starting colour. The fixture runs
 * the scene before each test, so a test only adds its effect and steps time.
 */
#include "scenes/home/CRankUpEffect.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CRankUpEffectTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        if (HasFatalFailure())
            return;
        scene_ = runCockpitScene();
        ASSERT_NE(scene_, nullptr);
    }

    ProbeScene* scene_ = nullptr;
};

TEST_F(CRankUpEffectTest, CallsBackAfterFiveAndAHalfSecondsSwallowingEveryTouch)
{
    int touchedBelow = 0;
    e2d::EventListenerTouchOneByOne* below = e2d::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so the counter rises for a tap that gets this far down.
    below->onTouchBegan = [&touchedBelow](e2d::Touch*, e2d::Event*) {
        ++touchedBelow;
        return true;
    };
    e2d::Node* ground = e2d::Node::create();
    scene_->addChildAtZOrder(ground, -1);
    scene_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, ground);
    int finished = 0;
    CRankUpEffect* effect = CRankUpEffect::create();
    ASSERT_NE(effect, nullptr);
    scene_->addChild(effect);
    // The effect leaves its parent when it finishes. This extra reference keeps it alive so that
    // getParent can still be read, and is given back straight after.
    effect->retain();
    effect->show([&finished] { ++finished; });
    frame();
    tap(e2d::Vec2(320, 480));
    tap(e2d::Vec2(20, 20));
    EXPECT_EQ(touchedBelow, 0);
    seconds(5.4f);
    EXPECT_EQ(finished, 0);
    seconds(0.2f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();
    // The same tap as before now counts, which shows that the earlier zero came from the effect
    // and not from a listener that never worked.
    tap(e2d::Vec2(320, 480));
    EXPECT_EQ(touchedBelow, 1) << "touches reach the scene again";
}

TEST_F(CRankUpEffectTest, ABunchOfBalloonsCyclesThroughTheThreeColours)
{
    for (int bunch = 0; bunch < 6; ++bunch)
    {
        CRankUpBalloons* balloons = CRankUpBalloons::create();
        ASSERT_NE(balloons, nullptr);
        scene_->addChild(balloons);
        balloons->show(e2d::Vec2(320, -100));
        EXPECT_EQ(balloons->getPosition(), e2d::Vec2(320, -100));
        const int b = balloons->getFirstColour();
        ASSERT_EQ(balloons->getChildrenCount(), 5u);
        for (int i = 0; i < 5; ++i)
        {
            auto* sprite = dynamic_cast<e2d::Sprite*>(balloons->getChildren().at(static_cast<std::size_t>(i)));
            ASSERT_NE(sprite, nullptr);
            // The expected frame follows from the bunch's own starting colour, so the test holds
            // whichever colour that is. With b = 2 the five balloons use frames 2, 0, 1, 2, 0.
            const std::string name = "rankup_balloon_" + std::to_string((b + i) % 3) + ".png";
            EXPECT_EQ(sprite->getSpriteFrame(), e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
                << "balloon " << i << " of a bunch starting at " << b;
        }
        balloons->removeFromParent();
    }
}

} // namespace
