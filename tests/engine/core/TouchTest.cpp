/*
 * Follows a touch through successive position reports and checks its start, previous and current
 * points, first in view coordinates and then through the static location converter.
 */
#include "core/Touch.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

namespace
{

using e2d::Vec2;

TEST(Touch, FirstReportHasNoMovementAndLaterReportsShiftThePreviousPoint)
{
    e2d::Touch touch;
    touch.setTouchInfo(3, 10.0f, 20.0f);
    EXPECT_EQ(touch.getId(), 3);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(10.0f, 20.0f));
    EXPECT_EQ(touch.getLocationInView(), Vec2(10.0f, 20.0f));

    touch.setTouchInfo(3, 15.0f, 22.0f);
    touch.setTouchInfo(3, 18.0f, 30.0f);
    EXPECT_EQ(touch.getStartLocationInView(), Vec2(10.0f, 20.0f));
    // Each report moves the current point into the previous one, so the third report leaves the
    // second here, while the start point stays fixed.
    EXPECT_EQ(touch.getPreviousLocationInView(), Vec2(15.0f, 22.0f));
    EXPECT_EQ(touch.getLocationInView(), Vec2(18.0f, 30.0f));
}

TEST(Touch, LocationsGoThroughTheInstalledConversion)
{
    e2d::Touch touch;
    touch.setTouchInfo(0, 10.0f, 20.0f);
    touch.setTouchInfo(0, 30.0f, 40.0f);

    // Without a conversion the view points come back as they are.
    e2d::Touch::setLocationConverter(nullptr);
    EXPECT_EQ(touch.getLocation(), Vec2(30.0f, 40.0f));

    // A stand-in for the Director's: flip y in a 960-point-high view.
    e2d::Touch::setLocationConverter([](const Vec2& p) { return Vec2(p.x, 960.0f - p.y); });
    EXPECT_EQ(touch.getLocation(), Vec2(30.0f, 920.0f));
    // There were two reports, so previous and start are both (10, 20), and 960 - 20 gives 940.
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(10.0f, 940.0f));
    EXPECT_EQ(touch.getStartLocation(), Vec2(10.0f, 940.0f));
    // The converter is shared by all touches and would otherwise leak into later tests.
    e2d::Touch::setLocationConverter(nullptr);
}

} // namespace
