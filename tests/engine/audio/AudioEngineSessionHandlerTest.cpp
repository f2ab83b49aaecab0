/*
 * Checks how interruptions of the audio session take the OpenAL context away and bring it back
 * through the session handler. Each test drives the shared AudioSession directly and reads the
 * result from alcGetCurrentContext(), where null means detached. The session and the shared
 * context outlive a single test, so the fixture resets or clears both around each one.
 */
#include "audio/AudioEngineSessionHandler.h"

#include "audio/AudioSession.h"
#include "audio/CDSoundEngine.h"

#include <gtest/gtest.h>

namespace
{

using e2daudio::AudioSession;

class AudioEngineSessionHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioSession::sharedInstance()->reset();
        engine_ = new CDSoundEngine();
        ASSERT_TRUE(engine_->functioning()) << "no OpenAL device";
        // The handler is created last, once the context it is to detach and restore has been
        // shared; TearDown() undoes these steps in reverse.
        AudioEngineSessionHandler::setSharedContext(engine_->openALContext());
        handler_ = new AudioEngineSessionHandler();
    }
    void TearDown() override
    {
        e2d::safeReleaseNull(handler_);
        AudioEngineSessionHandler::setSharedContext(nullptr);
        e2d::safeReleaseNull(engine_);
        AudioSession::sharedInstance()->reset();
    }

    CDSoundEngine* engine_ = nullptr;
    AudioEngineSessionHandler* handler_ = nullptr;
};

TEST_F(AudioEngineSessionHandlerTest, InterruptionDetachesAndRestoresTheContext)
{
    AudioSession* session = AudioSession::sharedInstance();
    session->beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    session->endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
    EXPECT_TRUE(session->isActive());
}

TEST_F(AudioEngineSessionHandlerTest, InterruptionEndingInTheBackgroundWaitsForActivity)
{
    AudioSession* session = AudioSession::sharedInstance();
    session->beginInterruption();
    session->setApplicationActive(false);
    session->endInterruption();
    EXPECT_TRUE(handler_->resumePending());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    session->setApplicationActive(true);
    EXPECT_FALSE(handler_->resumePending());
    EXPECT_EQ(session->category(), AudioSession::kCategoryAmbient);
    EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
}

TEST_F(AudioEngineSessionHandlerTest, DestroyedHandlerHearsNothing)
{
    e2d::safeReleaseNull(handler_);
    // A handler still listening would leave the current context null here, as in the first test.
    AudioSession::sharedInstance()->beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), engine_->openALContext());
}

} // namespace
