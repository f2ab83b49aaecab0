#pragma once

#include "core/Ref.h"
#include "math/Vec2.h"

namespace e2d
{

// One finger on the screen. The stored points are in view coordinates as the platform reports
// them (design points from the viewport's top-left, y down); the `get*Location` reads convert
// them to GL coordinates (origin bottom-left).
class Touch : public Ref
{
public:
    // How view points become GL points. The Director installs its `convertToGL` when it starts;
    // until then the points come back unconverted.
    using LocationConverter = Vec2 (*)(const Vec2& viewPoint);
    static void setLocationConverter(LocationConverter converter);

    Touch() = default;

    // The first report of a touch captures its start; its movement is then zero.
    void setTouchInfo(int id, float x, float y);

    int getId() const { return id_; }

    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;

    Vec2 getLocationInView() const { return point_; }
    Vec2 getPreviousLocationInView() const { return prevPoint_; }
    Vec2 getStartLocationInView() const { return startPoint_; }

private:
    int id_ = 0; // the platform's slot, 0 to 14
    bool startPointCaptured_ = false;
    Vec2 startPoint_;
    Vec2 point_;
    Vec2 prevPoint_;
};

} // namespace e2d
