/*
 * Builds touch listeners that work on single touches, with a claim list and a swallow flag beside
 * the phase callbacks. The begin callback is required; the other three may stay empty.
 */
#include "core/EventListenerTouchOneByOne.h"

#include <new>

namespace e2d
{

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    return finishCreate(listener, listener && listener->init());
}

bool EventListenerTouchOneByOne::init()
{
    // The dispatcher calls the touch callbacks itself, so the on-event callback stays empty.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* copy = create();
    if (!copy)
        return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // The list is copied by value, so later changes to one listener's claims do not show in the
    // other's.
    copy->claimedTouches_ = claimedTouches_;
    copy->needSwallow_ = needSwallow_;
    return copy;
}

} // namespace e2d
