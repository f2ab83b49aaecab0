/*
 * Drives a page view with simulated touches and checks how its pages move, which page becomes
 * current and when listeners are told. The fixture builds three pages and a button on the first,
 * and writes button and page events into one shared log, so their order can be compared. Touches
 * move pages at once, while automatic scrolling and turn events advance only with tick. The
 * closing tests cover adding, cloning and creation by name.
 */
#include "ui/PageView.h"

#include "UiFixture.h"
#include "core/ObjectFactory.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::Layout;
using ui::PageView;
using ui::Widget;

// Target for the member function style of listener, which is called on a Ref; the other two styles
// take plain functions.
class TurnRecorder : public Ref
{
public:
    void onTurn(Ref*, PageView::EventType) { ++turns; }
    int turns = 0;
};

// A 200 x 100 page view at (100, 400) with three pages; the first page holds a 40 x 40
// touch-enabled widget centred on (200, 450) in world points.
class PageViewTest : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the scene is used.
        if (HasFatalFailure())
            return;
        view_ = PageView::create();
        view_->setContentSize(Size(200, 100));
        view_->setPosition(Vec2(100, 400));
        for (int i = 0; i < 3; ++i)
            view_->addPage(Layout::create());
        button_ = Widget::create();
        button_->ignoreContentAdaptWithSize(false);
        button_->setContentSize(Size(40, 40));
        button_->setPosition(Vec2(100, 50));
        button_->setTouchEnabled(true);
        // Every touch event other than a cancel is logged as "touch", so the log shows how many
        // there were but not which kind.
        button_->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            log_.push_back(type == Widget::TouchEventType::CANCELED ? "canceled" : "touch");
        });
        button_->addClickEventListener([this](Ref*) { log_.push_back("click"); });
        view_->getPages().at(0)->addChild(button_);
        // Three styles of listener are registered together. One turn must reach all of them:
        // "turn", then "event 0" in the log, and one more count in the recorder.
        view_->addEventListener([this](Ref*, PageView::EventType) { log_.push_back("turn"); });
        view_->addEventCallback([this](Ref*, int code) { log_.push_back("event " + std::to_string(code)); });
        view_->addEventListenerPageView(&recorder_, static_cast<PageView::SEL_PageViewEvent>(&TurnRecorder::onTurn));
        scene_->addChild(view_);
        tick(1.0 / 60);
    }

    // Relative to the view: 0 while the first page is shown, -200 once the second page has taken
    // its place.
    float pageX(ptrdiff_t index) const { return view_->getPages().at(index)->getPosition().x; }

    // Drags from a point clear of the button by dx in steps of 10 points.
    void drag(float dx, float y = 420.0f)
    {
        const float x0 = 200.0f;
        touch("begin", Vec2(x0, y));
        // A distance of -80 gives 8 moves, the last of them at the release point. Under 10 points
        // there are no moves, only a begin and an end.
        const int steps = static_cast<int>(std::abs(dx) / 10.0f);
        for (int i = 1; i <= steps; ++i)
            touch("move", Vec2(x0 + dx * static_cast<float>(i) / static_cast<float>(steps), y));
        touch("end", Vec2(x0 + dx, y));
    }

    PageView* view_ = nullptr;
    Widget* button_ = nullptr;
    TurnRecorder recorder_;
    std::vector<std::string> log_;
};

TEST_F(PageViewTest, DraggingRightOnTheFirstPageStopsAtTheBoundary)
{
    drag(60.0f);
    // There is no page to the left, so the first page must not follow the finger.
    EXPECT_FLOAT_EQ(pageX(0), 0.0f);
    EXPECT_TRUE(log_.empty());
    tick(1.0 / 60);
    EXPECT_EQ(view_->getCurPageIndex(), 0);
    // The event comes with the next frame after the release, even though the page has not changed,
    // and the frame after that must not repeat it.
    EXPECT_EQ(log_, (std::vector<std::string>{"turn", "event 0"}));
    EXPECT_EQ(recorder_.turns, 1);
    tick(1.0 / 60);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(PageViewTest, ReleaseSnapsBackUnderHalfAndTurnsOverHalfIn200Ms)
{
    struct Case
    {
        const char* name;
        float dx;
        ptrdiff_t page;
        float midway; // the first page's x after 0.1 s
        float final;
    };
    // Half a page is 100 points, so 80 snaps back and 120 turns. The scroll takes 0.2 s at an even
    // speed, so 0.1 s is halfway: from -80 to 0 that is -40, from -120 to -200 it is -160.
    const Case cases[] = {
        {"under half snaps back", -80.0f, 0, -40.0f, 0.0f},
        {"over half turns", -120.0f, 1, -160.0f, -200.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts the view back on the first page and gives the scroll time to finish; the log is
        // cleared afterwards so that its event does not count for this case.
        view_->scrollToPage(0);
        tick(0.5);
        log_.clear();
        drag(c.dx);
        EXPECT_FLOAT_EQ(pageX(0), c.dx);
        // The index already changes on release, while the event is held back until the scroll has
        // ended.
        EXPECT_EQ(view_->getCurPageIndex(), c.page);
        tick(0.1);
        EXPECT_NEAR(pageX(0), c.midway, 0.5f);
        EXPECT_TRUE(log_.empty());
        tick(0.1);
        EXPECT_FLOAT_EQ(pageX(0), c.final);
        EXPECT_EQ(log_, (std::vector<std::string>{"turn", "event 0"}));
    }
}

TEST_F(PageViewTest, AWidgetOnAPageKeepsItsPressUntilFivePoints)
{
    touch("begin", Vec2(200, 450));
    EXPECT_TRUE(button_->isHighlighted());
    touch("move", Vec2(204, 450));
    EXPECT_TRUE(button_->isHighlighted());
    EXPECT_FLOAT_EQ(pageX(0), 0.0f);
    touch("move", Vec2(190, 450));
    EXPECT_FALSE(button_->isHighlighted());
    // On passing the threshold the page moves by the last step, 190 - 204 = -14, not by the 10
    // points from where the press began.
    EXPECT_NEAR(pageX(0), -14.0f, 0.01f);
    touch("end", Vec2(190, 450));
    // The press ends as a cancel, with no click, since it has become a drag of the page.
    EXPECT_EQ(log_, (std::vector<std::string>{"touch", "touch", "touch", "canceled"}));
}

TEST_F(PageViewTest, PagesAreAddedOnceAndCloned)
{
    Layout* page = view_->getPages().at(1);
    // Adding a page the view already holds, or null, must leave the list as it is.
    view_->addPage(page);
    view_->addPage(nullptr);
    EXPECT_EQ(view_->getPages().size(), 3);

    auto* copy = dynamic_cast<PageView*>(view_->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPages().size(), 3);
    // Compared along with the page list, because a clone that copied pages both as children and as
    // pages would end up with more than three.
    EXPECT_EQ(copy->getChildrenCount(), 3);
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getPages().at(0)->getChildrenCount(), 1);
}

TEST_F(PageViewTest, PageViewIsRegisteredByName)
{
    const ObjectFactory::TypeEntry* entry = ObjectFactory::getInstance()->findType("PageView");
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(dynamic_cast<PageView*>(entry->creator()), nullptr);
}

} // namespace
} // namespace e2d::test
