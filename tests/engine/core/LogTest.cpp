/*
 * Checks where log lines go: to a registered console while its debug messages are on, and into a
 * short history of recent lines with a count of problems. Each test gets its own console, but the
 * registration, the history and the count belong to the whole process. The tests therefore compare
 * the count with its starting value, and the fixture removes the registration at the end.
 */
#include "core/Log.h"

#include "core/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// A console with debug messages switched as the "debugmsg" command does, replies dropped.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        console_ = new e2d::Console();
        // All three functions ignore their arguments, so the 0 that debugMessages passes to the
        // command stands for nothing real.
        console_->setChannel(
            {[](int, const void*, size_t) {}, [](int, void*, size_t) -> ssize_t { return 0; }, [](int) {}});
    }

    void TearDown() override
    {
        // Unregistered before the release, so the log does not keep a pointer to a console that
        // may be destroyed.
        e2d::setLogConsole(nullptr);
        console_->release();
    }

    void debugMessages(const char* onOrOff) { console_->getCommands().at("debugmsg").callback(0, onOrOff); }

    e2d::Console* console_ = nullptr;
};

TEST_F(LogTest, LinesReachTheConsoleOnlyWhileDebugMessagesAreOn)
{
    e2d::setLogConsole(console_);
    e2d::log("before %d", 1);
    EXPECT_TRUE(console_->getPendingDebugMessages().empty());

    debugMessages("on");
    EXPECT_TRUE(console_->isDebugMessageOn());
    e2d::log("during %d", 2);
    const std::string longText(20000, 'x');
    e2d::log("%s", longText.c_str());
    debugMessages("off");
    e2d::log("after");

    // Lines already waiting stay after the messages are switched off. Of the four logged, only the
    // two in between are here.
    const std::vector<std::string> pending = console_->getPendingDebugMessages();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], "during 2\n");
    // Cut to 16380 characters; the newline is still added.
    EXPECT_EQ(pending[1], std::string(16380, 'x') + "\n");
}

TEST_F(LogTest, OnlyProblemLinesAreCountedAndTheLastTwentyOfBothKindsAreKept)
{
    const unsigned long before = e2d::logProblemCount();
    e2d::logInfo("information %d", 1);
    EXPECT_EQ(e2d::logProblemCount(), before);
    e2d::log("a problem");
    EXPECT_EQ(e2d::logProblemCount(), before + 1);
    // 25 lines push out the earlier two and their own first five, so 25 - 20 = 5 is the oldest
    // number left.
    for (int i = 0; i < 25; ++i)
        e2d::logInfo("line %d", i);
    const std::vector<std::string> recent = e2d::recentLogLines();
    ASSERT_EQ(recent.size(), 20u);
    EXPECT_EQ(recent.front(), "line 5");
    EXPECT_EQ(recent.back(), "line 24");
}

TEST_F(LogTest, WithoutARegisteredConsoleNothingIsForwarded)
{
    // Switched on so that the missing registration is the only reason for the lines to be dropped.
    debugMessages("on");
    e2d::log("nobody hears this");
    e2d::setLogConsole(console_);
    e2d::setLogConsole(nullptr);
    e2d::log("nor this");
    EXPECT_TRUE(console_->getPendingDebugMessages().empty());
}

TEST_F(LogTest, SafeFromManyThreadsWhileTheConsoleIsSwapped)
{
    debugMessages("on");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [t]()
            {
                for (int i = 0; i < 50; ++i)
                {
                    e2d::log("thread %d line %d", t, i);
                }
            });
    }
    for (int i = 0; i < 50; ++i)
    {
        e2d::setLogConsole(i % 2 == 0 ? console_ : nullptr);
    }
    // The loop ends with i = 49, which registers null, so the console has to be registered again
    // for the final line.
    e2d::setLogConsole(console_);
    for (std::thread& thread : threads)
    {
        // The workers must end before the final line is logged, or one of theirs could come after
        // it.
        thread.join();
    }
    // Every line after the last registration arrived whole.
    e2d::log("thread last");
    const std::vector<std::string> pending = console_->getPendingDebugMessages();
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.back(), "thread last\n");
    // How many lines arrive depends on timing, so only their starts are checked: mixed or broken
    // lines would not begin with "thread ".
    for (const std::string& line : pending)
    {
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
    }
}

} // namespace
