#include "platform/Device.h"

namespace e2d {

namespace {

bool accelerometerEnabled = false;
// 50 samples per second until someone asks otherwise.
float accelerometerInterval = 0.02f;

} // namespace

void Device::setAccelerometerEnabled(bool enabled)
{
    accelerometerEnabled = enabled;
}

void Device::setAccelerometerInterval(float interval)
{
    accelerometerInterval = interval;
}

bool Device::isAccelerometerEnabled()
{
    return accelerometerEnabled;
}

float Device::getAccelerometerInterval()
{
    return accelerometerInterval;
}

} // namespace e2d
