#include "core/Director.h"
#include "e2d.h"
#include "platform/GLViewImpl.h"
#include "scene/Scene.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void printHelp(const char* program)
{
    printf("Usage: %s [options]\n"
           "\n"
           "Options:\n"
           "  --help         show this text and exit\n"
           "  --version      print the engine's version and exit\n"
           "  --headless     draw into an offscreen GL surface instead of a window\n"
           "  --frames N     with --headless: run the Director for N frames, then exit\n",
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

// Runs an empty scene for `frames` frames in the headless view, then ends the Director.
int runHeadless(long frames)
{
    e2d::GLViewImpl* view = e2d::GLViewImpl::create("arbor");
    if (!view)
    {
        fprintf(stderr, "arbor: no headless GL context\n");
        return 1;
    }
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(view);
    director->setProjection(e2d::Director::Projection::_2D);
    view->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(e2d::Scene::create());
    for (long i = 0; i < frames; ++i)
        director->mainLoop();
    const unsigned drawn = director->getTotalFrames();
    director->end();
    // The purge happens on the next tick.
    director->mainLoop();
    e2d::PoolManager::destroyInstance();
    printf("arbor: drew %u frames headless\n", drawn);
    return static_cast<long>(drawn) == frames ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool headless = false;
    long frames = -1;
    for (int i = 1; i < argc; ++i)
    {
        if (strcmp(argv[i], "--headless") == 0)
        {
            headless = true;
            continue;
        }
        if (strcmp(argv[i], "--frames") == 0)
        {
            if (i + 1 >= argc || !parseFrames(argv[i + 1], &frames))
            {
                fprintf(stderr, "arbor: --frames needs a count of 0 or more\n");
                return 2;
            }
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

    if (frames >= 0 && !headless)
    {
        fprintf(stderr, "arbor: --frames needs --headless (the window comes later)\n");
        return 2;
    }
    if (headless)
    {
        // TODO: without --frames, run until the game ends, once the game shell exists.
        return runHeadless(frames >= 0 ? frames : 1);
    }

    // The game shell is not built yet: the engine starts its core services and stops.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    printf("%s: engine core ready; the game itself is not built yet\n", e2d::e2dVersion());
    e2d::PoolManager::destroyInstance();
    return 0;
}
