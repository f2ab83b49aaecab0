/*
 * Keeps a touch's start, previous and current points unconverted and applies the one shared
 * converter at each read, so a converter installed later also affects points already stored.
 */
#include "core/Touch.h"

#include <atomic>

namespace e2d
{

namespace
{

// Main thread only in practice; atomic so a late install never tears.
std::atomic<Touch::LocationConverter> gLocationConverter{nullptr};

Vec2 toGL(const Vec2& viewPoint)
{
    Touch::LocationConverter converter = gLocationConverter.load(std::memory_order_acquire);
    return converter ? converter(viewPoint) : viewPoint;
}

} // namespace

void Touch::setLocationConverter(LocationConverter converter)
{
    gLocationConverter.store(converter, std::memory_order_release);
}

void Touch::setTouchInfo(int id, float x, float y)
{
    id_ = id;
    // The old point must be saved before it is overwritten. Reports (10, 20) then (13, 20) leave
    // start and previous at (10, 20).
    prevPoint_ = point_;
    point_ = Vec2(x, y);
    if (!startPointCaptured_)
    {
        startPoint_ = point_;
        prevPoint_ = point_;
        startPointCaptured_ = true;
    }
}

Vec2 Touch::getLocation() const
{
    return toGL(point_);
}

Vec2 Touch::getPreviousLocation() const
{
    return toGL(prevPoint_);
}

Vec2 Touch::getStartLocation() const
{
    return toGL(startPoint_);
}

} // namespace e2d
