/*
 * Lays pages side by side, one view width apart, and slides them together under a finger or in a
 * timed scroll. doLayout() puts the current page at x 0 and records the first and last pages,
 * whose outer edges limit scrollPages(). Drags reach handleMoveLogic() and handleReleaseLogic()
 * from the view's own touch handlers or from interceptTouchEvent(), and isInterceptTouch_ keeps
 * the two routes from handling one touch twice. scrollToPage() only sets up a scroll; update()
 * plays it out until pageTurningEvent() reports the end.
 */
#include "ui/PageView.h"

#include "core/ObjectFactory.h"
#include "core/Touch.h"

#include <cmath>
#include <new>

namespace e2d::ui {

namespace {

Ref* createPageViewInstance()
{
    return PageView::create();
}

// Registered before main so layout files can create the class by name.
const ObjectFactory::TypeEntry kPageViewType("PageView", &createPageViewInstance);

} // namespace

// Named by the link of every program (an undefined-symbol option on e2d), so a static link keeps
// this object file and its registration even where nothing else refers to it.
extern "C" {
// A const at namespace scope has internal linkage by default; this extern declaration gives the
// definition below external linkage, so the linker can find it by name.
extern const int e2dUiPageViewTypeAnchor;
const int e2dUiPageViewTypeAnchor = 1;
}

namespace {

// The duration is fixed and the speed derived from it: 300 points run at 1500 points per second,
// 100 points at 500.
constexpr float kScrollSeconds = 0.2f;

} // namespace

PageView* PageView::create()
{
    // The nothrow new yields null on failure, so the test of view must come before init().
    auto* view = new (std::nothrow) PageView();
    return autoreleaseIfInitialized(view, view && view->init());
}

PageView::~PageView() = default;

std::string PageView::getDescription() const
{
    return "PageView";
}

bool PageView::init()
{
    if (!Layout::init())
        return false;
    setTouchEnabled(true);
    // Neighbouring pages sit just outside the view's bounds; without clipping they would be drawn
    // beside the current one.
    setClippingEnabled(true);
    return true;
}

void PageView::onEnter()
{
    Layout::onEnter();
    // Timed scrolls advance only in update(), so without this a scroll would start and never move.
    scheduleUpdate();
}

void PageView::update(float dt)
{
    if (isAutoScrolling_)
        autoScroll(dt);
}

void PageView::addPage(Layout* page)
{
    if (!page || pages_.contains(page))
        return;
    addChild(page);
    pages_.pushBack(page);
    // The page gets its position and size at the next doLayout(), not here.
    doLayoutDirty_ = true;
}

void PageView::addEventListenerPageView(Ref* target, SEL_PageViewEvent selector)
{
    pageViewEventListener_ = target;
    // pageTurningEvent() calls through this pointer, so a target must outlive the view or be
    // cleared by passing null.
    pageViewEventSelector_ = selector;
}

void PageView::setCustomScrollThreshold(float threshold)
{
    customScrollThreshold_ = threshold;
    setUsingCustomScrollThreshold(true);
}

void PageView::scrollToPage(ptrdiff_t index)
{
    if (index < 0 || index >= pages_.size())
        return;
    // The index changes before the pages move, so getCurPageIndex() already names the target
    // during the scroll.
    curPageIdx_ = index;
    const float x = pages_.at(index)->getPosition().x;
    // The distance is signed: a page at x 300 gives -300 and moves LEFT, one at x -300 gives 300
    // and moves RIGHT. A page already at 0 gives 0, and the next update() ends the scroll and
    // still sends the event.
    autoScrollDistance_ = -x;
    autoScrollSpeed_ = std::fabs(autoScrollDistance_) / kScrollSeconds;
    autoScrollDirection_ = x < 0.0f ? TouchDirection::RIGHT : TouchDirection::LEFT;
    isAutoScrolling_ = true;
}

void PageView::onSizeChanged()
{
    Layout::onSizeChanged();
    rightBoundary_ = getContentSize().width;
    doLayoutDirty_ = true;
}

void PageView::doLayout()
{
    if (!doLayoutDirty_)
        return;
    const float width = getContentSize().width;
    if (pages_.empty())
    {
        curPageIdx_ = 0;
    }
    else
    {
        if (curPageIdx_ >= pages_.size())
            curPageIdx_ = pages_.size() - 1;
        // With width 300 and current page 1, three pages land at -300, 0 and 300.
        for (ptrdiff_t i = 0; i < pages_.size(); ++i)
            pages_.at(i)->setPosition(Vec2(static_cast<float>(i - curPageIdx_) * width, 0.0f));
    }
    for (Layout* page : pages_)
        page->setContentSize(getContentSize());
    leftBoundaryChild_ = pages_.empty() ? nullptr : pages_.front();
    rightBoundaryChild_ = pages_.empty() ? nullptr : pages_.back();
    doLayoutDirty_ = false;
}

void PageView::movePages(float offset)
{
    for (Layout* page : pages_)
        page->setPosition(Vec2(page->getPosition().x + offset, page->getPosition().y));
}

// Moves the pages by offset, but stops where the first or last page's outer edge meets the view's
// edge. With the first page at -30, a rightward drag of 50 would leave a gap, so the pages move by
// 30 and the result is false.
bool PageView::scrollPages(float offset)
{
    if (pages_.empty() || !leftBoundaryChild_ || !rightBoundaryChild_)
        return false;
    if (touchMoveDirection_ == TouchDirection::RIGHT &&
        leftBoundary_ <= leftBoundaryChild_->getLeftBoundary() + offset)
    {
        movePages(leftBoundary_ - leftBoundaryChild_->getLeftBoundary());
        return false;
    }
    if (touchMoveDirection_ == TouchDirection::LEFT &&
        rightBoundary_ >= rightBoundaryChild_->getRightBoundary() + offset)
    {
        movePages(rightBoundary_ - rightBoundaryChild_->getRightBoundary());
        return false;
    }
    movePages(offset);
    return true;
}

// Takes one frame's step and brings autoScrollDistance_ towards zero from either side. From -300
// at speed 1500, a dt of 0.1 moves the pages by -150 and leaves -150. A step that would reach or
// pass zero is replaced by the exact remainder, so the page doesn't overshoot.
void PageView::autoScroll(float dt)
{
    const float step = autoScrollSpeed_ * dt;
    switch (autoScrollDirection_)
    {
    case TouchDirection::LEFT:
        if (autoScrollDistance_ + step >= 0.0f)
        {
            const float remaining = autoScrollDistance_;
            autoScrollDistance_ = 0.0f;
            isAutoScrolling_ = false;
            scrollPages(remaining);
        }
        else
        {
            autoScrollDistance_ += step;
            scrollPages(-step);
        }
        break;
    case TouchDirection::RIGHT:
        if (autoScrollDistance_ - step <= 0.0f)
        {
            const float remaining = autoScrollDistance_;
            autoScrollDistance_ = 0.0f;
            isAutoScrolling_ = false;
            scrollPages(remaining);
        }
        else
        {
            autoScrollDistance_ -= step;
            scrollPages(step);
        }
        break;
    }
    // The scrolling flag is already clear here, so a callback may start another scroll. This call
    // stays last because a callback can lead to the view's destruction.
    if (!isAutoScrolling_)
        pageTurningEvent();
}

void PageView::pageTurningEvent()
{
    // A callback may remove the page view; keep it alive until they are done.
    retain();
    if (pageViewEventListener_ && pageViewEventSelector_)
        (pageViewEventListener_->*pageViewEventSelector_)(this, EventType::TURNING);
    if (pageTurnCallback_)
        pageTurnCallback_(this, EventType::TURNING);
    if (Widget::eventCallback_)
        Widget::eventCallback_(this, static_cast<int>(EventType::TURNING));
    release();
}

void PageView::handleMoveLogic(Touch* touch)
{
    // This is the movement since the previous touch event, not since the touch began. A zero
    // offset keeps the earlier direction.
    const float offset = touch->getLocation().x - touch->getPreviousLocation().x;
    if (offset < 0.0f)
        touchMoveDirection_ = TouchDirection::LEFT;
    else if (offset > 0.0f)
        touchMoveDirection_ = TouchDirection::RIGHT;
    scrollPages(offset);
}

// Picks the page from how far the current one was dragged. At width 300 without a custom threshold
// the limit is 150: x -160 goes to the next page, x -100 returns to the same one. The return also
// runs through scrollToPage(), so it too ends in a TURNING event.
void PageView::handleReleaseLogic(Touch* /*touch*/)
{
    if (pages_.empty())
        return;
    Layout* page = pages_.at(curPageIdx_);
    if (!page)
        return;
    const float x = page->getPosition().x;
    const ptrdiff_t count = pages_.size();
    const float threshold = usingCustomScrollThreshold_ ? customScrollThreshold_ : getContentSize().width / 2.0f;
    // Stored so that getCustomScrollThreshold() reports the value in use.
    if (!usingCustomScrollThreshold_)
        customScrollThreshold_ = threshold;
    if (x <= -threshold)
    {
        if (curPageIdx_ >= count - 1)
            scrollPages(-x);
        else
            scrollToPage(curPageIdx_ + 1);
    }
    else if (x >= threshold)
    {
        if (curPageIdx_ <= 0)
            scrollPages(-x);
        else
            scrollToPage(curPageIdx_ - 1);
    }
    else
    {
        scrollToPage(curPageIdx_);
    }
}

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    return Layout::onTouchBegan(touch, event);
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    // While the flag is set, interceptTouchEvent() is already moving the pages for this touch;
    // handling it here too would move them twice.
    if (!isInterceptTouch_)
        handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    Layout::onTouchEnded(touch, event);
    if (!isInterceptTouch_)
        handleReleaseLogic(touch);
    isInterceptTouch_ = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    Layout::onTouchCancelled(touch, event);
    if (!isInterceptTouch_)
        handleReleaseLogic(touch);
    isInterceptTouch_ = false;
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    const Vec2 location = touch->getLocation();
    switch (event)
    {
    case TouchEventType::BEGAN:
        touchBeganPosition_ = location;
        isInterceptTouch_ = true;
        break;
    case TouchEventType::MOVED:
        touchMovePosition_ = location;
        // The pages follow only after the finger is more than 5 points sideways from where it
        // touched the child: from x 100, 105 does nothing and 106 scrolls. The child then loses
        // its highlight.
        if (std::fabs(sender->getTouchBeganPosition().x - location.x) > childFocusCancelOffset_)
        {
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        touchEndPosition_ = location;
        handleReleaseLogic(touch);
        // If the sender doesn't swallow touches, the flag stays set so that onTouchEnded() or
        // onTouchCancelled() skips a second release and clears it.
        if (sender->isSwallowTouches())
            isInterceptTouch_ = false;
        break;
    }
}

Widget* PageView::createCloneInstance()
{
    return PageView::create();
}

void PageView::copyClonedWidgetChildren(Widget* model)
{
    auto* source = dynamic_cast<PageView*>(model);
    if (!source)
        return;
    for (Layout* page : source->getPages())
    {
        if (auto* copy = dynamic_cast<Layout*>(page->clone()))
            addPage(copy);
    }
}

void PageView::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<PageView*>(model);
    if (!source)
        return;
    Layout::copySpecialProperties(model);
    pageTurnCallback_ = source->pageTurnCallback_;
    Widget::eventCallback_ = source->Widget::eventCallback_;
    pageViewEventListener_ = source->pageViewEventListener_;
    pageViewEventSelector_ = source->pageViewEventSelector_;
    // The flag and value are assigned directly, since setCustomScrollThreshold() would switch the
    // custom threshold on even where the source has it off.
    usingCustomScrollThreshold_ = source->usingCustomScrollThreshold_;
    customScrollThreshold_ = source->customScrollThreshold_;
}

} // namespace e2d::ui
