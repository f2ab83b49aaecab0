#include "renderer/NinePatchImageParser.h"

#include "core/Director.h"
#include "renderer/Image.h"
#include "support/ImageFixtures.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A 10 × 10 nine-patch picture: the top border is opaque from pixel 3 to 6, the left border
// from pixel 2 to 5; everything else in the border is transparent, the inside opaque.
std::vector<unsigned char> ninePatchAlpha()
{
    std::vector<unsigned char> alpha(100, 255);
    for (int i = 0; i < 10; ++i)
    {
        alpha[size_t(i)] = (i >= 3 && i <= 6) ? 255 : 0;
        alpha[size_t(i * 10)] = (i >= 2 && i <= 5) ? 255 : 0;
    }
    return alpha;
}

Image* rgbaImage(const std::vector<unsigned char>& alpha, int width, int height)
{
    std::vector<unsigned char> rgba;
    for (unsigned char a : alpha)
        rgba.insert(rgba.end(), {0, 0, 0, a});
    auto* image = new Image();
    EXPECT_TRUE(image->initWithRawData(rgba.data(), int64_t(rgba.size()), width, height, 8));
    return image;
}

class NinePatchImageParserTest : public ::testing::Test
{
protected:
    void TearDown() override { Director::getInstance()->setContentScaleFactor(1.0f); }
};

} // namespace

TEST_F(NinePatchImageParserTest, NamesEndingInNinePatchSuffix)
{
    EXPECT_TRUE(NinePatchImageParser::isNinePatchImage("a.9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage(".9.png"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("a.9.PNG"));
    EXPECT_FALSE(NinePatchImageParser::isNinePatchImage("frame.png"));
}

TEST_F(NinePatchImageParserTest, BorderMarkersGiveCapInsetsInPoints)
{
    Image* image = rgbaImage(ninePatchAlpha(), 10, 10);
    NinePatchImageParser parser(image, Rect(0, 0, 10, 10), false);
    EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(3, 2, 4, 4)));
    Director::getInstance()->setContentScaleFactor(2.0f);
    EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(1.5f, 1, 2, 2)));
    image->release();
}

TEST_F(NinePatchImageParserTest, RotatedFrameReadsItsTurnedBorders)
{
    // A 6 × 4 frame stored turned as 4 × 6 pixels: the stored top row carries the frame's
    // left border, the stored right column its top border.
    std::vector<unsigned char> alpha(24, 255);
    const unsigned char top[4] = {0, 255, 255, 0};           // stored row 0
    const unsigned char right[6] = {0, 0, 255, 255, 255, 0}; // stored column 3
    for (int x = 0; x < 4; ++x)
        alpha[size_t(x)] = top[x];
    for (int y = 0; y < 6; ++y)
        alpha[size_t(y * 4 + 3)] = right[y];
    Image* image = rgbaImage(alpha, 4, 6);
    NinePatchImageParser parser(image, Rect(0, 0, 6, 4), true);
    // Top scan (1, 3), left scan (2, 5): (ve, h − he, ve − vs, he − hs).
    EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect(5, 1, 3, 2)));
    image->release();
}

TEST_F(NinePatchImageParserTest, EveryAcceptedPixelLayoutGivesTheSameInsets)
{
    std::vector<unsigned char> greyAlpha;
    for (unsigned char a : ninePatchAlpha())
        greyAlpha.insert(greyAlpha.end(), {0, a});
    auto* ai88 = new Image();
    const Bytes png = encodePng(greyAlpha, 10, 10, PngColor::GrayAlpha);
    ASSERT_TRUE(ai88->initWithImageData(png.data(), int64_t(png.size())));
    ASSERT_EQ(ai88->getRenderFormat(), Texture2D::PixelFormat::AI88);
    EXPECT_TRUE(sameRect(NinePatchImageParser(ai88, Rect(0, 0, 10, 10), false).parseCapInset(), Rect(3, 2, 4, 4)));
    ai88->release();

    // No alpha channel, no markers: zero insets and a log line, never a read of the wrong bytes.
    auto* grey = new Image();
    const Bytes greyPng = encodePng(ninePatchAlpha(), 10, 10, PngColor::Gray);
    ASSERT_TRUE(grey->initWithImageData(greyPng.data(), int64_t(greyPng.size())));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sameRect(NinePatchImageParser(grey, Rect(0, 0, 10, 10), false).parseCapInset(), Rect::ZERO));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("has no alpha channel"), std::string::npos);
    grey->release();
}

TEST_F(NinePatchImageParserTest, FramesOutsideTheImageGiveZeroInsets)
{
    Image* image = rgbaImage(ninePatchAlpha(), 10, 10);
    const Rect frames[] = {Rect(5, 5, 10, 10), Rect(-1, 0, 4, 4), Rect(0, 0, 0, 0), Rect(9, 0, 4, 2)};
    for (const Rect& frame : frames)
    {
        NinePatchImageParser parser(image, frame, frame.origin.x == 9);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(sameRect(parser.parseCapInset(), Rect::ZERO));
        EXPECT_NE(testing::internal::GetCapturedStdout().find("lies outside"), std::string::npos);
    }
    image->release();
}

} // namespace e2d::test
