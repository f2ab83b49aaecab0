#pragma once

// Class-wide access to the device's services. Linux has no motion sensor: the accelerometer
// switch and rate are kept so callers and tests can read them, and no sample is ever sent.
// TODO: screen density and system-font text.

namespace e2d {

class Device
{
public:
    static void setAccelerometerEnabled(bool enabled);
    // Seconds between samples.
    static void setAccelerometerInterval(float interval);

    static bool isAccelerometerEnabled();
    static float getAccelerometerInterval();

    Device() = delete;
};

} // namespace e2d
