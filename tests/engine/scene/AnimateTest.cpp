/*
 * Checks how an Animate action turns the delay units of an Animation into picture changes on a
 * sprite: when a frame appears, how loops restart, which events are posted, and what stop and
 * reverse leave behind. The fixture makes the sprite and the frames, animation() wraps those
 * frames in a fresh Animation, and shown() turns the sprite's current frame back into an index.
 * The tests drive the action by hand with startWithTarget, then step or update, then stop, so the
 * times are exact and no frame loop is involved.
 */
#include "scene/Animate.h"

#include "core/EventCustom.h"
#include "core/EventDispatcher.h"
#include "scene/Animation.h"
#include "scene/AnimationFrame.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

// Four 8 x 8 frames side by side in one texture, and a sprite showing another picture.
class AnimateTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fatal assertion only returns from the function it stands in, so a failure in the base
        // SetUp has to be noticed here before its members are used.
        if (HasFatalFailure())
            return;
        Texture2D* texture = makeTexture(64, 16);
        for (int i = 0; i < 4; ++i)
            frames_.push_back(SpriteFrame::createWithTexture(texture, Rect(8.0f * i, 0, 8, 8)));
        // Lies in the row below the test frames and is a separate object, so shown() cannot
        // mistake it for one of them.
        original_ = SpriteFrame::createWithTexture(texture, Rect(0, 8, 8, 8));
        sprite_ = Sprite::createWithSpriteFrame(original_);
        ASSERT_NE(sprite_, nullptr);
    }

    // One animation frame per delay unit given, each carrying {"index": i} unless asked not to.
    Animation* animation(const std::vector<float>& units, float delayPerUnit, uint32_t loops,
                         const std::vector<bool>& withInfo = {}) const
    {
        Vector<AnimationFrame*> list;
        for (size_t i = 0; i < units.size(); ++i)
        {
            ValueMap info;
            // withInfo may be shorter than units: frames past its end get an empty map, and with
            // the default argument no frame carries info.
            if (i < withInfo.size() && withInfo[i])
                info["index"] = Value(static_cast<int>(i));
            list.pushBack(AnimationFrame::create(frames_[i], units[i], info));
        }
        return Animation::createWithAnimationFrames(list, delayPerUnit, loops);
    }

    // The index of the test frame the sprite shows, -1 for the original picture.
    int shown() const
    {
        for (size_t i = 0; i < frames_.size(); ++i)
        {
            // Compares addresses, so a cloned sprite frame with the same rectangle would still
            // count as -1.
            if (sprite_->getSpriteFrame() == frames_[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<SpriteFrame*> frames_; // autoreleased; alive for the test
    SpriteFrame* original_ = nullptr;
    Sprite* sprite_ = nullptr;
};

} // namespace

TEST_F(AnimateTest, SplitTimesFollowTheDelayUnits)
{
    struct Case
    {
        const char* name;
        std::vector<float> units;
        std::vector<float> splitTimes;
    };
    // A split time is the sum of the units before the frame divided by the sum of them all: units
    // 1, 2, 1 add up to 4, so the frames start at 0, 1/4 and 3/4. Quarters are exact in binary,
    // which lets the vectors be compared with plain equality.
    const Case kCases[] = {
        {"equal units", {1, 1, 1, 1}, {0, 0.25f, 0.5f, 0.75f}},
        {"a long middle frame", {1, 2, 1}, {0, 0.25f, 0.75f}},
        // No division by zero: every frame starts at once.
        {"units summing to zero", {0, 0}, {0, 0}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Animate* animate = Animate::create(animation(c.units, 0.25f, 1));
        ASSERT_NE(animate, nullptr);
        EXPECT_EQ(animate->getSplitTimes(), c.splitTimes);
    }
    // Four units of 0.25 s make a loop of 1 s, and three loops last 3 s.
    EXPECT_FLOAT_EQ(Animate::create(animation({1, 1, 1, 1}, 0.25f, 3))->getDuration(), 3.0f);
}

TEST_F(AnimateTest, FramesAppearAsTheirTimesPass)
{
    Animate* animate = Animate::create(animation({1, 1, 1, 1}, 0.25f, 1));
    animate->startWithTarget(sprite_);
    std::vector<int> seen;
    // The first step drops its time and shows the first frame.
    for (float dt : {0.5f, 0.25f, 0.25f, 0.125f, 0.125f, 0.25f})
    {
        animate->step(dt);
        seen.push_back(shown());
    }
    // The elapsed time after each step is 0, 0.25, 0.5, 0.625, 0.75 and 1.0. A frame lasts 0.25 s,
    // so 0.625 still shows frame 2, and reaching 1.0 stays on frame 3 instead of wrapping to frame
    // 0.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 3, 3}));
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, EachLoopStartsAgainFromTheFirstFrame)
{
    // update takes the progress through the whole action, so with two loops each loop fills half
    // of the range from 0 to 1.
    Animate* animate = Animate::create(animation({1, 1, 1, 1}, 0.25f, 2));
    animate->startWithTarget(sprite_);
    animate->update(0.45f); // 0.9 of the first loop
    EXPECT_EQ(shown(), 3);
    animate->update(0.5f); // the second loop begins
    EXPECT_EQ(shown(), 0);
    // 0.65 * 2 = 1.3, which is 0.3 into the second loop, between the split times 0.25 and 0.5.
    animate->update(0.65f);
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, FramesWithUserInfoPostOneEventPerShowing)
{
    std::vector<int> events;
    std::vector<Node*> targets;
    // The checks right after each update rely on the events being delivered before update returns.
    director_->getEventDispatcher()->addCustomEventListener(
        "E2DAnimationFrameDisplayedNotification", [&](EventCustom* event) {
            auto* info = static_cast<Animate::AnimationFrameDisplayedEventInfo*>(event->getUserData());
            // at("index") needs the key to be present, which holds because a frame without info
            // posts no event.
            events.push_back(info->userInfo->at("index").asInt());
            targets.push_back(info->target);
        });
    // The third frame has no user info and posts nothing.
    Animate* animate = Animate::create(animation({1, 1, 1, 1}, 0.25f, 1, {true, true, false, true}));
    animate->startWithTarget(sprite_);
    animate->update(0.1f);
    EXPECT_EQ(events, (std::vector<int>{0}));
    // A jump to the end shows every remaining frame in order, each with its event.
    animate->update(1.0f);
    // Frame 0 is not posted a second time by the jump, and 2 is absent because that frame has no
    // info.
    EXPECT_EQ(events, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(targets, (std::vector<Node*>{sprite_, sprite_, sprite_}));
}

TEST_F(AnimateTest, RestoreFlagPutsTheEarlierPictureBack)
{
    Animation* restoring = animation({1, 1}, 0.1f, 1);
    restoring->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(restoring);
    animate->startWithTarget(sprite_);
    animate->update(1.0f);
    EXPECT_EQ(shown(), 1);
    // It is stop that restores the picture, not the end of the animation: at progress 1 the last
    // frame still shows.
    animate->stop();
    EXPECT_EQ(sprite_->getSpriteFrame(), original_);

    // Without the flag the last frame stays.
    Animate* plain = Animate::create(animation({1, 1}, 0.1f, 1));
    plain->startWithTarget(sprite_);
    plain->update(1.0f);
    plain->stop();
    // The sprite was back on original_ before this run, so 1 can only come from the second
    // animation.
    EXPECT_EQ(shown(), 1);
}

TEST_F(AnimateTest, ReverseClonesTheFramesBackToFront)
{
    Animation* forward = animation({1, 2, 3}, 0.2f, 2);
    forward->setRestoreOriginalFrame(true);
    Animate* reversed = Animate::create(forward)->reverse();
    ASSERT_NE(reversed, nullptr);
    Animation* backward = reversed->getAnimation();
    ASSERT_EQ(backward->getFrames().size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        AnimationFrame* frame = backward->getFrames().at(i);
        // Reversed frame i is matched with source frame 2 - i, so the units 1, 2, 3 are expected
        // as 3, 2, 1.
        AnimationFrame* source = forward->getFrames().at(2 - i);
        EXPECT_NE(frame, source);
        // The sprite frames are new objects as well, so only their contents can be compared for
        // equality.
        EXPECT_NE(frame->getSpriteFrame(), source->getSpriteFrame());
        EXPECT_TRUE(frame->getSpriteFrame()->getRect().equals(source->getSpriteFrame()->getRect()));
        EXPECT_EQ(frame->getDelayUnits(), source->getDelayUnits());
    }
    EXPECT_FLOAT_EQ(backward->getDelayPerUnit(), 0.2f);
    EXPECT_EQ(backward->getLoops(), 2u);
    EXPECT_TRUE(backward->getRestoreOriginalFrame());
    // A clone shares the frame objects.
    EXPECT_EQ(Animate::create(forward)->clone()->getAnimation()->getFrames().at(0), forward->getFrames().at(0));
}

TEST_F(AnimateTest, ATargetThatIsNotASpriteIsLeftAlone)
{
    Node* node = Node::create();
    // Info on both frames and the restore flag make the run cover the picture change, the event
    // and the restore with a target that has no picture.
    Animation* restoring = animation({1, 1}, 0.1f, 1, {true, true});
    restoring->setRestoreOriginalFrame(true);
    int events = 0;
    director_->getEventDispatcher()->addCustomEventListener("E2DAnimationFrameDisplayedNotification",
                                                            [&](EventCustom*) { ++events; });
    Animate* animate = Animate::create(restoring);
    animate->startWithTarget(node);
    animate->update(0.5f);
    animate->update(1.0f);
    animate->stop();
    EXPECT_EQ(events, 0);
}

} // namespace e2d::test
