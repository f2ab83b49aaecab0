#pragma once

#include "audio/AudioSession.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "engine/audio/AudioFixtures.h"
#include "support/FileUtilsFixture.h"

#include <chrono>
#include <functional>
#include <thread>

namespace arbor::test
{

// Temporary resources holding a few sounds, a Director whose dispatcher delivers, and a fresh
// audio manager, session and simple audio engine for every test.
class AudioManagerFixture : public FileUtilsFixture
{
protected:
    void SetUp() override
    {
        FileUtilsFixture::SetUp();
        // A test outside this fixture may have left the shared engines running on its own session.
        e2daudio::SimpleAudioEnginePlatform::end();
        CDAudioManager::end();
        e2daudio::AudioSession::sharedInstance()->reset();
        dispatcher_ = e2d::Director::getInstance()->getEventDispatcher();
        wasEnabled_ = dispatcher_->isEnabled();
        dispatcher_->setEnabled(true);
        ASSERT_TRUE(writeTone(resources_.path() + "click.wav", kWav16, 44100, 1, 0.3));
        ASSERT_TRUE(writeTone(resources_.path() + "music.ogg", kOgg, 44100, 2, 2.0, 330.0));
        ASSERT_TRUE(writeTone(resources_.path() + "other.wav", kWav16, 44100, 1, 2.0, 550.0));
        ASSERT_TRUE(writeTone(resources_.path() + "short.wav", kWav16, 44100, 1, 0.2));
    }
    void TearDown() override
    {
        e2daudio::SimpleAudioEnginePlatform::end();
        CDAudioManager::end();
        CDAudioManager::setSleepFunction(nullptr);
        e2daudio::AudioSession::sharedInstance()->reset();
        // Whatever the players posted is dropped with the work of this test.
        e2d::Director::getInstance()->getScheduler()->update(0.0f);
        dispatcher_->setEnabled(wasEnabled_);
        FileUtilsFixture::TearDown();
    }

    std::string path(const char* name) const { return resources_.path() + name; }

    static void sleepSeconds(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Runs the main thread's hand-over queue until the condition holds or the time is up.
    static bool pumpUntil(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            e2d::Director::getInstance()->getScheduler()->update(0.01f);
            if (condition())
                return true;
            sleepSeconds(0.01);
        }
        return condition();
    }

    e2d::EventDispatcher* dispatcher_ = nullptr;
    bool wasEnabled_ = false;
};

} // namespace arbor::test
