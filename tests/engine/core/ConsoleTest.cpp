/*
 * Drives the console commands directly through their callbacks, without a socket or a running
 * engine. The fixture replaces the console's channel with lambdas that collect sent bytes per
 * descriptor, feed input from a string and note closed descriptors. FakeHost stands in for the
 * engine: it records requested changes as text and holds main-thread work in a queue until
 * runMainQueue. A test therefore checks in two stages, first what a command does at once, then
 * what appears after the queue has run.
 */
#include "core/Console.h"

#include "core/Configuration.h"
#include "core/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

using e2d::Console;

// Records what the commands ask of the engine; main-thread work waits in a queue until the
// test runs it, as the Scheduler would on the next frame.
class FakeHost : public e2d::ConsoleHost
{
public:
    // Holds requested changes in call order. Queries are not recorded; they return fixed values,
    // so a recorded change does not alter later answers.
    std::vector<std::string> events;
    std::vector<std::function<void()>> mainQueue;
    std::string writablePath = "/nonexistent-writable/";

    void runMainQueue()
    {
        // The queue is emptied before anything runs, so a function that queues more work appends
        // to a fresh vector instead of disturbing this loop. That work waits for the next call.
        auto queue = std::move(mainQueue);
        mainQueue.clear();
        for (auto& function : queue)
        {
            function();
        }
    }

    void performFunctionInMainThread(std::function<void()> function) override
    {
        mainQueue.push_back(std::move(function));
    }
    void pause() override { events.push_back("pause"); }
    void resume() override { events.push_back("resume"); }
    void stopAnimation() override { events.push_back("stopAnimation"); }
    void startAnimation() override { events.push_back("startAnimation"); }
    void end() override { events.push_back("end"); }
    bool isDisplayStats() override { return true; }
    void setDisplayStats(bool on) override { events.push_back(on ? "setDisplayStats(1)" : "setDisplayStats(0)"); }
    std::string getProjectionName() override { return "3d"; }
    void setProjection3D(bool use3D) override { events.push_back(use3D ? "setProjection(3d)" : "setProjection(2d)"); }
    // The fraction is there to show that reports cut it off: 640.9 is printed as 640.
    e2d::Size getWinSize() override { return e2d::Size(640.9f, 960); }
    e2d::Size getWinSizeInPixels() override { return e2d::Size(1280, 1920); }
    e2d::Size getDesignResolutionSize() override { return e2d::Size(640, 960); }
    int getResolutionPolicy() override { return 3; }
    // The values probe float to integer conversion: a negative fraction, a positive one and a
    // height far beyond the int range.
    e2d::Rect getVisibleRect() override { return e2d::Rect(-0.5f, 12.7f, 640, 3e30f); }
    void setDesignResolutionSize(float w, float h, int policy) override
    {
        events.push_back(e2d::StringUtils::format("resolution %gx%g policy %d", w, h, policy));
    }
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        touch("begin", num, ids, xs, ys);
    }
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        touch("move", num, ids, xs, ys);
    }
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) override { touch("end", num, ids, xs, ys); }
    void removeAllTextures() override { events.push_back("removeAllTextures"); }
    std::string getCachedTextureInfo() override { return "textures: 0\n"; }
    void purgeCachedEntries() override { events.push_back("purgeCachedEntries"); }
    std::vector<std::string> getSearchPaths() override { return {"/res/", "/res/hd/"}; }
    std::vector<std::string> getSearchResolutionsOrder() override { return {""}; }
    std::string getWritablePath() override { return writablePath; }
    std::vector<std::pair<std::string, std::string>> getFullPathCache() override { return {{"a.png", "/res/a.png"}}; }
    // Passes a depth with each name and returns the number of nodes. The console turns depth into
    // leading dashes and prints the returned count as the total.
    int visitSceneGraph(const std::function<void(int, const std::string&)>& visit) override
    {
        visit(0, "<Scene>");
        visit(1, "<Node A>");
        visit(2, "<Leaf>");
        return 3;
    }

private:
    // Records only the first touch and ignores the ids, which is enough because the console sends
    // one touch at a time. Three decimals keep the fractional swipe steps comparable as text.
    void touch(const char* phase, int num, intptr_t*, float xs[], float ys[])
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%s %d (%.3f,%.3f)", phase, num, xs[0], ys[0]);
        events.push_back(text);
    }
};

class ConsoleTest : public ::testing::Test
{
protected:
    // The channel lambdas capture the fixture, so the console must not use them after the fixture
    // is gone; TearDown releases it before that.
    void SetUp() override
    {
        console_ = new Console();
        Console::Channel channel;
        // Appends, so a reply sent in several pieces is compared as one text.
        channel.send = [this](int fd, const void* data, size_t size)
        { sent_[fd].append(static_cast<const char*>(data), size); };
        channel.receive = [this](int, void* data, size_t size) -> ssize_t
        {
            // Hands out one byte per call however many are asked for, and 0 once the input is used
            // up, which a reader must take as the end of the stream.
            if (size == 0 || input_.empty())
            {
                return 0;
            }
            *static_cast<char*>(data) = input_.front();
            input_.erase(0, 1);
            return 1;
        };
        channel.close = [this](int fd) { closed_.push_back(fd); };
        console_->setChannel(channel);
    }

    // Gives up the reference obtained from new in SetUp.
    void TearDown() override { console_->release(); }

    // Runs one command and returns what it sent to descriptor 7.
    std::string run(const std::string& name, const std::string& args)
    {
        // Cleared first, so the result holds this command's reply alone. A reply sent from the
        // main thread is not in the returned text; it reaches sent_[7] once the queue runs.
        sent_[7].clear();
        // An unknown name makes at() throw, which fails the test rather than calling an empty
        // callback.
        console_->getCommands().at(name).callback(7, args);
        return sent_[7];
    }

    Console* console_ = nullptr;
    std::map<int, std::string> sent_;
    std::string input_;
    std::vector<int> closed_;
};

TEST_F(ConsoleTest, HelpListsEveryCommandInNameOrder)
{
    // The header has 21 characters, and the length 22 includes its terminating zero, which the
    // console sends too. Without the explicit length the string would stop before that byte and
    // the comparison would fail.
    const std::string expected =
        std::string("\nAvailable commands:\n", 22) +
        "\tallocator\t\tDisplay allocator diagnostics for all allocators\n"
        "\tconfig\t\t\tPrint the Configuration object\n"
        "\tdebugmsg\t\tWhether or not to forward the debug messages on the console. Args: [on | off]\n"
        "\tdirector\t\tdirector commands, type -h or [director help] to list supported directives\n"
        "\texit\t\t\tClose connection to the console\n"
        "\tfileutils\t\tFlush or print the FileUtils info. Args: [flush | ] \n"
        "\tfps\t\t\tTurn on / off the FPS. Args: [on | off] \n"
        "\thelp\t\t\tPrint this message\n"
        "\tprojection\t\tChange or print the current projection. Args: [2d | 3d]\n"
        "\tresolution\t\tChange or print the window resolution. Args: [width height resolution_policy | ]\n"
        "\tscenegraph\t\tPrint the scene graph\n"
        "\ttexture\t\t\tFlush or print the TextureCache info. Args: [flush | ] \n"
        "\ttouch\t\t\tsimulate touch event via console, type -h or [touch help] to list supported directives\n"
        "\tupload\t\t\tupload file. Args: [filename base64_encoded_data]\n"
        "\tversion\t\t\tprint version string \n";
    EXPECT_EQ(run("help", ""), expected);
}

struct ReplyCase
{
    const char* command;
    const char* args;
    const char* reply;
};

TEST_F(ConsoleTest, RepliesWithoutAHost)
{
    // Expected replies while no host is set. Keywords are case sensitive, so debugmsg ON only
    // prints the state. Touch arguments are split at single spaces: in "tap 10  20" the doubled
    // space adds an empty argument, as does the trailing one in "tap 10 20 ", and both are
    // refused. 1e99 is a well-formed number but too large for a float. A correct tap sends no
    // reply, even with nobody to receive the touch.
    const ReplyCase kCases[] = {
        {"allocator", "",
         "allocator diagnostics not available. E2D_ENABLE_ALLOCATOR_DIAGNOSTICS must be set to 1 in e2dConfig"},
        {"debugmsg", "", "Debug message is: off\n"},
        {"debugmsg", "ON", "Debug message is: off\n"},
        {"fileutils", "purge", "Unsupported argument: 'purge'. Supported arguments: 'flush' or nothing"},
        {"texture", "all", "Unsupported argument: 'all'. Supported arguments: 'flush' or nothing"},
        {"projection", "4d", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n"},
        {"projection", "", "Current projection: unknown\n"},
        {"fps", "", "FPS is: off\n"},
        {"fps", "maybe", "FPS is: off\n"},
        {"version", "", "e2d-1.0\n"},
        {"director", "-h",
         "available director directives:\n\tpause, pause all scheduled timers, the draw rate will be 4 FPS to reduce "
         "CPU consumption\n\tend, exit this app.\n\tresume, resume all scheduled timers\n\tstop, Stops the animation. "
         "Nothing will be drawn.\n\tstart, Restart the animation again, Call this function only if [director stop] "
         "was called earlier\n"},
        {"director", "bogus", ""},
        {"touch", "help",
         "available touch directives:\n\ttap x y: simulate touch tap at (x,y)\n\tswipe x1 y1 x2 y2: simulate touch "
         "swipe from (x1,y1) to (x2,y2).\n"},
        {"touch", "tap 10", "touch: invalid arguments.\n"},
        {"touch", "tap 10 x", "touch: invalid arguments.\n"},
        {"touch", "tap 10  20", "touch: invalid arguments.\n"},
        {"touch", "tap 10 20 ", "touch: invalid arguments.\n"},
        {"touch", "tap 10 1e99", "touch: invalid arguments.\n"},
        {"touch", "swipe 1 2 3", "touch: invalid arguments.\n"},
        {"touch", "press 1 2", "touch: invalid arguments.\n"},
        {"touch", "tap 10 20", ""},
    };
    for (const ReplyCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        EXPECT_EQ(run(c.command, c.args), c.reply);
    }
}

TEST_F(ConsoleTest, ConfigSendsTheConfigurationInfo)
{
    EXPECT_EQ(run("config", ""), e2d::Configuration::getInstance()->getInfo() + "> ");
    // The config command works on the process-wide instance, so it is removed here to keep it from
    // reaching other tests.
    e2d::Configuration::destroyInstance();
}

TEST_F(ConsoleTest, DirectorWorkWaitsForTheMainThreadExceptTheImmediateOnes)
{
    FakeHost host;
    console_->setHost(&host);
    for (const char* directive : {"pause", "resume", "stop", "start", "end"})
    {
        EXPECT_EQ(run("director", directive), "");
    }
    run("fps", "off");
    run("projection", "2d");
    run("texture", "flush");
    run("fileutils", "flush");
    run("resolution", "320 480 2");
    // The width parses but "wide" does not, so nothing is queued and the expected events hold a
    // single resolution change.
    run("resolution", "320 wide 2");
    // These four took effect inside their callbacks. The other requests must be missing here,
    // since they are still queued.
    EXPECT_EQ(host.events, (std::vector<std::string>{"resume", "startAnimation", "end", "purgeCachedEntries"}));
    host.events.clear();
    host.runMainQueue();
    // The queued work runs in the order the commands were given.
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"pause", "stopAnimation", "setDisplayStats(0)", "setProjection(2d)",
                                        "removeAllTextures", "resolution 320x480 policy 2"}));
    // Still on although setDisplayStats(0) was recorded, because the fake's answer is fixed. This
    // checks the reply's wording, not a change of state.
    EXPECT_EQ(run("fps", ""), "FPS is: on\n");
    EXPECT_EQ(run("projection", ""), "Current projection: 3d\n");
}

TEST_F(ConsoleTest, ReportsFromTheHost)
{
    FakeHost host;
    console_->setHost(&host);
    // Numbers are cut toward zero and held within int: -0.5 prints as 0, 12.7 as 12, and the
    // height 3e30 as 2147483647, the largest int.
    EXPECT_EQ(run("resolution", ""),
              "Window Size:\n\t640 x 960 (points)\n\t1280 x 1920 (pixels)\n\t640 x 960 (design resolution)\n"
              "Resolution Policy: 3\nVisible Rect:\n\torigin: 0 x 12\n\tsize: 640 x 2147483647\n");

    const struct
    {
        const char* command;
        const char* reply;
    } kMainThreadReports[] = {
        {"fileutils",
         "\nSearch Paths:\n/res/\n/res/hd/\n\nResolution Order:\n\n\nWriteble Path:\n/nonexistent-writable/\n"
         "\nFull Path Cache:\na.png -> /res/a.png\n> "},
        {"scenegraph", "\n <Scene>\n- <Node A>\n-- <Leaf>\nTotal Nodes: 3\n> "},
        {"texture", "textures: 0\n> "},
    };
    for (const auto& c : kMainThreadReports)
    {
        SCOPED_TRACE(c.command);
        // The empty result shows that the report is not built on the calling thread. The text
        // arrives only through the queue run below, and sent_[7] must be read before another run
        // clears it.
        EXPECT_EQ(run(c.command, ""), "");
        host.runMainQueue();
        EXPECT_EQ(sent_[7], c.reply);
    }
}

TEST_F(ConsoleTest, TouchCommandsDeliverTouchesOnTheMainThread)
{
    FakeHost host;
    console_->setHost(&host);
    run("touch", "tap 10.5 -3");
    run("touch", "swipe 0 0 3 1");
    // With no distance along x the steps go along y instead, one unit at a time: moves at 4 and 3,
    // then the end at 2. Stepping along x would produce no moves here.
    run("touch", "swipe 5 5 5 2");
    EXPECT_TRUE(host.events.empty());
    host.runMainQueue();
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"begin 1 (10.500,-3.000)", "end 1 (10.500,-3.000)",
                                        // Along x; y advances by 1/3, then by 1/2 of what remains along x.
                                        "begin 1 (0.000,0.000)", "move 1 (1.000,0.333)", "move 1 (2.000,0.833)",
                                        "end 1 (3.000,1.000)", "begin 1 (5.000,5.000)", "move 1 (5.000,4.000)",
                                        "move 1 (5.000,3.000)", "end 1 (5.000,2.000)"}));
}

TEST_F(ConsoleTest, ExitClosesTheDescriptor)
{
    run("exit", "");
    // Only the descriptor that issued the command is closed, and just once.
    EXPECT_EQ(closed_, std::vector<int>{7});
}

TEST_F(ConsoleTest, UploadWritesDecodedBytesIntoTheWritablePath)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "console-upload";
    // Removes leftovers of an earlier run, so the file checks cannot pass on old files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    FakeHost host;
    // The slash is added because the path from folder.string() lacks it, while the host's writable
    // path ends in one.
    host.writablePath = folder.string() + "/";
    console_->setHost(&host);

    // The command reads its file name and data from the channel, not from the argument string. The
    // name ends at the space and the base64 text at the newline, so "ignored" must not end up in
    // the file.
    input_ = "note.txt aGVsbG8gd29ybGQ=\nignored";
    EXPECT_EQ(run("upload", ""), "");
    std::ifstream file(folder / "note.txt", std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "hello world");

    // Path separators, a colon, a tab, a question mark and a pipe are each refused, so a name
    // cannot lead out of the writable folder. The final space only ends the name.
    const char* kBadNames[] = {"../x ", "a/b ", "c:d ", "tab\there ", "q? ", "pipe| "};
    for (const char* name : kBadNames)
    {
        SCOPED_TRACE(name);
        input_ = std::string(name) + "aGk=\n";
        // 27 characters plus the terminating zero, which is sent as part of the message.
        EXPECT_EQ(run("upload", ""), std::string("upload: invalid file name!\n", 28));
    }

    // The writable path is taken once; a later change does not move uploads.
    host.writablePath = "/nonexistent-writable/";
    // Must land in the first folder even though the host now names another one.
    input_ = "second.txt aGk=\n";
    run("upload", "");
    EXPECT_TRUE(std::filesystem::exists(folder / "second.txt"));
    std::filesystem::remove_all(folder);
}

TEST_F(ConsoleTest, UploadWithoutAWritableFolderCannotCreateTheFile)
{
    FakeHost host;
    console_->setHost(&host);
    input_ = "x.txt aGk=\n";
    // The folder does not exist, and the upload reports that instead of creating it. The length 20
    // again counts the terminating zero.
    EXPECT_EQ(run("upload", ""), std::string("can't create file!\n", 20));

    // A console without a host has no writable path to ask for and gives the same reply. Its
    // receive returns 0 at once, so the command must also cope with input that ends before a name
    // arrives.
    Console* hostless = new Console();
    hostless->setChannel({[this](int fd, const void* data, size_t size)
                          { sent_[fd].append(static_cast<const char*>(data), size); },
                          [](int, void*, size_t) -> ssize_t { return 0; }, [](int) {}});
    sent_[3].clear();
    hostless->getCommands().at("upload").callback(3, "");
    EXPECT_EQ(sent_[3], std::string("can't create file!\n", 20));
    // Not the fixture's console, so it has to be released here.
    hostless->release();
}

} // namespace
