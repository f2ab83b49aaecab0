#include "app/AppController.h"
#include "app/AppDelegate.h"
#include "core/Director.h"
#include "e2d.h"
#include "platform/Application.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/WindowGLSurface.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// The arbor executable: the platform start-up (context attributes, the view, the Director),
// then the game's launch handler and the frame loop until the Director ends.

namespace {

struct Options
{
    bool headless = false;
    long frames = -1;
    std::string screenshot;
};

void printHelp(const char* program)
{
    printf("Usage: %s [options]\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --version           print the engine's version and exit\n"
           "  --headless          draw into an offscreen GL surface instead of a window\n"
           "  --frames N          draw N frames, then exit (non-zero unless exactly N were drawn)\n"
           "  --screenshot FILE   save the last frame drawn as a PNG image\n",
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

private:
    explicit FrameWatcher(const Options& options) : options_(options) {}

    void onFrameDrawn()
    {
        ++framesDrawn_;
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

    Options options_;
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
    // Headless has nobody to close it: without a bound it draws one frame.
    if (options.headless && options.frames < 0)
        options.frames = 1;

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
    if (!launched)
    {
        watcher->release();
        fprintf(stderr, "arbor: no GL surface (%s)\n", options.headless ? "headless" : "window");
        return 1;
    }
    const unsigned drawn = watcher->framesDrawn();
    const bool screenshotFailed = watcher->screenshotFailed();
    watcher->release();
    printf("arbor: drew %u frames %s\n", drawn, options.headless ? "headless" : "in a window");
    int status = 0;
    if (options.frames >= 0 && static_cast<long>(drawn) != options.frames)
        status = 1;
    if (screenshotFailed)
        status = 1;
    return status;
}
