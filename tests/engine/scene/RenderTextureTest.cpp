/*
 * Renders known colours into off-screen targets and checks the results as pixels, clear values,
 * queued commands and saved files. The drawing tests share one path: begin the target, visit a
 * node or just clear, end it, then call the renderer's render, and only after that read an image
 * or look at a saved file. Helpers at the top build a two-tone texture, pick single pixels and
 * read a PNG without the engine's decoder. The two-tone picture is red over blue, so a vertical
 * flip shows up as swapped colours.
 */
#include "scene/RenderTexture.h"

#include "core/FileUtils.h"
#include "renderer/GLFunctions.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "scene/DrawNode.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A w x h texture whose top half (image rows) is `top` and bottom half `bottom`.
Texture2D* twoToneTexture(int w, int h, Color4B top, Color4B bottom)
{
    // Rows are appended from the top down, four bytes per pixel, so the first bytes belong to the
    // top left corner.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The integer division splits the rows: with h = 8, rows 0 to 3 take the top colour
            // and rows 4 to 7 the bottom one.
            const Color4B c = y < h / 2 ? top : bottom;
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    auto* texture = new Texture2D();
    // The autorelease pool takes over the reference from new, so callers don't release the
    // texture.
    texture->autorelease();
    EXPECT_TRUE(texture->initWithData(pixels.data(), int64_t(pixels.size()), Texture2D::PixelFormat::RGBA8888, w, h,
                                      Size(float(w), float(h))));
    return texture;
}

// Expects four bytes per pixel and coordinates inside the image, since nothing is checked here. In
// an image 8 pixels wide, (3, 7) starts at byte (7 * 8 + 3) * 4 = 236.
Color4B pixelAt(const Image* image, int x, int y)
{
    const unsigned char* p = image->getData() + (size_t(y) * size_t(image->getWidth()) + size_t(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Compares channel by channel, alpha included. The byte channels are widened to int before the
// subtraction, so a difference may be negative and std::abs works as expected.
bool similar(Color4B a, Color4B b, int tolerance = 3)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The file's own bytes, without the premultiplication our decoder applies.
std::vector<unsigned char> readPngStraight(const std::string& path, int* w, int* h)
{
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> out;
    // A file that can't be opened or parsed gives an empty vector and leaves w and h as the caller
    // set them.
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // The format has to be chosen between the begin and finish calls, because PNG_IMAGE_SIZE
    // derives the buffer size from it. A 4 x 4 image in RGBA needs 64 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, top row first. If decoding fails the
    // half-filled buffer is emptied, so callers can detect it by size.
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
        out.clear();
    *w = int(image.width);
    *h = int(image.height);
    return out;
}


} // namespace

class RenderTextureTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // before director_ is used.
        if (HasFatalFailure())
            return;
        renderer_ = director_->getRenderer();
    }

    // Draws a two-tone 8 x 8 sprite filling an 8 x 8 target.
    RenderTexture* drawTwoTone()
    {
        RenderTexture* target = RenderTexture::create(8, 8);
        EXPECT_NE(target, nullptr);
        Sprite* sprite = Sprite::createWithTexture(twoToneTexture(8, 8, Color4B::RED, Color4B::BLUE));
        // A sprite is placed by its centre, so (4, 4) makes the 8 x 8 sprite cover the target
        // exactly.
        sprite->setPosition(Vec2(4, 4));
        // The sprite's visit has to stand between this call and end, which bracket what goes into
        // the target rather than the screen.
        target->beginWithClear(0, 0, 0, 0);
        sprite->visit(renderer_, Mat4::IDENTITY, 0);
        target->end();
        // The calls above only queue work. The target holds the picture once render has run the
        // queue.
        renderer_->render();
        return target;
    }

    Renderer* renderer_ = nullptr;
};

TEST_F(RenderTextureTest, SizeFollowsTheScaleFactor)
{
    // Sizes passed to create are in points: at factor 2, 320 x 480 points become a texture of 640
    // x 960 pixels.
    director_->setContentScaleFactor(2.0f);
    RenderTexture* target = RenderTexture::create(320, 480);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->getTexture()->getContentSizeInPixels().equals(Size(640, 960)));
    EXPECT_EQ(target->getTexture()->getPixelsWide(), 640);
    EXPECT_EQ(target->getTexture()->getPixelsHigh(), 960);
    // OpenGL keeps the bottom row of a rendered texture first, so the display sprite has to turn
    // it over to appear upright.
    EXPECT_TRUE(target->getSprite()->isFlippedY());
    EXPECT_EQ(target->getSprite()->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    director_->setContentScaleFactor(1.0f);

    struct Case { const char* name; int w; int h; };
    // 1 << 20 is a width of 1048576 pixels, chosen to exceed what the GL accepts for a texture.
    const Case kCases[] = {{"zero width", 0, 8}, {"zero height", 8, 0}, {"beyond GL", 1 << 20, 8}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Failure has to be reported in the log as well as by a null result. Each capture must be
        // closed by GetCapturedStdout before the next round opens another.
        testing::internal::CaptureStdout();
        EXPECT_EQ(RenderTexture::create(c.w, c.h), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("RenderTexture: "), std::string::npos);
    }
}

TEST_F(RenderTextureTest, NewImageReadsTopRowFirstWhenFlipped)
{
    RenderTexture* target = drawTwoTone();
    ASSERT_NE(target, nullptr);
    // newImage hands over a reference that the caller owns, hence the release calls at the end.
    Image* flipped = target->newImage(true);
    Image* raw = target->newImage(false);
    ASSERT_NE(flipped, nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(flipped->hasPremultipliedAlpha());
    EXPECT_EQ(flipped->getWidth(), 8);
    EXPECT_TRUE(similar(pixelAt(flipped, 3, 0), Color4B::RED));
    EXPECT_TRUE(similar(pixelAt(flipped, 3, 7), Color4B::BLUE));
    // Without the flip the rows stay in GL order, so row 0 is the bottom of the picture, which is
    // blue.
    EXPECT_TRUE(similar(pixelAt(raw, 3, 0), Color4B::BLUE));
    flipped->release();
    raw->release();
}

TEST_F(RenderTextureTest, ColourOnlyClearKeepsDepthAndStencilClearValues)
{
    RenderTexture* target = RenderTexture::create(4, 4, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->getDepthStencilBuffer(), 0u);
    // 0.25 and 3 differ from GL's initial clear values of 1 and 0, so a reset to the defaults
    // would be noticed as well as an overwrite.
    gl::ClearDepthf(0.25f);
    gl::ClearStencil(3);
    target->beginWithClear(0, 1, 0, 1);
    target->end();
    renderer_->render();
    GLfloat depth = 0;
    GLint stencil = 0;
    GLfloat colour[4] = {};
    gl::GetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    gl::GetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    gl::GetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_FLOAT_EQ(depth, 0.25f);
    EXPECT_EQ(stencil, 3);
    // The green used for the target's own clear must not stay behind as the global clear colour,
    // or later screen clears would turn green.
    EXPECT_NE(colour[1], 1.0f);
    Image* image = target->newImage(true);
    EXPECT_TRUE(similar(pixelAt(image, 1, 1), Color4B(0, 255, 0, 255)));
    image->release();
    // Puts GL's initial values back, as this state belongs to the context and not to the target.
    gl::ClearDepthf(1.0f);
    gl::ClearStencil(0);
}

TEST_F(RenderTextureTest, WithoutAutoDrawOnlyTheDisplaySpriteIsVisited)
{
    RenderTexture* target = RenderTexture::create(8, 8);
    ASSERT_NE(target, nullptr);
    target->addChild(Sprite::createWithTexture(makeTexture(4, 4)));
    target->setPosition(Vec2(100, 100));
    target->visit(renderer_, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    // The single command is the display sprite's. The added child contributes none while auto draw
    // is off.
    EXPECT_EQ(renderer_->describeQueuedCommands().size(), 1u);
    // Empties the queue so that the second count starts from zero.
    renderer_->clear();

    // With auto draw the other children are drawn into the texture as well.
    target->setAutoDraw(true);
    target->visit(renderer_, Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    EXPECT_GT(renderer_->describeQueuedCommands().size(), 1u);
    renderer_->clear();
}

TEST_F(RenderTextureTest, SavesPngOrJpegByNameAndReportsTheWrite)
{
    RenderTexture* target = drawTwoTone();
    ASSERT_NE(target, nullptr);
    struct Case { const char* name; Image::Format expected; };
    // JPG is passed as the format in both cases, yet "shot.PNG" must come out as PNG: the
    // extension decides, in upper or lower case.
    const Case kCases[] = {{"shot.PNG", Image::Format::PNG}, {"screenshot.jpg", Image::Format::JPG}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        bool result = false;
        // The return value only says that the save was accepted. The outcome arrives through the
        // callback once render has run, and one entry in heard shows that it was called once.
        ASSERT_TRUE(target->saveToFile(c.name, Image::Format::JPG, true,
                                       [&](RenderTexture*, const std::string& path, bool ok) {
                                           heard.push_back(path);
                                           result = ok;
                                       }));
        renderer_->render();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], writable_.path() + c.name);
        EXPECT_TRUE(result);
        Image image;
        ASSERT_TRUE(image.initWithImageFile(heard[0]));
        EXPECT_EQ(image.getFileType(), c.expected);
        EXPECT_EQ(image.getWidth(), 8);
        // Reads the first three bytes, the top left pixel's colour, and fills in alpha because a
        // JPEG has none. The wider tolerance of 12 allows for JPEG's lossy compression.
        EXPECT_TRUE(similar(Color4B(image.getData()[0], image.getData()[1], image.getData()[2], 255), Color4B::RED, 12));
    }

    // Nothing to save, or nowhere to save it.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(target->saveToFile("", Image::Format::PNG));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("saveToFile has nothing to save"), std::string::npos);
    // Starts as true so that a false afterwards proves the callback ran and reported the failure.
    bool result = true;
    ASSERT_TRUE(target->saveToFile("missing/folder/shot.png", Image::Format::PNG, true,
                                   [&](RenderTexture*, const std::string&, bool ok) { result = ok; }));
    renderer_->render();
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(writable_.path() + "missing/folder/shot.png"));
}

TEST_F(RenderTextureTest, HalfTransparentPngIsSavedUnpremultiplied)
{
    // The clear stores about 128 for both red and alpha. Dividing the alpha back out gives 128 *
    // 255 / 128 = 255 for red, which the file must hold. Reading it with the engine's decoder
    // would multiply again and hide the difference.
    RenderTexture* target = RenderTexture::create(4, 4);
    ASSERT_NE(target, nullptr);
    // Premultiplied red at half alpha.
    target->beginWithClear(0.5f, 0, 0, 0.5f);
    target->end();
    ASSERT_TRUE(target->saveToFile("half.png", Image::Format::PNG, true));
    renderer_->render();
    int w = 0;
    int h = 0;
    const std::vector<unsigned char> pixels = readPngStraight(writable_.path() + "half.png", &w, &h);
    // 4 x 4 pixels of 4 bytes make 64. An unreadable file gives an empty vector and stops here,
    // before the pixels are indexed.
    ASSERT_EQ(pixels.size(), 4u * 4u * 4u);
    EXPECT_NEAR(pixels[0], 255, 3);
    EXPECT_NEAR(pixels[3], 128, 2);
}

TEST_F(RenderTextureTest, RunningSceneSavesAsAScreenshotOfTheWindowSize)
{
    Scene* scene = Scene::create();
    DrawNode* box = DrawNode::create();
    const Vec2 rect[] = {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)};
    box->drawPolygon(rect, 4, Color4F(0, 1, 0, 1), 0, Color4F(0, 0, 0, 0));
    scene->addChild(box);
    director_->runWithScene(scene);
    director_->mainLoop();

    // The game's share flow: a window-sized target at the centre, the scene visited into it.
    const Size win = director_->getWinSize();
    RenderTexture* target = RenderTexture::create(int(win.width), int(win.height));
    ASSERT_NE(target, nullptr);
    target->setPosition(Vec2(win.width / 2, win.height / 2));
    target->begin();
    director_->getRunningScene()->visit(renderer_, Mat4::IDENTITY, 0);
    target->end();
    ASSERT_TRUE(target->saveToFile("screenshot.jpg", Image::Format::JPG, true));
    renderer_->render();

    Image image;
    ASSERT_TRUE(image.initWithImageFile(writable_.path() + "screenshot.jpg"));
    EXPECT_EQ(image.getWidth(), int(win.width));
    EXPECT_EQ(image.getHeight(), int(win.height));
    // The decoded image may have three or four channels, so the pixel step is taken from the image
    // instead of assuming RGBA as pixelAt does.
    const int bytes = image.hasAlpha() ? 4 : 3;
    auto at = [&](int x, int y) {
        const unsigned char* p = image.getData() + (size_t(y) * size_t(image.getWidth()) + size_t(x)) * bytes;
        return Color4B(p[0], p[1], p[2], 255);
    };
    // The box sits at the bottom left: the image's last rows.
    EXPECT_TRUE(similar(at(50, int(win.height) - 50), Color4B(0, 255, 0, 255), 12));
    // x = 200 lies beyond the box's right edge at 100, so green here would mean that the box was
    // stretched or misplaced.
    EXPECT_FALSE(similar(at(200, int(win.height) - 50), Color4B(0, 255, 0, 255), 12));
}

} // namespace e2d::test
