#include "Classes/common/window/WindowFixture.h"
#include "common/tutorial/CTutorialArrow.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

namespace {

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

    CTutorialArrow* arrow_ = nullptr;
    e2d::Sprite* cursor_ = nullptr;
};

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

TEST_F(CTutorialArrowTest, HideBeforeAnyHintDoesNothing)
{
    const uint8_t opacity = cursor_->getOpacity();
    arrow_->hide();
    wait(0.3f);
    EXPECT_FALSE(cursor_->isVisible());
    EXPECT_EQ(cursor_->getOpacity(), opacity);
}

} // namespace
