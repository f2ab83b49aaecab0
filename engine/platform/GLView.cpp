/*
 * Converts between screen coordinates, design units and GL state, and turns raw touch and scroll
 * input into engine events. setFrameSize stores the screen size; setDesignResolutionSize then
 * derives the scales and viewPortRect_ from the policy, and the viewport, scissor and input
 * conversions depend on these. A touch gets a slot and a Touch object when it begins and keeps
 * both in file-wide tables until it ends or is cancelled. Touches accepted from one batch go out
 * together in one event.
 */
#include "platform/GLView.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventMouse.h"
#include "core/EventTouch.h"
#include "core/NumberConversion.h"
#include "core/Touch.h"
#include "renderer/GLFunctions.h"
#include "scene/Camera.h"

#include <algorithm>

#include <cmath>
#include <map>
#include <new>
#include <vector>

namespace e2d {

namespace {

GLContextAttrs gContextAttrs;

// Shared by every view (one exists). A slot holds the one reference the table owns.
Touch* gTouchSlots[GLView::kMaxTouches] = {};
// Bit n is set while slot n is taken, so kMaxTouches must not exceed the number of bits in an
// unsigned.
unsigned gUsedSlotMask = 0;
// Maps the platform's touch id to the slot, which is the number given to the Touch.
std::map<intptr_t, int> gTouchIdToSlot;

// The lowest free slot, marked used; -1 when all are taken.
int takeFreeSlot()
{
    for (int n = 0; n < GLView::kMaxTouches; ++n)
    {
        // With slots 0, 1 and 3 taken the mask is 1011 in binary, and slot 2 is the first free
        // one.
        if ((gUsedSlotMask & (1u << n)) == 0)
        {
            gUsedSlotMask |= 1u << n;
            return n;
        }
    }
    return -1;
}

// A batch longer than the platform's buffers is cut; a negative count reads nothing.
int batchSize(int num)
{
    return std::clamp(num, 0, GLView::kMaxTouchesPerBatch);
}

void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches)
{
    // The event lives on the stack, so a listener must not keep a pointer to it after the
    // dispatch.
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchEvent(&event);
}

} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    gContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return gContextAttrs;
}

// The design size starts equal to the screen size. The scales and the viewport are not touched
// here; they follow when updateDesignResolutionSize runs.
void GLView::setFrameSize(float width, float height)
{
    screenSize_ = Size(width, height);
    designResolutionSize_ = Size(width, height);
}

Size GLView::getVisibleSize() const
{
    // Under CROP part of the design area lies off screen. A 960 x 640 screen with a 480 x 400
    // design has scale 2, so 480 x 320 of it is visible.
    if (resolutionPolicy_ == ResolutionPolicy::CROP)
        return Size(screenSize_.width / scaleX_, screenSize_.height / scaleY_);
    return designResolutionSize_;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (resolutionPolicy_ == ResolutionPolicy::CROP)
    {
        // Half of the hidden part lies on each side: in the same example the origin is (0, 40),
        // from (400 - 320) / 2.
        return Vec2((designResolutionSize_.width - screenSize_.width / scaleX_) * 0.5f,
                    (designResolutionSize_.height - screenSize_.height / scaleY_) * 0.5f);
    }
    return Vec2();
}

Rect GLView::getVisibleRect() const
{
    const Vec2 origin = getVisibleOrigin();
    const Size size = getVisibleSize();
    return Rect(origin.x, origin.y, size.width, size.height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    if (width == 0.0f || height == 0.0f)
        return;
    designResolutionSize_ = Size(width, height);
    resolutionPolicy_ = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    // `!(x > 0)` also refuses NaN.
    if (!(screenSize_.width > 0) || !(screenSize_.height > 0) || !(designResolutionSize_.width > 0) ||
        !(designResolutionSize_.height > 0))
        return;

    scaleX_ = screenSize_.width / designResolutionSize_.width;
    scaleY_ = screenSize_.height / designResolutionSize_.height;

    switch (resolutionPolicy_)
    {
    case ResolutionPolicy::CROP:
        // The larger scale fills the screen and lets the other axis run over: scales of 2 and 1.6
        // both become 2.
        scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
        break;
    case ResolutionPolicy::LETTERBOX:
        // The smaller scale keeps the whole design visible and leaves bars: at 1.6, a 480 x 400
        // design covers 768 x 640 of a 960 x 640 screen.
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        scaleX_ = scaleY_;
        // The design width follows the screen here. Rounding up keeps the scaled width from
        // falling short: 1001 / 1.6 is about 625.6 and becomes 626.
        designResolutionSize_.width = std::ceil(screenSize_.width / scaleY_);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        scaleY_ = scaleX_;
        designResolutionSize_.height = std::ceil(screenSize_.height / scaleX_);
        break;
    case ResolutionPolicy::STRETCH:
    case ResolutionPolicy::UNSET:
    default:
        break;
    }

    const float w = designResolutionSize_.width * scaleX_;
    const float h = designResolutionSize_.height * scaleY_;
    // Centres the scaled design. The 768 wide picture on a 960 wide screen starts at x = 96; under
    // CROP the origin can be negative, such as -80 for a height of 800 on 640.
    viewPortRect_ = Rect((screenSize_.width - w) * 0.5f, (screenSize_.height - h) * 0.5f, w, h);

    Director* director = Director::getInstance();
    // Told only now, because the two fixed policies may have changed the design size above.
    director->setWinSizeInPoints(getDesignResolutionSize());
    director->setStatsLabelsNeedRebuild();
    director->setGLDefaultValues();
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    // Positions are scaled and then shifted by the viewport's origin, sizes only scaled: at scale
    // 1.6 and origin 96, x = 10 becomes 112.
    Camera::defaultViewport = experimental::Viewport{x * scaleX_ + viewPortRect_.origin.x,
                                                     y * scaleY_ + viewPortRect_.origin.y, w * scaleX_, h * scaleY_};
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    gl::Scissor(clampToInt(x * scaleX_ + viewPortRect_.origin.x), clampToInt(y * scaleY_ + viewPortRect_.origin.y),
                clampToInt(w * scaleX_), clampToInt(h * scaleY_));
}

bool GLView::isScissorEnabled()
{
    return gl::IsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

Rect GLView::getScissorRect()
{
    GLfloat box[4] = {0, 0, 0, 0};
    gl::GetFloatv(GL_SCISSOR_BOX, box);
    // Undoes setScissorInPoints: the shift comes off first, then the scale. The box was stored in
    // whole numbers, so the result can differ slightly from what was set.
    return Rect((box[0] - viewPortRect_.origin.x) / scaleX_, (box[1] - viewPortRect_.origin.y) / scaleY_,
                box[2] / scaleX_, box[3] / scaleY_);
}

// ---------------------------------------------------------------------------------------------
// Touches

GLView::~GLView()
{
    // Touches still down are released without any event. The slots, the mask and the id map are
    // emptied together, so the next view starts with no slot taken.
    for (Touch*& touch : gTouchSlots)
    {
        if (touch)
            touch->release();
        touch = nullptr;
    }
    gUsedSlotMask = 0;
    gTouchIdToSlot.clear();
}

Vec2 GLView::toDesignPoint(float x, float y) const
{
    // The reverse of the viewport mapping: at scale 1.6 and origin 96, a touch at x = 112 gives
    // 10. Points in the bars fall outside the design area.
    return Vec2((x - viewPortRect_.origin.x) / scaleX_, (y - viewPortRect_.origin.y) / scaleY_);
}

void GLView::handleMouseScroll(float x, float y, float lines)
{
    EventMouse event(Director::getInstance()->convertToGL(toDesignPoint(x, y)), lines);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    std::vector<Touch*> touches;
    const int count = batchSize(num);
    for (int i = 0; i < count; ++i)
    {
        // An id that is already down is ignored, so it cannot take a second slot.
        if (gTouchIdToSlot.count(ids[i]) != 0)
            continue;
        const int slot = takeFreeSlot();
        // Without a free slot the id is not recorded, so its later moves and its end are ignored
        // as well.
        if (slot < 0)
            continue;
        Touch* touch = new (std::nothrow) Touch();
        if (!touch)
        {
            // Gives the slot back; it would otherwise stay taken with no id leading to it.
            gUsedSlotMask &= ~(1u << slot);
            continue;
        }
        // The table takes over the reference from creation; the vector only borrows the pointer.
        gTouchSlots[slot] = touch;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        gTouchIdToSlot.emplace(ids[i], slot);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    dispatchTouches(EventTouch::EventCode::BEGAN, touches);
}

void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    std::vector<Touch*> touches;
    const int count = batchSize(num);
    for (int i = 0; i < count; ++i)
    {
        const auto found = gTouchIdToSlot.find(ids[i]);
        // Covers ids that never got a slot and ones that have already ended.
        if (found == gTouchIdToSlot.end())
            continue;
        Touch* touch = gTouchSlots[found->second];
        if (!touch)
            return;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(found->second, point.x, point.y);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    dispatchTouches(EventTouch::EventCode::MOVED, touches);
}

void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, const intptr_t ids[], const float xs[],
                                        const float ys[])
{
    std::vector<Touch*> touches;
    const int count = batchSize(num);
    for (int i = 0; i < count; ++i)
    {
        const auto found = gTouchIdToSlot.find(ids[i]);
        if (found == gTouchIdToSlot.end())
            continue;
        // Copied, because erasing the map entry below invalidates the iterator.
        const int slot = found->second;
        Touch* touch = gTouchSlots[slot];
        if (!touch)
            return;
        const Vec2 point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        touches.push_back(touch);
        // The slot is freed before the dispatch, so a touch that begins from within a listener can
        // use it. The Touch itself stays alive through the table's reference, which is released
        // only after the dispatch.
        gTouchSlots[slot] = nullptr;
        gUsedSlotMask &= ~(1u << slot);
        gTouchIdToSlot.erase(found);
    }
    if (touches.empty())
        return;
    dispatchTouches(static_cast<EventTouch::EventCode>(eventCode), touches);
    // The table's references; a listener that kept a touch has retained it.
    for (Touch* touch : touches)
        touch->release();
}

} // namespace e2d
