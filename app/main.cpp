/*
 * Turns the command line into one run of the game and its exit status. main fills an Options,
 * refuses combinations that cannot work, then prepares the save folder, clock, screen and random
 * seeds before launching, since the launch call returns only when the frame loop is over. During
 * the loop a FrameWatcher queues a callback in each frame it visits, and that callback either
 * hands the frame to the script runner or counts towards --frames; whichever finishes first ends
 * the Director. main then reads the watcher's results and turns them into the status: 2 for a
 * command line it cannot use, 1 for a run that failed, 0 otherwise. With ARBOR_SOAK_TAPS set, the
 * same program is both the parent that starts the segments and each segment's process.
 */
#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/BundleCheck.h"
#include "app/GameClock.h"
#include "ScreenCheck.h"
#include "ScriptRunner.h"
#include "Soak.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/Log.h"
#include "e2d.h"
#include "platform/Application.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/WindowGLSurface.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "platform/FileUtilsLinux.h"
#include "platform/RegularFile.h"
#include "scene/Node.h"
#include "library/Random.h"
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// The arbor executable: the platform start-up (context attributes, the view, the Director),
// then the game's launch handler and the frame loop until the Director ends.

namespace {

// What the command line asked for. An empty string or a size of 0 means the option was not given,
// and so does -1 for frames, because 0 is a valid count there. Each width and height pair is set
// together by parseFrameSize, so testing the width is enough.
struct Options
{
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    std::string writable;
    std::string script;
    std::string from;
    std::string to;
    int64_t clock = kScriptClockStart;
    // Keeps a --clock from being replaced by the time stored with the checkpoint. The value of
    // clock alone cannot tell, as the user may give the default itself.
    bool clockGiven = false;
    bool segment = false;
    bool seeded = false;
    uint32_t seed = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int shotWidth = 0;
    int shotHeight = 0;
    bool screenCheck = true;
    long unaskedChecks = 0;
};

void printHelp(const char* program)
{
    // The text is a printf format, so a literal per cent sign in it must be doubled. Its two
    // arguments are the program name in the first line and the default clock start, cast because
    // int64_t need not be long long where %lld expects one.
    printf("Usage: %s [options]\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           print the engine's version and exit\n"
           "  --headless          draw into an offscreen GL surface instead of a window\n"
           "  --frames N          draw N frames, then exit (non-zero unless exactly N were drawn); with\n"
           "                      --script, end the script's run after N frames\n"
           "  --screenshot FILE   save the last frame drawn as a PNG image\n"
           "  --script FILE       play a script (its steps: see app/ScriptRunner.h), then exit\n"
           "  --clock START       start a script's clock at START seconds since 1970 (default %lld)\n"
           "  --from NAME         start a script from its checkpoint NAME (checkpoints/NAME), at the\n"
           "                      steps after `checkpoint NAME` when the script has them\n"
           "  --segment           end the script at the next checkpoint it reaches\n"
           "  --to NAME           end the script once it has made its checkpoint NAME\n"
           "  --writable DIR      keep the save in DIR (a fresh one when DIR is empty)\n"
           "  --seed N            draw every random choice from seed N instead of the clock\n"
           "  --frame-size WxH    the surface (or window) in pixels; the game keeps its 640 x 960 points\n"
           "  --shot-size WxH     a script's shots in pixels, drawn apart from the frame (default: the frame)\n"
           "  --no-screen-check   take a script's shots without the screen check (see app/ScreenCheck.h)\n"
           "  --check-unasked S   also hold the screen to the check where the script takes no shot: a\n"
           "                      second after each scene entered, window opened and panel shown, and\n"
           "                      every S seconds of game time (CI's route parts and its roam, the\n"
           "                      soak's events over the route in the plain build, look so)\n"
           "\n"
           "The screen check judges what a player sees at rest: a fault on a label or button that is\n"
           "moving (it, a parent, or what lies over or under it runs an action: a pop-in, a slide, a\n"
           "fade, a passing banner) is looked at again once that has ended, at most 3 s of game time\n"
           "later, and stands only if it is still there (one that never rests, over its whole cycle).\n"
           "A fault names the run, the checkpoint it went on from, the frame and the node; with --script,\n"
           "--frames N --screenshot FILE ends the same run at frame N and saves it, which shows that fault.\n"
           "ARBOR_SCREEN_CHECK=off in the environment is --no-screen-check (the sanitizer build's runs:\n"
           "the gcc build checks the same shots); ARBOR_SCREEN_CHECK=report prints the check's faults\n"
           "and lets the run go on.\n"
           "With ARBOR_SOAK_TAPS=N in the environment, --script plays the script's segments again with\n"
           "N random events among them (see app/Soak.h).\n",
           program, static_cast<long long>(kScriptClockStart));
}

// A frame count of 0 or more; false for anything else.
bool parseFrames(const char* text, long* out)
{
    char* end = nullptr;
    // strtol reports overflow only through errno and never clears it, so an old value has to be
    // wiped first.
    errno = 0;
    const long value = strtol(text, &end, 10);
    // end == text means no digit was read, and a character left at end means trailing text: "12"
    // passes, while "12a", "" and "-1" fail. The output is untouched on failure, so the caller's
    // default stays.
    if (errno != 0 || end == text || *end != '\0' || value < 0)
        return false;
    *out = value;
    return true;
}

// Frame sides from 16 to 4096 pixels, as "WIDTHxHEIGHT"; false for anything else.
bool parseFrameSize(const char* text, int* width, int* height)
{
    char* end = nullptr;
    errno = 0;
    const long w = strtol(text, &end, 10);
    // The digit test on the character after the x stops strtol from skipping a space or taking a
    // sign there, so "640x 960" and "640x+960" fail. It also guarantees that the second number has
    // a digit, which is why no such check follows below. The cast is needed because isdigit is
    // undefined for negative char values.
    if (errno != 0 || end == text || *end != 'x' || w < 16 || w > 4096 || !isdigit(static_cast<unsigned char>(end[1])))
        return false;
    const char* second = end + 1;
    // For "640x960" the first call stops at the x with w = 640, and this one reads "960" up to the
    // terminator. Both sides are stored only once both have passed, so a bad height does not leave
    // a new width behind.
    const long h = strtol(second, &end, 10);
    if (errno != 0 || *end != '\0' || h < 16 || h > 4096)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// This run's command line (and a soak segment's count of events), as a shell takes it: what plays
// it again.
std::string replayCommand(int argc, char** argv, long soakTaps)
{
    // The variable is put in front only for a soak segment, since the segment's events depend on
    // its count and it is not among the arguments.
    std::string command = soakTaps > 0 ? "ARBOR_SOAK_TAPS=" + std::to_string(soakTaps) + " " : "";
    for (int i = 0; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (i > 0)
            command += ' ';
        // An empty word needs quotes as well, or the shell would drop it and the option before it
        // would take the next word as its value.
        if (word.find_first_of(" '\"$\\") == std::string::npos && !word.empty())
            command += word;
        else
        {
            // Nothing is special to the shell inside single quotes except the quote itself, so
            // each one closes the string, adds an escaped quote and opens it again: it's becomes
            // 'it'\''s'.
            command += '\'';
            for (const char c : word)
                command += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += '\'';
        }
    }
    return command;
}

// Checkpoints are kept beside the shots, in the folder the run starts in.
constexpr const char* kCheckpointFolder = "checkpoints";

// Empties the writable folder and copies the checkpoint into it; false with a message.
bool restoreCheckpoint(const std::string& name, const std::string& writable)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(kCheckpointFolder) / name;
    std::error_code error;
    // Looked up before anything is deleted, so a mistyped checkpoint name leaves the present save
    // as it was.
    if (!fs::is_directory(source, error))
    {
        fprintf(stderr, "arbor: no checkpoint %s (in %s/)\n", name.c_str(), kCheckpointFolder);
        return false;
    }
    for (const auto& entry : fs::directory_iterator(writable, error))
        fs::remove_all(entry.path(), error);
    // The copy has no overwrite option, so a file still in the folder under the same name would
    // make it fail; this is why the folder is emptied first.
    if (!error)
        fs::copy(source, writable, fs::copy_options::recursive, error);
    if (error)
    {
        fprintf(stderr, "arbor: cannot restore the checkpoint %s: %s\n", name.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

// A seed from 0 to 4294967295; false for anything else.
bool parseSeed(const char* text, uint32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    // strtoull accepts a minus sign and wraps the value round: with 64 bits
    // "-18446744073709551615" would come back as 1 and pass the range test. The first character is
    // therefore checked as well.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value > 0xffffffffULL)
        return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

// Counts the frames the Director draws and ends it after the frames asked for, saving the last
// one if asked. It is the Director's notification node, so it sees every frame, transitions
// included (they switch the event dispatcher off), and its command runs after the frame's own
// drawing.
class FrameWatcher : public e2d::Node
{
public:
    // Returns an autoreleased watcher, or null when allocation or init fails, so a caller that
    // needs it past the next pool drain must retain it. With a runner it also installs the
    // before-frame hook, which holds a bare pointer to the watcher; the destructor takes the hook
    // out again.
    static FrameWatcher* create(const Options& options, ScriptRunner* runner)
    {
        auto* watcher = new (std::nothrow) FrameWatcher(options, runner);
        if (watcher != nullptr && watcher->init())
        {
            watcher->autorelease();
            // Shots of their own size are drawn between frames (the Director's own events stop
            // during a scene transition, so they cannot be the signal).
            if (runner != nullptr)
                e2d::E2DDirectorCaller::setBeforeFrame([watcher] { watcher->onDrawingOver(); });
            return watcher;
        }
        delete watcher;
        return nullptr;
    }

    void visit(e2d::Renderer* renderer, const e2d::Mat4& /*parentTransform*/, uint32_t /*parentFlags*/) override
    {
        // Once the run is over no further command is queued, so a frame drawn after end() is asked
        // for is not counted and --frames N can still match exactly.
        if (done_ || renderer == nullptr)
            return;
        // Above anything a scene can queue.
        command_.init(1.0e9f);
        // The callback runs later, when the renderer reaches the command, and the renderer is
        // handed the command's address. That is why the command is a member and not a local of
        // visit.
        command_.func = [this] { onFrameDrawn(); };
        renderer->addCommand(&command_);
    }

    unsigned framesDrawn() const { return framesDrawn_; }
    bool screenshotFailed() const { return screenshotFailed_; }
    bool scriptFailed() const { return scriptFailed_; }

    ~FrameWatcher() override
    {
        // The hook would otherwise call into a deleted watcher. It was installed only when there
        // was a runner, so only then is it cleared.
        if (runner_ != nullptr)
            e2d::E2DDirectorCaller::setBeforeFrame({});
    }

private:
    FrameWatcher(const Options& options, ScriptRunner* runner) : options_(options), runner_(runner) {}

    void onDrawingOver()
    {
        // A script can end here as well as in onFrameDrawn, because a shot with its own size is
        // drawn between frames. Both places record the failure before ending the Director, and
        // done_ keeps the runner from being called again afterwards.
        if (runner_ != nullptr && !done_ && runner_->drawPendingShot(e2d::Director::getInstance()))
        {
            scriptFailed_ = runner_->failed();
            done_ = true;
            e2d::Director::getInstance()->end();
        }
    }

    void onFrameDrawn()
    {
        ++framesDrawn_;
        if (runner_ != nullptr)
        {
            if (runner_->runFrame(e2d::Director::getInstance()))
            {
                scriptFailed_ = runner_->failed();
                done_ = true;
                e2d::Director::getInstance()->end();
            }
            // With a script the frame limit is left to the runner, which main told through
            // stopAfterFrames, so the test below serves runs without a script only.
            return;
        }
        // With --frames 3 the first two frames return here and the third goes on to save and end.
        // A negative limit never ends the run from here.
        if (options_.frames < 0 || static_cast<long>(framesDrawn_) < options_.frames)
            return;
        done_ = true;
        e2d::Director* director = e2d::Director::getInstance();
        if (!options_.screenshot.empty())
            saveScreenshot(director);
        director->end();
    }

    void saveScreenshot(e2d::Director* director)
    {
        e2d::E2DEAGLView* view = director->getOpenGLView()->getEAGLView();
        e2d::Image* image = view ? view->captureImage() : nullptr;
        // A missing view or image counts as a failed save, just like a file that cannot be
        // written. The run still ends normally, and main turns the flag into status 1.
        if (!image || !image->saveToFile(options_.screenshot, false))
        {
            fprintf(stderr, "arbor: could not save the screenshot to %s\n", options_.screenshot.c_str());
            screenshotFailed_ = true;
        }
    }

    // A copy, taken after main has settled the options, so later changes in main would not reach
    // the watcher.
    Options options_;
    // Not owned, and null for a run without a script. It points at a local of main that outlives
    // the frame loop.
    ScriptRunner* runner_;
    bool scriptFailed_ = false;
    e2d::CustomCommand command_;
    unsigned framesDrawn_ = 0;
    bool screenshotFailed_ = false;
    bool done_ = false;
};

// The one application object of the program, made before main runs.
AppDelegate sharedApplication;

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // Options are taken from left to right, and one with a value steps i over it, so the value is
    // not read as an option. When an option is repeated the last value wins, and the first bad one
    // ends the program with 2. Checks that involve several options wait until the loop is over, so
    // their order does not matter.
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--headless") == 0)
        {
            options.headless = true;
            continue;
        }
        if (strcmp(argv[i], "--frames") == 0)
        {
            if (i + 1 >= argc || !parseFrames(argv[i + 1], &options.frames))
            {
                fprintf(stderr, "arbor: --frames needs a count of 0 or more\n");
                return 2;
            }
            ++i;
            continue;
        }
        if (strcmp(argv[i], "--screenshot") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                fprintf(stderr, "arbor: --screenshot needs a file name\n");
                return 2;
            }
            options.screenshot = argv[++i];
            continue;
        }
        if (strcmp(argv[i], "--script") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                fprintf(stderr, "arbor: --script needs a file\n");
                return 2;
            }
            options.script = argv[++i];
            continue;
        }
        if (strcmp(argv[i], "--clock") == 0)
        {
            long long start = 0;
            char* end = nullptr;
            errno = 0;
            if (i + 1 < argc)
                start = strtoll(argv[i + 1], &end, 10);
            // When the value is missing end is still null; the test for that comes first and
            // short-circuits, so end is not dereferenced. Negative times and those above 32
            // unsigned bits are refused.
            if (i + 1 >= argc || errno != 0 || end == argv[i + 1] || *end != '\0' || start < 0 || start > 0xffffffffLL)
            {
                fprintf(stderr, "arbor: --clock needs seconds since 1970, from 0 to 4294967295\n");
                return 2;
            }
            options.clock = start;
            options.clockGiven = true;
            ++i;
            continue;
        }
        if (strcmp(argv[i], "--segment") == 0)
        {
            options.segment = true;
            continue;
        }
        if (strcmp(argv[i], "--no-screen-check") == 0)
        {
            options.screenCheck = false;
            continue;
        }
        if (strcmp(argv[i], "--check-unasked") == 0)
        {
            // parseFrames lets 0 through, which is a valid frame count but no interval, hence the
            // extra test.
            if (i + 1 >= argc || !parseFrames(argv[i + 1], &options.unaskedChecks) || options.unaskedChecks == 0)
            {
                fprintf(stderr, "arbor: --check-unasked needs seconds, 1 or more\n");
                return 2;
            }
            ++i;
            continue;
        }
        if (strcmp(argv[i], "--from") == 0)
        {
            if (i + 1 >= argc || !ScriptRunner::isCheckpointName(argv[i + 1]))
            {
                fprintf(stderr, "arbor: --from needs a checkpoint name (letters, digits, - and _)\n");
                return 2;
            }
            options.from = argv[++i];
            continue;
        }
        if (strcmp(argv[i], "--to") == 0)
        {
            if (i + 1 >= argc || !ScriptRunner::isCheckpointName(argv[i + 1]))
            {
                fprintf(stderr, "arbor: --to needs a checkpoint name (letters, digits, - and _)\n");
                return 2;
            }
            options.to = argv[++i];
            continue;
        }
        if (strcmp(argv[i], "--writable") == 0)
        {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                fprintf(stderr, "arbor: --writable needs a folder\n");
                return 2;
            }
            options.writable = argv[++i];
            // back() is valid because an empty name was refused above. "save" is kept as "save/",
            // and "save/" stays as it is.
            if (options.writable.back() != '/')
                options.writable += '/';
            continue;
        }
        if (strcmp(argv[i], "--seed") == 0)
        {
            if (i + 1 >= argc || !parseSeed(argv[i + 1], &options.seed))
            {
                fprintf(stderr, "arbor: --seed needs a number from 0 to 4294967295\n");
                return 2;
            }
            options.seeded = true;
            ++i;
            continue;
        }
        // Both size options share one branch, and the two pointers choose which pair of fields is
        // filled. The flag is kept because the test below needs to know which of the two names
        // matched.
        const bool shotSize = strcmp(argv[i], "--shot-size") == 0;
        if (shotSize || strcmp(argv[i], "--frame-size") == 0)
        {
            int* width = shotSize ? &options.shotWidth : &options.frameWidth;
            int* height = shotSize ? &options.shotHeight : &options.frameHeight;
            if (i + 1 >= argc || !parseFrameSize(argv[i + 1], width, height))
            {
                fprintf(stderr, "arbor: %s needs WIDTHxHEIGHT in pixels, each from 16 to 4096\n", argv[i]);
                return 2;
            }
            ++i;
            continue;
        }
        // This and --help answer at once: options after them are not looked at, but a bad one
        // before them has already ended the program.
        if (strcmp(argv[i], "--version") == 0)
        {
            printf("%s\n", e2d::e2dVersion());
            return 0;
        }
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0)
        {
            printHelp(argv[0]);
            return 0;
        }
        fprintf(stderr, "arbor: unknown option '%s' (see --help)\n", argv[i]);
        return 2;
    }
    if (!options.screenshot.empty() && options.frames < 0)
    {
        fprintf(stderr, "arbor: --screenshot needs --frames\n");
        return 2;
    }
    // Restoring a checkpoint empties the writable folder, so that folder has to be named outright
    // and is not left to a default.
    if (!options.from.empty() && (options.script.empty() || options.writable.empty()))
    {
        fprintf(stderr, "arbor: --from needs --script and --writable\n");
        return 2;
    }
    ScriptRunner runner;
    // Each window names itself as it first opens, beside the runner's "entered" lines, for the
    // scripted runs' coverage of windows; on standard output, not in the log: it reports no
    // problem and no state of the game. The runner's unasked look follows a second later.
    CWindowBase::setOpenedListener([&runner](const CWindowBase& window) {
        const std::string name = ScreenCheck::className(typeid(window));
        printf("arbor: opened %s\n", name.c_str());
        fflush(stdout);
        soakNoteWindow(name);
        runner.noticeWindowOpened();
    });
    // The listener holds the runner by reference: it goes before the runner, whichever return leaves.
    struct OpenedListenerReset
    {
        ~OpenedListenerReset() { CWindowBase::setOpenedListener(nullptr); }
    } openedListenerReset;
    if (!options.script.empty() && (!runner.load(options.script) || runner.empty()))
    {
        fprintf(stderr, "arbor: --script needs a script of one step or more\n");
        return 2;
    }
    if (options.segment && options.script.empty())
    {
        fprintf(stderr, "arbor: --segment needs --script\n");
        return 2;
    }
    // Checked against the loaded script, because a name it does not make would never be reached
    // and the run would go on to the script's end.
    if (!options.to.empty())
    {
        const std::vector<std::string> names = runner.checkpointNames();
        if (options.writable.empty() || std::find(names.begin(), names.end(), options.to) == names.end())
        {
            fprintf(stderr, "arbor: --to needs --writable and a script with the checkpoint %s\n", options.to.c_str());
            return 2;
        }
        runner.stopAt(options.to);
    }
    const long soakTaps = soakTapsFromEnvironment();
    // 0 means the variable is unset and passes; -1 means it holds something that is not a count.
    if (soakTaps < 0 || (soakTaps > 0 && (options.script.empty() || options.writable.empty())))
    {
        fprintf(stderr, "arbor: ARBOR_SOAK_TAPS needs a count of 1 or more, --script and --writable\n");
        return 2;
    }
    // The soak's own run starts the route and its segments as processes of their own.
    if (soakTaps > 0 && options.from.empty() && !options.segment)
    {
        std::error_code error;
        // argv[0] may be a bare name the shell found through PATH, so the link to the running
        // executable is preferred. With the error argument a failed read gives an empty path and
        // does not throw, and argv[0] is used after all.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
        return runSoak(self.empty() ? argv[0] : self, std::vector<std::string>(argv + 1, argv + argc),
                       runner.checkpointNames(), soakTaps);
    }
    // A script with the checkpoint in it goes on from there; one without starts at its top.
    if (!options.from.empty() || options.segment)
        runner.resumeFrom(options.from, options.segment);
    std::unique_ptr<SoakPlayer> soak;
    if (soakTaps > 0)
    {
        // Reached only in a segment's own process, as the parent has returned above. scenesAhead
        // is asked after resumeFrom has set where the run starts. Without --seed the player gets
        // seed 0. main owns the player, and the runner holds only the pointer.
        soak = std::make_unique<SoakPlayer>(soakTaps, options.seed, options.from, runner.scenesAhead());
        runner.setSoak(soak.get());
    }
    if (!options.from.empty() && !options.clockGiven)
        ScriptRunner::readCheckpointClock(kCheckpointFolder, options.from, &options.clock);

    if (!options.headless)
    {
        if (e2d::WindowGLSurface::displayAvailable())
        {
            e2d::E2DEAGLView::setUsesWindow(true);
        }
        else
        {
            printf("arbor: no display found; running headless\n");
            fflush(stdout);
            // Set here so that everything below treats the fallback like --headless: the one-frame
            // limit, the skipped waiting and the closing message.
            options.headless = true;
        }
    }
    if (!options.writable.empty())
    {
        std::error_code error;
        // A folder that already exists is no error. Its contents are kept unless --from is given,
        // in which case the checkpoint replaces them before the game is pointed at the folder.
        std::filesystem::create_directories(options.writable, error);
        if (error)
        {
            fprintf(stderr, "arbor: cannot make the folder %s\n", options.writable.c_str());
            return 1;
        }
        if (!options.from.empty() && !restoreCheckpoint(options.from, options.writable))
            return 1;
        e2d::FileUtils::getInstance()->setWritablePath(options.writable);
    }
    // Headless has nobody to close it: without a bound it draws one frame.
    if (options.headless && options.frames < 0 && options.script.empty())
        options.frames = 1;

    const std::string bundleProblem = checkResourceBundle();
    if (!bundleProblem.empty())
    {
        fprintf(stderr, "arbor: %s\n", bundleProblem.c_str());
        return 1;
    }

    if (!options.script.empty())
    {
        // A fixed zone too, so the game's days turn at the same moment on every machine.
        setenv("TZ", "UTC", 1);
        // tzset reads TZ from the environment, so it must follow setenv.
        tzset();
        // By now the start time is final: the default, the checkpoint's or the one from --clock.
        ScriptRunner::startClock(options.clock);
        runner.setCheckpointFolder(kCheckpointFolder);
        runner.setShotSize(options.shotWidth, options.shotHeight);
        const char* screenCheck = getenv("ARBOR_SCREEN_CHECK");
        // Either the option or the value "off" is enough to turn the check off. "report" leaves it
        // on and only changes what a fault does, and any other value changes nothing.
        runner.setScreenCheck(options.screenCheck && (screenCheck == nullptr || strcmp(screenCheck, "off") != 0));
        runner.setScreenCheckReportOnly(screenCheck != nullptr && strcmp(screenCheck, "report") == 0);
        runner.setUnaskedChecks(options.unaskedChecks);
        runner.setReplayCommand(replayCommand(argc, argv, soakTaps));
        if (options.frames >= 0)
            runner.stopAfterFrames(options.frames, options.screenshot);
        // Read back from the file utilities and not from the options, so the runner also gets a
        // folder when --writable was not given.
        runner.setWritableFolder(e2d::FileUtils::getInstance()->getWritablePath());
        // The scripted clock paces the game, 1/60 s a frame; with nobody watching, waiting for
        // the real one would only make a long route take its full playing time.
        if (options.headless)
            e2d::E2DDirectorCaller::setSleep([](std::chrono::steady_clock::duration) {});
    }
    if (options.frameWidth > 0)
    {
        // More or fewer pixels for the same points: the view scales the design size to them.
        e2d::DeviceProfile profile = e2d::deviceProfile();
        profile.pixelWidth = options.frameWidth;
        profile.pixelHeight = options.frameHeight;
        profile.scale = 1.0f;
        e2d::setDeviceProfile(profile);
    }
    if (options.seeded)
    {
        // The game's own random choices and the particle systems are seeded separately, so both
        // need the seed for a run to repeat.
        fixRandomSeed(options.seed);
        e2d::ParticleSystem::setRandomSeed(options.seed);
    }
    AppController controller;
    e2d::ApplicationDelegate::set(&controller);
    // Leaves before any launch, so with --frames 0 a script is loaded and checked but none of its
    // steps run. The folder and bundle checks above have still been made.
    if (options.frames == 0)
    {
        printf("arbor: drew 0 frames %s\n", options.headless ? "headless" : "in a window");
        return 0;
    }
    // Kept past the Director's end, which releases it.
    FrameWatcher* watcher = FrameWatcher::create(options, options.script.empty() ? nullptr : &runner);
    if (watcher == nullptr)
        return 1;
    // Balanced by one release on each path below: after a failed launch, or once the results have
    // been read.
    watcher->retain();
    e2d::Director::getInstance()->setNotificationNode(watcher);
    const bool launched = controller.didFinishLaunching(options.headless);
    // The delegate is a local of main, so the global pointer to it is cleared once the launch call
    // is back.
    e2d::ApplicationDelegate::set(nullptr);
    // The audio device is closed before the program ends: left open, the audio library's own
    // clean-up at exit aborts once any sound has been loaded.
    e2daudio::SimpleAudioEnginePlatform::end();
    CDAudioManager::end();
    if (!launched)
    {
        watcher->release();
        fprintf(stderr, "arbor: no GL surface (%s)\n", options.headless ? "headless" : "window");
        return 1;
    }
    runner.reportUnjudged();
    // The watcher's results are read before the release, which may delete it.
    const unsigned drawn = watcher->framesDrawn();
    // Despite its name this also carries a failed script, since both lead to status 1.
    const bool screenshotFailed = watcher->screenshotFailed() || watcher->scriptFailed();
    watcher->release();
    printf("arbor: drew %u frames %s\n", drawn, options.headless ? "headless" : "in a window");
    int status = 0;
    // Catches a run that ended early: a window closed after 40 frames of --frames 100 gives status
    // 1. A script may rightly finish before its limit, so its count is not compared.
    if (options.script.empty() && options.frames >= 0 && static_cast<long>(drawn) != options.frames)
        status = 1;
    // The run goes on past a problem (a broken file reads as missing), but says that there were
    // any, so a check of a start can tell a clean one.
    if (e2d::logProblemCount() > 0)
        printf("arbor: %lu problem lines were logged (above)\n", e2d::logProblemCount());
    if (screenshotFailed)
        status = 1;
    return status;
}
