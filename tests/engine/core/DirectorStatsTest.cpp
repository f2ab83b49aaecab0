#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/StatsImage.h"
#include "core/StatsText.h"
#include "platform/GLViewImpl.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/GLTest.h"
#include "text/LabelAtlas.h"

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
        scene_ = Scene::create();
        director_->runWithScene(scene_);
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

    // Sentinel texts on the three labels, so a frame that sets one shows.
    void markLabels()
    {
        director_->getFPSLabel()->setString("f");
        director_->getDrawnBatchesLabel()->setString("b");
        director_->getDrawnVerticesLabel()->setString("v");
    }

    Director::WallTime now_;
    Director* director_ = nullptr;
    Scene* scene_ = nullptr; // running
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
    // A clock jump of 10^12 s inside one frame stays a finite figure, and its text in bounds.
    frame(1.0e12, 1.0e12);
    EXPECT_GT(director_->getSecondsPerFrame(), 1.0e10f);
    frame(1.0e12, 1.0e12);
    ASSERT_NE(director_->getFPSLabel(), nullptr);
    EXPECT_LE(director_->getFPSLabel()->getString().size(), 29u);
    EXPECT_EQ(director_->getFPSLabel()->getString().rfind("0.0 / ", 0), 0u) << director_->getFPSLabel()->getString();
    frame(1.0 / 60, 0.005);
}

TEST_F(DirectorStatsTest, FrameRateTextChangesAboutTenTimesASecondCountersOnlyWhenTheyDo)
{
    scene_->addChild(LayerColor::createWithColorAndSize(Color4B(0, 0, 255, 255), 50, 50));
    frame(1.0 / 60, 0.005);
    ASSERT_NE(director_->getFPSLabel(), nullptr);
    int fpsTexts = 0;
    int countTexts = 0;
    std::string lastFPSText;
    for (int i = 0; i < 120; ++i)
    {
        markLabels();
        frame(1.0 / 60, 0.005);
        if (director_->getFPSLabel()->getString() != "f")
        {
            ++fpsTexts;
            lastFPSText = director_->getFPSLabel()->getString();
        }
        countTexts += director_->getDrawnBatchesLabel()->getString() != "b";
        countTexts += director_->getDrawnVerticesLabel()->getString() != "v";
    }
    EXPECT_GE(fpsTexts, 15);
    EXPECT_LE(fpsTexts, 20);
    EXPECT_EQ(countTexts, 0);
    EXPECT_NE(lastFPSText.find(" / "), std::string::npos) << lastFPSText;
    EXPECT_NE(lastFPSText.find(" (0.0MB)"), std::string::npos) << lastFPSText;

    // One more layer: both counters change once.
    scene_->addChild(LayerColor::createWithColorAndSize(Color4B(0, 255, 0, 255), 50, 50));
    markLabels();
    frame(1.0 / 60, 0.005);
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), formatStatsCountText("GL calls", 2));
    EXPECT_EQ(director_->getDrawnVerticesLabel()->getString(), formatStatsCountText("GL verts", 8));
    markLabels();
    frame(1.0 / 60, 0.005);
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), "b");
}

TEST_F(DirectorStatsTest, AReattachedViewRemakesTheLabelsWithTheirTexts)
{
    frame(1.0 / 60, 0.005);
    ASSERT_NE(director_->getFPSLabel(), nullptr);
    director_->getFPSLabel()->setString("12.3");
    director_->getDrawnBatchesLabel()->setString("GL calls:     7");
    director_->getDrawnVerticesLabel()->setString("GL verts:    99");
    // The old view's platform view goes with it, as an application ending it would.
    GLView* oldView = director_->getOpenGLView();
    oldView->retain();
    director_->setOpenGLView(GLViewImpl::createWithContext(context()));
    oldView->end();
    // Called again as the next frame would, without that frame's own updates.
    director_->createStatsLabel();
    EXPECT_EQ(director_->getFPSLabel()->getString(), "12.3");
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getString(), "GL calls:     7");
    EXPECT_EQ(director_->getDrawnVerticesLabel()->getString(), "GL verts:    99");
    EXPECT_NE(director_->getTextureCache()->getTextureForKey("/e2d_fps_images"), nullptr);
    EXPECT_EQ(director_->getFPSLabel()->getTexture(),
              director_->getTextureCache()->getTextureForKey("/e2d_fps_images"));
}

TEST_F(DirectorStatsTest, ContentScaleTwoDrawsAtHalfScaleElevenPointsApart)
{
    director_->setContentScaleFactor(2.0f);
    director_->createStatsLabel();
    const Vec2 origin = director_->getVisibleOrigin();
    ASSERT_NE(director_->getFPSLabel(), nullptr);
    for (LabelAtlas* label :
         {director_->getFPSLabel(), director_->getDrawnBatchesLabel(), director_->getDrawnVerticesLabel()})
    {
        EXPECT_EQ(label->getScale(), 0.5f);
        // Glyph cells stay 12 x 32 texture pixels whatever the scale.
        EXPECT_EQ(label->getItemWidth(), 12);
    }
    EXPECT_EQ(director_->getFPSLabel()->getPosition(), origin);
    EXPECT_EQ(director_->getDrawnBatchesLabel()->getPosition(), Vec2(origin.x, origin.y + 11));
    EXPECT_EQ(director_->getDrawnVerticesLabel()->getPosition(), Vec2(origin.x, origin.y + 22));
    director_->setContentScaleFactor(1.0f);
}

TEST_F(DirectorStatsTest, GlyphsInkTheVisibleOrigin)
{
    for (int i = 0; i < 10; ++i)
        frame(1.0 / 60, 0.005);
    // Rows of the FPS label (0 to 32) and of the vertices label (44 to 76), first 14 cells.
    auto inked = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 14 * 12; ++x)
            {
                const HeadlessGLContext::Pixel p = context()->readPixel(x, y);
                count += p.r > 128 && p.g > 128 && p.b > 128;
            }
        return count;
    };
    EXPECT_GT(inked(0, 32), 50);
    EXPECT_GT(inked(44, 76), 50);
    // Above the vertices label: nothing.
    EXPECT_EQ(inked(80, 120), 0);
}

} // namespace
} // namespace e2d::test
