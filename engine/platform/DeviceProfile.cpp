/*
 * Keeps the profile in one function-local static, made when first asked for, which setting and
 * resetting overwrite in place; readers share that object.
 */
#include "platform/DeviceProfile.h"

namespace e2d {
namespace {

DeviceProfile& profileSlot()
{
    static DeviceProfile profile;
    return profile;
}

} // namespace

const DeviceProfile& deviceProfile()
{
    return profileSlot();
}

void setDeviceProfile(const DeviceProfile& profile)
{
    profileSlot() = profile;
    if (!(profileSlot().scale > 0.0f))
        profileSlot().scale = 1.0f;
}

void resetDeviceProfile()
{
    profileSlot() = DeviceProfile();
}

} // namespace e2d
