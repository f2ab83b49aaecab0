#include "core/Director.h"
#include "e2d.h"
#include "platform/Application.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/WindowGLSurface.h"
#include "scene/Scene.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The arbor executable: the platform start-up (context attributes, the view, the Director),
// then the application's launch handler and the frame loop until the Director ends.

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

// The launch handler until the game shell takes over: the game's display settings over an
// empty scene; it ends the Director after the frames asked for, saving the last one if asked.
class ArborApplication : public e2d::Application
{
public:
    explicit ArborApplication(const Options& options) : options_(options) {}

    void initGLContextAttrs() override
    {
        e2d::GLContextAttrs attrs;
        attrs.redBits = 8;
        attrs.greenBits = 8;
        attrs.blueBits = 8;
        attrs.alphaBits = 8;
        attrs.depthBits = 24;
        attrs.stencilBits = 8;
        e2d::GLView::setGLContextAttrs(attrs);
    }

    bool applicationDidFinishLaunching() override
    {
        e2d::Director* director = e2d::Director::getInstance();
        if (!director->getOpenGLView())
        {
            e2d::GLViewImpl* view = e2d::GLViewImpl::create("My Game");
            if (!view)
                return false;
            director->setOpenGLView(view);
        }
        director->setProjection(e2d::Director::Projection::_2D);
        director->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        director->setAnimationInterval(1.0 / 60);
        if (options_.frames >= 0)
            watchFrames(director);
        director->runWithScene(e2d::Scene::create());
        return true;
    }

    void applicationDidEnterBackground() override { e2d::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { e2d::Director::getInstance()->startAnimation(); }

    unsigned framesDrawn() const { return framesDrawn_; }
    bool screenshotFailed() const { return screenshotFailed_; }

private:
    void watchFrames(e2d::Director* director)
    {
        if (options_.frames == 0)
        {
            director->end();
            return;
        }
        director->getEventDispatcher()->addCustomEventListener(e2d::Director::EVENT_AFTER_DRAW, [this](e2d::EventCustom*) {
            e2d::Director* d = e2d::Director::getInstance();
            // The frame being finished is not counted yet.
            framesDrawn_ = d->getTotalFrames() + 1;
            if (static_cast<long>(framesDrawn_) < options_.frames)
                return;
            if (!options_.screenshot.empty())
                saveScreenshot(d);
            d->end();
        });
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
    unsigned framesDrawn_ = 0;
    bool screenshotFailed_ = false;
};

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

    int status = 0;
    {
        ArborApplication application(options);
        // The platform start-up: the context attributes become the view's formats, the view
        // fills the screen with multiple touch off, and the Director gets its GL view.
        application.initGLContextAttrs();
        e2d::GLViewImpl::convertContextAttrs();
        const e2d::DeviceProfile& profile = e2d::deviceProfile();
        e2d::E2DEAGLView* eaglView = e2d::E2DEAGLView::viewWithFrame(
            e2d::Rect(0, 0, profile.pointWidth(), profile.pointHeight()), e2d::GLViewImpl::getPixelFormat(),
            e2d::GLViewImpl::getDepthFormat(), false, nullptr, false, 0);
        if (!eaglView)
        {
            fprintf(stderr, "arbor: no GL surface (%s)\n", options.headless ? "headless" : "window");
            return 1;
        }
        eaglView->setMultipleTouchEnabled(false);
        eaglView->addToSuperview();
        e2d::Director::getInstance()->setOpenGLView(e2d::GLViewImpl::createWithEAGLView(eaglView));

        application.run();

        const unsigned drawn = application.framesDrawn();
        printf("arbor: drew %u frames %s\n", drawn, options.headless ? "headless" : "in a window");
        if (options.frames >= 0 && static_cast<long>(drawn) != options.frames)
            status = 1;
        if (application.screenshotFailed())
            status = 1;
    }
    return status;
}
