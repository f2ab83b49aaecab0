#pragma once

#include "core/EventMouse.h"
#include "core/Touch.h"
#include "core/Vector.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/CustomCommand.h"
#include "scene/ActionTween.h"
#include "scene/Layer.h"

#include <string>

namespace e2d::extension {

class ScrollView;

// Hears every offset and zoom change of a scroll view.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

// A rectangular viewport onto a movable container node, clipped to the view through the GL
// scissor. One finger drags the container (with inertia and a rubber-band bounce at the edges),
// two fingers zoom it. The container is a child of the view; the touches it tracks are retained.
class ScrollView : public Layer, public ActionTweenDelegate
{
public:
    enum class Direction : int
    {
        NONE = -1,
        HORIZONTAL = 0,
        VERTICAL = 1,
        BOTH = 2,
    };

    // Seconds of an animated `setContentOffset`.
    static constexpr float kAnimatedOffsetDuration = 0.15f;
    // The inertia step shrinks by this each frame and stops once no component exceeds 1 point.
    static constexpr float kDecelerationFactor = 0.95f;
    static constexpr float kDecelerationStop = 1.0f;
    // Outside the allowed offsets a drag moves the content by this share of the finger's move.
    static constexpr float kBounceBackFactor = 0.35f;
    // The finger must move this far (in inches) before a drag scrolls.
    static constexpr float kMoveInch = 7.0f / 160.0f;
    // The bounce limits reach this share of the view size beyond the allowed offsets.
    static constexpr float kInsetRatio = 0.2f;
    // Tag of the container's animated move, so a new drag can stop it.
    static constexpr int kAnimatedScrollActionTag = 0x5C0011;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    static ScrollView* create();

    ~ScrollView() override;

    bool init() override;
    // False when the layer cannot be set up.
    [[nodiscard]] virtual bool initWithViewSize(const Size& size, Node* container = nullptr);

    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    void scrollToOffsetOverTime(const Vec2& offset, float duration);

    void setZoomScale(float scale);
    float getZoomScale() const;
    void setMinScale(float scale) { minScale_ = scale; }
    void setMaxScale(float scale) { maxScale_ = scale; }
    float getMinScale() const { return minScale_; }
    float getMaxScale() const { return maxScale_; }

    // The allowed container positions.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_; }
    void setContainer(Node* container);

    virtual void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isClippingToBounds() const { return clippingToBounds_; }
    void setClippingToBounds(bool clipping) { clippingToBounds_ = clipping; }

    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    ptrdiff_t getTrackedTouchCount() const { return touches_.size(); }

    // The container's position is moved back inside the allowed offsets when it has left them.
    void clampContainerPosition(bool animated);
    void updateInset();
    // The view's rectangle in world points, as the touch test and the scissor use it.
    Rect getViewRectInWorld() const;

    void setTouchEnabled(bool enabled) override;
    // The mouse wheel over the view scrolls it up or down, kWheelLinePoints a line, and is used up.
    void onMouseScroll(EventMouse* event);
    static constexpr float kWheelLinePoints = 60.0f;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const std::string& name) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void updateTweenAction(float value, const std::string& key) override;

protected:
    ScrollView() = default;

    void decelerateStep(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(Node* node);
    bool allAncestorsVisible() const;
    // Forgets a touch that left. A drag's last touch lets the container glide on from inside the
    // offsets; past an edge, or when it may not glide (cancelled, or the view hidden), the touch
    // settles it inside them, as does a tap that stopped a glide past an edge: no touch leaves it
    // pulled past the edge until the next one. Animated while shown; at once while hidden.
    void releaseTouch(Touch* touch, bool glide);
    // The container's position brought inside the allowed offsets along the scrolled axes.
    Vec2 clampedContainerPosition() const;
    // Points of the view's space in inches of the screen.
    float pointsToInches(float distance) const;

    void onBeforeDraw();
    void onAfterDraw();

    ScrollViewDelegate* delegate_ = nullptr; // not retained
    Direction direction_ = Direction::BOTH;
    bool dragging_ = false;
    Node* container_ = nullptr; // a child of the view
    bool touchMoved_ = false;
    Vec2 maxInset_;
    Vec2 minInset_;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    Vec2 scrollDistance_;
    Vec2 touchPoint_;
    float touchLength_ = 0.0f;
    Vector<Touch*> touches_; // retained
    Size viewSize_;
    float minScale_ = 1.0f;
    float maxScale_ = 1.0f;
    Rect parentScissorRect_;
    bool scissorRestored_ = false;
    CustomCommand beforeDrawCommand_;
    CustomCommand afterDrawCommand_;
};

} // namespace e2d::extension
