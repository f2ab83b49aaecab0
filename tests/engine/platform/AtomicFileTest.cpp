#include "platform/AtomicFile.h"

#include "core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using arbor::test::TempFolder;

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// A file as a killed write leaves it: private to the user.
void writePrivate(const TempFolder& folder, const std::string& name)
{
    fs::permissions(folder.write(name, "half a save"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, SweepRemovesOnlyTheTemporaryFilesOfDeadWrites)
{
    TempFolder folder;
    const std::set<std::string> stale = {"user.dat.tmp.Ab3dE9", "UserDefault.xml.tmp.zzzzzz"};
    for (const std::string& name : stale)
        writePrivate(folder, name);
    // Real files, and files that are not ours: other names, a folder, a link, a file others may
    // read, one in a subfolder, and one a live write holds.
    const std::set<std::string> kept = {
        "user.dat",
        "notes.tmp.txt",
        "user.dat.tmp.abcde",
        "user.dat.tmp.abc-12",
        ".tmp.abcdef",
        "dir.tmp.abcdef",
        "link.tmp.abcdef",
        "shared.dat.tmp.abcdef",
        "live.dat.tmp.abcdef",
        "sub",
        "sub/user.dat.tmp.abcdef",
    };
    for (const char* name : {"user.dat", "notes.tmp.txt", "user.dat.tmp.abcde", "user.dat.tmp.abc-12", ".tmp.abcdef",
                             "live.dat.tmp.abcdef", "sub/user.dat.tmp.abcdef"})
        writePrivate(folder, name);
    fs::create_directory(folder.path() + "dir.tmp.abcdef");
    fs::create_symlink(folder.path() + "user.dat", folder.path() + "link.tmp.abcdef");
    folder.write("shared.dat.tmp.abcdef", "shared");
    const int live = open((folder.path() + "live.dat.tmp.abcdef").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    ::testing::internal::CaptureStdout();
    const unsigned long problems = e2d::logProblemCount();
    EXPECT_EQ(e2d::removeStaleTemporaryFiles(folder.path()), stale.size());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("removed 2 left by interrupted writes"), std::string::npos);
    // A scripted start after a kill must not fail on it.
    EXPECT_EQ(e2d::logProblemCount(), problems);
    EXPECT_EQ(namesIn(folder.path()), kept);
    EXPECT_EQ(folder.read("user.dat"), "half a save");

    // Once its writer is gone, the last one goes too; a missing folder is no error.
    close(live);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(e2d::removeStaleTemporaryFiles(folder.path()), 1u);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(folder.exists("live.dat.tmp.abcdef"));
    EXPECT_EQ(e2d::removeStaleTemporaryFiles(folder.path() + "missing/"), 0u);
}

TEST(AtomicFile, SweepsBesideLiveWritesNeverBreakThem)
{
    TempFolder folder;
    const std::string path = folder.path() + "save.dat";
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i)
        {
            const std::string text = "state " + std::to_string(i);
            if (!e2d::writeFileAtomically(path, text.data(), text.size()))
                ++failures;
        }
        done = true;
    });
    // A sweep may take a temporary file in the moment between its creation and its lock: the
    // writer then starts again under a new name.
    while (!done)
        e2d::removeStaleTemporaryFiles(folder.path());
    writer.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(folder.read("save.dat"), "state 49");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"save.dat"});
}

} // namespace
