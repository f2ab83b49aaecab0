#pragma once

#include "core/Acceleration.h"

namespace e2d {

// One sample as a motion sensor reports it: in units of gravity, device axes, seconds.
struct AccelerometerSample
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Turns motion samples into acceleration events. Linux has no motion sensor: the switch and the
// rate are kept, and samples arrive only through `accelerometer` (a sensor layer or a test).
// One shared dispatcher, made on first use. Main thread only.
class E2DAccelerometerDispatcher
{
public:
    // Spelled so: the name the engine has always called it by.
    static E2DAccelerometerDispatcher* sharedAccelerometerDispather();
    // Destroys the shared dispatcher; the next call makes a fresh one (switch off, 0.02 s).
    static void destroyInstance();

    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return enabled_; }
    void setAccelerometerInterval(float interval) { interval_ = interval; }
    float getAccelerometerInterval() const { return interval_; }

    // One sample: re-mapped to the device profile's orientation and dispatched through the
    // Director's event dispatcher. Dropped while the accelerometer is off.
    void accelerometer(const AccelerometerSample& sample);

    E2DAccelerometerDispatcher(const E2DAccelerometerDispatcher&) = delete;
    E2DAccelerometerDispatcher& operator=(const E2DAccelerometerDispatcher&) = delete;

private:
    E2DAccelerometerDispatcher() = default;

    Acceleration acceleration_; // reused for every sample
    bool enabled_ = false;
    float interval_ = 0.02f; // 50 samples a second
};

} // namespace e2d
