/*
 * Drives a ControlSlider with touches fed to the view and checks the values it reports, how its
 * thumb and bar follow, and which touches it lets through. SetUp puts a listening node and then a
 * slider into the scene. touch() hands the view one phase of a finger's path; a touch the slider
 * refuses goes on to the node below, where belowTouches_ counts it. Value events reach recorder_,
 * which stores the slider's value at that moment, so tests can compare the order and number of
 * events as well as the final value.
 */
#include "extension/ControlSlider.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::Control;
using extension::ControlSlider;
using EventType = Control::EventType;

class ValueRecorder : public Ref
{
public:
    // The value is read from the sender during the call, since the event carries none. The cast
    // holds only while this handler is registered on sliders alone.
    void onValue(Ref* sender, EventType event)
    {
        EXPECT_EQ(event, EventType::VALUE_CHANGED);
        values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
    std::vector<float> values;
};

// The slider's 200-point track lies at x 100..300 (its bottom-left corner at (100, 400)); the
// 20 x 30 thumb makes it 30 points high. Below it a node's listener claims what reaches it.
constexpr float kY = 415.0f;

class ControlSliderTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the rest must be
        // skipped here by hand.
        if (HasFatalFailure())
            return;
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop();
        Node* below = Node::create();
        scene_->addChild(below);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches_;
            // Returning true claims the touch. The count therefore rises once per touch that the
            // slider did not claim first.
            return true;
        };
        director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
        slider_ = makeSlider(200);
    }

    // Adds a slider whose track is trackWidth points wide, centred on x = 200, with recorder_
    // listening. A width of 200 puts its left edge at 100; a width of 0 puts it at 200.
    ControlSlider* makeSlider(int trackWidth)
    {
        Sprite* track = Sprite::createWithTexture(makeTexture(200, 20));
        if (trackWidth != 200)
            track->setTextureRect(Rect(0, 0, float(trackWidth), 20));
        ControlSlider* slider = ControlSlider::create(track, Sprite::createWithTexture(makeTexture(200, 20)),
                                                      Sprite::createWithTexture(makeTexture(20, 30)));
        EXPECT_NE(slider, nullptr);
        // With the anchor at zero, the position below is the bottom-left corner, which the touch
        // coordinates in the tests count from.
        slider->setAnchorPoint(Vec2::ZERO);
        slider->setPosition(Vec2(100 + (200 - trackWidth) / 2.0f, 400));
        scene_->addChild(slider);
        slider->addTargetWithActionForControlEvents(&recorder_, static_cast<Control::Handler>(&ValueRecorder::onValue),
                                                    EventType::VALUE_CHANGED);
        return slider;
    }

    // Takes y from the bottom, while the view counts from the top of a 960-point window: kY = 415
    // is sent as 545. The id is fixed, so successive phases belong to one finger. A phase other
    // than "begin", "move" or "end" is sent as a cancel.
    void touch(const std::string& phase, float x, float y = kY)
    {
        GLView* view = director_->getOpenGLView();
        const intptr_t ids[] = {1};
        const float xs[] = {x};
        const float ys[] = {960.0f - y};
        if (phase == "begin")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == "move")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (phase == "end")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }

    void expectIdle()
    {
        EXPECT_FALSE(slider_->isSelected());
        EXPECT_TRUE(slider_->getThumbSprite()->isVisible());
        EXPECT_FALSE(slider_->getSelectedThumbSprite()->isVisible());
    }

    Scene* scene_ = nullptr;
    ControlSlider* slider_ = nullptr;
    ValueRecorder recorder_;
    int belowTouches_ = 0;
};

// Until the range setters are called, touches at 250 and 290 both give 0, although the range
// already reads 0 to 1. This is why the tests that expect a value to follow the finger call both
// setters first. Begin, move and end each send an event even though the value stays the same.
TEST_F(ControlSliderTest, AFreshSliderSetsZeroWhereverTouched)
{
    EXPECT_EQ(slider_->getMinimumValue(), 0.0f);
    EXPECT_EQ(slider_->getMaximumValue(), 1.0f);
    EXPECT_EQ(slider_->getContentSize().height, 30.0f);
    touch("begin", 250);
    touch("move", 290);
    touch("end", 290);
    EXPECT_EQ(slider_->getValue(), 0.0f);
    EXPECT_EQ(recorder_.values, (std::vector<float>{0, 0, 0}));
    expectIdle();
}

TEST_F(ControlSliderTest, DraggingSetsValuesAndCutsTheBar)
{
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(1);
    // Drops whatever the setters reported, so the list holds only the five touches.
    recorder_.values.clear();
    touch("begin", 150);
    EXPECT_TRUE(slider_->isSelected());
    EXPECT_FALSE(slider_->getThumbSprite()->isVisible());
    EXPECT_TRUE(slider_->getSelectedThumbSprite()->isVisible());
    touch("move", 250);
    // Beyond the track's end the value stops at the maximum.
    touch("move", 310);
    touch("move", 250);
    touch("end", 250);
    const std::vector<float> expected = {0.25f, 0.75f, 1.0f, 0.75f, 0.75f};
    // Fatal on purpose: the loop below indexes both lists by the expected size.
    ASSERT_EQ(recorder_.values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(recorder_.values[i], expected[i], 1e-5f) << i;
    // In the slider's own space, 0.75 of 200 points is 150, for the thumb's position and the bar's
    // width alike.
    EXPECT_NEAR(slider_->getThumbSprite()->getPositionX(), 150.0f, 1e-3f);
    EXPECT_NEAR(slider_->getProgressSprite()->getTextureRect().size.width, 150.0f, 1e-3f);
    EXPECT_NEAR(slider_->getProgressSprite()->getContentSize().width, 150.0f, 1e-3f);
    expectIdle();
}

// Half of the 20-point thumb adds 10 points, so the left limit is x = 90: 97 is inside, 89 is not.
TEST_F(ControlSliderTest, HitTestIsWidenedByHalfAThumb)
{
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(1);
    // Starts away from the minimum, so a 0 afterwards can only come from the touch.
    slider_->setValue(0.5f);
    // 3 points left of the track: claimed, and the location clamps to the minimum.
    touch("begin", 97);
    EXPECT_EQ(slider_->getValue(), 0.0f);
    touch("end", 97);
    EXPECT_EQ(belowTouches_, 0);
    // Further out than half a thumb: refused.
    touch("begin", 89);
    touch("end", 89);
    EXPECT_EQ(belowTouches_, 1);
}

TEST_F(ControlSliderTest, ACancelledTouchEndsTheDragKeepingItsValue)
{
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(1);
    touch("begin", 150);
    touch("move", 250);
    // Cleared just before the cancel, so an empty list shows that the cancel itself reports
    // nothing.
    recorder_.values.clear();
    touch("cancel", 250);
    EXPECT_TRUE(recorder_.values.empty());
    EXPECT_NEAR(slider_->getValue(), 0.75f, 1e-5f);
    expectIdle();
    // A second touch shows that the cancelled one left nothing behind that blocks a new drag.
    touch("begin", 200);
    touch("end", 200);
    EXPECT_NEAR(slider_->getValue(), 0.5f, 1e-5f);
}

// A limit that would meet or cross the other pushes it 1 away: maximum 0 moves the minimum to -1,
// and minimum 3 moves the maximum to 4. The value is pulled into the new range.
TEST_F(ControlSliderTest, RangeSettersKeepMinimumBelowMaximum)
{
    slider_->setMaximumValue(0);
    EXPECT_EQ(slider_->getMinimumValue(), -1.0f);
    EXPECT_EQ(slider_->getMaximumAllowedValue(), 0.0f);
    slider_->setMinimumValue(3);
    EXPECT_EQ(slider_->getMaximumValue(), 4.0f);
    EXPECT_EQ(slider_->getValue(), 3.0f);

    ControlSlider* plain = makeSlider(200);
    recorder_.values.clear();
    plain->setValue(2);
    plain->setValue(1);
    EXPECT_EQ(plain->getValue(), 1.0f);
    // 2 is clamped to 1, and setting 1 again still sends an event, so there are two equal entries.
    EXPECT_EQ(recorder_.values, (std::vector<float>{1, 1}));
}

TEST_F(ControlSliderTest, DisabledOrUnderAHiddenParentRefuses)
{
    slider_->setEnabled(false);
    EXPECT_EQ(slider_->getThumbSprite()->getOpacity(), 128);
    touch("begin", 200);
    touch("end", 200);
    EXPECT_EQ(belowTouches_, 1);
    slider_->setEnabled(true);
    EXPECT_EQ(slider_->getThumbSprite()->getOpacity(), 255);

    Node* parent = Node::create();
    scene_->addChild(parent);
    // The extra reference keeps the slider alive between leaving the scene and joining its new
    // parent.
    slider_->retain();
    slider_->removeFromParentAndCleanup(false);
    parent->addChild(slider_);
    slider_->release();
    parent->setVisible(false);
    touch("begin", 200);
    touch("end", 200);
    EXPECT_EQ(belowTouches_, 2);
    // The slider's own visible flag was never cleared; the hidden parent alone makes it refuse.
    EXPECT_FALSE(slider_->isSelected());
}

TEST_F(ControlSliderTest, AZeroWidthTrackGivesTheMinimum)
{
    // The slider from SetUp also covers x = 200, so it is taken away before the narrow one is
    // tried there.
    slider_->removeFromParent();
    slider_ = makeSlider(0);
    slider_->setMinimumValue(2);
    slider_->setMaximumValue(5);
    touch("begin", 200);
    // With no width to divide by, the result must still be a usable number, the minimum 2.
    EXPECT_EQ(slider_->getValue(), 2.0f);
    touch("end", 200);
    EXPECT_EQ(slider_->getValue(), 2.0f);
    EXPECT_FLOAT_EQ(slider_->getThumbSprite()->getPositionX(), 0.0f);
}

} // namespace
} // namespace e2d::test
