/*
 * Builds sprite frames and keeps their geometry in two units, pixels and points. Each factory
 * allocates a frame, runs one of the initialisers and hands the outcome to finishCreate, which
 * decides whether the caller gets the frame or null. The initialisers meet in setGeometryInPixels,
 * and they differ in whether the texture is given or only a file name that getTexture resolves
 * later. setTexture and the destructor share the duty of taking this frame's insets off a texture
 * before letting go of it.
 */
#include "scene/SpriteFrame.h"

#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <new>

namespace e2d {

// Autoreleases a frame whose initialiser succeeded; destroys it otherwise.
SpriteFrame* SpriteFrame::finishCreate(SpriteFrame* frame, bool initialised)
{
    // A failed allocation arrives here as a null frame with initialised false; deleting null does
    // nothing, so both failures share one path.
    if (frame && initialised)
    {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    return finishCreate(frame, frame && frame->initWithTexture(texture, rect));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    return finishCreate(
        frame, frame && frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels));
}

SpriteFrame* SpriteFrame::createWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                                    const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    auto* frame = new (std::nothrow) SpriteFrame();
    return finishCreate(frame, frame && frame->initWithTextureFilename(filename, rectInPixels, rotated, offsetInPixels,
                                                                       untrimmedSizeInPixels));
}

SpriteFrame::~SpriteFrame()
{
    // The texture keys insets by this (unretained) address; a later frame at the same address
    // must not inherit them.
    if (texture_)
    {
        texture_->removeCapInsets(this);
        texture_->release();
    }
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    // The rectangle comes in points, so it is converted before the pixel overload sees it. At a
    // content scale of 2, (10, 20, 30, 40) becomes (20, 40, 60, 80) with an untrimmed size of 60 x
    // 80.
    const Rect inPixels = rectToPixels(rect);
    return initWithTexture(texture, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    setTexture(texture);
    setGeometryInPixels(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels)
{
    // Drops a texture from an earlier initialisation, since getTexture would prefer it to the file
    // name. Nothing is loaded here, so a missing file does not make this fail.
    setTexture(nullptr);
    textureFilename_ = filename;
    setGeometryInPixels(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

void SpriteFrame::setGeometryInPixels(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                      const Size& untrimmedSizeInPixels)
{
    // The points are computed once with the scale of this moment; a later change of scale does not
    // update them. At scale 2 a pixel offset of (6, -4) is stored as (3, -2) points.
    const float s = contentScale();
    rectInPixels_ = rectInPixels;
    rect_ = rectToPoints(rectInPixels);
    offsetInPixels_ = offsetInPixels;
    offset_ = Vec2(offsetInPixels.x / s, offsetInPixels.y / s);
    untrimmedSizeInPixels_ = untrimmedSizeInPixels;
    untrimmedSize_ = Size(untrimmedSizeInPixels.width / s, untrimmedSizeInPixels.height / s);
    rotated_ = rotated;
}

SpriteFrame* SpriteFrame::clone() const
{
    // The file name may be empty when this frame was made from a texture, which the initialiser
    // accepts. The texture is set afterwards, so the copy holds its own reference. Insets
    // registered for this frame are not carried over to the copy.
    SpriteFrame* copy =
        createWithTextureFilename(textureFilename_, rectInPixels_, rotated_, offsetInPixels_, untrimmedSizeInPixels_);
    if (copy)
        copy->setTexture(texture_);
    return copy;
}

Texture2D* SpriteFrame::getTexture() const
{
    if (texture_)
        return texture_;
    if (!textureFilename_.empty())
    {
        // The result is not kept in texture_, so each call asks the cache again and this frame
        // holds no reference to what it returns.
        if (TextureCache* cache = Director::getInstance()->getTextureCache())
            return cache->addImage(textureFilename_);
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    // Setting the same texture must change nothing: going on would strip the insets registered for
    // this frame.
    if (texture_ == texture)
        return;
    safeRetain(texture);
    if (texture_)
    {
        // Must come before the release, which may destroy the old texture.
        texture_->removeCapInsets(this);
        texture_->release();
    }
    texture_ = texture;
}

void SpriteFrame::setRect(const Rect& rect)
{
    rect_ = rect;
    rectInPixels_ = rectToPixels(rect);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    rectInPixels_ = rectInPixels;
    rect_ = rectToPoints(rectInPixels);
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    // Points are the input here and pixels are derived, the reverse of setOffsetInPixels: at scale
    // 2, (3, -2) points gives (6, -4) pixels.
    const float s = contentScale();
    offset_ = offset;
    offsetInPixels_ = Vec2(offset.x * s, offset.y * s);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    const float s = contentScale();
    offsetInPixels_ = offsetInPixels;
    offset_ = Vec2(offsetInPixels.x / s, offsetInPixels.y / s);
}

void SpriteFrame::setOriginalSize(const Size& size)
{
    const float s = contentScale();
    untrimmedSize_ = size;
    untrimmedSizeInPixels_ = Size(size.width * s, size.height * s);
}

} // namespace e2d
