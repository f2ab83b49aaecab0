#pragma once

// An accumulating timer. It only adds up time: owners read elapsed / duration >= 1 as run out and
// set elapsed back to 0 themselves to restart it.
struct CTimer
{
    float duration = 0.0f; // seconds
    float elapsed = 0.0f;  // seconds
    bool repeat = false;
    // How many times a repeating timer wrapped.
    int count = 0;

    // A timer that has run out (or one of duration 0) does not change; a repeating one wraps as
    // often as dt covers its duration, a single one stops at its duration exactly.
    void update(float dt);
};
