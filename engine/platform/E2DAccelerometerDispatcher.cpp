/*
 * Owns the shared dispatcher and carries a sample from sensor axes to an engine event. An enabled
 * dispatcher copies the sample into its reused member, turns x and y to suit the profile's
 * orientation and dispatches the result through the Director. While it is off, a sample changes
 * nothing.
 */
#include "platform/E2DAccelerometerDispatcher.h"

#include "core/Director.h"
#include "core/EventAcceleration.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "platform/DeviceProfile.h"

namespace e2d {
namespace {

E2DAccelerometerDispatcher* gSharedDispatcher = nullptr;

} // namespace

E2DAccelerometerDispatcher* E2DAccelerometerDispatcher::sharedAccelerometerDispather()
{
    if (!gSharedDispatcher)
        gSharedDispatcher = new E2DAccelerometerDispatcher();
    return gSharedDispatcher;
}

void E2DAccelerometerDispatcher::destroyInstance()
{
    delete gSharedDispatcher;
    gSharedDispatcher = nullptr;
}

void E2DAccelerometerDispatcher::setAccelerometerEnabled(bool enabled)
{
    enabled_ = enabled;
}

void E2DAccelerometerDispatcher::accelerometer(const AccelerometerSample& sample)
{
    if (!enabled_)
        return;
    acceleration_.x = sample.x;
    acceleration_.y = sample.y;
    acceleration_.z = sample.z;
    acceleration_.timestamp = sample.timestamp;

    // Samples come in the device's axes; the engine wants the interface's.
    const double x0 = acceleration_.x;
    // Both raw values are saved before the switch, since the turned cases write x and y from each
    // other.
    const double y0 = acceleration_.y;
    switch (deviceProfile().orientation)
    {
    case DeviceProfile::Orientation::PORTRAIT:
        break;
    case DeviceProfile::Orientation::PORTRAIT_UPSIDE_DOWN:
        acceleration_.x = -y0;
        acceleration_.y = -x0;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_RIGHT:
        // A sample of x 0.2, y -1 comes out here as x 1, y 0.2; z is left alone in every
        // orientation.
        acceleration_.x = -y0;
        acceleration_.y = x0;
        break;
    case DeviceProfile::Orientation::LANDSCAPE_LEFT:
        acceleration_.x = y0;
        acceleration_.y = -x0;
        break;
    default:
        // The profile's orientation is out of range: a sample in unknown axes is dropped.
        log("unknow orientation");
        return;
    }

    EventAcceleration event(acceleration_);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace e2d
