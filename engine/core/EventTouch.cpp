/*
 * Builds a touch batch with room for kMaxTouches already reserved.
 */
#include "core/EventTouch.h"

namespace e2d
{

EventTouch::EventTouch() : Event(Type::TOUCH)
{
    touches_.reserve(kMaxTouches);
}

} // namespace e2d
