/*
 * Drives the application object from outside: locale lookup, opening addresses, and whole runs
 * from launch to the Director's end. Environment variables, the working directory, signal
 * dispositions, the device profile and the Director outlive a single test, so helpers and teardown
 * put them back. Address tests place a fake opener first on the PATH and read what it logged. Run
 * tests install a headless view and a sleep that returns at once, then hand over a scene in the
 * launch handler. A listener called after each draw counts frames and ends the Director, which
 * lets run return.
 */
#include "platform/Application.h"

#include "core/AutoreleasePool.h"
#include "platform/ApplicationDelegate.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/GLViewImpl.h"
#include "scene/Scene.h"
#include "support/GLTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

using e2d::Application;
using e2d::Director;
using e2d::E2DDirectorCaller;
using e2d::LanguageType;

// Sets environment variables for its lifetime and puts the old values back.
class ScopedEnvironment
{
public:
    // Undoing in reverse order matters when one name was set twice: the oldest saved value is
    // written last and wins.
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    // A null value removes the variable, which is not the same as setting it to an empty string.
    void set(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before the environment changes, because setenv may invalidate
        // the pointer that getenv returned.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    // One entry per call to set, in call order; nullopt records that the variable did not exist,
    // so it is removed again and not left empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An application whose launch handler is the test's.
class ProbeApplication : public Application
{
public:
    // Left empty, the launch is reported as refused.
    std::function<bool()> launch;
    int backgrounds = 0;
    int foregrounds = 0;

    bool applicationDidFinishLaunching() override { return launch ? launch() : false; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

TEST(Application, SharedApplicationLivesWithTheObject)
{
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        ProbeApplication application;
        EXPECT_EQ(Application::getInstance(), &application);
        EXPECT_EQ(application.getTargetPlatform(), e2d::ApplicationProtocol::Platform::IPHONE);
        e2d::DeviceProfile pad;
        pad.idiom = e2d::DeviceProfile::Idiom::PAD;
        e2d::setDeviceProfile(pad);
        EXPECT_EQ(application.getTargetPlatform(), e2d::ApplicationProtocol::Platform::IPAD);
        // The profile is shared by the whole process; left in place, the pad would leak into later
        // tests.
        e2d::resetDeviceProfile();
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, LanguageComesFromTheFirstLocaleVariableSet)
{
    struct Case
    {
        const char* name;
        const char* language; // LANGUAGE
        const char* lang;     // LANG
        LanguageType type;
        const char* code;
    };
    // Type and code are checked separately because they can disagree: "sv" keeps its own code
    // while its type falls back to English. The C locale names no language and yields English for
    // both. In a list such as "ja_JP:de" the first entry decides.
    const Case cases[] = {
        {"simplified Chinese", nullptr, "zh-Hans", LanguageType::CHINESE, "zh"},
        {"traditional Chinese", nullptr, "zh_TW.UTF-8", LanguageType::CHINESE, "zh"},
        {"Brazilian Portuguese", nullptr, "pt-BR", LanguageType::PORTUGUESE, "pt"},
        {"Swedish is not in the table", nullptr, "sv", LanguageType::ENGLISH, "sv"},
        {"Filipino keeps its three letters", nullptr, "fil", LanguageType::ENGLISH, "fil"},
        {"Norwegian Bokmal", nullptr, "nb_NO.UTF-8", LanguageType::NORWEGIAN, "nb"},
        {"C locale", nullptr, "C", LanguageType::ENGLISH, "en"},
        {"C.UTF-8 locale", nullptr, "C.UTF-8", LanguageType::ENGLISH, "en"},
        {"nothing set", nullptr, nullptr, LanguageType::ENGLISH, "en"},
        {"LANGUAGE first, its first entry", "ja_JP:de", "fr_FR.UTF-8", LanguageType::JAPANESE, "ja"},
        {"empty LANGUAGE is skipped", "", "ko_KR.UTF-8", LanguageType::KOREAN, "ko"},
    };
    ProbeApplication application;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Lives for one iteration, so every case starts from the machine's own environment.
        ScopedEnvironment environment;
        // Both are cleared so that the locale of the machine running the tests cannot decide a
        // case.
        environment.set("LC_ALL", nullptr);
        environment.set("LC_MESSAGES", nullptr);
        environment.set("LANGUAGE", c.language);
        environment.set("LANG", c.lang);
        EXPECT_EQ(application.getCurrentLanguage(), c.type);
        EXPECT_STREQ(application.getCurrentLanguageCode(), c.code);
    }
}

TEST(Application, LcAllWinsOverLang)
{
    ProbeApplication application;
    ScopedEnvironment environment;
    // LANGUAGE is removed so that LC_ALL competes with LC_MESSAGES and LANG alone; each names a
    // different language, so the result shows which one was read.
    environment.set("LANGUAGE", nullptr);
    environment.set("LC_ALL", "ru_RU.UTF-8");
    environment.set("LC_MESSAGES", "it_IT.UTF-8");
    environment.set("LANG", "es_ES.UTF-8");
    EXPECT_EQ(application.getCurrentLanguage(), LanguageType::RUSSIAN);
}

// A fake xdg-open in front of the PATH that writes its argument count and arguments to a file.
class OpenURLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.path().empty());
        // The script writes to a side name and then renames it, so the log appears complete or not
        // at all. The reader takes the first file it can open and would otherwise risk half a
        // line.
        const std::string script = folder_.write("bin/xdg-open", "#!/bin/sh\n"
                                                                 "printf '%s\\n' \"$#\" \"$@\" > \"$OPEN_LOG.tmp\"\n"
                                                                 "mv \"$OPEN_LOG.tmp\" \"$OPEN_LOG\"\n");
        // Without the execute permission a PATH lookup would pass over the script.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The fake's folder goes first and so hides a real xdg-open. The old PATH stays behind it
        // because the script itself needs mv.
        environment_.set("PATH", (folder_.path() + "bin:" + (path ? path : "/usr/bin:/bin")).c_str());
        logPath_ = folder_.path() + "open.log";
        environment_.set("OPEN_LOG", logPath_.c_str());
        // A shell would run "touch x" here.
        oldDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time it is cleaned up.
    void TearDown() override { std::filesystem::current_path(oldDirectory_); }

    // The fake's log, waited for; empty when it never ran.
    std::string waitForLog(std::chrono::milliseconds limit)
    {
        // Polls every 10 ms and returns as soon as the log can be opened. The full limit is spent
        // when nothing appears, so tests that expect silence pass a short one.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end)
        {
            std::ifstream in(logPath_);
            if (in)
            {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::string();
    }

    // Declared before the environment, hence destroyed after it: PATH and OPEN_LOG stop pointing
    // into the folder before the folder goes.
    arbor::test::TempFolder folder_;
    ScopedEnvironment environment_;
    std::string logPath_;
    std::filesystem::path oldDirectory_;
};

TEST_F(OpenURLTest, WebAndMailAddressesReachTheOpenerAsOneArgument)
{
    // A shell would end the command at the semicolon and expand ${IFS} into a space, running touch
    // and creating x. The log must instead show a count of 1 and the address unchanged.
    for (const std::string url : {"https://a.test/;touch${IFS}x", "mailto:a@b.test?subject=x%20y;touch${IFS}x"})
    {
        SCOPED_TRACE(url);
        // Otherwise the second address could be checked against the first one's log.
        std::filesystem::remove(logPath_);
        ProbeApplication application;
        EXPECT_TRUE(application.openURL(url));
        EXPECT_EQ(waitForLog(std::chrono::seconds(10)), "1\n" + url + "\n");
        EXPECT_FALSE(std::filesystem::exists(folder_.path() + "x"));
    }
}

TEST_F(OpenURLTest, OtherSchemesAreRefused)
{
    ProbeApplication application;
    // The near miss "httpx" catches a check that compares only the leading letters; the last entry
    // is a path with no scheme, and the empty string has nothing to parse.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "httpx://a.test/", "/tmp/a.html"})
    {
        SCOPED_TRACE(url);
        EXPECT_FALSE(application.openURL(url));
    }
    EXPECT_EQ(waitForLog(std::chrono::milliseconds(200)), "");
}

// The application run over the tests' headless context, its loop on a clock that never waits.
class ApplicationRunTest : public e2d::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // checked here before the context is used.
        if (HasFatalFailure())
            return;
        E2DDirectorCaller::setSleep([](std::chrono::steady_clock::duration) {});
        Director::getInstance()->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
    }
    void TearDown() override
    {
        E2DDirectorCaller::setSleep(nullptr);
        E2DDirectorCaller::destroy();
        // A test that ended the Director has already lost the view; the purge is for those that
        // did not get that far.
        if (Director::getInstance()->getOpenGLView())
            Director::getInstance()->purgeDirector();
        // Autoreleased objects are let go while the base fixture's context still exists.
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        GLTest::TearDown();
    }
};

TEST_F(ApplicationRunTest, RefusedLaunchRunsNothing)
{
    ProbeApplication application;
    // The handler hands over a scene and then refuses, so zero frames proves that run obeys the
    // return value and does not merely lack a scene.
    application.launch = [] {
        Director::getInstance()->runWithScene(e2d::Scene::create());
        return false;
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

TEST_F(ApplicationRunTest, LaunchLaysOutThenLoopsUntilTheDirectorEnds)
{
    ProbeApplication application;
    unsigned frames = 0;
    int interval = 0;
    application.launch = [&] {
        Director* director = Director::getInstance();
        // Half a second is 30 refreshes at 60 per second, the value expected from the driver
        // below.
        director->setAnimationInterval(0.5);
        interval = E2DDirectorCaller::sharedDirectorCaller()->getInterval();
        director->runWithScene(e2d::Scene::create());
        // The listener captures a local by reference, which holds because run does not return
        // until the loop is over.
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&frames](e2d::EventCustom*) {
            if (++frames == 3)
                Director::getInstance()->end();
        });
        return true;
    };
    EXPECT_EQ(application.run(), 0);
    // The Director's interval reached the driver as screen refreshes.
    EXPECT_EQ(interval, 30);
    // The layout pass's frame and two ticks; the next tick ended the Director.
    EXPECT_EQ(frames, 3u);
    EXPECT_FALSE(E2DDirectorCaller::exists());
}

// A Director ended in the layout pass's own frame: what that frame autoreleased is gone when
// run returns, not left for the program's exit, where the services it leaves are already gone.
TEST_F(ApplicationRunTest, AnEndInTheFirstFrameLeavesNothingAutoreleased)
{
    // Reports its own destruction through a flag that outlives it. Its one reference is handed to
    // the autorelease pool, so the flag turns true only once that pool has let go.
    struct Tracked : e2d::Ref
    {
        explicit Tracked(bool* gone) : gone_(gone) {}
        ~Tracked() override { *gone_ = true; }
        bool* gone_;
    };
    ProbeApplication application;
    bool gone = false;
    bool ended = false;
    application.launch = [&gone, &ended] {
        Director* director = Director::getInstance();
        director->runWithScene(e2d::Scene::create());
        director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&gone, &ended](e2d::EventCustom*) {
            // Guards against a further draw event creating a second object or ending the Director
            // again.
            if (!ended)
            {
                ended = true;
                (new Tracked(&gone))->autorelease();
                Director::getInstance()->end();
            }
        });
        return true;
    };
    EXPECT_EQ(application.run(), 0);
    EXPECT_TRUE(gone);
}

// The window-close path, counted; it ends the Director as the game's does.
class ClosingDelegate : public e2d::ApplicationDelegate
{
public:
    int closes = 0;
    void applicationWillTerminate() override
    {
        ++closes;
        Director::getInstance()->end();
    }
};

// A termination signal ends the game through the window-close path, once however many follow; a
// signal ignored before the start stays ignored.
TEST_F(ApplicationRunTest, TerminationSignalsEndTheGameAsAClosedWindowDoes)
{
    struct Case
    {
        int signal;
        bool ignoredAtStart;
        int closes;
    };
    const Case kCases[] = {
        {SIGTERM, false, 1}, {SIGINT, false, 1}, {SIGHUP, false, 1}, {SIGHUP, true, 0}, {SIGINT, true, 0}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(::testing::Message() << "signal " << c.signal << (c.ignoredAtStart ? ", ignored" : ""));
        // Passing no new action only reads the current disposition, which is written back after
        // the run so that one case cannot affect the next.
        struct sigaction before = {};
        ASSERT_EQ(sigaction(c.signal, nullptr, &before), 0);
        // Has to happen before run, since the case is about a signal that was already ignored at
        // the start.
        if (c.ignoredAtStart)
            std::signal(c.signal, SIG_IGN);
        // The delegate is registered by address, so it is unregistered below before this local
        // goes out of scope.
        ClosingDelegate delegate;
        e2d::ApplicationDelegate::set(&delegate);
        ProbeApplication application;
        unsigned frames = 0;
        application.launch = [&frames, &c] {
            Director* director = Director::getInstance();
            director->runWithScene(e2d::Scene::create());
            e2d::EventDispatcher* dispatcher = director->getEventDispatcher();
            dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&frames, &c](e2d::EventCustom*) {
                ++frames;
                // Twice: the second arrives while the game is already ending.
                if (frames == 3)
                {
                    raise(c.signal);
                    raise(c.signal);
                }
                // The way out for the ignored cases: with the signal dropped, nothing else would
                // stop the loop, so ten frames show that the game carried on.
                if (frames == 10)
                    Director::getInstance()->end();
            });
            return true;
        };
        EXPECT_EQ(application.run(), 0);
        e2d::ApplicationDelegate::set(nullptr);
        sigaction(c.signal, &before, nullptr);
        EXPECT_EQ(delegate.closes, c.closes);
        // Taken between two frames: the frame after the signal's ends the game.
        EXPECT_EQ(frames, c.closes > 0 ? 3u : 10u);
        // The next case starts with a new driver, and with a new view if ending the Director took
        // the old one away.
        E2DDirectorCaller::destroy();
        if (Director::getInstance()->getOpenGLView() == nullptr)
            Director::getInstance()->setOpenGLView(e2d::GLViewImpl::createWithContext(context()));
    }
}

} // namespace
