#pragma once

#include "core/Vector.h"
#include "ui/Layout.h"

#include <cstdint>
#include <functional>

namespace e2d::ui {

// A clipping layout showing one of several full-size pages; a horizontal drag past half the
// width (or a custom threshold) turns the page with a 0.2 s scroll, a shorter one snaps back.
// Retains its pages, which are also its children.
class PageView : public Layout
{
public:
    enum class EventType
    {
        TURNING = 0,
    };
    enum class TouchDirection
    {
        LEFT = 0,
        RIGHT = 1,
    };

    using ccPageViewCallback = std::function<void(Ref*, EventType)>;
    using SEL_PageViewEvent = void (Ref::*)(Ref*, EventType);

    static PageView* create();
    ~PageView() override;

    std::string getDescription() const override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    // A null page or one already added is ignored.
    void addPage(Layout* page);
    const Vector<Layout*>& getPages() const { return pages_; }
    // Starts a 0.2 s scroll to the page; an index outside the pages does nothing.
    void scrollToPage(ptrdiff_t index);
    ptrdiff_t getCurPageIndex() const { return curPageIdx_; }
    bool isAutoScrolling() const { return isAutoScrolling_; }

    void addEventListener(const ccPageViewCallback& callback) { pageTurnCallback_ = callback; }
    // The legacy form: target is not retained.
    void addEventListenerPageView(Ref* target, SEL_PageViewEvent selector);
    void setCustomScrollThreshold(float threshold);
    float getCustomScrollThreshold() const { return customScrollThreshold_; }
    void setUsingCustomScrollThreshold(bool flag) { usingCustomScrollThreshold_ = flag; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void doLayout() override;

protected:
    PageView() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual bool scrollPages(float offset);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    void movePages(float offset);
    void autoScroll(float dt);
    void pageTurningEvent();

    bool isAutoScrolling_ = false;
    float autoScrollDistance_ = 0.0f;
    float autoScrollSpeed_ = 0.0f;
    TouchDirection autoScrollDirection_ = TouchDirection::LEFT;
    ptrdiff_t curPageIdx_ = 0;
    Vector<Layout*> pages_; // retained
    TouchDirection touchMoveDirection_ = TouchDirection::LEFT;
    Layout* leftBoundaryChild_ = nullptr;  // not retained; one of pages_
    Layout* rightBoundaryChild_ = nullptr; // not retained; one of pages_
    float leftBoundary_ = 0.0f;
    float rightBoundary_ = 0.0f;
    float customScrollThreshold_ = 0.0f;
    bool usingCustomScrollThreshold_ = false;
    float childFocusCancelOffset_ = 5.0f;
    Ref* pageViewEventListener_ = nullptr; // not retained
    SEL_PageViewEvent pageViewEventSelector_ = nullptr;
    ccPageViewCallback pageTurnCallback_;
};

} // namespace e2d::ui
