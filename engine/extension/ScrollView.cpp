/*
 * Shows a container node through a fixed view rectangle and moves or scales it by drag, pinch,
 * wheel and animation. A drag moves the container through setContentOffset; the last finger's
 * release either starts decelerateStep, which repeats the last move ever smaller, or settles the
 * container back inside its bounds. The bounds are worked out from the view size and the
 * container's size, scale and anchor. dragging_, touchMoved_ and touchLength_ tell a resting
 * finger, a moving drag and a pinch apart, and the scheduled steps give way to dragging_. Drawing
 * is clipped by a pair of render commands queued around the children.
 */
#include "extension/ScrollView.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerMouse.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "platform/Device.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"
#include "renderer/Renderer.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"

#include <algorithm>
#include <cmath>
#include <new>

// Content smaller than the view makes the allowed offsets cross (minimum above maximum). Every
// clamp here then rests the content at the view's top left: x takes the maximum (the left edge)
// and y the minimum (the top edge), the same place a table reload shows. `std::clamp` is never
// used on these bounds, as crossed bounds are undefined for it.

namespace e2d::extension {

namespace {

// x in [low, high], the upper bound winning when they cross.
float clampX(float x, float low, float high)
{
    // With a view 100 wide and content 70 wide the bounds are low 30 and high 0. Taking the
    // minimum last gives 0 here, while clampY in the same case gives 30; swapping the two calls
    // would swap those results.
    return std::min(std::max(x, low), high);
}

// y in [low, high], the lower bound winning when they cross.
float clampY(float y, float low, float high)
{
    return std::max(std::min(y, high), low);
}

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    ScrollView* view = new (std::nothrow) ScrollView();
    if (view && view->initWithViewSize(viewSize, container))
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView* ScrollView::create()
{
    ScrollView* view = new (std::nothrow) ScrollView();
    if (view && view->init())
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init()
{
    return initWithViewSize(Size(200.0f, 200.0f), nullptr);
}

bool ScrollView::initWithViewSize(const Size& size, Node* container)
{
    if (!Layer::init())
        return false;
    container_ = container;
    if (!container_)
    {
        // Anchored at its lower left corner, the container has that corner at its position, so
        // offset (0, 0) lines up the lower left corners of content and view.
        container_ = Layer::create();
        if (!container_)
            return false;
        container_->setIgnoreAnchorPointForPosition(false);
        container_->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    setViewSize(size);
    setTouchEnabled(true);
    if (EventListenerMouse* wheel = EventListenerMouse::create())
    {
        wheel->onMouseScroll = [this](EventMouse* event) { onMouseScroll(event); };
        if (eventDispatcher_)
            eventDispatcher_->addEventListenerWithSceneGraphPriority(wheel, this);
    }
    touches_.reserve(GLView::kMaxTouches);
    delegate_ = nullptr;
    bounceable_ = true;
    clippingToBounds_ = true;
    direction_ = Direction::BOTH;
    container_->setPosition(Vec2(0.0f, 0.0f));
    touchLength_ = 0.0f;
    // container_ is already set here, so the addChild overrides recognise the container and attach
    // it to the view itself.
    addChild(container_);
    // Equal limits pin the zoom: setZoomScale clamps any scale to 1 until they are changed.
    minScale_ = 1.0f;
    maxScale_ = 1.0f;
    return true;
}

void ScrollView::setViewSize(const Size& size)
{
    viewSize_ = size;
    // Calls Node's version on purpose: the override in this class resizes the container instead of
    // the view.
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container)
{
    if (!container)
        return;
    removeAllChildrenWithCleanup(true);
    // Set before addChild, as otherwise the new container would be taken for ordinary content and
    // sent to the old one.
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0.0f, 0.0f));
    addChild(container_);
    setViewSize(viewSize_);
}

void ScrollView::setContentSize(const Size& size)
{
    if (!container_)
        return;
    container_->setContentSize(size);
    // The insets are stored values derived from the content size, so they are worked out again
    // here. The container's position is not touched, even if it now lies outside the bounds.
    updateInset();
}

const Size& ScrollView::getContentSize() const
{
    // Answers the content's size, matching setContentSize; the view's own size is in viewSize_.
    return container_ ? container_->getContentSize() : Node::getContentSize();
}

void ScrollView::addChildWithTag(Node* child, int localZOrder, int tag)
{
    // Content goes into the container so that it scrolls with it. The container itself must go to
    // Layer, or it would be added to itself.
    if (container_ && child != container_)
        container_->addChildWithTag(child, localZOrder, tag);
    else
        Layer::addChildWithTag(child, localZOrder, tag);
}

void ScrollView::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    if (container_ && child != container_)
        container_->addChildWithName(child, localZOrder, name);
    else
        Layer::addChildWithName(child, localZOrder, name);
}

void ScrollView::setTouchEnabled(bool enabled)
{
    // The old listener goes first, so enabling twice does not leave two listeners handling the
    // same touch. It is taken out of the dispatcher before this view's reference is released.
    if (touchListener_)
    {
        if (eventDispatcher_)
            eventDispatcher_->removeEventListener(touchListener_);
        safeReleaseNull(touchListener_);
    }
    touchEnabled_ = enabled;
    if (enabled)
    {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        if (!listener)
        {
            touchEnabled_ = false;
            return;
        }
        listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        // This reference belongs to touchListener_ and is given up by safeReleaseNull when touch
        // is next switched.
        listener->retain();
        touchListener_ = listener;
        if (eventDispatcher_)
            eventDispatcher_->addEventListenerWithSceneGraphPriority(listener, this);
    }
    else
    {
        // With the listener gone no end or cancel will arrive for fingers still down, so the drag
        // state is dropped here; a leftover touchMoved_ would make onTouchBegan refuse later
        // touches.
        dragging_ = false;
        touchMoved_ = false;
        touches_.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Offsets

Vec2 ScrollView::getContentOffset() const
{
    return container_ ? container_->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const
{
    if (!container_)
        return Vec2();
    const Vec2 anchor = container_->isIgnoreAnchorPointForPosition() ? Vec2() : container_->getAnchorPoint();
    const Size size = container_->getContentSize();
    // The position at which the content's left and bottom edges meet the view's. An anchor of 0
    // gives 0; an anchor of 0.5 on content 400 wide at scale 1 gives 200.
    return Vec2(anchor.x * size.width * container_->getScaleX(), anchor.y * size.height * container_->getScaleY());
}

Vec2 ScrollView::minContainerOffset() const
{
    if (!container_)
        return Vec2();
    const Vec2 anchor = container_->isIgnoreAnchorPointForPosition() ? Vec2() : container_->getAnchorPoint();
    const Size size = container_->getContentSize();
    // The position at which the content's right and top edges meet the view's. A view 200 wide
    // over content 500 wide, with anchor 0 and scale 1, gives -300; at scale 2 it gives -800.
    return Vec2(viewSize_.width - size.width * container_->getScaleX() * (1.0f - anchor.x),
                viewSize_.height - (1.0f - anchor.y) * size.height * container_->getScaleY());
}

void ScrollView::updateInset()
{
    if (!container_)
        return;
    // The insets widen the allowed offsets by a share of the view size on each side.
    // decelerateStep uses them as its limits while bouncing is on, so a glide may run past the
    // edge before it settles.
    const Vec2 margin(viewSize_.width * kInsetRatio, viewSize_.height * kInsetRatio);
    maxInset_ = maxContainerOffset() + margin;
    minInset_ = minContainerOffset() - margin;
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (!container_)
        return;
    // An animated move is handed on before the clamp below, so its target is used as given.
    if (animated)
    {
        scrollToOffsetOverTime(offset, kAnimatedOffsetDuration);
        return;
    }
    Vec2 position = offset;
    // Without bouncing both axes are held to the bounds whatever the direction; with bouncing the
    // container may rest outside until clampContainerPosition brings it back.
    if (!bounceable_)
    {
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        position.x = clampX(position.x, low.x, high.x);
        position.y = clampY(position.y, low.y, high.y);
    }
    container_->setPosition(position);
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

void ScrollView::scrollToOffsetOverTime(const Vec2& offset, float duration)
{
    if (!container_)
        return;
    // One tag for all animated scrolls: a new one replaces the one under way instead of both
    // pulling at the container.
    container_->stopActionByTag(kAnimatedScrollActionTag);
    Sequence* move = Sequence::create(MoveTo::create(duration, offset),
                                      CallFuncN::create([this](Node* node) { stoppedAnimatedScroll(node); }), nullptr);
    if (!move)
        return;
    move->setTag(kAnimatedScrollActionTag);
    container_->runAction(move);
    // The MoveTo sets the container's position itself and bypasses setContentOffset, so this
    // scheduled method tells the delegate about the steps in between.
    scheduleMethod(asSchedulerMethod(&ScrollView::performedAnimatedScroll));
}

void ScrollView::performedAnimatedScroll(float /*dt*/)
{
    // A drag stops the action by its tag, and then stoppedAnimatedScroll is not called; this check
    // is what ends the schedule in that case.
    if (dragging_)
    {
        unscheduleMethod(asSchedulerMethod(&ScrollView::performedAnimatedScroll));
        return;
    }
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll(Node* /*node*/)
{
    unscheduleMethod(asSchedulerMethod(&ScrollView::performedAnimatedScroll));
    // One last report after the move has landed, so the delegate hears of the final offset.
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

Vec2 ScrollView::clampedContainerPosition() const
{
    // The container must not be null here; both callers check it first. An axis the direction does
    // not scroll keeps its position, even outside the bounds.
    const Vec2 position = container_->getPosition();
    const Vec2 low = minContainerOffset();
    const Vec2 high = maxContainerOffset();
    Vec2 clamped = position;
    if (direction_ == Direction::BOTH || direction_ == Direction::HORIZONTAL)
        clamped.x = clampX(position.x, low.x, high.x);
    if (direction_ == Direction::BOTH || direction_ == Direction::VERTICAL)
        clamped.y = clampY(position.y, low.y, high.y);
    return clamped;
}

void ScrollView::clampContainerPosition(bool animated)
{
    if (!container_)
        return;
    const Vec2 clamped = clampedContainerPosition();
    // A container already in place starts no animation and sends the delegate nothing.
    if (clamped != container_->getPosition())
        setContentOffset(clamped, animated);
}

void ScrollView::decelerateStep(float /*dt*/)
{
    if (dragging_)
    {
        unscheduleMethod(asSchedulerMethod(&ScrollView::decelerateStep));
        return;
    }
    // Repeats the drag's last move, which is then shrunk by kDecelerationFactor for the next step.
    container_->setPosition(container_->getPosition() + scrollDistance_);
    const Vec2 low = bounceable_ ? minInset_ : minContainerOffset();
    const Vec2 high = bounceable_ ? maxInset_ : maxContainerOffset();
    // Read before setContentOffset, which may clamp. The test below therefore sees where the glide
    // wanted to go, and a view that does not bounce ends its glide on overshooting an edge.
    const Vec2 position = container_->getPosition();
    scrollDistance_ = scrollDistance_ * kDecelerationFactor;
    // The container is already there; this call applies the clamp of a view that does not bounce
    // and tells the delegate.
    setContentOffset(position, false);

    // The glide ends as soon as either axis reaches its limit, or once the next move is too small
    // on both axes.
    const bool inside = low.x < position.x && position.x < high.x && low.y < position.y && position.y < high.y;
    const bool moving = std::fabs(scrollDistance_.x) > kDecelerationStop || std::fabs(scrollDistance_.y) > kDecelerationStop;
    if (!inside || !moving)
    {
        unscheduleMethod(asSchedulerMethod(&ScrollView::decelerateStep));
        // Brings an overshoot back to the edge; within the bounds it does nothing.
        clampContainerPosition(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Zoom

float ScrollView::getZoomScale() const
{
    return container_ ? container_->getScale() : 1.0f;
}

void ScrollView::setZoomScale(float scale)
{
    if (!container_ || container_->getScale() == scale)
        return;
    // A touchLength_ of 0 means no pinch, and the zoom is centred on the middle of the view;
    // otherwise it is centred on the point between the fingers.
    const Vec2 centre = touchLength_ == 0.0f ? Vec2(viewSize_.width * 0.5f, viewSize_.height * 0.5f) : touchPoint_;
    const Vec2 oldCentre = convertToWorldSpace(centre);
    // Remembers which content point lies under the centre, so that it can be put back there after
    // scaling. For an unscaled view 200 wide with the container at 0, going from scale 1 to 2
    // moves content point 100 to 200; the offset of -100 brings it back to 100.
    const Vec2 inContainer = container_->convertToNodeSpace(oldCentre);
    container_->setScale(std::max(minScale_, std::min(scale, maxScale_)));
    const Vec2 newCentre = container_->convertToWorldSpace(inContainer);
    const Vec2 offset = oldCentre - newCentre;
    // The delegate hears of the zoom before the position is corrected; setContentOffset then
    // reports a scroll as well.
    if (delegate_)
        delegate_->scrollViewDidZoom(this);
    setContentOffset(container_->getPosition() + offset, false);
}

void ScrollView::updateTweenAction(float value, const std::string& /*key*/)
{
    // Any tween run on this view drives the zoom, whatever its key.
    setZoomScale(value);
}

// ---------------------------------------------------------------------------------------------
// Touches

bool ScrollView::allAncestorsVisible() const
{
    // Starts at the view itself, so a hidden view fails the test as well as a hidden ancestor.
    for (const Node* node = this; node; node = node->getParentConst())
    {
        if (!node->isVisible())
            return false;
    }
    return true;
}

float ScrollView::pointsToInches(float distance) const
{
    float scale = 1.0f;
    if (GLView* view = director_->getOpenGLView())
        scale = (view->getScaleX() + view->getScaleY()) * 0.5f;
    const int dpi = Device::getDPI();
    // Points times the view's mean scale are pixels, and pixels over dpi are inches: 32 points at
    // scale 2 and 160 dpi give 0.4. Without a usable dpi the distance comes back unconverted.
    return dpi > 0 ? distance * scale / static_cast<float>(dpi) : distance;
}

void ScrollView::onMouseScroll(EventMouse* event)
{
    if (!touchEnabled_ || !container_ || direction_ == Direction::HORIZONTAL || !allAncestorsVisible() ||
        !getViewRectInWorld().containsPoint(event->getLocation()))
        return;
    // A turn away from the user shows what lies above: the container goes down.
    Vec2 position = container_->getPosition();
    // The wheel stops at the edge even when bouncing is on, since no release follows that would
    // settle an overshoot.
    position.y = clampY(position.y - event->getScrollY() * kWheelLinePoints, minContainerOffset().y,
                        maxContainerOffset().y);
    // A glide still running would carry on from the new position at its next step.
    unscheduleMethod(asSchedulerMethod(&ScrollView::decelerateStep));
    setContentOffset(position, false);
    // Keeps listeners after this one, such as an enclosing scroll view's, from scrolling on the
    // same turn.
    event->stopPropagation();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* /*event*/)
{
    if (!allAncestorsVisible() || !container_)
        return false;
    // Once a drag has moved, further fingers are refused, so a pinch has to begin before the first
    // finger starts scrolling.
    if (touches_.size() > 2 || touchMoved_ || !getViewRectInWorld().containsPoint(touch->getLocation()))
        return false;
    if (!touches_.contains(touch))
        touches_.pushBack(touch);

    if (touches_.size() == 1)
    {
        // A finger on the view stops a glide where it is.
        unscheduleMethod(asSchedulerMethod(&ScrollView::decelerateStep));
        touchPoint_ = convertTouchToNodeSpace(touch);
        touchMoved_ = false;
        dragging_ = true;
        scrollDistance_ = Vec2();
        touchLength_ = 0.0f;
    }
    else if (touches_.size() == 2)
    {
        // The midpoint is in the view's space, where setZoomScale expects its centre, while the
        // finger distance is in the container's space, where it depends on the current scale.
        touchPoint_ = (convertTouchToNodeSpace(touches_.at(0)) + convertTouchToNodeSpace(touches_.at(1))) * 0.5f;
        touchLength_ = container_->convertTouchToNodeSpace(touches_.at(0))
                           .distance(container_->convertTouchToNodeSpace(touches_.at(1)));
        // Turns off one-finger dragging. If one finger lifts, the other does not scroll; a drag
        // begins again after all fingers are up.
        dragging_ = false;
    }
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* /*event*/)
{
    if (!isVisible() || !container_ || !touches_.contains(touch))
        return;

    if (touches_.size() == 1 && dragging_)
    {
        const Vec2 newPoint = convertTouchToNodeSpace(touch);
        Vec2 move = newPoint - touchPoint_;
        const Vec2 low = minContainerOffset();
        const Vec2 high = maxContainerOffset();
        const Vec2 position = container_->getPosition();
        // Judged on the position before this move: a container already past an edge follows the
        // finger by kBounceBackFactor of its travel. When the bounds cross, no position lies
        // between them, so the factor applies throughout.
        const bool outsideX = !(low.x <= position.x && position.x <= high.x);
        const bool outsideY = !(low.y <= position.y && position.y <= high.y);
        float distance = 0.0f;
        switch (direction_)
        {
        case Direction::VERTICAL:
            // Taken before the bounce factor, so the threshold below measures the finger's real
            // travel, not the damped one.
            distance = move.y;
            if (outsideY)
                move.y *= kBounceBackFactor;
            break;
        case Direction::HORIZONTAL:
            distance = move.x;
            if (outsideX)
                move.x *= kBounceBackFactor;
            break;
        default:
            distance = move.length();
            if (outsideY)
                move.y *= kBounceBackFactor;
            if (outsideX)
                move.x *= kBounceBackFactor;
            break;
        }

        if (!touchMoved_)
        {
            // touchPoint_ is left unchanged on this return, so slow small movements add up from
            // the first point until they reach kMoveInch.
            if (std::fabs(pointsToInches(distance)) < kMoveInch)
                return;
            // The step that crosses the threshold only anchors the drag; it moves nothing. A drag
            // takes over from an animated settle still under way.
            move = Vec2();
            container_->stopActionByTag(kAnimatedScrollActionTag);
        }
        touchPoint_ = newPoint;
        touchMoved_ = true;

        if (direction_ == Direction::HORIZONTAL)
            move.y = 0.0f;
        else if (direction_ == Direction::VERTICAL)
            move.x = 0.0f;
        // The latest move becomes the first step of the glide if the finger is released now.
        scrollDistance_ = move;
        setContentOffset(container_->getPosition() + move, false);
    }
    else if (touches_.size() == 2 && !dragging_ && touchLength_ != 0.0f)
    {
        const float length = container_->convertTouchToNodeSpace(touches_.at(0))
                                 .distance(container_->convertTouchToNodeSpace(touches_.at(1)));
        // The length shrinks as the scale grows, so the product stays steady. Fingers 100 apart at
        // scale 1 and then 150 apart give scale 1.5; the next event at the same spread measures
        // 100 and again gives 1.5, if the zoom limits allow it.
        setZoomScale(getZoomScale() * length / touchLength_);
    }
}

void ScrollView::onTouchEnded(Touch* touch, Event* /*event*/)
{
    // NOTE: the touch is forgotten and the flags cleared even while hidden: a view hidden during
    // a drag would otherwise keep its touch-moved flag and refuse every later touch.
    releaseTouch(touch, isVisible());
}

void ScrollView::onTouchCancelled(Touch* touch, Event* /*event*/)
{
    // No glide after a cancel: the container settles within its bounds at once.
    releaseTouch(touch, false);
}

void ScrollView::releaseTouch(Touch* touch, bool glide)
{
    if (touches_.contains(touch))
    {
        // Only the last finger decides how the scroll ends; lifting one of two just removes it.
        // The touch is therefore erased after this test.
        if (touches_.size() == 1 && container_)
        {
            // Past an edge (which a list shorter than the view always is, but at its top) there
            // is nothing to glide into: the settle starts at once rather than after a glide's
            // first step, which comes only two frames on. A tap leaves a settle under way alone.
            const bool pastEdge = clampedContainerPosition() != container_->getPosition();
            if (touchMoved_ && glide && !pastEdge)
                scheduleMethod(asSchedulerMethod(&ScrollView::decelerateStep));
            else if (touchMoved_ || !container_->getActionByTag(kAnimatedScrollActionTag))
                clampContainerPosition(allAncestorsVisible());
        }
        touches_.eraseObject(touch);
    }
    // The flags are cleared in the same call that schedules the glide; decelerateStep would stop
    // itself if it still found dragging_ set.
    if (touches_.empty())
    {
        dragging_ = false;
        touchMoved_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

Rect ScrollView::getViewRectInWorld() const
{
    Vec2 origin = convertToWorldSpace(Vec2());
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (const Node* node = getParentConst(); node; node = node->getParentConst())
    {
        // The scales multiply up the tree: a view at 0.5 inside a parent at 2 covers its own
        // viewSize_ in the world.
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    // A mirrored view extends to the left of its origin. With origin 300, width 200 and scale -1,
    // the rectangle starts at 100 and is 200 wide; the same holds for y.
    if (scaleX < 0.0f)
    {
        origin.x += viewSize_.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0.0f)
    {
        origin.y += viewSize_.height * scaleY;
        scaleY = -scaleY;
    }
    return Rect(origin.x, origin.y, viewSize_.width * scaleX, viewSize_.height * scaleY);
}

void ScrollView::onBeforeDraw()
{
    scissorRestored_ = false;
    if (!clippingToBounds_)
        return;
    GLView* view = director_->getOpenGLView();
    if (!view)
        return;
    const Rect frame = getViewRectInWorld();
    // Scissoring already on means an enclosing clip. Its rectangle is kept for onAfterDraw, and
    // scissorRestored_ records that it has to be given back.
    if (view->isScissorEnabled())
    {
        scissorRestored_ = true;
        parentScissorRect_ = view->getScissorRect();
        if (frame.intersectsRect(parentScissorRect_))
        {
            // Clips to the overlap, so an inner view cannot draw outside the outer one: 50 to 250
            // inside 0 to 200 leaves 50 to 200, a width of 150.
            const float left = std::max(frame.getMinX(), parentScissorRect_.getMinX());
            const float bottom = std::max(frame.getMinY(), parentScissorRect_.getMinY());
            const float right = std::min(frame.getMaxX(), parentScissorRect_.getMaxX());
            const float top = std::min(frame.getMaxY(), parentScissorRect_.getMaxY());
            view->setScissorInPoints(left, bottom, right - left, top - bottom);
        }
        else
        {
            // Wholly outside the enclosing clip: nothing of this view may show.
            view->setScissorInPoints(parentScissorRect_.origin.x, parentScissorRect_.origin.y, 0.0f, 0.0f);
        }
    }
    else
    {
        gl::Enable(GL_SCISSOR_TEST);
        view->setScissorInPoints(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    }
}

void ScrollView::onAfterDraw()
{
    if (!clippingToBounds_)
        return;
    // Mirrors onBeforeDraw: a nested view gives the outer rectangle back and leaves the test on
    // for the rest of the outer view, while an outermost one switches it off.
    if (scissorRestored_)
    {
        if (GLView* view = director_->getOpenGLView())
        {
            view->setScissorInPoints(parentScissorRect_.origin.x, parentScissorRect_.origin.y,
                                     parentScissorRect_.size.width, parentScissorRect_.size.height);
        }
        scissorRestored_ = false;
    }
    else
    {
        gl::Disable(GL_SCISSOR_TEST);
    }
}

void ScrollView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Returns before anything is pushed or queued, so the matrix stack and the pair of clip
    // commands stay balanced.
    if (!isVisible() || !isVisibleToCurrentCamera())
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);

    // Clipping is queued as a command because the children only queue their drawing here; setting
    // the scissor directly would not line up with it. The command is a member since the renderer
    // is given its address.
    beforeDrawCommand_.init(globalZOrder_);
    beforeDrawCommand_.func = [this] { onBeforeDraw(); };
    renderer->addCommand(&beforeDrawCommand_);

    // The split below relies on sorted children: the first loop stops at the first z-order of 0 or
    // more, so those below 0 are visited before the view's own draw and the rest after it.
    sortAllChildren();
    ptrdiff_t i = 0;
    for (; i < children_.size(); ++i)
    {
        Node* child = children_.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    draw(renderer, modelViewTransform_, flags);
    for (; i < children_.size(); ++i)
        children_.at(i)->visit(renderer, modelViewTransform_, flags);

    // Queued after all the children with the same global z as the first command, so that the two
    // enclose the children's drawing.
    afterDrawCommand_.init(globalZOrder_);
    afterDrawCommand_.func = [this] { onAfterDraw(); };
    renderer->addCommand(&afterDrawCommand_);

    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

} // namespace e2d::extension
