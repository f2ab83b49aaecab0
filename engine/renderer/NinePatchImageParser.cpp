/*
 * Finds the stretchable area of a nine-patch picture by following alpha changes along two border
 * lines of a frame inside a larger image. parseCapInset() checks the pixel format and the frame's
 * bounds, scans one row and one column with scanLine(), and turns the two spans into a rectangle
 * divided by the content scale factor. The image, frame and rotation come from the constructor or
 * setSpriteFrameInfo(); a default-built parser has no image and yields zero insets.
 */
#include "renderer/NinePatchImageParser.h"

#include "core/Director.h"
#include "core/Log.h"
#include "renderer/Image.h"

#include <cmath>
#include <cstdint>

namespace e2d {
namespace {

struct Span
{
    int start = 0;
    int end = 0;
};

// Walks one border line: the start is where the alpha last changed to non-zero, the end is
// where it first changed to zero afterwards (0 when it never does).
Span scanLine(const unsigned char* firstAlpha, int length, int64_t stride)
{
    Span span;
    // Starting from the first pixel's own alpha means a line that is opaque from pixel 0 sees no
    // change there and keeps start at 0. For the alphas 0, 0, 255, 255, 255, 0 the span is start
    // 2, end 5.
    unsigned char previous = firstAlpha[0];
    for (int k = 0; k < length; ++k)
    {
        const unsigned char alpha = firstAlpha[k * stride];
        if (alpha != previous)
        {
            if (alpha == 0)
            {
                span.end = k;
                break;
            }
            span.start = k;
        }
        previous = alpha;
    }
    return span;
}

} // namespace

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frame, bool rotated)
    : image_(image), frame_(frame), isRotated_(rotated)
{
}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frame, bool rotated)
{
    image_ = image;
    frame_ = frame;
    isRotated_ = rotated;
}

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath)
{
    static const std::string kSuffix = ".9.png";
    // The size test comes first so that the subtraction cannot wrap below zero.
    return filepath.size() > kSuffix.size() &&
           filepath.compare(filepath.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

Rect NinePatchImageParser::parseCapInset() const
{
    if (!image_ || !image_->getData())
    {
        log("NinePatchImageParser: no image to parse");
        return Rect::ZERO;
    }
    int bytesPerPixel = 0;
    int alphaOffset = 0;
    switch (image_->getRenderFormat())
    {
    case Texture2D::PixelFormat::RGBA8888:
        bytesPerPixel = 4;
        alphaOffset = 3;
        break;
    case Texture2D::PixelFormat::AI88:
        bytesPerPixel = 2;
        alphaOffset = 1;
        break;
    default:
        log("NinePatchImageParser: \"%s\" has no alpha channel to hold markers", image_->getFilePath().c_str());
        return Rect::ZERO;
    }

    const int imageWidth = image_->getWidth();
    const int imageHeight = image_->getHeight();
    const float fx = frame_.origin.x;
    const float fy = frame_.origin.y;
    const float fw = frame_.size.width;
    const float fh = frame_.size.height;
    // The frame's pixels, stored turned when rotated, must lie inside the image.
    const float storedWidth = isRotated_ ? fh : fw;
    const float storedHeight = isRotated_ ? fw : fh;
    // Written as one negated condition so that a NaN coordinate, which fails its comparison, is
    // rejected too. The byte count is formed in 64 bits, and the data must cover the whole image
    // because the scans below read it without further checks.
    if (!(fx >= 0 && fy >= 0 && storedWidth >= 1 && storedHeight >= 1 && fx + storedWidth <= float(imageWidth) &&
          fy + storedHeight <= float(imageHeight)) ||
        int64_t(imageWidth) * imageHeight * bytesPerPixel > image_->getDataLen())
    {
        log("NinePatchImageParser: frame (%g, %g, %g, %g) lies outside the %d x %d image", double(fx), double(fy),
            double(fw), double(fh), imageWidth, imageHeight);
        return Rect::ZERO;
    }
    const int x = int(fx);
    const int y = int(fy);
    const int width = int(fw);
    const int height = int(fh);

    // Points at the alpha byte of the frame's first pixel, so both strides step from alpha to
    // alpha. In an RGBA8888 image 10 pixels wide with a frame at (2, 1), the offset is (1 * 10 +
    // 2) * 4 + 3 = 51.
    const unsigned char* origin = image_->getData() + (int64_t(y) * imageWidth + x) * bytesPerPixel + alphaOffset;
    const int64_t columnStride = bytesPerPixel;
    const int64_t rowStride = int64_t(imageWidth) * bytesPerPixel;
    const Span horizontal = scanLine(origin, isRotated_ ? height : width, columnStride);
    // A turned frame is stored `height` pixels wide, with the picture's top border running down
    // its last column, so the column scan starts there.
    const unsigned char* leftOrigin = isRotated_ ? origin + int64_t(height - 1) * columnStride : origin;
    const Span vertical = scanLine(leftOrigin, isRotated_ ? width : height, rowStride);

    Rect insets;
    if (!isRotated_)
        insets.setRect(float(horizontal.start), float(vertical.start), float(horizontal.end - horizontal.start),
                       float(vertical.end - vertical.start));
    else
        insets.setRect(float(vertical.end), float(height - horizontal.end), float(vertical.end - vertical.start),
                       float(horizontal.end - horizontal.start));

    float scale = Director::getInstance()->getContentScaleFactor();
    // Zero, negative and NaN factors all fail this test and fall back to 1, which keeps the
    // divisions below defined.
    if (!(scale > 0.0f))
        scale = 1.0f;
    insets.setRect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
                   insets.size.height / scale);
    return insets;
}

} // namespace e2d
