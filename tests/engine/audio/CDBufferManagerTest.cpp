/*
 * Checks how ids are given to sound files, looked up, freed and used again, and how relative paths
 * are resolved against the resource folder. Each test gets a new engine with a buffer manager on
 * top, so ids start at 0, and three short tones to load.
 */
#include "audio/CDBufferManager.h"

#include "audio/CDSoundEngine.h"
#include "audio/CDUtilities.h"
#include "engine/audio/AudioFixtures.h"
#include "support/FileUtilsFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

namespace
{

class CDBufferManagerTest : public arbor::test::FileUtilsFixture
{
protected:
    void SetUp() override
    {
        FileUtilsFixture::SetUp();
        engine_ = new CDSoundEngine();
        ASSERT_TRUE(engine_->functioning()) << "no OpenAL device";
        manager_ = new CDBufferManager(engine_);
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(arbor::test::writeTone(resources_.path() + name, arbor::test::kWav16, 22050, 1, 0.1));
    }
    void TearDown() override
    {
        // Released in the reverse order of creation, because the manager was built on the engine.
        e2d::safeReleaseNull(manager_);
        e2d::safeReleaseNull(engine_);
        FileUtilsFixture::TearDown();
    }
    std::string path(const char* name) const { return resources_.path() + name; }

    CDSoundEngine* engine_ = nullptr;
    CDBufferManager* manager_ = nullptr;
};

TEST_F(CDBufferManagerTest, IdsAreHandedOutAndReused)
{
    // With false the call is a mere lookup: an unknown file gives -1 and nothing is loaded, so the
    // engine has no buffer 0 yet.
    EXPECT_EQ(manager_->bufferForFile(path("a.wav"), false), -1);
    EXPECT_FALSE(engine_->validateBufferId(0));
    EXPECT_EQ(manager_->bufferForFile(path("a.wav"), true), 0);
    EXPECT_EQ(manager_->bufferForFile(path("b.wav"), true), 1);
    EXPECT_EQ(manager_->bufferForFile(path("a.wav"), true), 0);
    // Frees the engine's buffer as well as the id, which becomes the next one handed out.
    manager_->releaseBufferForFile(path("a.wav"));
    EXPECT_FALSE(engine_->validateBufferId(0));
    // A failed file takes no id: the freed id 0 goes to the next good file.
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager_->bufferForFile(path("missing.wav"), true), -1);
    EXPECT_EQ(manager_->bufferForFile(path("missing.wav"), true), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("missing.wav"), std::string::npos);
    EXPECT_EQ(manager_->bufferForFile(path("c.wav"), true), 0);
    // Releasing a.wav made the manager forget its old id. By now 0 belongs to c.wav and 1 to
    // b.wav, so it gets 2.
    EXPECT_EQ(manager_->bufferForFile(path("a.wav"), true), 2);
    EXPECT_EQ(engine_->bufferFrequencyInHertz(2), 22050);
}

TEST_F(CDBufferManagerTest, RelativePathsResolveInTheBundle)
{
    // Resolving needs the file to exist, not to hold sound, so it can stay empty.
    resources_.write("sounds/x.wav", "");
    struct Case
    {
        std::string in;
        std::string out;
    };
    // A relative path becomes a full one when the file is found; "sounds/none.wav" is not there
    // and comes back unchanged.
    const Case cases[] = {
        {"/abs/elsewhere.wav", "/abs/elsewhere.wav"},
        {"a.wav", resources_.path() + "a.wav"},
        {"sounds/x.wav", resources_.path() + "sounds/x.wav"},
        {"sounds/none.wav", "sounds/none.wav"},
        {"../a.wav", "../a.wav"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CDUtilities::fullPathFromRelativePath(c.in), c.out);
    }
    // The bare name loads, so the manager resolves paths itself before it reads a file.
    EXPECT_EQ(manager_->bufferForFile("b.wav", true), 0);
}

} // namespace
