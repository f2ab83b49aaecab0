#pragma once

#include "core/Data.h"
#include "text/FontDefinition.h"

#include <string>

// Class-wide access to the device's services: screen density, the accelerometer switch and rate,
// and system-font text drawn into RGBA bitmaps (Pango and Cairo over fontconfig). Main thread
// only.

namespace e2d {

struct DeviceProfile;

class Device
{
public:
    // High four bits vertical (1 top, 2 bottom, 3 centre), low four bits horizontal (1 left,
    // 2 right, 3 centre).
    enum class TextAlign : unsigned char
    {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Dots per inch of the screen: the device profile's, computed on the first call and kept.
    static int getDPI();

    static void setAccelerometerEnabled(bool enabled);
    // Seconds between samples.
    static void setAccelerometerInterval(float interval);
    static bool isAccelerometerEnabled();
    static float getAccelerometerInterval();

    // The text drawn into an RGBA bitmap (4 bytes a pixel, rows from the top, alpha
    // premultiplied). Empty when nothing could be drawn; the outputs are written only on success.
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    Device() = delete;
};

// The density of a profile: 163 for a phone, 132 for a pad, 160 for any other idiom, times the
// screen scale, truncated.
int computeDPI(const DeviceProfile& profile);

// The font family a font name draws with (see Device.cpp); cached per name.
std::string resolveSystemFontFamily(const std::string& fontName);

// Forgets every resolved family and Pango's cached fonts, after fontconfig's configuration has
// changed (a font installed, another configuration file loaded).
void reloadSystemFonts();

} // namespace e2d
