#include "extension/ScrollView.h"

#include "ScrollFixture.h"
#include "core/EventListenerMouse.h"
#include "platform/GLView.h"
#include "scene/LayerColor.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::ScrollView;
using ScrollDirection = extension::ScrollView::Direction;

class DelegateProbe : public extension::ScrollViewDelegate
{
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    int scrolls = 0;
    int zooms = 0;
};

// The view sits at window (100, 200) and is 200 x 300; its content is 200 x 1000 unless a test
// says otherwise, so the allowed offsets run from (0, -700) to (0, 0) and the bounce limits
// 60 points (a fifth of the view's height) beyond.
class ScrollViewTest : public ScrollFixture
{
public:
    ScrollView* makeView(ScrollDirection direction = ScrollDirection::VERTICAL, Size content = Size(200, 1000),
                         Vec2 offset = Vec2(0, -300))
    {
        if (view_)
            view_->removeFromParentAndCleanup(true);
        view_ = ScrollView::create(Size(200, 300));
        view_->setPosition(Vec2(100, 200));
        view_->setDirection(direction);
        view_->setContentSize(content);
        view_->setContentOffset(offset);
        view_->setDelegate(&probe_);
        scene_->addChild(view_);
        probe_ = DelegateProbe();
        return view_;
    }

    float offsetY() const { return view_->getContentOffset().y; }

    ScrollView* view_ = nullptr;
    DelegateProbe probe_;
};

TEST_F(ScrollViewTest, CreatesWithTheDefaultsAndAllowedOffsets)
{
    ScrollView* plain = ScrollView::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(sizeIs(plain->getViewSize(), Size(200, 200)));
    EXPECT_EQ(plain->getDirection(), ScrollDirection::BOTH);
    EXPECT_TRUE(plain->isBounceable());
    EXPECT_TRUE(plain->isClippingToBounds());
    EXPECT_TRUE(plain->isTouchEnabled());
    EXPECT_EQ(plain->getContainer()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(plain->getContainer()->isIgnoreAnchorPointForPosition());

    makeView();
    EXPECT_TRUE(sizeIs(view_->getContentSize(), Size(200, 1000)));
    EXPECT_EQ(view_->minContainerOffset(), Vec2(0, -700));
    EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));
    // Any other child goes into the container.
    Node* child = Node::create();
    view_->addChild(child);
    EXPECT_EQ(child->getParent(), view_->getContainer());
    // A container with a centred anchor allows offsets around its half size.
    view_->getContainer()->setAnchorPoint(Vec2(0.5f, 0.5f));
    EXPECT_EQ(view_->maxContainerOffset(), Vec2(100, 500));
    EXPECT_EQ(view_->minContainerOffset(), Vec2(100, -200));
}

TEST_F(ScrollViewTest, DragScrollsOnlyPastTheThresholdAndDampsOutsideTheEdges)
{
    const float t = threshold();
    struct Case
    {
        const char* name;
        ScrollDirection direction;
        Size content;
        Vec2 start;
        std::vector<Vec2> moves; // finger positions relative to where it went down
        Vec2 expected;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"under the threshold", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -300), {Vec2(0, t - 1)}, Vec2(0, -300), false},
        {"the step past the threshold only anchors", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -300),
         {Vec2(0, t + 1)}, Vec2(0, -300), true},
        {"then the content follows the finger", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -300),
         {Vec2(0, t + 1), Vec2(0, t + 11), Vec2(0, t - 9)}, Vec2(0, -310), true},
        {"a vertical view ignores x", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -300),
         {Vec2(t + 1, 0), Vec2(0, t + 1), Vec2(40, t + 11)}, Vec2(0, -290), true},
        {"past the top edge at 0.35", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, 20),
         {Vec2(0, t + 1), Vec2(0, t + 11)}, Vec2(0, 23.5f), true},
        {"past the bottom edge at 0.35", ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -720),
         {Vec2(0, -t - 1), Vec2(0, -t - 21)}, Vec2(0, -727), true},
        {"both directions measure the whole move", ScrollDirection::BOTH, Size(1000, 1000), Vec2(-300, -300),
         {Vec2(t * 0.75f, t * 0.75f), Vec2(t * 0.75f + 10, t * 0.75f - 5)}, Vec2(-290, -305), true},
        {"horizontal", ScrollDirection::HORIZONTAL, Size(1000, 300), Vec2(-300, 0),
         {Vec2(-t - 1, 0), Vec2(-t - 31, 50)}, Vec2(-330, 0), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeView(c.direction, c.content, c.start);
        const Vec2 down(200, 350);
        touch("begin", down.x, down.y);
        EXPECT_TRUE(view_->isDragging());
        for (const Vec2& m : c.moves)
            touch("move", down.x + m.x, down.y + m.y);
        EXPECT_NEAR(view_->getContentOffset().x, c.expected.x, 1e-3);
        EXPECT_NEAR(view_->getContentOffset().y, c.expected.y, 1e-3);
        EXPECT_EQ(view_->isTouchMoved(), c.moved);
        touch("cancel", down.x, down.y);
        EXPECT_FALSE(view_->isDragging());
        EXPECT_FALSE(view_->isTouchMoved());
    }
}

TEST_F(ScrollViewTest, RefusesTouchesOutsideOrHidden)
{
    struct Case
    {
        const char* name;
        std::function<void(ScrollViewTest&)> setUp;
        Vec2 at;
    };
    const std::vector<Case> cases = {
        {"outside the view", nullptr, Vec2(350, 350)},
        {"just below the view", nullptr, Vec2(200, 199)},
        {"hidden view", [](ScrollViewTest& t) { t.view_->setVisible(false); }, Vec2(200, 350)},
        {"hidden ancestor",
         [](ScrollViewTest& t) {
             Node* parent = Node::create();
             t.view_->retain();
             t.view_->removeFromParent();
             parent->addChild(t.view_);
             t.view_->release();
             t.scene_->addChild(parent);
             parent->setVisible(false);
         },
         Vec2(200, 350)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeView();
        if (c.setUp)
            c.setUp(*this);
        touch("begin", c.at.x, c.at.y);
        EXPECT_FALSE(view_->isDragging());
        EXPECT_EQ(view_->getTrackedTouchCount(), 0);
        touch("end", c.at.x, c.at.y);
        view_->removeFromParentAndCleanup(true);
        view_ = nullptr;
    }
}

// The mouse wheel over the view scrolls it a line a notch, never past the allowed offsets, and is
// used up there; a turn away from the user shows what lies above. Elsewhere, hidden or across, the
// view does not move and the turn goes on to what lies under it.
TEST_F(ScrollViewTest, TheWheelScrollsALineANotchInsideTheOffsets)
{
    const float line = ScrollView::kWheelLinePoints;
    const struct
    {
        const char* name;
        ScrollDirection direction;
        bool hidden;
        Vec2 at;
        float lines;
        float offset; // from -300
    } cases[] = {
        {"a notch away from the user", ScrollDirection::VERTICAL, false, Vec2(200, 350), 1.0f, -300.0f - line},
        {"two towards the user", ScrollDirection::VERTICAL, false, Vec2(200, 350), -2.0f, -300.0f + 2.0f * line},
        {"far towards the top", ScrollDirection::VERTICAL, false, Vec2(200, 350), 100.0f, -700.0f},
        {"far towards the end", ScrollDirection::BOTH, false, Vec2(200, 350), -100.0f, 0.0f},
        {"outside the view", ScrollDirection::VERTICAL, false, Vec2(350, 350), 1.0f, -300.0f},
        {"hidden", ScrollDirection::VERTICAL, true, Vec2(200, 350), 1.0f, -300.0f},
        {"a view that scrolls across", ScrollDirection::HORIZONTAL, false, Vec2(200, 350), 1.0f, -300.0f},
    };
    int passedOn = 0;
    Node* under = Node::create();
    scene_->addChildAtZOrder(under, -1);
    auto* below = EventListenerMouse::create();
    below->onMouseScroll = [&passedOn](EventMouse*) { ++passedOn; };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, under);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeView(c.direction);
        view_->setVisible(!c.hidden);
        passedOn = 0;
        director_->getOpenGLView()->handleMouseScroll(c.at.x, 960.0f - c.at.y, c.lines);
        EXPECT_FLOAT_EQ(offsetY(), c.offset);
        EXPECT_EQ(passedOn, c.offset == -300.0f ? 1 : 0);
    }
}

// A fling glides with its last drag step shrinking by 0.95 a frame, stops once no component
// exceeds 1 point, and then settles inside the allowed offsets over 0.15 s.
TEST_F(ScrollViewTest, FlingGlidesThenSettlesInsideTheOffsets)
{
    makeView(ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -100));
    touch("begin", 200, 400);
    touch("move", 200, 400 - threshold() - 1);
    touch("move", 200, 400 - threshold() - 31);
    touch("end", 200, 400 - threshold() - 31);
    float expected = -130.0f;
    float step = -30.0f;
    ASSERT_NEAR(offsetY(), expected, 1e-3);
    // The frame after scheduling only starts the step's clock.
    frame();
    ASSERT_NEAR(offsetY(), expected, 1e-3);

    int glideFrames = 0;
    for (; glideFrames < 200; ++glideFrames)
    {
        expected += step;
        step *= 0.95f;
        const int before = probe_.scrolls;
        frame();
        ASSERT_NEAR(offsetY(), expected, 1e-2) << "frame " << glideFrames;
        EXPECT_GT(probe_.scrolls, before);
        if (std::fabs(step) <= 1.0f || expected <= -760.0f)
            break;
    }
    // 30 points at 0.95 a frame fall to 1 point after 67 steps, 580 points on: past the last
    // allowed offset (-700) but inside the bounce limit (-760).
    EXPECT_EQ(glideFrames, 66);
    EXPECT_LT(offsetY(), -700.0f);
    EXPECT_GT(offsetY(), -760.0f);

    // The settle: under way after 4 frames, done after 0.15 s.
    frames(4);
    EXPECT_GT(offsetY(), expected);
    EXPECT_LT(offsetY(), -700.0f);
    frames(8);
    EXPECT_FLOAT_EQ(offsetY(), -700.0f);
    const int settled = probe_.scrolls;
    frames(3);
    EXPECT_EQ(probe_.scrolls, settled);
}

TEST_F(ScrollViewTest, DragPastTheEdgeBouncesBack)
{
    makeView(ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, 0));
    const float t = threshold();
    touch("begin", 200, 300);
    touch("move", 200, 300 + t + 1);
    touch("move", 200, 300 + t + 51); // from inside: the whole 50 points
    EXPECT_NEAR(offsetY(), 50.0f, 1e-3);
    touch("move", 200, 300 + t + 61); // now outside: 0.35 of 10
    EXPECT_NEAR(offsetY(), 53.5f, 1e-3);
    touch("end", 200, 300 + t + 61);
    frames(20);
    EXPECT_FLOAT_EQ(offsetY(), 0.0f);
    EXPECT_FALSE(view_->isDragging());
}

// A drag pulled past the edge that is cancelled, or that ends while the view is hidden, glides no
// further but still settles back inside the offsets: in sight over the usual settle, hidden at once.
TEST_F(ScrollViewTest, ADragCutShortPastTheEdgeSettlesBack)
{
    struct Case
    {
        const char* name;
        const char* last;
        bool hidden;
    };
    const Case kCases[] = {
        {"cancelled", "cancel", false},
        {"cancelled while hidden", "cancel", true},
        {"ended while hidden", "end", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        makeView(ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, 0));
        const float t = threshold();
        touch("begin", 200, 300);
        touch("move", 200, 300 + t + 1);
        touch("move", 200, 300 + t + 61);
        ASSERT_GT(offsetY(), 50.0f) << "past the edge";
        view_->setVisible(!c.hidden);
        touch(c.last, 200, 300 + t + 61);
        EXPECT_FALSE(view_->isDragging());
        if (c.hidden)
        {
            EXPECT_FLOAT_EQ(offsetY(), 0.0f);
        }
        else
        {
            frames(3);
            EXPECT_GT(offsetY(), 0.0f) << "under way";
        }
        frames(20);
        EXPECT_FLOAT_EQ(offsetY(), 0.0f);
    }
}

// Let go past an edge, the container heads back from the release on, never a glide's step further
// out first (a short list is past an edge anywhere but at its top); a tap that stops a glide past
// the edge settles it back too.
TEST_F(ScrollViewTest, ReleasedPastAnEdgeItSettlesBackAtOnce)
{
    struct Case
    {
        const char* name;
        Size content;
        Vec2 start;
        float drag; // window points, upwards
        bool tapMidGlide;
        float rest;
    };
    const Case kCases[] = {
        {"a drag past the bottom edge", Size(200, 1000), Vec2(0, 0), 61, false, 0},
        {"a short list dragged up", Size(200, 100), Vec2(0, 200), 61, false, 200},
        {"a short list dragged down", Size(200, 100), Vec2(0, 200), -61, false, 200},
        {"a fling from inside, stopped past the edge by a tap", Size(200, 1000), Vec2(0, -50), 31, true, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        makeView(ScrollDirection::VERTICAL, c.content, c.start);
        const float t = threshold();
        const float sign = c.drag > 0 ? 1.0f : -1.0f;
        touch("begin", 200, 300);
        touch("move", 200, 300 + sign * (t + 1));
        touch("move", 200, 300 + sign * t + c.drag);
        touch("end", 200, 300 + sign * t + c.drag);
        if (c.tapMidGlide)
        {
            // Inside at the release, it glides on past the edge; a finger comes down there.
            ASSERT_LT(offsetY(), c.rest);
            for (int i = 0; i < 10 && offsetY() <= c.rest + 5.0f; ++i)
                frame();
            ASSERT_GT(offsetY(), c.rest + 5.0f) << "glided past the edge";
            touch("begin", 200, 350);
            frame();
            touch("end", 200, 350);
        }
        const float released = std::fabs(offsetY() - c.rest);
        ASSERT_GT(released, 5.0f) << "past the edge";
        float last = released;
        for (int i = 0; i < 3; ++i)
        {
            frame();
            const float away = std::fabs(offsetY() - c.rest);
            EXPECT_LE(away, last) << "frame " << i;
            last = away;
        }
        EXPECT_LT(last, released) << "under way";
        frames(20);
        EXPECT_FLOAT_EQ(offsetY(), c.rest);
        EXPECT_FALSE(view_->isDragging());
    }
}

// Content smaller than the view crosses the offset bounds; every clamp rests it at the top left.
TEST_F(ScrollViewTest, ShortContentRestsAtTheTopLeft)
{
    makeView(ScrollDirection::BOTH, Size(100, 100), Vec2(0, 0));
    EXPECT_EQ(view_->minContainerOffset(), Vec2(100, 200));
    EXPECT_EQ(view_->maxContainerOffset(), Vec2(0, 0));

    // A drag and release.
    const float t = threshold();
    touch("begin", 200, 300);
    touch("move", 200, 300 - t - 1);
    touch("move", 200, 300 - t - 41);
    touch("end", 200, 300 - t - 41);
    frames(30);
    EXPECT_FLOAT_EQ(view_->getContentOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(view_->getContentOffset().y, 200.0f);

    // A non-bounceable view clamps before it moves.
    view_->setBounceable(false);
    view_->setContentOffset(Vec2(50, -80));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, 200));
    view_->setContentSize(Size(200, 1000));
    view_->setContentOffset(Vec2(30, -900));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -700));
}

// Hiding the view mid-drag must not leave it refusing every later touch.
TEST_F(ScrollViewTest, HiddenMidDragThenANewDragScrolls)
{
    for (const char* last : {"end", "cancel"})
    {
        SCOPED_TRACE(last);
        makeView();
        const float t = threshold();
        touch("begin", 200, 300);
        touch("move", 200, 300 + t + 1);
        view_->setVisible(false);
        touch("move", 200, 300 + t + 40);
        touch(last, 200, 300 + t + 40);
        EXPECT_FALSE(view_->isTouchMoved());
        EXPECT_FALSE(view_->isDragging());
        EXPECT_EQ(view_->getTrackedTouchCount(), 0);
        EXPECT_FLOAT_EQ(offsetY(), -300.0f);

        view_->setVisible(true);
        touch("begin", 200, 300);
        touch("move", 200, 300 + t + 1);
        touch("move", 200, 300 + t + 21);
        EXPECT_NEAR(offsetY(), -280.0f, 1e-3);
        touch("cancel", 200, 300 + t + 21);
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetNotifiesEveryFrameAndANewDragStopsIt)
{
    makeView(ScrollDirection::VERTICAL, Size(200, 1000), Vec2(0, -700));
    view_->setContentOffset(Vec2(0, -400), true);
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), -400.0f);
    EXPECT_GE(probe_.scrolls, 8);

    view_->setContentOffset(Vec2(0, 0), true);
    frames(3);
    const float during = offsetY();
    EXPECT_GT(during, -400.0f);
    EXPECT_LT(during, 0.0f);
    const float t = threshold();
    touch("begin", 200, 300);
    touch("move", 200, 300 + t + 1);
    frames(12);
    EXPECT_FLOAT_EQ(offsetY(), during);
    touch("move", 200, 300 + t + 11);
    EXPECT_NEAR(offsetY(), during + 10.0f, 1e-3);
    touch("cancel", 200, 300 + t + 11);
}

TEST_F(ScrollViewTest, PinchZoomsAroundItsCentreWithinTheLimits)
{
    makeView(ScrollDirection::BOTH, Size(1000, 1000), Vec2(-300, -300));
    // Default limits (1, 1): a pinch changes nothing.
    touch("begin", 150, 350, 1);
    touch("begin", 250, 350, 2);
    EXPECT_FALSE(view_->isDragging());
    touch("move", 350, 350, 2);
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 1.0f);
    EXPECT_EQ(view_->getContentOffset(), Vec2(-300, -300));
    touch("end", 350, 350, 2);
    touch("end", 150, 350, 1);

    view_->setMinScale(0.5f);
    view_->setMaxScale(1.5f);
    touch("begin", 150, 350, 1);
    touch("begin", 250, 350, 2);
    const Vec2 centre(200, 350);
    const Vec2 underCentre = view_->getContainer()->convertToNodeSpace(centre);
    touch("move", 300, 350, 2); // twice the distance, cut to 1.5
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 1.5f);
    EXPECT_GT(probe_.zooms, 0);
    const Vec2 after = view_->getContainer()->convertToWorldSpace(underCentre);
    EXPECT_NEAR(after.x, centre.x, 1e-2);
    EXPECT_NEAR(after.y, centre.y, 1e-2);
    touch("end", 300, 350, 2);
    touch("end", 150, 350, 1);

    // Code zooms about the view's centre; a tween sets the scale the same way.
    view_->updateTweenAction(0.5f, "zoomScale");
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 0.5f);
    view_->setZoomScale(0.1f);
    EXPECT_FLOAT_EQ(view_->getZoomScale(), 0.5f);
}

class ScrollViewClippingTest : public ScrollViewTest
{
public:
    // A view at `position` in `parent` whose container holds one full-window colour layer.
    static ScrollView* colouredView(Node* parent, Vec2 position, Size size, Color4B colour)
    {
        ScrollView* view = ScrollView::create(size);
        view->setPosition(position);
        view->setContentSize(Size(640, 960));
        view->setContentOffset(Vec2(-position.x, -position.y));
        view->addChild(LayerColor::createWithColorAndSize(colour, 640, 960));
        parent->addChild(view);
        return view;
    }

    const Color4B black{0, 0, 0, 255};
    const Color4B red{255, 0, 0, 255};
    const Color4B blue{0, 0, 255, 255};
    const Color4B green{0, 255, 0, 255};
    const Color4B white{255, 255, 255, 255};
};

TEST_F(ScrollViewClippingTest, ContentShowsOnlyInsideTheView)
{
    ScrollView* view = colouredView(scene_, Vec2(100, 200), Size(200, 300), red);
    LayerColor* later = LayerColor::createWithColorAndSize(white, 40, 40);
    later->setPosition(Vec2(500, 800));
    scene_->addChild(later);
    frame();
    EXPECT_TRUE(near(context()->readPixel(102, 202), red));
    EXPECT_TRUE(near(context()->readPixel(298, 498), red));
    EXPECT_TRUE(near(context()->readPixel(98, 300), black));
    EXPECT_TRUE(near(context()->readPixel(302, 300), black));
    EXPECT_TRUE(near(context()->readPixel(200, 502), black));
    // The scissor is off again after the view.
    EXPECT_TRUE(near(context()->readPixel(520, 820), white));

    view->setClippingToBounds(false);
    frame();
    EXPECT_TRUE(near(context()->readPixel(50, 50), red));
}

TEST_F(ScrollViewClippingTest, NestedViewsIntersectAndRestoreTheOuterScissor)
{
    struct Case
    {
        const char* name;
        Vec2 innerAt; // in the outer container, which sits at the window's origin
        std::vector<std::pair<Vec2, Color4B>> pixels;
    };
    // The outer view covers window x 100..300, y 200..500.
    const std::vector<Case> cases = {
        {"overlapping", Vec2(250, 300),
         {{Vec2(275, 350), Color4B(0, 0, 255, 255)},  // inside both
          {Vec2(350, 350), Color4B(0, 0, 0, 255)},    // inside the inner view only
          {Vec2(150, 450), Color4B(255, 0, 0, 255)},  // the outer view's own content
          {Vec2(120, 220), Color4B(0, 255, 0, 255)}}}, // drawn after the inner view, still clipped
        {"disjoint", Vec2(400, 250),
         {{Vec2(450, 300), Color4B(0, 0, 0, 255)},
          {Vec2(250, 300), Color4B(255, 0, 0, 255)},
          {Vec2(120, 220), Color4B(0, 255, 0, 255)}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        ScrollView* outer = colouredView(scene, Vec2(100, 200), Size(200, 300), red);
        colouredView(outer->getContainer(), c.innerAt, Size(200, 100), blue);
        // A green band drawn after the inner view, across the window: it shows only inside the
        // outer view.
        LayerColor* after = LayerColor::createWithColorAndSize(green, 640, 50);
        after->setPosition(Vec2(0, 200));
        outer->getContainer()->addChild(after);
        director_->replaceScene(scene);
        frame();
        for (const auto& [at, colour] : c.pixels)
        {
            SCOPED_TRACE(at.x);
            EXPECT_TRUE(near(context()->readPixel(int(at.x), int(at.y)), colour));
        }
        EXPECT_TRUE(near(context()->readPixel(400, 220), black));
    }
}

} // namespace
} // namespace e2d::test
