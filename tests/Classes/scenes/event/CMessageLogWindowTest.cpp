/*
 * Opens the message log with given lines and checks what its table shows, where it starts, how the
 * wheel moves it and how it closes. The window takes its lines in setup, is added to the scene and
 * then shown; its layer holds the table and panel that the tests reach into. The table has cells
 * just for the rows in view, so asking for a row's cell also tells whether it is visible.
 */
#include "scenes/event/CMessageLogWindow.h"

#include "Classes/scenes/event/EventFixture.h"
#include "core/Director.h"
#include "extension/ControlButton.h"
#include "platform/GLView.h"
#include "extension/TableView.h"
#include "scene/Layer.h"
#include "scenes/event/CMessageLogCell.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LogUnit = CMessageLogWindow::LogUnit;

class CMessageLogWindowTest : public EventTest
{
protected:
    CMessageLogWindow* open(const std::vector<LogUnit>& log)
    {
        CMessageLogWindow* window = CMessageLogWindow::create();
        EXPECT_NE(window, nullptr);
        // An early return takes the place of an ASSERT, which can't be used in a function that
        // returns a value; the callers then stop at the null.
        if (window == nullptr)
            return nullptr;
        window->setup(log);
        scene_->addChild(window);
        window->show();
        frame();
        return window;
    }
    // Twenty lines of one speaker, "第1句" to "第20句".
    static std::vector<LogUnit> twentyLines()
    {
        // Twenty lines are more than the panel holds, which the scrolling tests depend on.
        std::vector<LogUnit> log;
        for (int i = 1; i <= 20; ++i)
            log.push_back({"勇者", "第" + std::to_string(i) + "句"});
        return log;
    }
    // The cells the table shows, by index.
    static std::vector<CMessageLogCell*> shownCells(CMessageLogWindow* window)
    {
        std::vector<CMessageLogCell*> cells;
        e2d::extension::TableView* table = window->getLayer()->getTableView();
        // The data source gives the number of rows, while cellAtIndex gives null for those out of
        // view. The cast of a null is null again, so they are left out.
        for (std::int64_t i = 0; i < table->getDataSource()->numberOfCellsInTableView(table); ++i)
            if (auto* cell = dynamic_cast<CMessageLogCell*>(table->cellAtIndex(i)))
                cells.push_back(cell);
        return cells;
    }
};

TEST_F(CMessageLogWindowTest, AnEmptyLogShowsAnEmptyList)
{
    CMessageLogWindow* window = open({});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getLayer()->isShown());
    EXPECT_TRUE(shownCells(window).empty());
}

TEST_F(CMessageLogWindowTest, ALongLogOpensAtItsEndWithTheSpeakerBeforeAColon)
{
    CMessageLogWindow* window = open(twentyLines());
    ASSERT_NE(window, nullptr);
    e2d::extension::TableView* table = window->getLayer()->getTableView();
    ASSERT_NE(table, nullptr);
    // The end of the log lies at the largest container offset and its beginning at the smallest.
    EXPECT_EQ(table->getContentOffset(), table->maxContainerOffset());
    // The newest message is the one shown at the bottom of the panel.
    auto* last = dynamic_cast<CMessageLogCell*>(table->cellAtIndex(19));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getNode()->getNameLabel()->getString(), "勇者：");
    EXPECT_EQ(last->getNode()->getTextLabel()->getString(), "第20句");
    // Both lower left corners are taken to world space so that they can be compared, with one
    // point of difference allowed.
    const e2d::Vec2 bottom = last->convertToWorldSpace(e2d::Vec2(0.0f, 0.0f));
    const e2d::Vec2 panel = window->getLayer()->getPanel()->convertToWorldSpace(e2d::Vec2(0.0f, 0.0f));
    EXPECT_NEAR(bottom.y, panel.y, 1.0f);
    EXPECT_EQ(table->cellAtIndex(0), nullptr) << "the first message is scrolled out of view";
}

// The mouse wheel over the log scrolls it back towards the first message and down again to the
// newest, no further either way.
TEST_F(CMessageLogWindowTest, TheMouseWheelScrollsTheLogBetweenItsEnds)
{
    CMessageLogWindow* window = open(twentyLines());
    ASSERT_NE(window, nullptr);
    e2d::extension::TableView* table = window->getLayer()->getTableView();
    ASSERT_NE(table, nullptr);
    e2d::Director* director = e2d::Director::getInstance();
    e2d::GLView* view = director->getOpenGLView();
    const e2d::Vec2 end = table->maxContainerOffset();
    // The pointer over the middle of the list, in the view's pixels from the top left.
    const e2d::Size size = table->getViewSize();
    // convertToUI turns the y axis over so that it counts from the top; the view's scale and the
    // viewport's origin then make pixels out of points.
    const e2d::Vec2 middle =
        director->convertToUI(table->convertToWorldSpace(e2d::Vec2(size.width * 0.5f, size.height * 0.5f)));
    const e2d::Vec2 pixels(middle.x * view->getScaleX() + view->getViewPortRect().origin.x,
                           middle.y * view->getScaleY() + view->getViewPortRect().origin.y);
    const auto turn = [view, pixels](float lines) { view->handleMouseScroll(pixels.x, pixels.y, lines); };
    // A positive count goes back in the log and lowers the offset, one line by kWheelLinePoints.
    // Five lines down from there are four too many, and 1000 up are far more than the log has, so
    // both must stop at the limits.
    turn(1.0f);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, end.y - e2d::extension::ScrollView::kWheelLinePoints);
    turn(-5.0f);
    EXPECT_EQ(table->getContentOffset(), end) << "no further than the newest message";
    turn(1000.0f);
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
    frame();
    EXPECT_NE(table->cellAtIndex(0), nullptr) << "the first message scrolled into view";
}

TEST_F(CMessageLogWindowTest, TheCloseButtonClosesOnceThoughPushedTwice)
{
    CMessageLogWindow* window = open({{"A", "一"}});
    ASSERT_NE(window, nullptr);
    // Closing takes the window out of the scene, so the test holds a reference to be able to ask
    // for its parent afterwards.
    window->retain();
    CMessageLogWindowLayer* layer = window->getLayer();
    layer->onCloseButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_FALSE(layer->isShown());
    EXPECT_FALSE(layer->getPanel()->isVisible());
    // The second push finds the layer no longer shown and must not close it again. 20 frames, a
    // third of a second, are enough for the window to leave its parent.
    layer->onCloseButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    frames(20);
    EXPECT_EQ(window->getParent(), nullptr);
    window->release();
}

} // namespace
