/*
 * Checks the toast, one shared window that is used again by each show call: its place, its pop-in,
 * its leaving the scene by itself and its restart when a second text cuts in. The tests move time
 * with wait, so a check right after show sees scale 0, and one after a wait sees the animation
 * done.
 */
#include "Classes/common/window/WindowFixture.h"
#include "common/window/CInstantMessageWindow.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

namespace {

using CInstantMessageWindowTest = WindowTest;

TEST_F(CInstantMessageWindowTest, TheToastSitsBelowTheStatusBar)
{
    struct Case
    {
        float y;
        float placed;
    };
    // A y of 500 ends at 400, 100 lower, while 0 and -5 both end at the fixed place of 620.
    for (const Case& c : {Case{0.0f, 620.0f}, Case{-5.0f, 620.0f}, Case{500.0f, 400.0f}})
    {
        SCOPED_TRACE(c.y);
        CInstantMessageWindow::show("已保存", c.y, 1.0f);
        CInstantMessageWindow* toast = CInstantMessageWindow::getInstance();
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->getParent(), scene_);
        EXPECT_EQ(toast->getPosition(), e2d::Vec2(320.0f, c.placed));
    }
    CInstantMessageWindow* toast = CInstantMessageWindow::getInstance();
    EXPECT_EQ(toast->getBackground()->getPreferredSize().width, 640.0f);
    EXPECT_EQ(toast->getBackground()->getPreferredSize().height, 80.0f);
    EXPECT_EQ(toast->getLabel()->getString(), "已保存");
    EXPECT_EQ(toast->getScale(), 0.0f);
    wait(0.1f);
    EXPECT_FLOAT_EQ(toast->getScale(), 1.0f);
    // With the 0.1 s above this makes 1.3 s, past the 1 s the toast was given and its animations.
    wait(1.2f);
    EXPECT_EQ(toast->getParent(), nullptr) << "gone by itself";
    EXPECT_EQ(CInstantMessageWindow::getInstance(), toast) << "kept for the next toast";
}

TEST_F(CInstantMessageWindowTest, ANewToastCutsTheOldOneOff)
{
    CInstantMessageWindow::show("一", 0.0f, 1.0f);
    CInstantMessageWindow* toast = CInstantMessageWindow::getInstance();
    ASSERT_NE(toast, nullptr);
    wait(0.8f);
    CInstantMessageWindow::show("二", 0.0f, 1.0f);
    EXPECT_EQ(toast->getLabel()->getString(), "二");
    int labels = 0;
    for (e2d::Node* child : toast->getChildren())
        labels += dynamic_cast<e2d::Label*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(labels, 1) << "the old label goes";
    EXPECT_EQ(toast->getScale(), 0.0f) << "pops in again";
    int toasts = 0;
    for (e2d::Node* child : scene_->getChildren())
        toasts += child == toast ? 1 : 0;
    EXPECT_EQ(toasts, 1);
    // Now 1.4 s after the first show but 0.6 s after the second: a leftover timer of the first
    // would have removed the toast already. Another 0.6 s ends the second.
    wait(0.6f);
    EXPECT_EQ(toast->getParent(), scene_) << "the old timing no longer removes it";
    wait(0.6f);
    EXPECT_EQ(toast->getParent(), nullptr);
}

} // namespace
