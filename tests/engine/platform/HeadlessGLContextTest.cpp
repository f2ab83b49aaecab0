/*
 * Checks the offscreen GL context by drawing with plain clears and reading pixels back from it.
 * Each test gets the context from the shared GL fixture; the last one needs no fixture, as it
 * checks that creation fails. Pixel rows count from the bottom, as in GL.
 */
#include "platform/HeadlessGLContext.h"

#include "renderer/GLFunctions.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using e2d::HeadlessGLContext;

// A tolerance of 2 allows for rounding in the colour buffer; pass 0 where the value must be exact.
void expectPixelNear(const HeadlessGLContext::Pixel& p, int r, int g, int b, int a, int tolerance = 2)
{
    EXPECT_LE(std::abs(p.r - r), tolerance) << "r " << int(p.r);
    EXPECT_LE(std::abs(p.g - g), tolerance) << "g " << int(p.g);
    EXPECT_LE(std::abs(p.b - b), tolerance) << "b " << int(p.b);
    EXPECT_LE(std::abs(p.a - a), tolerance) << "a " << int(p.a);
}

class HeadlessGLContextTest : public e2d::test::GLTest
{
};

} // namespace

TEST_F(HeadlessGLContextTest, DefaultSurfaceIsPortraitPhoneSize)
{
    EXPECT_EQ(context()->getWidth(), 640);
    EXPECT_EQ(context()->getHeight(), 960);
    // GL fills in x, y, width and height, so the size is at index 2 and 3.
    GLint viewport[4] = {};
    e2d::gl::GetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 960);
}

TEST_F(HeadlessGLContextTest, ReadsBackClearedAndScissoredColours)
{
    e2d::gl::ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
    // A red rectangle at (100, 200)-(150, 260), bottom-left origin.
    e2d::gl::Enable(GL_SCISSOR_TEST);
    e2d::gl::Scissor(100, 200, 50, 60);
    e2d::gl::ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
    e2d::gl::Disable(GL_SCISSOR_TEST);

    struct Case
    {
        int x, y, r, g, b;
    };
    // Points just inside and just outside the rectangle: 149 and 259 are the last red column and
    // row, while 150 and 199 are already blue.
    const Case cases[] = {
        {0, 0, 0, 0, 255},     {639, 959, 0, 0, 255}, {100, 200, 255, 0, 0},
        {149, 259, 255, 0, 0}, {150, 259, 0, 0, 255}, {125, 199, 0, 0, 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        expectPixelNear(context()->readPixel(c.x, c.y), c.r, c.g, c.b, 255);
    }
    const std::vector<uint8_t> all = context()->readPixels();
    ASSERT_EQ(all.size(), 640u * 960u * 4u);
    // Four bytes per pixel, row by row from the bottom. Pixel (120, 210), inside the red
    // rectangle, starts at (210 * 640 + 120) * 4 = 538080.
    const size_t redAt = (size_t(210) * 640 + 120) * 4;
    EXPECT_EQ(all[redAt], 255);
    EXPECT_EQ(all[redAt + 2], 0);
}

TEST_F(HeadlessGLContextTest, OutOfRangePixelReadsZero)
{
    // White everywhere, so a zero cannot come from a real pixel.
    e2d::gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    e2d::gl::Clear(GL_COLOR_BUFFER_BIT);
    expectPixelNear(context()->readPixel(-1, 0), 0, 0, 0, 0, 0);
    expectPixelNear(context()->readPixel(0, 960), 0, 0, 0, 0, 0);
}

TEST(HeadlessGLContext, RejectsEmptySize)
{
    EXPECT_EQ(HeadlessGLContext::create(0, 10), nullptr);
}
