#pragma once

#include "core/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <string>

namespace e2d {

class Texture2D;

// One named rectangle of a texture: where it lies (pixels), how it was trimmed and whether it is
// stored turned by 90 degrees. Geometry is kept in pixels and in points (pixels divided by the
// Director's content scale factor). Retains its texture; a frame made from a file name loads
// the texture through the texture cache when asked.
class SpriteFrame : public Ref, public Clonable
{
public:
    // rect in points; not rotated, no offset, untrimmed size = the rectangle's size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // All geometry in pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    // Takes the frame's nine-patch insets off its texture.
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                         const Size& untrimmedSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    // A new autoreleased frame with the same geometry, file name and texture.
    SpriteFrame* clone() const override;

    // The texture when set; else the texture cache's texture of the file name (not stored);
    // else null.
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const std::string& getTextureFilename() const { return textureFilename_; }

    // Points.
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect);
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset);
    const Size& getOriginalSize() const { return untrimmedSize_; }
    void setOriginalSize(const Size& size);

    // Pixels.
    const Rect& getRectInPixels() const { return rectInPixels_; }
    void setRectInPixels(const Rect& rectInPixels);
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Size& getOriginalSizeInPixels() const { return untrimmedSizeInPixels_; }
    void setOriginalSizeInPixels(const Size& size) { untrimmedSizeInPixels_ = size; }

    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }

    SpriteFrame(const SpriteFrame&) = delete;
    SpriteFrame& operator=(const SpriteFrame&) = delete;

protected:
    SpriteFrame() = default;

private:
    static SpriteFrame* finishCreate(SpriteFrame* frame, bool initialised);
    static SpriteFrame* createWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    void setGeometryInPixels(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                             const Size& untrimmedSizeInPixels);

    Vec2 offset_;
    Size untrimmedSize_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Rect rect_;
    Vec2 offsetInPixels_;
    Size untrimmedSizeInPixels_;
    Texture2D* texture_ = nullptr; // retained
    std::string textureFilename_;
};

} // namespace e2d
