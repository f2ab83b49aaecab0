/*
 * Exercises a texture cache on small image files in a temporary folder, through direct loads,
 * loads under a key and background loads. For a background load, a loader thread decodes the file,
 * and a callback on the Director's scheduler then creates the texture and answers the caller, one
 * request a frame. Tests therefore drive delivery by hand: they queue requests, usually call
 * waitForQuit so that decoding is finished, and then step frames. Callbacks write to locals of the
 * test, so delivery must end before those go out of scope.
 */
#include "renderer/TextureCache.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Scheduler.h"
#include "platform/FileUtilsLinux.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "support/GLTest.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace e2d::test {
namespace {

std::string asText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Four opaque pixels: red and green in the first row, blue and white in the second.
const Bytes kCachedRgba2x2 = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// A cache over a temporary resource folder holding a few small images.
class TextureCacheTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        // Drops any earlier instance so that the roots set below apply to a fresh one. The cast is
        // unchecked and relies on FileUtils being the Linux implementation.
        FileUtils::destroyInstance();
        auto* files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        ASSERT_NE(files, nullptr);
        files->setResourceRoot(resources_.path());
        files->setWritablePath(writable_.path());
        resources_.write("images/a.png", asText(encodePng(kCachedRgba2x2, 2, 2, PngColor::Rgba)));
        resources_.write("images/b.png", asText(encodePng({1, 2, 3, 4}, 2, 2, PngColor::Gray)));
        resources_.write("images/c.png", asText(encodePng(kCachedRgba2x2, 2, 2, PngColor::Rgba)));
        resources_.write("images/broken.png", "not an image");
        cache_ = new TextureCache();
    }

    void TearDown() override
    {
        // The cache is null when SetUp stopped early or when a test already released it. Some
        // tests have called waitForQuit themselves, so it must tolerate a second call.
        if (cache_)
        {
            cache_->waitForQuit();
            cache_->release();
        }
        // The instance still points at this test's temporary folders, which are deleted along with
        // the fixture.
        FileUtils::destroyInstance();
        GLTest::TearDown();
    }

    // One frame of the Director's scheduler.
    static void stepFrame() { Director::getInstance()->getScheduler()->update(1.0f / 60); }

    // Looks up the timer by method and target together, so only this cache's own delivery callback
    // counts.
    bool deliveryScheduled() const
    {
        return Director::getInstance()->getScheduler()->isScheduled(
            asSchedulerMethod(&TextureCache::addImageAsyncCallback), cache_);
    }

    arbor::test::TempFolder resources_;
    arbor::test::TempFolder writable_;
    TextureCache* cache_ = nullptr;
};

} // namespace

TEST_F(TextureCacheTest, EachFileLoadsOnceWhateverPathNamesIt)
{
    Texture2D* texture = cache_->addImage("images/a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache_->addImage("images/a.png"), texture);
    // The relative and the absolute name must resolve to one entry, stored under the full path.
    // The folder's path already ends in a slash, so the two parts are simply joined.
    EXPECT_EQ(cache_->addImage(resources_.path() + "images/a.png"), texture);
    EXPECT_EQ(cache_->getTextureForKey("images/a.png"), texture);
    EXPECT_EQ(cache_->getTextureFilePath(texture), resources_.path() + "images/a.png");
    // A count of 1 means the cache is the only owner: repeated lookups hand out the pointer
    // without retaining it for the caller.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(cache_->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesCacheNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(cache_->addImage("images/missing.png"), nullptr);
    EXPECT_EQ(cache_->addImage("images/broken.png"), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("TextureCache: no file \"images/missing.png\""), std::string::npos);
    EXPECT_NE(output.find("Image: unrecognised image data"), std::string::npos);
    EXPECT_EQ(cache_->getDescription(), "<TextureCache | Number of textures = 0>");
    // A texture the cache never loaded has no path, and the answer is an empty string rather than
    // an error.
    auto* loose = new Texture2D();
    EXPECT_EQ(cache_->getTextureFilePath(loose), "");
    loose->release();
}

TEST_F(TextureCacheTest, RemovalAndTheDumpText)
{
    Texture2D* a = cache_->addImage("images/a.png");
    Texture2D* b = cache_->addImage("images/b.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    cache_->removeTextureForKey("images/b.png");
    EXPECT_EQ(cache_->getTextureForKey("images/b.png"), nullptr);
    // 2 × 2 pixels at 32 bits take 16 bytes, which whole kilobytes show as 0. The id is the GL
    // texture name, so it has to be read from the texture.
    const std::string expected = "\"" + resources_.path() + "images/a.png\" rc=1 id=" + std::to_string(a->getName()) +
                                 " 2 x 2 @ 32 bpp => 0 KB\n" +
                                 "TextureCache dumpDebugInfo: 1 textures, for 0 KB (0.00 MB)\n";
    EXPECT_EQ(cache_->getCachedTextureInfo(), expected);
    cache_->removeAllTextures();
    EXPECT_EQ(cache_->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

TEST_F(TextureCacheTest, NinePatchFilesGetTheirBorderInsets)
{
    // 6 × 5: top border opaque at pixels 2 and 3, left border at row 1 to 3.
    Bytes rgba;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool border = x == 0 || y == 0;
            const bool marked = (y == 0 && (x == 2 || x == 3)) || (x == 0 && y >= 1 && y <= 3);
            // Interior pixels and marked border pixels are opaque; the rest of the border is
            // transparent, so only the marks stand out.
            rgba.insert(rgba.end(), {0, 0, 0, static_cast<unsigned char>(!border || marked ? 255 : 0)});
        }
    resources_.write("frame.9.png", asText(encodePng(rgba, 6, 5, PngColor::Rgba)));
    Texture2D* texture = cache_->addImage("frame.9.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->hasNinePatchInfo());
    // Columns 2 and 3 give x = 2 and width 2; rows 1 to 3 give y = 1 and height 3. Positions count
    // from the file's corner with the border included.
    EXPECT_TRUE(texture->getCapInsets(nullptr).equals(Rect(2, 1, 2, 3)));
    EXPECT_FALSE(cache_->addImage("images/a.png")->hasNinePatchInfo());
}

TEST_F(TextureCacheTest, ImageUnderAKey)
{
    auto* image = new Image();
    ASSERT_TRUE(image->initWithRawData(kCachedRgba2x2.data(), int64_t(kCachedRgba2x2.size()), 2, 2, 8));
    Texture2D* texture = cache_->addImage(image, "key");
    ASSERT_NE(texture, nullptr);
    // The key is looked up before the image is used, so a null image is fine once the key is
    // cached.
    EXPECT_EQ(cache_->addImage(nullptr, "key"), texture);
    image->release();

    auto* empty = new Image();
    testing::internal::CaptureStdout();
    // An image without pixel data yields no texture, and the key must stay free rather than hold a
    // null entry.
    EXPECT_EQ(cache_->addImage(empty, "empty"), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cache_->getTextureForKey("empty"), nullptr);
    empty->release();
}

TEST_F(TextureCacheTest, AsyncAnswersCachedAndMissingFilesAtOnce)
{
    Texture2D* cached = cache_->addImage("images/a.png");
    std::vector<Texture2D*> answers;
    cache_->addImageAsync("images/a.png", [&](Texture2D* t) { answers.push_back(t); });
    cache_->addImageAsync("images/missing.png", [&](Texture2D* t) { answers.push_back(t); });
    // Both callbacks have run before addImageAsync returned, without a frame being stepped, and no
    // delivery timer was started.
    EXPECT_EQ(answers, (std::vector<Texture2D*>{cached, nullptr}));
    EXPECT_FALSE(deliveryScheduled());
}

TEST_F(TextureCacheTest, AsyncLoadsDeliverOneTextureAFrame)
{
    std::vector<std::pair<std::string, int>> delivered;
    int frame = 0;
    // The lambda copies name, which changes with each pass, but refers to frame, so it records the
    // frame in which it is called.
    for (const char* name : {"images/a.png", "images/b.png", "images/c.png"})
        cache_->addImageAsync(name, [&delivered, &frame, name](Texture2D* texture) {
            EXPECT_NE(texture, nullptr) << name;
            delivered.emplace_back(name, frame);
        });
    EXPECT_TRUE(deliveryScheduled());
    // The loader decodes all three before any frame runs.
    cache_->waitForQuit();
    // A new timer's first frame only starts its clock.
    for (frame = 1; frame <= 5; ++frame)
        stepFrame();
    // Frame 1 starts the timer, then frames 2 to 4 deliver one texture each in the order
    // requested. By frame 5 nothing is pending and the timer must have removed itself.
    const std::vector<std::pair<std::string, int>> expected = {
        {"images/a.png", 2}, {"images/b.png", 3}, {"images/c.png", 4}};
    EXPECT_EQ(delivered, expected);
    EXPECT_FALSE(deliveryScheduled());
    EXPECT_NE(cache_->getTextureForKey("images/c.png"), nullptr);
}

TEST_F(TextureCacheTest, DeliveriesArriveWhileTheLoaderRuns)
{
    std::vector<std::string> delivered;
    // The second request for a.png is queued before any frame has run, so it cannot be answered
    // from the cache at once and has to keep its place at the end.
    const std::vector<std::string> names = {"images/a.png", "images/b.png", "images/c.png", "images/a.png"};
    for (const std::string& name : names)
        cache_->addImageAsync(name, [&delivered, name](Texture2D* texture) {
            EXPECT_NE(texture, nullptr) << name;
            delivered.push_back(name);
        });
    // The number of frames needed depends on the loader thread, so the loop runs until all answers
    // are in. The deadline turns a stuck loader into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (delivered.size() < names.size() && std::chrono::steady_clock::now() < deadline)
    {
        stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(delivered, names);
    EXPECT_FALSE(deliveryScheduled());
    EXPECT_EQ(cache_->getDescription(), "<TextureCache | Number of textures = 3>");
}

TEST_F(TextureCacheTest, UnboundRequestsStillCacheTheirTexture)
{
    int calls = 0;
    cache_->addImageAsync("images/a.png", [&](Texture2D*) { ++calls; });
    cache_->addImageAsync("images/b.png", [&](Texture2D*) { ++calls; });
    // Unbinding drops only the callback; the file is still decoded and cached, so calls ends at 1
    // while both textures exist.
    cache_->unbindImageAsync("images/a.png");
    cache_->waitForQuit();
    // One frame to start the timer and one for each of the two requests.
    for (int i = 0; i < 3; ++i)
        stepFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(cache_->getTextureForKey("images/a.png"), nullptr);
    EXPECT_NE(cache_->getTextureForKey("images/b.png"), nullptr);
}

TEST_F(TextureCacheTest, SameFileRequestedTwiceBecomesOneTexture)
{
    std::vector<Texture2D*> answers;
    cache_->addImageAsync("images/a.png", [&](Texture2D* t) { answers.push_back(t); });
    cache_->addImageAsync("images/a.png", [&](Texture2D* t) { answers.push_back(t); });
    cache_->addImageAsync("images/broken.png", [&](Texture2D* t) { answers.push_back(t); });
    testing::internal::CaptureStdout();
    cache_->waitForQuit();
    testing::internal::GetCapturedStdout();
    // One frame starts the timer and three deliver. The broken file also takes its turn and
    // answers with null.
    for (int i = 0; i < 4; ++i)
        stepFrame();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0], nullptr);
    // Both requests were queued before a texture existed, so the second delivery must find the
    // first one's texture instead of creating another.
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], nullptr);
    EXPECT_EQ(cache_->getDescription(), "<TextureCache | Number of textures = 1>");
}

TEST_F(TextureCacheTest, DestroyingTheCacheStopsTheLoaderAndItsDelivery)
{
    bool called = false;
    cache_->addImageAsync("images/a.png", [&](Texture2D*) { called = true; });
    // Released without waitForQuit, which leaves it to the cache's destruction to stop the loader
    // and cancel the scheduled delivery.
    cache_->release();
    // Keeps TearDown from touching the released cache.
    cache_ = nullptr;
    stepFrame();
    EXPECT_FALSE(called);
}

} // namespace e2d::test
