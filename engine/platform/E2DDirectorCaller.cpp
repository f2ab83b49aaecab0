/*
 * Drives the Director frame by frame from one shared object. `runMainLoop` repeats two steps while
 * the loop runs: wait until the tick is due, then pump events, prepare the GL context and run the
 * Director's pass. Clock, sleep and frame hook are file-wide, so they outlast any one driver.
 */
#include "platform/E2DDirectorCaller.h"

#include "core/Director.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLView.h"

#include <cmath>
#include <thread>

namespace e2d {
namespace {

E2DDirectorCaller* gShared = nullptr;
E2DDirectorCaller::Clock gClock;
E2DDirectorCaller::Sleep gSleep;
E2DDirectorCaller::Hook gBeforeFrame;

std::chrono::steady_clock::time_point now()
{
    return gClock ? gClock() : std::chrono::steady_clock::now();
}

void sleepFor(std::chrono::steady_clock::duration duration)
{
    if (gSleep)
        gSleep(duration);
    else
        std::this_thread::sleep_for(duration);
}

} // namespace

E2DDirectorCaller* E2DDirectorCaller::sharedDirectorCaller()
{
    if (!gShared)
        gShared = new E2DDirectorCaller();
    return gShared;
}

bool E2DDirectorCaller::exists()
{
    return gShared != nullptr;
}

void E2DDirectorCaller::destroy()
{
    E2DDirectorCaller* caller = gShared;
    if (!caller)
        return;
    // Cleared before the deletion, so `exists` and `runMainLoop` see no driver at once, even when
    // the deletion waits for the tick to end.
    gShared = nullptr;
    caller->stopMainLoop();
    if (caller->inTick_)
        caller->destroyPending_ = true;
    else
        delete caller;
}

void E2DDirectorCaller::setClock(Clock clock)
{
    gClock = std::move(clock);
}

void E2DDirectorCaller::setSleep(Sleep sleep)
{
    gSleep = std::move(sleep);
}

void E2DDirectorCaller::setBeforeFrame(Hook hook)
{
    gBeforeFrame = std::move(hook);
}

void E2DDirectorCaller::startMainLoop()
{
    stopMainLoop();
    running_ = true;
    ++loopsStarted_;
    firstTickOfLoop_ = true;
}

void E2DDirectorCaller::stopMainLoop()
{
    running_ = false;
}

void E2DDirectorCaller::setAnimationInterval(double seconds)
{
    stopMainLoop();
    // 0.04 s gives 2.4, truncated to 2 refreshes; 0.01 s gives 0.6, truncated to 0, which
    // `setInterval` raises to 1.
    setInterval(static_cast<int>(std::trunc(seconds * 60.0)));
    running_ = true;
    ++loopsStarted_;
    firstTickOfLoop_ = true;
}

void E2DDirectorCaller::setInterval(int interval)
{
    // NOTE: a frame interval of 0 would tick without pause; anything below one refresh is one.
    interval_ = interval < 1 ? 1 : interval;
}

std::chrono::steady_clock::duration E2DDirectorCaller::tickPeriod() const
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(interval_) / 60.0));
}

void E2DDirectorCaller::waitForTick()
{
    const auto current = now();
    if (firstTickOfLoop_)
    {
        firstTickOfLoop_ = false;
        nextTick_ = current;
    }
    else if (current < nextTick_)
    {
        sleepFor(nextTick_ - current);
    }
    const auto period = tickPeriod();
    nextTick_ += period;
    // Behind by a whole period or more (a stall): start pacing again from now, not in a burst.
    const auto after = now();
    // With a 50 ms period, a tick due at 100 ms but reached at 180 would be due next at 150,
    // already past, so 230 is taken instead.
    if (nextTick_ <= after)
        nextTick_ = after + period;
}

void E2DDirectorCaller::doCaller()
{
    inTick_ = true;
    Director* director = Director::getInstance();
    if (GLView* glView = director->getOpenGLView())
    {
        glView->pollEvents();
        if (E2DEAGLView* view = glView->getEAGLView())
        {
            view->layoutIfNeeded();
            view->makeContextCurrent();
        }
    }
    if (gBeforeFrame)
        gBeforeFrame();
    director->mainLoop();
    inTick_ = false;
    // Must stay the last statement: no member may be touched once the driver is gone.
    if (destroyPending_)
        delete this;
}

int64_t E2DDirectorCaller::runMainLoop(int64_t maxTicks)
{
    int64_t ticks = 0;
    while (maxTicks < 0 || ticks < maxTicks)
    {
        // Read afresh on each pass, because the tick before may have destroyed the driver or put a
        // new one in its place.
        E2DDirectorCaller* caller = gShared;
        if (!caller || !caller->running_)
            break;
        caller->waitForTick();
        caller->doCaller(); // may delete the caller
        ++ticks;
    }
    return ticks;
}

} // namespace e2d
