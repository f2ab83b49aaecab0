#pragma once

// The one device this platform layer pretends to be. The view, the application object and the
// device services read it, so they always agree on sizes and kind. Tests pin it.

namespace e2d {

struct DeviceProfile
{
    enum class Idiom
    {
        PHONE = 0,
        PAD = 1,
    };
    enum class Orientation
    {
        PORTRAIT = 1,
        PORTRAIT_UPSIDE_DOWN = 2,
        LANDSCAPE_RIGHT = 3,
        LANDSCAPE_LEFT = 4,
    };

    // The screen in pixels; its size in points is this divided by `scale`.
    int pixelWidth = 640;
    int pixelHeight = 960;
    float scale = 1.0f;
    Idiom idiom = Idiom::PHONE;
    Orientation orientation = Orientation::PORTRAIT;
    float systemVersion = 8.0f;

    float pointWidth() const { return static_cast<float>(pixelWidth) / scale; }
    float pointHeight() const { return static_cast<float>(pixelHeight) / scale; }
};

// The profile in force; the default one until `setDeviceProfile`.
const DeviceProfile& deviceProfile();
// Replaces the profile; a scale of 0 or less is taken as 1. Main thread only.
void setDeviceProfile(const DeviceProfile& profile);
// Back to 640 x 960 pixels, scale 1, phone, portrait, system version 8.
void resetDeviceProfile();

} // namespace e2d
