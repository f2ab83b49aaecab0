#include "platform/WindowGLSurface.h"

#include <gtest/gtest.h>

namespace {

// The window's size on a display: never larger than asked, always within the usable area, and of
// the asked shape (rounded down).
TEST(WindowGLSurface, FitsTheLargestSizeOfItsShapeIntoTheUsableArea)
{
    struct Case
    {
        const char* name;
        int usableWidth;
        int usableHeight;
        int width;
        int height;
    };
    const Case kCases[] = {
        {"a large display holds the asked size", 1920, 1080 * 2, 640, 960},
        {"a laptop's 1366 x 768: the height limits", 1366, 768, 512, 768},
        {"a panel takes some of the height", 1366, 741, 494, 741},
        {"a narrow area: the width limits", 400, 2000, 400, 600},
        {"an unknown area limits nothing", 0, 0, 640, 960},
        {"exactly the asked size", 640, 960, 640, 960},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const e2d::WindowGLSurface::WindowSize size =
            e2d::WindowGLSurface::fitWindowSize(640, 960, c.usableWidth, c.usableHeight);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

} // namespace
