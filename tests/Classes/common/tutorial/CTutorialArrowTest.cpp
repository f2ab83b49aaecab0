#include "common/tutorial/CTutorialArrow.h"

#include "Classes/common/window/WindowFixture.h"
#include "common/CBaseScene.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/Sprite.h"
#include "scene/WorldBox.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// A moment of the hand's press: lifted, or pressed, this long after the one before.
struct Pose
{
    const char* name;
    float after;
};

class CTutorialArrowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        arrow_ = CTutorialArrow::create();
        ASSERT_NE(arrow_, nullptr);
        scene_->addChild(arrow_);
        cursor_ = arrow_->getCursor();
    }

    // A node of the box's size in the scene that counts the touches begun on it; the whole
    // screen's when the box is empty.
    e2d::Node* touchable(const e2d::Rect& box, int* count)
    {
        e2d::Node* node = e2d::Node::create();
        node->setPosition(box.origin);
        node->setContentSize(box.size);
        scene_->addChild(node);
        auto* touches = e2d::EventListenerTouchOneByOne::create();
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [node, count](e2d::Touch* touch, e2d::Event*) {
            const e2d::Size& size = node->getContentSize();
            const bool on = size.width <= 0.0f ||
                            e2d::Rect(0, 0, size.width, size.height).containsPoint(node->convertTouchToNodeSpace(touch));
            *count += on ? 1 : 0;
            return on;
        };
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, node);
        return node;
    }
    void tapAt(const e2d::Vec2& point)
    {
        touchAt(Touch::Begin, point);
        touchAt(Touch::End, point);
        frame();
    }

    // A button of the box in the scene with its label in the middle; returns the label.
    e2d::Label* labelled(const e2d::Rect& box, const char* text)
    {
        e2d::Node* button = e2d::Node::create();
        button->setPosition(box.origin);
        button->setContentSize(box.size);
        scene_->addChild(button);
        e2d::Label* label = e2d::Label::createWithTTF(text, "TsukuBRdGothicStd-D.otf", 26);
        label->setPosition(e2d::Vec2(box.size.width * 0.5f, box.size.height * 0.5f));
        button->addChild(label);
        return label;
    }
    // A tap on the hand's palm, as drawn (away from its fingertip); where it fell.
    e2d::Vec2 tapPalm()
    {
        const e2d::Size& picture = cursor_->getContentSize();
        const e2d::Vec2 palm = cursor_->convertToWorldSpace(e2d::Vec2(picture.width * 0.5f, picture.height * 0.2f));
        touchAt(Touch::Begin, palm);
        touchAt(Touch::End, palm);
        frames(2);
        return palm;
    }

    CTutorialArrow* arrow_ = nullptr;
    e2d::Sprite* cursor_ = nullptr;
};

TEST_F(CTutorialArrowTest, WhileAHintPointsOnlyItsTargetTakesATouch)
{
    int elsewhere = 0;
    int onTarget = 0;
    touchable(e2d::Rect(0, 0, 0, 0), &elsewhere);
    e2d::Node* target = touchable(e2d::Rect(100, 100, 200, 80), &onTarget);
    scene_->reorderChild(arrow_, 100);
    frame();

    arrow_->pointAtNode(target);
    tapAt(e2d::Vec2(500, 500));
    tapAt(e2d::Vec2(95, 140));
    EXPECT_EQ(elsewhere, 0) << "the rest waits";
    // Its edge counts, and the first touch on it ends the wait: what it opens comes next.
    tapAt(e2d::Vec2(299, 101));
    EXPECT_EQ(onTarget, 1);
    EXPECT_EQ(arrow_->getWaitTarget(), nullptr);
    tapAt(e2d::Vec2(500, 500));
    EXPECT_EQ(elsewhere, 1);

    // Hiding the hint ends it; so does its target leaving the screen, or hidden. A target that
    // leaves the scene is let go in the next frame, not held until a touch: a closed window's
    // tree would live on in the meantime.
    struct Case
    {
        const char* name;
        void (*end)(CTutorialArrow* arrow, e2d::Node* target);
        bool letGoUntouched;
    };
    const Case kCases[] = {
        {"hidden hint", [](CTutorialArrow* arrow, e2d::Node*) { arrow->hide(); }, true},
        {"hidden target", [](CTutorialArrow*, e2d::Node* node) { node->setVisible(false); }, false},
        {"target removed", [](CTutorialArrow*, e2d::Node* node) { node->removeFromParent(); }, true},
        {"its parent closed", [](CTutorialArrow*, e2d::Node* node) { node->getParent()->removeFromParent(); }, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // In a window of its own, which the last case closes.
        e2d::Node* window = e2d::Node::create();
        scene_->addChild(window);
        e2d::Node* button = touchable(e2d::Rect(100, 300, 100, 50), &onTarget);
        button->retain();
        button->removeFromParent();
        window->addChild(button);
        button->release();
        scene_->reorderChild(arrow_, 100);
        arrow_->pointAtNode(button);
        frame();
        const int before = elsewhere;
        tapAt(e2d::Vec2(500, 500));
        EXPECT_EQ(elsewhere, before);
        ASSERT_EQ(arrow_->getWaitTarget(), button);
        c.end(arrow_, button);
        frame();
        EXPECT_EQ(arrow_->getWaitTarget() == nullptr, c.letGoUntouched);
        tapAt(e2d::Vec2(500, 500));
        EXPECT_EQ(elsewhere, before + 1);
        EXPECT_EQ(arrow_->getWaitTarget(), nullptr);
    }
}

// The tap on the hand reaches the target as a touch of the named id, past the platform's own.
TEST_F(CTutorialArrowTest, ATapOnTheHandIsATouchOfTheSyntheticId)
{
    static_assert(CTutorialArrow::kSyntheticTouchId >= e2d::EventTouch::kMaxTouches, "no platform touch shares the id");
    e2d::Node* target = e2d::Node::create();
    target->setPosition(e2d::Vec2(100, 100));
    target->setContentSize(e2d::Size(120, 60));
    scene_->addChild(target);
    std::vector<int> ids;
    auto* touches = e2d::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&ids](e2d::Touch* touch, e2d::Event*) {
        ids.push_back(touch->getId());
        return true;
    };
    target->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, target);
    scene_->reorderChild(arrow_, 100);
    arrow_->pointAtNode(target);
    frame();
    tapPalm();
    EXPECT_EQ(ids, std::vector<int>{CTutorialArrow::kSyntheticTouchId});
}

// A target that moved off the point shown after the hint began: a tap on the hand replays once at
// that point, where the target no longer is, and the hint still waits for the target.
TEST_F(CTutorialArrowTest, ATapOnTheHandIsReplayedOnceWhenTheTargetMovedAway)
{
    int onTarget = 0;
    e2d::Node* target = touchable(e2d::Rect(100, 100, 120, 60), &onTarget);
    scene_->reorderChild(arrow_, 100);
    arrow_->pointAtNode(target);
    frame();
    target->setPosition(e2d::Vec2(400, 600));
    tapPalm();
    frames(2);
    EXPECT_EQ(onTarget, 0);
    EXPECT_EQ(arrow_->getWaitTarget(), target);
    tapAt(e2d::Vec2(460, 630));
    EXPECT_EQ(onTarget, 1);
}

// The hint points at its target's lower right, so the hand leaves the middle, where a button's
// label stands, in sight, lifted or pressed; and a tap on the hand where it hangs past the target
// is a tap on the target.
TEST_F(CTutorialArrowTest, TheHandLeavesTheLabelInSightAndATapOnItReachesTheTarget)
{
    int elsewhere = 0;
    int onTarget = 0;
    touchable(e2d::Rect(0, 0, 0, 0), &elsewhere);
    e2d::Node* target = touchable(e2d::Rect(100, 100, 120, 60), &onTarget);
    scene_->reorderChild(arrow_, 100);
    ASSERT_GT(cursor_->getContentSize().width, 0.0f) << "the cursor's picture";

    arrow_->pointAtNode(target);
    const e2d::Rect box(100, 100, 120, 60);
    EXPECT_TRUE(box.containsPoint(arrow_->getPoint())) << "scripted taps land on the target";
    wait(0.5f);
    EXPECT_FALSE(e2d::worldBox(cursor_).containsPoint(e2d::Vec2(160, 130))) << "lifted";
    wait(0.4f);
    EXPECT_FALSE(e2d::worldBox(cursor_).containsPoint(e2d::Vec2(160, 130))) << "pressed";

    // The hand's palm, where it hangs below the target.
    const e2d::Vec2 onHand = tapPalm();
    EXPECT_FALSE(box.containsPoint(onHand));
    EXPECT_EQ(onTarget, 1) << "the tap on the hand";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(arrow_->getWaitTarget(), nullptr);

    // Without a hint waiting, the hand is no button.
    tapAt(onHand);
    EXPECT_EQ(onTarget, 1);
    EXPECT_EQ(elsewhere, 1);
}

// Where the hand would hang over the next button's label, it points from another corner of its
// target, mirrored to hang out of it, covering neither label, lifted or pressed; a tap on it still
// reaches the target.
TEST_F(CTutorialArrowTest, TheHandLeavesTheNextButtonsLabelInSight)
{
    int onTarget = 0;
    const e2d::Rect box(100, 300, 100, 150);
    e2d::Node* target = touchable(box, &onTarget);
    const e2d::Label* own = labelled(box, "开发中");
    // A lower button beside it, its label where the hand hangs.
    const e2d::Label* next = labelled(e2d::Rect(204, 300, 100, 60), "对话中");
    scene_->reorderChild(arrow_, 100);
    frame();
    const e2d::Rect ownText = e2d::worldBox(own);
    const e2d::Rect nextText = e2d::worldBox(next);
    // Hung from the lower right, the lifted hand reaches into the next label.
    arrow_->pointAt(e2d::Vec2(180, 324));
    wait(0.5f);
    ASSERT_TRUE(e2d::worldBox(cursor_).intersectsRect(nextText));

    arrow_->pointAtNode(target);
    EXPECT_TRUE(box.containsPoint(arrow_->getPoint()));
    for (const Pose& pose : {Pose{"lifted", 0.5f}, Pose{"pressed", 0.4f}})
    {
        wait(pose.after);
        SCOPED_TRACE(pose.name);
        const e2d::Rect hand = e2d::worldBox(cursor_);
        EXPECT_FALSE(hand.intersectsRect(nextText));
        EXPECT_FALSE(hand.intersectsRect(ownText));
    }

    EXPECT_FALSE(box.containsPoint(tapPalm()));
    EXPECT_EQ(onTarget, 1) << "the tap on the hand";
}

// In a row of buttons a little apart (the shop's bottom row), hanging from a corner the hand would
// show over the gap between two of them: it points at the middle of the target's top edge from
// above, its fingertip over the target lifted and pressed, and lifted (most of its press) it
// covers no label.
TEST_F(CTutorialArrowTest, InARowOfButtonsTheHandPointsAtItsTargetsMiddle)
{
    int onTarget = 0;
    const e2d::Rect box(172, 63, 92, 63);
    e2d::Node* target = touchable(box, &onTarget);
    std::vector<const e2d::Label*> labels{labelled(box, "开发")};
    for (float left : {71.0f, 273.0f, 374.0f})
    {
        labels.push_back(labelled(e2d::Rect(left, 63, 92, 63), "对话"));
    }
    scene_->reorderChild(arrow_, 100);
    frame();

    arrow_->pointAtNode(target);
    EXPECT_TRUE(box.containsPoint(arrow_->getPoint()));
    for (const Pose& pose : {Pose{"lifted", 0.5f}, Pose{"pressed", 0.4f}})
    {
        wait(pose.after);
        SCOPED_TRACE(pose.name);
        const e2d::Vec2 tip = cursor_->convertToWorldSpace(cursor_->getAnchorPointInPoints());
        EXPECT_GT(tip.x, box.getMinX() + box.size.width / 3.0f);
        EXPECT_LT(tip.x, box.getMaxX() - box.size.width / 3.0f);
        for (const e2d::Label* label : labels)
        {
            const bool lifted = std::string(pose.name) == "lifted";
            EXPECT_FALSE(lifted && e2d::worldBox(cursor_).intersectsRect(e2d::worldBox(label))) << label->getString();
        }
    }
    tapPalm();
    EXPECT_EQ(onTarget, 1) << "the tap on the hand";
}

// The aim is taken on the screen and the hand drawn in the arrow's space: with the scene shaken or
// the arrow moved, the hand points at the same place of its target, from the same corner, and a
// tap on it still reaches the target.
TEST_F(CTutorialArrowTest, TheHandPointsAtItsTargetWhereverTheArrowStands)
{
    int onTarget = 0;
    const e2d::Rect box(100, 300, 100, 150);
    e2d::Node* target = touchable(box, &onTarget);
    labelled(box, "开发中");
    // The next button's label, so that the corner is a mirrored one.
    labelled(e2d::Rect(204, 300, 100, 60), "对话中");
    scene_->reorderChild(arrow_, 100);
    frame();
    const auto onTargetAt = [this, target]() {
        return target->convertToNodeSpace(arrow_->convertToWorldSpace(arrow_->getPoint()));
    };
    arrow_->pointAtNode(target);
    const e2d::Vec2 still = onTargetAt();
    const e2d::Vec2 hang(cursor_->getScaleX(), cursor_->getScaleY());
    ASSERT_LT(hang.x * hang.y, 0.0f) << "a mirrored corner";

    struct Case
    {
        const char* name;
        e2d::Node* moved;
        e2d::Vec2 by;
    };
    const Case kCases[] = {
        {"scene shaken up", scene_, e2d::Vec2(0, 30)},
        {"scene shaken down", scene_, e2d::Vec2(0, -30)},
        {"arrow moved", arrow_, e2d::Vec2(-120, 45)},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        c.moved->setPosition(c.by);
        arrow_->pointAtNode(target);
        const e2d::Vec2 at = onTargetAt();
        EXPECT_NEAR(at.x, still.x, 0.01f);
        EXPECT_NEAR(at.y, still.y, 0.01f);
        EXPECT_EQ(e2d::Vec2(cursor_->getScaleX(), cursor_->getScaleY()), hang);
        wait(0.2f);
        const int before = onTarget;
        tapPalm();
        EXPECT_EQ(onTarget, before + 1) << "the tap on the hand";
        c.moved->setPosition(e2d::Vec2::ZERO);
    }
}

// A target at the screen's foot (a list's ✕): the hand hangs where it shows whole, and a hand hung
// from above rests with its fingertip on the target's edge, not floating clear of it.
TEST_F(CTutorialArrowTest, AtTheScreensFootTheHandShowsWholeAndRestsOnItsTarget)
{
    int onTarget = 0;
    const e2d::Rect box(20, 10, 60, 60);
    e2d::Node* target = touchable(box, &onTarget);
    frame();
    arrow_->pointAtNode(target);
    EXPECT_TRUE(box.containsPoint(arrow_->getPoint()));
    for (const Pose& pose : {Pose{"lifted", 0.5f}, Pose{"pressed", 0.4f}})
    {
        wait(pose.after);
        SCOPED_TRACE(pose.name);
        EXPECT_GE(e2d::worldBox(cursor_).getMinY(), 0.0f);
        const e2d::Vec2 tip = cursor_->convertToWorldSpace(cursor_->getAnchorPointInPoints());
        EXPECT_TRUE(e2d::Rect(box.getMinX(), box.getMinY(), box.size.width, box.size.height + 12.0f).containsPoint(tip))
            << tip.x << ", " << tip.y;
    }
    tapPalm();
    EXPECT_EQ(onTarget, 1) << "the tap on the hand";
}

// Alone, or with text wherever the hand could hang, the hand keeps the lower right: inside the
// target, right of and below its middle, hanging down and right as drawn.
TEST_F(CTutorialArrowTest, WithNoClearCornerTheHandKeepsTheLowerRight)
{
    const e2d::Rect box(200, 400, 100, 150);
    int taps = 0;
    e2d::Node* target = touchable(box, &taps);
    const auto expectLowerRight = [this, target, &box]() {
        arrow_->pointAtNode(target);
        const e2d::Vec2 at = arrow_->getPoint();
        EXPECT_TRUE(box.containsPoint(at));
        EXPECT_GT(at.x, box.getMinX() + box.size.width / 2.0f);
        EXPECT_LT(at.y, box.getMinY() + box.size.height / 2.0f);
        EXPECT_GT(cursor_->getScaleX(), 0.0f);
        EXPECT_GT(cursor_->getScaleY(), 0.0f);
    };
    {
        SCOPED_TRACE("alone");
        expectLowerRight();
    }

    // Lower buttons beside it and above it, their labels close to its edges.
    for (const e2d::Rect& other : {e2d::Rect(96, 400, 100, 60), e2d::Rect(304, 400, 100, 60),
                                   e2d::Rect(96, 554, 100, 60), e2d::Rect(200, 554, 100, 60),
                                   e2d::Rect(304, 554, 100, 60)})
    {
        labelled(other, "对话中");
    }
    labelled(box, "开发中");
    frame();
    SCOPED_TRACE("text all round");
    expectLowerRight();
}

TEST_F(CTutorialArrowTest, ATapHintRestartsADragHintAtItsPoint)
{
    arrow_->swipeFrom(e2d::Vec2(300, 400));
    EXPECT_EQ(cursor_->getPosition(), e2d::Vec2(100, 400));
    wait(0.7f);
    EXPECT_GT(cursor_->getPositionX(), 100.0f) << "sliding right";

    const e2d::Vec2 button(200, 500);
    arrow_->pointAt(button);
    EXPECT_EQ(cursor_->getOpacity(), 0);
    // Lifted for 0.8 s, then pressed down and tilted for 0.2 s; never sliding.
    wait(0.5f);
    EXPECT_EQ(cursor_->getPosition(), button + e2d::Vec2(0, 40));
    EXPECT_EQ(cursor_->getRotation(), 0.0f);
    EXPECT_EQ(cursor_->getOpacity(), 255);
    wait(0.4f);
    EXPECT_EQ(cursor_->getPosition(), button);
    EXPECT_EQ(cursor_->getRotation(), -10.0f);
    wait(1.6f);
    EXPECT_EQ(cursor_->getPositionX(), button.x);
}

TEST_F(CTutorialArrowTest, HideThenShowFadesInFromTransparent)
{
    arrow_->pointAt(e2d::Vec2(200, 500));
    wait(0.5f);
    arrow_->hide();
    wait(0.2f);
    EXPECT_FALSE(cursor_->isVisible());
    EXPECT_EQ(cursor_->getOpacity(), 0);

    arrow_->pointAt(e2d::Vec2(200, 500));
    EXPECT_TRUE(cursor_->isVisible());
    EXPECT_EQ(cursor_->getOpacity(), 0);
    frames(6);
    EXPECT_GT(cursor_->getOpacity(), 0);
    EXPECT_LT(cursor_->getOpacity(), 255);
    wait(0.2f);
    EXPECT_EQ(cursor_->getOpacity(), 255);
}

// The hints by position, from the arrow and from the scene: a drag, a tap at the point, a hide.
// Nothing waits: a touch anywhere goes where it would.
TEST_F(CTutorialArrowTest, HintsByPositionWaitForNothing)
{
    int elsewhere = 0;
    touchable(e2d::Rect(0, 0, 0, 0), &elsewhere);
    scene_->reorderChild(arrow_, 100);
    const e2d::Vec2 button(200, 500);
    struct Case
    {
        const char* name;
        CTutorialArrow* (*swipe)(CBaseScene* scene, CTutorialArrow* arrow, const e2d::Vec2& from);
        void (*point)(CBaseScene* scene, CTutorialArrow* arrow, const e2d::Vec2& at);
        void (*hide)(CBaseScene* scene, CTutorialArrow* arrow);
    };
    const Case kCases[] = {
        {"the arrow's",
         [](CBaseScene*, CTutorialArrow* arrow, const e2d::Vec2& from) {
             arrow->swipeFrom(from);
             return arrow;
         },
         [](CBaseScene*, CTutorialArrow* arrow, const e2d::Vec2& at) { arrow->pointAt(at); },
         [](CBaseScene*, CTutorialArrow* arrow) { arrow->hide(); }},
        {"the scene's",
         [](CBaseScene* scene, CTutorialArrow*, const e2d::Vec2& from) {
             scene->showTutorialSwipe(from);
             return scene->getTutorialArrow();
         },
         [](CBaseScene* scene, CTutorialArrow*, const e2d::Vec2& at) { scene->showTutorialArrow(at); },
         [](CBaseScene* scene, CTutorialArrow*) { scene->hideTutorialArrow(); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        CTutorialArrow* arrow = c.swipe(scene_, arrow_, e2d::Vec2(300, 400));
        ASSERT_NE(arrow, nullptr);
        e2d::Sprite* cursor = arrow->getCursor();
        EXPECT_EQ(cursor->getPosition(), e2d::Vec2(100, 400));
        wait(0.5f);
        c.point(scene_, arrow, button);
        EXPECT_TRUE(arrow->isPointing());
        EXPECT_EQ(arrow->getPoint(), button);
        EXPECT_EQ(arrow->getWaitTarget(), nullptr);
        wait(0.5f);
        EXPECT_EQ(cursor->getPosition(), button + e2d::Vec2(0, 40)) << "lifted over the point";
        const int before = elsewhere;
        tapAt(e2d::Vec2(500, 300));
        tapAt(button);
        EXPECT_EQ(elsewhere, before + 2);
        c.hide(scene_, arrow);
        wait(0.3f);
        EXPECT_FALSE(cursor->isVisible());
        EXPECT_FALSE(arrow->isPointing());
    }
}

TEST_F(CTutorialArrowTest, HideBeforeAnyHintDoesNothing)
{
    const uint8_t opacity = cursor_->getOpacity();
    arrow_->hide();
    wait(0.3f);
    EXPECT_FALSE(cursor_->isVisible());
    EXPECT_EQ(cursor_->getOpacity(), opacity);
}

} // namespace
