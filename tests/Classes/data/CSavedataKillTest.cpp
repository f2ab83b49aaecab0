// A process that saves in a loop is killed at random moments; every load afterwards must find a
// whole state, never a lost or a torn one, and the temporary files of killed writes must not pile
// up.
#include "SaveFixture.h"
#include "data/CSavedataUser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// At least 20 kills however long they take (a sanitised build on a busy machine is slow); past
// them, more until 200 or 20 s.
constexpr int kMaxKills = 200;
constexpr int kMinKills = 20;
constexpr std::chrono::seconds kTimeBudget{20};

// The three values of one state agree with each other, so a torn state shows.
void writeState(CSavedataUser& user, std::uint32_t step)
{
    user.setMoney(step);
    user.setEgg(step % 99999);
    user.setName("step " + std::to_string(step));
}

::testing::AssertionResult isWholeState(const CSavedataUser& user)
{
    const std::uint32_t step = user.getMoney();
    if (user.getEgg() == step % 99999 && user.getName() == "step " + std::to_string(step))
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "torn state: money " << step << ", eggs " << user.getEgg() << ", name "
                                         << user.getName();
}

// The temporary files in folder: killed writes leave them.
int temporaryFilesIn(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        count += entry.path().filename().string().find(".tmp.") != std::string::npos ? 1 : 0;
    }
    return count;
}

// The child: starts as the game does, continues from the stored state and saves the next one, over
// and over. It tells the parent the step it loaded, then each step once its save has returned.
[[noreturn]] void saveForever(int ackFd, const std::string& folder)
{
    e2d::FileUtils::destroyInstance();
    e2d::FileUtils::getInstance()->setWritablePath(folder);
    CSavedataUser* user = new CSavedataUser();
    (void)user->load();
    const std::uint32_t loaded = user->getMoney();
    if (write(ackFd, &loaded, sizeof(loaded)) != sizeof(loaded))
    {
        _exit(2);
    }
    for (std::uint32_t step = user->getMoney() + 1;; ++step)
    {
        writeState(*user, step);
        if (!user->save(false) || write(ackFd, &step, sizeof(step)) != sizeof(step))
        {
            _exit(2);
        }
    }
}

using CSavedataKillTest = SaveDataTest;

TEST_F(CSavedataKillTest, KilledSaverLeavesThePreviousOrTheNewState)
{
    // The first states, saved here, also time one save on this machine, so the kills can be spread
    // over the child's first few saves whatever the disk and the build.
    std::uint32_t committed = 0;
    const auto timingStart = std::chrono::steady_clock::now();
    {
        auto first = makePart<CSavedataUser>();
        for (committed = 0; committed < 3; ++committed)
        {
            writeState(*first, committed);
            ASSERT_TRUE(first->save(false));
        }
        committed = first->getMoney();
    }
    const auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timingStart).count() /
        3;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<long long> delayMicros(0, 2 * saveMicros);

    int kills = 0;
    int killsAfterASave = 0;
    int inFlightSavesKept = 0;
    int mostTemporaryFiles = 0;
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&started] { return std::chrono::steady_clock::now() - started; };
    for (; kills < kMinKills || (kills < kMaxKills && elapsed() < kTimeBudget); ++kills)
    {
        SCOPED_TRACE(kills);
        // The child opens its own store connection; none may cross the fork.
        e2d::UserDefault::destroyInstance();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeFds[0]);
            saveForever(pipeFds[1], writable_.path());
        }
        close(pipeFds[1]);
        // The kill falls at a random moment of the saving, once the child has started.
        std::uint32_t step = 0;
        ASSERT_EQ(read(pipeFds[0], &step, sizeof(step)), static_cast<ssize_t>(sizeof(step)));
        ASSERT_EQ(step, committed);
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own: " << status;

        std::uint32_t acknowledged = committed;
        bool any = false;
        while (read(pipeFds[0], &step, sizeof(step)) == sizeof(step))
        {
            acknowledged = step;
            any = true;
        }
        close(pipeFds[0]);

        // Whatever was acknowledged is kept; at most the one save in flight may have landed too.
        auto fromStore = makePart<CSavedataUser>();
        ASSERT_TRUE(fromStore->load());
        ASSERT_TRUE(isWholeState(*fromStore));
        ASSERT_GE(fromStore->getMoney(), acknowledged);
        ASSERT_LE(fromStore->getMoney(), acknowledged + 1);
        auto fromFile = makePart<CSavedataUser>();
        ASSERT_TRUE(fromFile->loadFromFile(fromFile->getFilePath()));
        ASSERT_TRUE(isWholeState(*fromFile));
        ASSERT_GE(fromFile->getMoney(), acknowledged);
        ASSERT_LE(fromFile->getMoney(), acknowledged + 1);
        ASSERT_TRUE(reports().empty());
        // Each start removes what the kills before it left: only this kill's file may remain.
        const int temporaryFiles = temporaryFilesIn(writable_.path());
        ASSERT_LE(temporaryFiles, 1);
        mostTemporaryFiles = std::max(mostTemporaryFiles, temporaryFiles);
        killsAfterASave += any ? 1 : 0;
        inFlightSavesKept += fromStore->getMoney() == acknowledged + 1 ? 1 : 0;
        committed = fromStore->getMoney();
    }
    const double seconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed()).count() / 1000.0;
    // The figures for the record: kills, kills after at least one finished save, kills that found
    // the save in flight already complete, states saved in all, whether a kill left a temporary file.
    std::printf("kill test: %d kills, %d after a finished save, %d kept the save in flight, %u states, %.1f s "
                "(one save %lld us), at most %d temporary file(s)\n",
                kills, killsAfterASave, inFlightSavesKept, committed, seconds, static_cast<long long>(saveMicros),
                mostTemporaryFiles);
    // The next start leaves none.
    e2d::FileUtils::destroyInstance();
    e2d::FileUtils::getInstance()->setWritablePath(writable_.path());
    EXPECT_EQ(temporaryFilesIn(writable_.path()), 0);
}

} // namespace
