#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The main-loop driver: a frame loop standing in for the display link. Each tick pumps the
// window's events, makes the GL context current and runs one pass of the Director's main
// loop. Ticks are paced on the steady clock at `interval`/60 s; after a stall the next tick
// fires once at once, with no burst to catch up. Main thread only.

namespace e2d {

class E2DDirectorCaller
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sleep = std::function<void(std::chrono::steady_clock::duration)>;
    using Hook = std::function<void()>;

    // The shared driver, made on first use.
    static E2DDirectorCaller* sharedDirectorCaller();
    // Stops and deletes the shared driver. Called from inside a tick (the Director ending), the
    // deletion waits until the tick is over.
    static void destroy();
    static bool exists();

    // Replace the clock and the sleep every driver uses (tests); empty restores the real ones.
    static void setClock(Clock clock);
    static void setSleep(Sleep sleep);
    // Called in each tick with the GL context current, before the Director's pass (a scripted
    // run's work between frames); empty for none.
    static void setBeforeFrame(Hook hook);

    // Replaces the running loop with a new one; the first tick fires at once.
    void startMainLoop();
    void stopMainLoop();
    bool isRunning() const { return running_; }
    // Frame interval in screen refreshes: seconds x 60, truncated; below 1 counts as 1. Starts
    // a new loop, so it also starts a stopped one.
    void setAnimationInterval(double seconds);
    int getInterval() const { return interval_; }
    void setInterval(int interval);
    // Loops made so far (each start and each interval change makes one).
    int getLoopsStarted() const { return loopsStarted_; }

    // One tick.
    void doCaller();

    // Runs ticks on the shared driver until its loop stops, the driver is destroyed (the
    // Director ended) or `maxTicks` have run (negative: no bound). Returns the ticks run.
    static int64_t runMainLoop(int64_t maxTicks = -1);

private:
    E2DDirectorCaller() = default;
    ~E2DDirectorCaller() = default;

    std::chrono::steady_clock::duration tickPeriod() const;
    // Sleeps until the next tick is due and moves the due time on.
    void waitForTick();

    bool running_ = false;
    int interval_ = 1;
    int loopsStarted_ = 0;
    bool inTick_ = false;
    bool destroyPending_ = false;
    bool firstTickOfLoop_ = true;
    std::chrono::steady_clock::time_point nextTick_{};
};

} // namespace e2d
