/*
 * Takes the message window through its life: created in the running scene, given pages and a
 * closing callback, shown, turned page by page with taps, and closed by a button or by a tap
 * outside the panel. The page index is 0 until the pop-in ends and then counts from 1, so on the
 * last page it equals the number of pages. Closing runs the callback at once and removes the
 * window only after the shrink, which is why the tests check the count and the scene separately.
 */
#include "Classes/common/window/WindowFixture.h"
#include "common/label/CColorLabel.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CMessageWindowLayer.h"
#include "extension/ControlButton.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const e2d::Vec2 kInside(320, 480);  // the panel's centre
const e2d::Vec2 kOutside(320, 900); // above the panel

class CMessageWindowTest : public WindowTest
{
protected:
    // A window in the running scene, set up with pages and shown animated; closes counts onCancel.
    CMessageWindow* open(const std::vector<std::string>& pages)
    {
        CMessageWindow* window = CMessageWindow::createInRunningScene();
        EXPECT_NE(window, nullptr);
        // EXPECT_NE lets the function go on, and ASSERT_NE cannot be used where a value is
        // returned, so null is handed back for the caller to assert on.
        if (window == nullptr)
            return nullptr;
        window->setupPages("标题", pages, "OK", [this] { ++closes_; });
        window->show(true);
        return window;
    }
    // By address only: a window that left the scene may be gone.
    bool inScene(const CMessageWindow* window) const
    {
        for (const e2d::Node* child : scene_->getChildren())
            if (child == window)
                return true;
        return false;
    }

    // Runs on over a whole test: windows opened with the same callback add to one total.
    int closes_ = 0;
};

TEST_F(CMessageWindowTest, OnePageShowsItsButtonsWithoutPop)
{
    CMessageWindow* window = open({"<c>一<c>页"});
    ASSERT_NE(window, nullptr);
    CMessageWindowLayer* layer = window->getLayer();
    EXPECT_EQ(window->getParent(), scene_);
    EXPECT_EQ(layer->getTitleLabel()->getString(), "【标题】");
    EXPECT_EQ(layer->getCancelButton()->getTitleForState(e2d::extension::Control::State::NORMAL), "OK");
    EXPECT_FALSE(layer->isInputEnabled()) << "not during the pop-in";
    EXPECT_EQ(layer->getPanel()->getScale(), 0.0f);
    // The buttons belong to the last page, so even a single page keeps them hidden until the
    // pop-in has brought it up.
    EXPECT_FALSE(layer->getButtonNode()->isVisible());

    wait(0.1f);
    EXPECT_TRUE(layer->isInputEnabled());
    EXPECT_FLOAT_EQ(layer->getPanel()->getScale(), 1.0f);
    EXPECT_EQ(window->getPageIndex(), 1u);
    auto* text = dynamic_cast<CColorLabel*>(layer->getTextLabel());
    ASSERT_NE(text, nullptr) << "the layout's label became a colour label";
    // The <c> marks steer the colour and are not part of the text: "<c>一<c>页" reads back as "一页".
    EXPECT_EQ(text->getString(), "一页");
    EXPECT_TRUE(layer->getButtonNode()->isVisible());
    EXPECT_EQ(layer->getCancelButton()->getScale(), 1.0f) << "no pop for one page";
    EXPECT_FALSE(layer->getArrow()->isVisible());
}

TEST_F(CMessageWindowTest, SeveralPagesTurnOnTapsInsideAndPopTheButtonsAfterTheLast)
{
    CMessageWindow* window = open({"一", "二", "三"});
    ASSERT_NE(window, nullptr);
    CMessageWindowLayer* layer = window->getLayer();
    tap(kInside);
    EXPECT_EQ(window->getPageIndex(), 0u) << "taps during the pop-in are ignored";
    wait(0.1f);
    EXPECT_EQ(window->getPageIndex(), 1u);
    // The arrow and the buttons exclude each other: the arrow shows while pages remain, here 1 of
    // 3, and the buttons take its place on page 3.
    EXPECT_TRUE(layer->getArrow()->isVisible());
    EXPECT_FALSE(layer->getButtonNode()->isVisible());

    tap(kOutside);
    EXPECT_EQ(closes_, 0) << "an outside tap before the last page does nothing";
    EXPECT_EQ(window->getPageIndex(), 1u);

    tap(kInside);
    EXPECT_EQ(window->getPageIndex(), 2u);
    EXPECT_EQ(layer->getTextLabel()->getString(), "二");
    tap(kInside);
    EXPECT_EQ(window->getPageIndex(), 3u);
    EXPECT_EQ(layer->getTextLabel()->getString(), "三");
    EXPECT_FALSE(layer->getArrow()->isVisible());
    EXPECT_TRUE(layer->getButtonNode()->isVisible());
    // Unlike the single page, whose buttons stand at full scale at once, the last of several pages
    // starts them at 0 and needs another 0.1 s.
    EXPECT_EQ(layer->getCancelButton()->getScale(), 0.0f) << "the buttons pop in";
    wait(0.1f);
    EXPECT_FLOAT_EQ(layer->getCancelButton()->getScale(), 1.0f);

    // Inside taps only turn pages, so with no page left this one must neither close the window nor
    // move on.
    tap(kInside);
    EXPECT_EQ(closes_, 0) << "an inside tap on the last page does nothing";
    EXPECT_TRUE(inScene(window));
    EXPECT_TRUE(window->isShown());
}

TEST_F(CMessageWindowTest, AnOutsideTapAfterTheLastPageClosesAsTheClosingButton)
{
    CMessageWindow* window = open({"一"});
    ASSERT_NE(window, nullptr);
    wait(0.1f);
    // The only page is also the last, so the outside tap counts straight after the pop-in.
    tap(kOutside);
    EXPECT_EQ(closes_, 1);
    // Input goes off as soon as the closing starts. Without that, the second tap below would land
    // during the shrink and run the callback again.
    EXPECT_FALSE(window->getLayer()->isInputEnabled());
    EXPECT_TRUE(inScene(window)) << "the panel shrinks first";
    tap(kOutside);
    EXPECT_EQ(closes_, 1) << "closes once";
    wait(0.1f);
    EXPECT_FALSE(inScene(window));
}

TEST_F(CMessageWindowTest, ButtonsSitAtPlusMinus110OrCentred)
{
    struct Case
    {
        bool second;
        float cancelX;
    };
    // The window with one button is left standing by the continue below, so its case comes last,
    // with no tap after it to get in its way.
    for (const Case& c : {Case{true, -110.0f}, Case{false, 0.0f}})
    {
        SCOPED_TRACE(c.second);
        int added = 0;
        CMessageWindow* window = CMessageWindow::createInRunningScene();
        ASSERT_NE(window, nullptr);
        window->setup("标题", "正文", "取消", [this] { ++closes_; });
        if (c.second)
            window->addButton("去看看", [&added] { ++added; });
        window->show(false);
        CMessageWindowLayer* layer = window->getLayer();
        EXPECT_TRUE(layer->isInputEnabled()) << "at once without the animation";
        EXPECT_EQ(layer->getCancelButton()->getPositionX(), c.cancelX);
        EXPECT_EQ(layer->getAddedButton()->isVisible(), c.second);
        // Without a second button the closing button stands alone at 0, and there is nothing more
        // to push.
        if (!c.second)
            continue;
        EXPECT_EQ(layer->getAddedButton()->getPositionX(), 110.0f);
        EXPECT_EQ(layer->getAddedButton()->getTitleForState(e2d::extension::Control::State::NORMAL), "去看看");
        // A real push of the second button, through its layout handler.
        const e2d::Vec2 at = layer->getAddedButton()->getParent()->convertToWorldSpace(
            layer->getAddedButton()->getPosition());
        // A node's position is in its parent's space, so the parent converts it, and the tap then
        // lands on the button wherever the panel stands.
        tap(at);
        EXPECT_EQ(added, 1);
        EXPECT_EQ(closes_, 0) << "only the pushed button's callback runs";
        wait(0.1f);
        EXPECT_FALSE(inScene(window));
    }
}

TEST_F(CMessageWindowTest, OneCallMessagesAndAWindowWithoutPages)
{
    bool closed = false;
    CMessageWindow::showMessageWithCallback("提示", "内容", [&closed] { closed = true; });
    CMessageWindow* window = nullptr;
    // The call is not asked for its window, so it is looked up by type among the scene's children;
    // should there be several, the last one found is kept.
    for (e2d::Node* child : scene_->getChildren())
        if (auto* found = dynamic_cast<CMessageWindow*>(child))
            window = found;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getButtonTitle(), "OK");
    wait(0.1f);
    // Calls the handler directly, with no sender, in place of a tap. The callback has run by the
    // time it returns, so no wait is needed before the check.
    window->getLayer()->onCancelButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_TRUE(closed);

    // Shown without pages: one empty page, so the buttons come and the window can close.
    CMessageWindow* empty = CMessageWindow::createInRunningScene();
    ASSERT_NE(empty, nullptr);
    empty->setupPages("空", {}, "OK", [this] { ++closes_; });
    empty->show(false);
    EXPECT_EQ(empty->getPages(), std::vector<std::string>{""});
    EXPECT_EQ(empty->getPageIndex(), 1u);
    EXPECT_TRUE(empty->getLayer()->getButtonNode()->isVisible());
    // The one empty page counts as the last, so the outside tap may close. The total is 1 because
    // the first window's callback sets closed and leaves closes_ alone.
    tap(kOutside);
    EXPECT_EQ(closes_, 1);
}

} // namespace
