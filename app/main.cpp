#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "app/BundleCheck.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "core/Director.h"
#include "e2d.h"
#include "platform/Application.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/WindowGLSurface.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "platform/FileUtilsLinux.h"
#include "platform/RegularFile.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/TransitionScene.h"
#include "library/Random.h"
#include "scene/ParticleSystem.h"
#include "scenes/event/CTalkScene.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/CStatusScene.h"
#include "scenes/quest/dungeon/CDungeonGoOffScene.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/select/CDungeonSelectScene.h"
#include "scenes/shop/CShopScene.h"
#include "scenes/story/CCongratsScene.h"
#include "scenes/story/CReplayScene.h"
#include "scenes/story/CStoryScene.h"
#include "scenes/title/CSplashScene.h"
#include "scenes/title/CTitleScene.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// The arbor executable: the platform start-up (context attributes, the view, the Director),
// then the game's launch handler and the frame loop until the Director ends.

namespace {

// One line of a script: "frames N", "wait-scene NAME [X Y]", "tap X Y" (design points),
// "taps N X Y" or "shot FILE". A wait-scene with a point taps it every kWaitTapFrames frames while
// it waits (to page through a story's messages); "taps" taps N times at that pace (to page through
// messages and letters that lead to no new scene).
struct ScriptStep
{
    std::string command;
    long count = 0;
    bool tapping = false;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
};

struct Options
{
    bool headless = false;
    long frames = -1;
    std::string screenshot;
    std::string writable;
    std::vector<ScriptStep> script;
    bool seeded = false;
    uint32_t seed = 0;
};

// A wait-scene that sees no such scene within this many frames fails the run; a tapping one
// waits longer, as long stories page through hundreds of messages.
constexpr long kSceneWaitFrames = 1200;
constexpr long kTappingWaitFrames = 30000;
constexpr long kWaitTapFrames = 20;

// The script's steps; false (with a message) for a line it does not understand.
bool parseScript(const std::string& path, std::vector<ScriptStep>* steps)
{
    std::string text;
    if (!e2d::readRegularFile(path, text))
    {
        fprintf(stderr, "arbor: cannot read the script %s\n", path.c_str());
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        std::istringstream words(line);
        ScriptStep step;
        if (!(words >> step.command) || step.command[0] == '#')
            continue;
        bool ok = false;
        if (step.command == "frames")
            ok = static_cast<bool>(words >> step.count) && step.count >= 0;
        else if (step.command == "shot")
            ok = static_cast<bool>(words >> step.text);
        else if (step.command == "wait-scene")
        {
            ok = static_cast<bool>(words >> step.text);
            if (ok && (words >> step.x))
            {
                step.tapping = true;
                ok = static_cast<bool>(words >> step.y);
            }
        }
        else if (step.command == "tap")
            ok = static_cast<bool>(words >> step.x >> step.y);
        else if (step.command == "taps")
            ok = static_cast<bool>(words >> step.count >> step.x >> step.y) && step.count >= 0;
        std::string extra;
        if (!ok || (words >> extra))
        {
            fprintf(stderr, "arbor: %s:%d: cannot read \"%s\"\n", path.c_str(), number, line.c_str());
            return false;
        }
        steps->push_back(step);
    }
    return true;
}

// The running scene's class name as scripts give it; a fade names the scene it brings in only
// once it has finished, so a transition is "".
std::string runningSceneName()
{
    e2d::Scene* scene = e2d::Director::getInstance()->getRunningScene();
    if (dynamic_cast<CSplashScene*>(scene))
        return "CSplashScene";
    if (dynamic_cast<CTitleScene*>(scene))
        return "CTitleScene";
    if (dynamic_cast<CStoryScene*>(scene))
        return "CStoryScene";
    if (dynamic_cast<CTalkScene*>(scene))
        return "CTalkScene";
    if (dynamic_cast<CCongratsScene*>(scene))
        return "CCongratsScene";
    if (dynamic_cast<CReplayScene*>(scene))
        return "CReplayScene";
    if (dynamic_cast<CHomeScene*>(scene))
        return "CHomeScene";
    if (dynamic_cast<CStatusScene*>(scene))
        return "CStatusScene";
    if (dynamic_cast<CShopScene*>(scene))
        return "CShopScene";
    if (dynamic_cast<CDungeonSelectScene*>(scene))
        return "CDungeonSelectScene";
    if (dynamic_cast<CDungeonGoOffScene*>(scene))
        return "CDungeonGoOffScene";
    if (dynamic_cast<CDungeonScene*>(scene))
        return "CDungeonScene";
    return "";
}

void printHelp(const char* program)
{
    printf("Usage: %s [options]\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           print the engine's version and exit\n"
           "  --headless          draw into an offscreen GL surface instead of a window\n"
           "  --frames N          draw N frames, then exit (non-zero unless exactly N were drawn)\n"
           "  --screenshot FILE   save the last frame drawn as a PNG image\n"
           "  --script FILE       play a script (frames N, wait-scene NAME [X Y], tap X Y, taps N X Y, shot FILE),\n"
           "                      then exit\n"
           "  --writable DIR      keep the save in DIR (a fresh one when DIR is empty)\n"
           "  --seed N            draw every random choice from seed N instead of the clock\n",
           program);
}

// A frame count of 0 or more; false for anything else.
bool parseFrames(const char* text, long* out)
{
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0)
        return false;
    *out = value;
    return true;
}

// A seed from 0 to 4294967295; false for anything else.
bool parseSeed(const char* text, uint32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value > 0xffffffffULL)
        return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

// A script runs on a clock that steps 1/60 s with every frame drawn, so what a shot shows after N
// frames is the same on a fast machine and on a loaded one.
e2d::Director::WallTime gScriptTime{1000000, 0};

bool readScriptClock(e2d::Director::WallTime& out)
{
    out = gScriptTime;
    return true;
}

void advanceScriptClock()
{
    gScriptTime.microseconds += 16667;
    if (gScriptTime.microseconds >= 1000000)
    {
        gScriptTime.microseconds -= 1000000;
        ++gScriptTime.seconds;
    }
}

// Counts the frames the Director draws and ends it after the frames asked for, saving the last
// one if asked. It is the Director's notification node, so it sees every frame, transitions
// included (they switch the event dispatcher off), and its command runs after the frame's own
// drawing.
class FrameWatcher : public e2d::Node
{
public:
    static FrameWatcher* create(const Options& options)
    {
        auto* watcher = new (std::nothrow) FrameWatcher(options);
        if (watcher != nullptr && watcher->init())
        {
            watcher->autorelease();
            return watcher;
        }
        delete watcher;
        return nullptr;
    }

    void visit(e2d::Renderer* renderer, const e2d::Mat4& /*parentTransform*/, uint32_t /*parentFlags*/) override
    {
        if (done_ || renderer == nullptr)
            return;
        // Above anything a scene can queue.
        command_.init(1.0e9f);
        command_.func = [this] { onFrameDrawn(); };
        renderer->addCommand(&command_);
    }

    unsigned framesDrawn() const { return framesDrawn_; }
    bool screenshotFailed() const { return screenshotFailed_; }
    bool scriptFailed() const { return scriptFailed_; }

private:
    explicit FrameWatcher(const Options& options) : options_(options) {}

    void onFrameDrawn()
    {
        ++framesDrawn_;
        if (!options_.script.empty())
        {
            advanceScriptClock();
            runScript();
            return;
        }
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
        if (!image || !image->saveToFile(options_.screenshot, false))
        {
            fprintf(stderr, "arbor: could not save the screenshot to %s\n", options_.screenshot.c_str());
            screenshotFailed_ = true;
        }
    }

    // Runs the steps due at this frame; the run ends after the last step or at a failure.
    void runScript()
    {
        e2d::Director* director = e2d::Director::getInstance();
        while (next_ < options_.script.size())
        {
            const ScriptStep& step = options_.script[next_];
            if (step.command == "frames")
            {
                if (++waited_ <= step.count)
                    return;
            }
            else if (step.command == "wait-scene")
            {
                if (runningSceneName() != step.text)
                {
                    const long limit = step.tapping ? kTappingWaitFrames : kSceneWaitFrames;
                    if (++waited_ > limit)
                    {
                        fprintf(stderr, "arbor: no scene %s within %ld frames\n", step.text.c_str(), limit);
                        finish(director, true);
                    }
                    else if (step.tapping && waited_ % kWaitTapFrames == 0)
                    {
                        tap(director, step.x, step.y);
                    }
                    return;
                }
                printf("arbor: scene %s\n", step.text.c_str());
            }
            else if (step.command == "tap")
            {
                tap(director, step.x, step.y);
            }
            else if (step.command == "taps" && step.count > 0)
            {
                if (++waited_ % kWaitTapFrames == 0)
                    tap(director, step.x, step.y);
                if (waited_ < step.count * kWaitTapFrames)
                    return;
            }
            else if (step.command == "shot")
            {
                if (!saveImage(director, step.text))
                {
                    finish(director, true);
                    return;
                }
            }
            ++next_;
            waited_ = 0;
        }
        finish(director, false);
    }

    void finish(e2d::Director* director, bool failed)
    {
        scriptFailed_ = failed;
        done_ = true;
        director->end();
    }

    // A touch down and up at a design point, through the view as the window's would come.
    static void tap(e2d::Director* director, float x, float y)
    {
        e2d::GLView* view = director->getOpenGLView();
        const e2d::Rect& port = view->getViewPortRect();
        const float sx = x * view->getScaleX() + port.origin.x;
        const float sy = view->getFrameSize().height - (y * view->getScaleY() + port.origin.y);
        const intptr_t id = 0;
        view->handleTouchesBegin(1, &id, &sx, &sy);
        view->handleTouchesEnd(1, &id, &sx, &sy);
    }

    static bool saveImage(e2d::Director* director, const std::string& file)
    {
        e2d::E2DEAGLView* view = director->getOpenGLView()->getEAGLView();
        e2d::Image* image = view ? view->captureImage() : nullptr;
        if (!image || !image->saveToFile(file, false))
        {
            fprintf(stderr, "arbor: could not save the screenshot to %s\n", file.c_str());
            return false;
        }
        printf("arbor: saved %s\n", file.c_str());
        return true;
    }

    Options options_;
    size_t next_ = 0;
    long waited_ = 0;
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
            if (i + 1 >= argc || !parseScript(argv[i + 1], &options.script) || options.script.empty())
            {
                fprintf(stderr, "arbor: --script needs a script of one step or more\n");
                return 2;
            }
            ++i;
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
            options.headless = true;
        }
    }
    if (!options.writable.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(options.writable, error);
        if (error)
        {
            fprintf(stderr, "arbor: cannot make the folder %s\n", options.writable.c_str());
            return 1;
        }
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
        e2d::Director::setWallClock(readScriptClock);
    if (options.seeded)
    {
        fixRandomSeed(options.seed);
        e2d::ParticleSystem::setRandomSeed(options.seed);
    }
    AppController controller;
    e2d::ApplicationDelegate::set(&controller);
    if (options.frames == 0)
    {
        printf("arbor: drew 0 frames %s\n", options.headless ? "headless" : "in a window");
        return 0;
    }
    // Kept past the Director's end, which releases it.
    FrameWatcher* watcher = FrameWatcher::create(options);
    if (watcher == nullptr)
        return 1;
    watcher->retain();
    e2d::Director::getInstance()->setNotificationNode(watcher);
    const bool launched = controller.didFinishLaunching(options.headless);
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
    const unsigned drawn = watcher->framesDrawn();
    const bool screenshotFailed = watcher->screenshotFailed() || watcher->scriptFailed();
    watcher->release();
    printf("arbor: drew %u frames %s\n", drawn, options.headless ? "headless" : "in a window");
    int status = 0;
    if (options.script.empty() && options.frames >= 0 && static_cast<long>(drawn) != options.frames)
        status = 1;
    if (screenshotFailed)
        status = 1;
    return status;
}
