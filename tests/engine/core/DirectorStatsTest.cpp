#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/StatsImage.h"
#include "core/StatsText.h"
#include "platform/GLViewImpl.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

TEST(DirectorStatsImage, GlyphRowOnTopAndABlankRowBelow)
{
    auto* image = new Image();
    ASSERT_TRUE(image->initWithImageData(kStatsImagePng, static_cast<int64_t>(kStatsImagePngLength)));
    ASSERT_EQ(image->getWidth(), 999);
    ASSERT_EQ(image->getHeight(), 54);
    const unsigned char* pixels = image->getData();
    auto alpha = [&](int x, int y) { return pixels[(size_t(y) * 999 + size_t(x)) * 4 + 3]; };

    // Characters before '.' wrap past the image and clamp to its bottom edge: it must be blank.
    for (int y = 32; y < 54; ++y)
        for (int x = 0; x < 999; ++x)
            ASSERT_EQ(alpha(x, y), 0) << x << ", " << y;

    // Every character the three texts use has ink in its 12 x 32 cell.
    for (char c : std::string("./0123456789:GLMBacdelrstv"))
    {
        SCOPED_TRACE(std::string(1, c));
        const int cell = c - '.';
        int ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = cell * 12; x < cell * 12 + 12; ++x)
                ink += alpha(x, y) > 128;
        EXPECT_GT(ink, 3);
    }
    image->release();
}

TEST(DirectorStatsText, FormatsStayInTheirBounds)
{
    EXPECT_EQ(formatStatsFPSText(59.96f, 0.0042f), "60.0 / 0.004 (0.0MB)");
    EXPECT_EQ(formatStatsCountText("GL calls", 12), "GL calls:    12");
    EXPECT_EQ(formatStatsCountText("GL verts", 1234567), "GL verts:1234567");
    // A clock jump of 10^12 s inside a frame: the text is cut, never overrun.
    const std::string jumped = formatStatsFPSText(1.0e-12f, 1.0e12f);
    EXPECT_EQ(jumped, "0.0 / 999999995904.000 (0.0MB");
}

class DirectorStatsTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        now_ = {1000, 0};
        Director::setWallClock([this](Director::WallTime& out) {
            out = now_;
            return true;
        });
        director_ = Director::getInstance();
        director_->setOpenGLView(GLViewImpl::createWithContext(context()));
        director_->runWithScene(Scene::create());
        director_->setDisplayStats(true);
    }
    void TearDown() override
    {
        Director::getInstance()->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        Director::setWallClock({});
        Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::AUTO);
        GLTest::TearDown();
    }

    // One frame: `frame` seconds after the previous one, of which `drawing` pass before the swap
    // ends (the fake clock moves once the frame's clock reading is taken).
    void frame(double frame, double drawing)
    {
        if (!clockScheduled_)
        {
            // An interval timer fires from its second update on: scheduled once, it runs in every
            // frame after the first.
            clockScheduled_ = true;
            director_->getScheduler()->schedule([this](float) { advance(drawing_); }, this, 0.0f, false, "stats_clock");
            director_->drawScene();
        }
        drawing_ = drawing;
        advance(frame - drawing);
        director_->drawScene();
    }
    void advance(double seconds)
    {
        const int64_t micros = now_.seconds * 1000000 + now_.microseconds + static_cast<int64_t>(seconds * 1e6);
        now_ = {micros / 1000000, micros % 1000000};
    }

    Director::WallTime now_;
    Director* director_ = nullptr;
    bool clockScheduled_ = false;
    double drawing_ = 0.0;
};

TEST_F(DirectorStatsTest, FirstFrameLoadsTheGlyphTextureInSixteenBits)
{
    Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::RGBA8888);
    director_->drawScene();
    Texture2D* glyphs = director_->getTextureCache()->getTextureForKey("/e2d_fps_images");
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->getPixelFormat(), Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(glyphs->getPixelsWide(), 999);
    EXPECT_EQ(Texture2D::getDefaultPixelFormat(), Texture2D::PixelFormat::RGBA8888);
}

TEST_F(DirectorStatsTest, SecondsPerFrameSmoothsTheDrawingTime)
{
    for (int i = 0; i < 200; ++i)
        frame(1.0 / 60, 0.005);
    EXPECT_NEAR(director_->getSecondsPerFrame(), 0.005f, 0.0002f);
    // A clock jump of 10^12 s inside one frame stays a finite figure.
    frame(1.0e12, 1.0e12);
    EXPECT_GT(director_->getSecondsPerFrame(), 1.0e10f);
    frame(1.0 / 60, 0.005);
}

} // namespace
} // namespace e2d::test
