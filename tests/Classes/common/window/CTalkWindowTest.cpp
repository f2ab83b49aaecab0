/*
 * Takes the talk window through its units: each text is typed letter by letter on a timed tick, a
 * push during the typing completes it, and a push on a complete text moves to the next unit or,
 * after the last, tries to close. The state follows this from typing to complete and, once the
 * units are used up, to idle. The tests step single frames where the tick matters and wait for
 * whole animations elsewhere. Pushes go straight to the layer's handler, and onFinish is counted
 * by the fixture.
 */
#include "Classes/common/window/WindowFixture.h"
#include "common/label/CColorLabel.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CTalkWindowLayer.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Unit = CTalkWindow::MessageUnit;

class CTalkWindowTest : public WindowTest
{
protected:
    // A window in the running scene with the units, shown at once; finishes counts onFinish.
    CTalkWindow* open(const std::vector<Unit>& units, bool animated = false)
    {
        CTalkWindow* window = CTalkWindow::createInRunningScene();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setup(0, units, [this] { ++finishes_; });
        window->show(animated);
        return window;
    }
    // Goes past touch handling and hit testing, so a push that has no effect was turned down by
    // the code behind the handler and not by a missed button.
    static void push(CTalkWindow* window)
    {
        window->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    }
    // By address only: a window that left the scene may be gone.
    bool inScene(const CTalkWindow* window) const
    {
        for (const e2d::Node* child : scene_->getChildren())
            if (child == window)
                return true;
        return false;
    }

    int finishes_ = 0;
};

TEST_F(CTalkWindowTest, ATextOfNUnitsIsTypedInNTicksAtMostOnePerFrame)
{
    // The marks are not typed: "A<c>BC<c>DE" makes five units, A to E.
    CTalkWindow* window = open({Unit("店主", "A<c>BC<c>DE", nullptr)});
    ASSERT_NE(window, nullptr);
    // One below the largest 32-bit int, 2147483647, so the talk is drawn over nearly anything else
    // in the scene.
    EXPECT_EQ(window->getLocalZOrder(), 2147483646);
    EXPECT_EQ(window->getState(), CTalkWindow::kStateTyping);
    EXPECT_EQ(window->getShownCount(), 0u);
    CColorLabel* label = window->getLayer()->getTextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(window->getLayer()->getNameLabel()->getString(), "店主");

    // 1/60 s frames: the first unit with the next frame, then one per 0.03 s.
    std::vector<std::uint32_t> shown;
    for (int i = 0; i < 9; ++i)
    {
        frame();
        shown.push_back(window->getShownCount());
    }
    // One frame of 0.0167 s falls short of the 0.03 s tick and two, 0.0333 s, reach it, so the
    // count rises in every second frame: the first letter in frame 1, the fifth in frame 1 + 4 * 2
    // = 9.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(window->getState(), CTalkWindow::kStateComplete);
    EXPECT_EQ(label->getString(), "ABCDE");
    EXPECT_TRUE(window->getLayer()->getArrow()->isVisible());
}

TEST_F(CTalkWindowTest, ATapWhileTypingCompletesAtTheNextTickAndTheNextTapMovesOn)
{
    CTalkWindow* window = open({Unit("甲", "你好吗？", nullptr), Unit("乙", "很好。", nullptr)});
    ASSERT_NE(window, nullptr);
    frame();
    ASSERT_EQ(window->getShownCount(), 1u);
    // The push only asks for completion. The letters come with the next tick, at most two frames
    // away, when the count jumps from 1 to 4.
    push(window);
    EXPECT_EQ(window->getState(), CTalkWindow::kStateTyping);
    frames(2);
    EXPECT_EQ(window->getShownCount(), 4u);
    EXPECT_EQ(window->getState(), CTalkWindow::kStateComplete);

    push(window);
    // The index counts units already started, so it is 1 while the first is typed and 2 as soon as
    // the second begins.
    EXPECT_EQ(window->getUnitIndex(), 2u);
    EXPECT_EQ(window->getState(), CTalkWindow::kStateTyping);
    EXPECT_EQ(window->getLayer()->getNameLabel()->getString(), "乙");
    EXPECT_FALSE(window->getLayer()->getArrow()->isVisible());
}

TEST_F(CTalkWindowTest, UsernameIsReplacedInTextsOnly)
{
    CSavedataUtility::getSavedataUser()->setName("小明");
    CTalkWindow* window = CTalkWindow::createInRunningScene();
    ASSERT_NE(window, nullptr);
    // The window is never shown here, so the name must already be put in during setup, at both
    // places in the text.
    window->setupMessage(0, Unit("<username>", "<username>，<username>！", nullptr), nullptr);
    ASSERT_EQ(window->getUnits().size(), 1u);
    EXPECT_EQ(window->getUnits()[0].name, "<username>");
    EXPECT_EQ(window->getUnits()[0].text, "小明，小明！");
}

TEST_F(CTalkWindowTest, EveryMessageAfterTheFirstIsTypedIntoAFreshLabel)
{
    int shows = 0;
    CTalkWindow* window =
        open({Unit("甲", "<c>AB<c>", [&shows] { ++shows; }), Unit("乙", "CD", [&shows] { ++shows; })});
    ASSERT_NE(window, nullptr);
    // A unit's callback runs when its message begins: the first inside open, the second inside the
    // push below.
    EXPECT_EQ(shows, 1);
    frames(10);
    CColorLabel* first = window->getLayer()->getTextLabel();
    ASSERT_NE(first->getLetter(0), nullptr);
    EXPECT_EQ(first->getLetter(0)->getColor(), e2d::Color3B(180, 90, 0));
    push(window);
    EXPECT_EQ(shows, 2);
    frames(10);
    CColorLabel* second = window->getLayer()->getTextLabel();
    // After the push the first label is compared by address only, since the window has replaced it
    // and it may be gone.
    EXPECT_NE(second, first);
    EXPECT_EQ(window->getLayer()->getCurrentText(), "CD");
    ASSERT_NE(second->getLetter(0), nullptr);
    EXPECT_EQ(second->getLetter(0)->getColor(), second->getColor()) << "no orange of the previous message";
}

TEST_F(CTalkWindowTest, ARefusedCloseStaysInStateZeroAndFinishRunsOnceAfterTheShrink)
{
    bool allow = false;
    CTalkWindow* window = open({Unit("甲", "好", nullptr)});
    ASSERT_NE(window, nullptr);
    // The lambda reads allow through a reference each time it is asked, so the test can first
    // refuse and later permit the same window.
    window->canClose = [&allow] { return allow; };
    frames(2);
    ASSERT_EQ(window->getState(), CTalkWindow::kStateComplete);
    push(window);
    EXPECT_EQ(window->getState(), CTalkWindow::kStateIdle);
    // Twice the 0.1 s a shrink takes, so a window still in the scene is staying and not merely on
    // its way out.
    wait(0.2f);
    EXPECT_TRUE(inScene(window)) << "refused";
    EXPECT_EQ(finishes_, 0);
    push(window);
    EXPECT_TRUE(inScene(window)) << "a tap in state 0 does nothing";

    allow = true;
    // The second call comes while the shrink of the first is running; it must not start another
    // one or add a second onFinish.
    window->close(true);
    window->close(true);
    EXPECT_EQ(finishes_, 0) << "onFinish waits for the shrink";
    EXPECT_FALSE(window->getLayer()->isInputEnabled());
    wait(0.1f);
    EXPECT_EQ(finishes_, 1);
    EXPECT_FALSE(inScene(window));
}

TEST_F(CTalkWindowTest, TapsDuringTheOpeningAreIgnored)
{
    CTalkWindow* window = open({Unit("甲", "好", nullptr)}, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLayer()->getPanel()->getScale(), 0.0f);
    push(window);
    // The first unit starts only when the pop-in is over, so until then there is no text to
    // complete and the index stays 0.
    EXPECT_EQ(window->getUnitIndex(), 0u);
    wait(0.1f);
    EXPECT_EQ(window->getUnitIndex(), 1u);
    EXPECT_FLOAT_EQ(window->getLayer()->getPanel()->getScale(), 1.0f);
    window->setFadeVisible(false);
    EXPECT_FALSE(window->getLayer()->getFadeLayer()->isVisible());
}

TEST_F(CTalkWindowTest, AnEmptyTextCompletesAtOnceAndAnEmptyListClosesAtOnce)
{
    CTalkWindow* window = open({Unit("甲", "", nullptr)});
    ASSERT_NE(window, nullptr);
    // With nothing to type the unit is complete inside show, before any frame has run.
    EXPECT_EQ(window->getState(), CTalkWindow::kStateComplete);
    EXPECT_TRUE(window->getLayer()->getArrow()->isVisible());
    push(window);
    wait(0.1f);
    EXPECT_EQ(finishes_, 1);
    EXPECT_FALSE(inScene(window));

    // An empty list closes inside show, so open returns the address of a window that has already
    // left the scene. It may be compared but not used. The total goes from 1 to 2.
    CTalkWindow* empty = open({});
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(finishes_, 2);
    EXPECT_FALSE(inScene(empty));
}

} // namespace
