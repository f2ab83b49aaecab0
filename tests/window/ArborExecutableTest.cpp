// The arbor executable's headless screenshot: run as a child process, its PNG read back.

#include "core/AutoreleasePool.h"
#include "renderer/Image.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. It is the environment the child processes start
// from.
extern char** environ;

namespace {

#ifdef ARBOR_EXECUTABLE
// Runs arbor with the tester's environment and waits without a time limit, so the arguments must
// make it end by itself. Returns its exit status, or -1 if it could not be started or a signal
// ended it.
int runArbor(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ARBOR_EXECUTABLE);
    std::vector<char*> argv;
    // argv borrows the strings' own buffers, so arguments must not change from here until the
    // spawn.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ArborExecutable, HeadlessScreenshotIsAFullScreenPng)
{
    arbor::test::TempFolder folder;
    const std::string shot = folder.path() + "shot.png";
    ASSERT_EQ(runArbor({"--headless", "--frames", "3", "--screenshot", shot}), 0);
    auto* image = new e2d::Image();
    ASSERT_TRUE(image->initWithImageFileAsGiven(shot));
    EXPECT_EQ(image->getFileType(), e2d::Image::Format::PNG);
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 960);
    image->release();
}

TEST(ArborExecutable, FrameBoundIsRequiredForAScreenshot)
{
    // "--frames" comes last with no number after it. Status 2 is arbor's own refusal, unlike the
    // -1 of a run that did not start.
    EXPECT_EQ(runArbor({"--headless", "--screenshot", "x.png", "--frames"}), 2);
}

// status also stays -1 when the pipe or the spawn fails or a signal ends the child; output keeps
// what had arrived by then.
struct ArborRun
{
    int status = -1; // -1: did not exit by itself in time
    std::string output; // standard output and error, interleaved
};

// Runs arbor with the environment changed as given (a missing value unsets the name), its output
// captured; killed after seconds.
ArborRun runArborCapturing(std::vector<std::string> arguments,
                      const std::map<std::string, std::optional<std::string>>& changes, int seconds = 120)
{
    // Copies the current environment without the names in changes, then adds those that have a
    // value. Dropping the old entries first avoids two entries for one name.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        if (changes.count(text.substr(0, text.find('='))) == 0)
            environment.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            environment.push_back(name + "=" + *value);
    // Pointers are taken only once the list is complete: a push_back may move the strings, and
    // short ones can keep their text inside the object.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    arguments.insert(arguments.begin(), ARBOR_EXECUTABLE);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    ArborRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go into the same pipe, so one read loop gets them all. The child closes
    // its copy of the read end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to close, or read() below would not see the end of the output
    // when the child exits.
    close(pipeFds[1]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    // Reads while the child runs, because a full pipe would block it. Each pass recomputes the
    // time left, so steady output cannot stretch the limit, and a poll that times out or is
    // interrupted comes back to that check.
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(pipeFds[0], buffer, sizeof(buffer));
        if (got <= 0)
            break;
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    // Waiting also reaps a child that was killed, so no zombie is left; its status stays -1.
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && !timedOut && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// Counts the lines that hold both parts, in either order. A line counts once however often a part
// occurs in it. A last line without a newline counts too: end is then the output's size, and start
// moves past it and ends the loop.
size_t countLines(const std::string& output, const std::string& part, const std::string& otherPart = "")
{
    size_t count = 0;
    size_t start = 0;
    while (start < output.size())
    {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        count += line.find(part) != std::string::npos && line.find(otherPart) != std::string::npos;
        start = end + 1;
    }
    return count;
}

// A home of its own for each run: settings, saves and caches start empty.
std::map<std::string, std::optional<std::string>> freshHome(const std::string& home)
{
    // home must end in a slash, as the names are appended directly. ARBOR_WRITABLE_PATH is the
    // arbor folder inside XDG_DATA_HOME.
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "config"},
            {"XDG_DATA_HOME", home + "data"},
            {"XDG_CACHE_HOME", home + "cache"},
            {"ARBOR_WRITABLE_PATH", home + "data/arbor/"}};
}

TEST(ArborExecutable, FilesThatAreNotRegularFilesReadAsMissing)
{
    struct Place
    {
        const char* name;
        const char* path; // under the home
    };
    // These paths have to agree with the folders freshHome() sets, or arbor would not come across
    // them.
    const Place kPlaces[] = {
        {"settings", "config/arbor/services.json"},
        {"a save part", "data/arbor/user.dat"},
        {"the key-value store", "data/arbor/UserDefault.sqlite"},
        {"the legacy settings file", "cache/arbor/UserDefault.xml"},
    };
    struct Kind
    {
        const char* name;
        // Returns whether the entry was made. home is used only for the link's missing target.
        std::function<bool(const std::string& path, const std::string& home)> make;
    };
    // Opening a named pipe for reading can block until a writer comes; an arbor that waited there
    // would hit the time limit and give status -1.
    const Kind kKinds[] = {
        {"folder", [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700) == 0; }},
        {"named pipe", [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"dangling symbolic link",
         [](const std::string& path, const std::string& home) { return symlink((home + "nowhere").c_str(), path.c_str()) == 0; }},
    };
    // One run a kind, with every place made that kind at once.
    for (const Kind& kind : kKinds)
    {
        SCOPED_TRACE(kind.name);
        arbor::test::TempFolder home;
        for (const Place& place : kPlaces)
        {
            const std::string path = home.path() + place.path;
            // Only the parent is created, since mkdir, mkfifo and symlink fail on a path that
            // exists. That is also why each kind gets a new home.
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(kind.make(path, home.path())) << place.name;
        }
        // Frames, not a script: a script stops at the first problem logged, and these are meant.
        const ArborRun run = runArborCapturing({"--headless", "--frames", "200"}, freshHome(home.path()));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(countLines(run.output, "arbor: drew 200 frames headless"), 1u) << run.output;
        // Exactly one line is wanted for each place, so both silence and a repeated message fail.
        for (const Place& place : kPlaces)
            EXPECT_EQ(countLines(run.output, home.path() + place.path + " is ", "not a regular file; read as missing"),
                      1u)
                << place.name << "\n"
                << run.output;
    }
}

TEST(ArborExecutable, AScriptThatIsAFolderCannotBeRead)
{
    arbor::test::TempFolder home;
    const ArborRun run = runArborCapturing({"--headless", "--script", home.path()}, freshHome(home.path()));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(countLines(run.output, "arbor: cannot read the script " + home.path()), 1u) << run.output;
}

TEST(ArborExecutable, AMissingOrEmptyBundleIsNamedInOneLineAndEndsTheRun)
{
    arbor::test::TempFolder home;
    const std::string empty = home.path() + "empty/";
    std::filesystem::create_directories(empty);
    // An empty folder and one that was not created must give the same message.
    for (const std::string& root : {empty, home.path() + "missing/"})
    {
        SCOPED_TRACE(root);
        auto changes = freshHome(home.path());
        changes["ARBOR_RESOURCE_ROOT"] = root;
        const ArborRun run = runArborCapturing({"--headless", "--frames", "30"}, changes);
        EXPECT_NE(run.status, 0);
        // -1 would pass the check above, so a hang or a crash is ruled out separately.
        EXPECT_NE(run.status, -1) << "it did not end by itself";
        EXPECT_EQ(countLines(run.output, "arbor: the resource bundle in " + root, "cmake --build"), 1u) << run.output;
        // No load errors may accompany the line about the bundle.
        EXPECT_EQ(countLines(run.output, "cannot be loaded"), 0u) << run.output;
    }
}

TEST(ArborExecutable, AWritablePathThatCannotBeMadeIsLoggedOnce)
{
    arbor::test::TempFolder folder;
    // A home that is a file: no folder can be made under it, whoever runs the test.
    const std::string home = folder.write("home", "");
    // Unsetting XDG_DATA_HOME and ARBOR_WRITABLE_PATH keeps the tester's own settings from
    // supplying a usable path. The settings and cache folders lie outside the false home, so they
    // can still be made.
    const ArborRun run = runArborCapturing({"--headless", "--frames", "30"},
                                      {{"HOME", home},
                                       {"XDG_CONFIG_HOME", folder.path() + "config"},
                                       {"XDG_CACHE_HOME", folder.path() + "cache"},
                                       {"XDG_DATA_HOME", std::nullopt},
                                       {"ARBOR_WRITABLE_PATH", std::nullopt}});
    // The failure must not end the run, and one line has to do for all 30 frames.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(countLines(run.output, "cannot create the writable path"), 1u) << run.output;
}
#endif

} // namespace
