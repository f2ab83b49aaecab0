#pragma once

#include "math/Rect.h"

#include <string>

namespace e2d {

class Image;

// Reads the cap insets of a nine-patch picture from the marker pixels in its one-pixel
// border. The image is not retained; it must outlive the parser's use. Main thread.
class NinePatchImageParser
{
public:
    NinePatchImageParser() = default;
    NinePatchImageParser(Image* image, const Rect& frame, bool rotated);
    virtual ~NinePatchImageParser() = default;

    void setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated);

    // True for a path longer than 6 characters that ends in ".9.png".
    static bool isNinePatchImage(const std::string& filepath);

    // Cap insets in points. Zero insets, with a log line, for an image without an alpha channel
    // (RGBA8888 and AI88 are read) or a frame that does not lie inside the image.
    Rect parseCapInset() const;

private:
    Image* image_ = nullptr; // not retained
    Rect frame_;
    bool isRotated_ = false;
};

} // namespace e2d
