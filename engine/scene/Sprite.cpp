/*
 * Shows a rectangle of a texture, either alone or as one quad of a batch. Every initialiser ends
 * up in initWithTextureRectRotated, and later picture changes pass through setTextureRectFull,
 * which works out size, trim offset, texture coordinates and corners. Alone, the corners stay in
 * the sprite's own space and draw queues a command carrying the transform. In a batch, draw does
 * nothing: setters mark the sprite dirty, and updateTransform writes corners in the batch's space
 * to the atlas slot atlasIndex_. setBatchNode switches between the two modes, so code touching
 * quad_ must know which space its corners are in.
 */
#include "scene/Sprite.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <utility>

namespace e2d {

namespace {

// Callers check the result for null and treat a missing cache like a texture that failed to load.
TextureCache* textureCache()
{
    return Director::getInstance()->getTextureCache();
}

// Shared tail of the create functions. A null sprite (failed allocation) and a failed initialiser
// both end in delete, which accepts null, so the caller gets either an autoreleased sprite or
// nullptr.
Sprite* finishCreate(Sprite* sprite, bool initialised)
{
    if (sprite && initialised)
    {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

} // namespace

// Cache key, not a file to load: setTexture looks the shared white texture up under it and adds
// the texture on first need.
const char* const Sprite::kWhiteTextureKey = "/e2d_2x2_white_image";

// ---------------------------------------------------------------------------------------------
// Creation

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new (std::nothrow) Sprite();
    return finishCreate(sprite, sprite && sprite->initWithTexture(texture));
}

// Unlike createWithTexture, a null texture is accepted here: setTexture puts the white one in its
// place, so the sprite becomes a plain block of the rectangle's size.
Sprite* Sprite::createWithTextureRect(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* sprite = new (std::nothrow) Sprite();
    return finishCreate(sprite, sprite && sprite->initWithTextureRectRotated(texture, rect, rotated));
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* sprite = new (std::nothrow) Sprite();
    return finishCreate(sprite, sprite && sprite->initWithFile(filename));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
        return nullptr;
    auto* sprite = new (std::nothrow) Sprite();
    return finishCreate(sprite, sprite && sprite->initWithSpriteFrame(spriteFrame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame)
    {
        log("Sprite: no sprite frame \"%s\"", spriteFrameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// Starts with the white texture and a zero rectangle, so it covers no area until a picture or
// rectangle is set.
Sprite* Sprite::createEmpty()
{
    auto* sprite = new (std::nothrow) Sprite();
    return finishCreate(sprite, sprite && sprite->init());
}

Sprite::Sprite() = default;

// Releases the two references this class retains. batchNode_ and textureAtlas_ are borrowed:
// setBatchNode stores them without a retain.
Sprite::~Sprite()
{
    safeRelease(spriteFrame_);
    safeRelease(texture_);
}

// A batched sprite reports the batch's texture, because setTexture leaves texture_ untouched while
// batched and it may differ from what is drawn.
std::string Sprite::getDescription() const
{
    Texture2D* texture = batchNode_ ? batchNode_->getTexture() : texture_;
    return StringUtils::format("<Sprite | Tag = %d, TextureID = %d>", tag_,
                               texture ? static_cast<int>(texture->getName()) : 0);
}

// ---------------------------------------------------------------------------------------------
// Initialisers

bool Sprite::init()
{
    return initWithTextureRect(nullptr, Rect::ZERO);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture)
    {
        log("Sprite: initWithTexture: null texture");
        return false;
    }
    const Size size = texture->getContentSize();
    return initWithTextureRect(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithTextureRect(Texture2D* texture, const Rect& rect)
{
    return initWithTextureRectRotated(texture, rect, false);
}

// The initialiser the others reach. It resets the sprite to standalone defaults, then applies the
// texture before the rectangle, since texture coordinates are fractions of the texture's size.
bool Sprite::initWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated)
{
    bool result = false;
    if (Node::init())
    {
        // Cleared before anything else so that setTexture and setTextureRectFull below take their
        // standalone branches.
        batchNode_ = nullptr;
        recursiveDirty_ = false;
        setDirty(false);
        opacityModifyRGB_ = true;
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
        flippedX_ = false;
        flippedY_ = false;
        setAnchorPoint(Vec2(0.5f, 0.5f));
        offsetPosition_ = Vec2::ZERO;
        quad_ = ColorTexQuad{};
        const Color4B white(255, 255, 255, 255);
        quad_.bl.colors = white;
        quad_.br.colors = white;
        quad_.tl.colors = white;
        quad_.tr.colors = white;
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        setTexture(texture);
        setTextureRectFull(rect, rotated, rect.size);
        mesh_.setQuad(&quad_);
        setBatchNode(nullptr);
        result = true;
    }
    // Set last because setBatchNode(nullptr) above clears both flags. Left clear, a sprite added
    // to a batch would be skipped by updateTransform, which acts on dirty sprites only.
    recursiveDirty_ = true;
    setDirty(true);
    return result;
}

// Loads the polygon's own file, then replaces the quad mesh with the polygon's triangles.
bool Sprite::initWithPolygon(const PolygonInfo& polygon)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(polygon.filename) : nullptr;
    if (!texture || !initWithTexture(texture))
        return false;
    // Must follow initWithTexture, which points the mesh at quad_ and would overwrite the polygon.
    // The size is divided by the content scale: a polygon rectangle 200 wide at scale 2 gives a
    // content width of 100.
    mesh_ = polygon;
    const float s = contentScale();
    setContentSize(Size(polygon.rect.size.width / s, polygon.rect.size.height / s));
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
    {
        log("Sprite: initWithSpriteFrame: null frame");
        return false;
    }
    // The plain rectangle is provisional. setSpriteFrame then applies the frame's offset, rotation
    // and untrimmed size, which this initialiser knows nothing of.
    const bool result = initWithTextureRect(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return result;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame)
    {
        log("Sprite: no sprite frame \"%s\"", spriteFrameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture)
        return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFileRect(const std::string& filename, const Rect& rect)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture)
        return false;
    return initWithTextureRect(texture, rect);
}

// ---------------------------------------------------------------------------------------------
// Texture, rectangle and frame

void Sprite::setTexture(Texture2D* texture)
{
    // Null means the shared white texture, made once and then found in the cache. texture stays
    // null only if there is no cache or the image cannot be made.
    if (!texture)
    {
        TextureCache* cache = textureCache();
        if (cache)
        {
            texture = cache->getTextureForKey(kWhiteTextureKey);
            if (!texture)
            {
                // 2 x 2 pixels of 4 bytes each, all 0xFF: opaque white, so the drawn colour is the
                // sprite's own colour and opacity.
                unsigned char pixels[16];
                for (unsigned char& p : pixels)
                    p = 0xFF;
                auto* image = new (std::nothrow) Image();
                if (image && image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8))
                    texture = cache->addImage(image, kWhiteTextureKey);
                safeRelease(image);
            }
        }
    }
    // A batched sprite keeps the batch's texture.
    if (batchNode_)
        return;
    // Setting the same texture again also skips updateBlendFunc, so a blend function chosen by the
    // caller survives.
    if (texture_ == texture)
        return;
    safeRetain(texture);
    safeRelease(texture_);
    texture_ = texture;
    updateBlendFunc();
}

// A file that fails to load leaves the white texture with a zero rectangle, so the old picture
// disappears rather than staying.
void Sprite::setTextureFromFile(const std::string& filename)
{
    TextureCache* cache = textureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    setTexture(texture);
    Rect rect;
    if (texture)
    {
        const Size size = texture->getContentSize();
        rect.size = size;
    }
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRectFull(rect, false, rect.size);
}

// rect is the part stored in the texture; untrimmedSize is the picture before its transparent
// border was cut, and becomes the content size. Anchor and layout therefore follow the full
// picture while the quad covers just the stored part.
void Sprite::setTextureRectFull(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    // Assigned first because setTextureCoords reads it to choose its branch.
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // The frame offset runs from the centre of the full picture to the centre of the trimmed part,
    // so a flip negates it. With a full size of 100 x 80, a rectangle of 60 x 40 and an offset of
    // (5, -10), the lower-left corner is (5 + 20, -10 + 20) = (25, 10); flipped in x it is (15,
    // 10).
    Vec2 relativeOffset = frameOffset_;
    if (flippedX_)
        relativeOffset.x = -relativeOffset.x;
    if (flippedY_)
        relativeOffset.y = -relativeOffset.y;
    offsetPosition_.x = relativeOffset.x + (contentSize_.width - rect_.size.width) / 2;
    offsetPosition_.y = relativeOffset.y + (contentSize_.height - rect_.size.height) / 2;

    // The corners of a batched sprite belong to the batch's space, so they are left to
    // updateTransform; writing local ones here would misplace the quad.
    if (batchNode_)
    {
        setDirty(true);
        return;
    }
    setQuadPositionsFromRect();
}

void Sprite::setQuadPositionsFromRect()
{
    const float x1 = offsetPosition_.x;
    const float y1 = offsetPosition_.y;
    const float x2 = x1 + rect_.size.width;
    const float y2 = y1 + rect_.size.height;
    quad_.bl.vertices = Vec3(x1, y1, 0);
    quad_.br.vertices = Vec3(x2, y1, 0);
    quad_.tl.vertices = Vec3(x1, y2, 0);
    quad_.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::setTextureCoords(const Rect& rectInPoints)
{
    // Converts to pixels to match getPixelsWide and getPixelsHigh. With no texture, or one without
    // size, the old coordinates stay and the divisions are avoided.
    const Rect rect = rectToPixels(rectInPoints);
    Texture2D* texture = batchNode_ ? textureAtlas_->getTexture() : texture_;
    if (!texture)
        return;
    const float wide = static_cast<float>(texture->getPixelsWide());
    const float high = static_cast<float>(texture->getPixelsHigh());
    if (wide <= 0 || high <= 0)
        return;

    // The picture lies on its side in the texture, so its height runs along u and its width along
    // v. For a pixel rectangle at (10, 20) of size 30 x 50 in a 100 x 100 texture, u spans 0.1 to
    // 0.6 and v spans 0.2 to 0.5. A horizontal flip therefore swaps top and bottom, and a vertical
    // one left and right.
    if (rectRotated_)
    {
        float left = rect.origin.x / wide;
        float right = (rect.origin.x + rect.size.height) / wide;
        float top = rect.origin.y / high;
        float bottom = (rect.origin.y + rect.size.width) / high;
        if (flippedX_)
            std::swap(top, bottom);
        if (flippedY_)
            std::swap(left, right);
        quad_.bl.texCoords = {left, top};
        quad_.br.texCoords = {left, bottom};
        quad_.tl.texCoords = {right, top};
        quad_.tr.texCoords = {right, bottom};
    }
    else
    {
        // Upright case: the same rectangle gives u 0.1 to 0.4 and v 0.2 to 0.7. v grows downwards
        // through the image, so the bottom corners take the larger value.
        float left = rect.origin.x / wide;
        float right = (rect.origin.x + rect.size.width) / wide;
        float top = rect.origin.y / high;
        float bottom = (rect.origin.y + rect.size.height) / high;
        if (flippedX_)
            std::swap(left, right);
        if (flippedY_)
            std::swap(top, bottom);
        quad_.bl.texCoords = {left, bottom};
        quad_.br.texCoords = {right, bottom};
        quad_.tl.texCoords = {left, top};
        quad_.tr.texCoords = {right, top};
    }
}

void Sprite::setSpriteFrameByName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame)
    {
        log("Sprite: no sprite frame \"%s\"; the sprite keeps its picture", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame)
    {
        log("Sprite: setSpriteFrame: null frame; the sprite keeps its picture");
        return;
    }
    // Retains the new frame before letting the old one go. Passing the current frame again skips
    // this but still reapplies its rectangle and offset.
    if (spriteFrame_ != spriteFrame)
    {
        spriteFrame->retain();
        safeRelease(spriteFrame_);
        spriteFrame_ = spriteFrame;
    }
    // Offset and texture go in before the rectangle: setTextureRectFull reads frameOffset_ for the
    // position and the texture's size for the coordinates.
    frameOffset_ = spriteFrame->getOffset();
    Texture2D* texture = spriteFrame->getTexture();
    if (texture != texture_)
        setTexture(texture);
    rectRotated_ = spriteFrame->isRotated();
    setTextureRectFull(spriteFrame->getRect(), rectRotated_, spriteFrame->getOriginalSize());
}

// Returns the frame that was set, or builds one describing the current picture. The built frame is
// not stored in spriteFrame_, so each such call makes another.
SpriteFrame* Sprite::getSpriteFrame() const
{
    if (spriteFrame_)
        return spriteFrame_;
    // The factory is given pixels while the fields hold points: at scale 2 an offset of (3, 4) is
    // passed as (6, 8).
    const float s = contentScale();
    return SpriteFrame::createWithTexture(texture_, rectToPixels(rect_), rectRotated_,
                                          Vec2(frameOffset_.x * s, frameOffset_.y * s),
                                          Size(contentSize_.width * s, contentSize_.height * s));
}

// Compares rectangle, GL texture name and offset, so a different frame object with the same values
// also matches. Rotation and original size take no part.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    if (!frame)
        return false;
    Texture2D* frameTexture = frame->getTexture();
    if (!frameTexture || !texture_)
        return false;
    const Vec2& offset = frame->getOffset();
    return rect_.equals(frame->getRect()) && frameTexture->getName() == texture_->getName() &&
           std::fabs(offset.x - frameOffset_.x) < FLT_EPSILON && std::fabs(offset.y - frameOffset_.y) < FLT_EPSILON;
}

// frameIndex counts from 0 to the frame count less one. An unknown animation or an index outside
// that range is logged and the picture stays.
void Sprite::setFrameFromAnimation(const std::string& animationName, int64_t frameIndex)
{
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    if (!animation)
    {
        log("Sprite: no animation \"%s\"", animationName.c_str());
        return;
    }
    const auto& frames = animation->getFrames();
    if (frameIndex < 0 || frameIndex >= frames.size())
    {
        log("Sprite: animation \"%s\" has no frame %lld", animationName.c_str(), static_cast<long long>(frameIndex));
        return;
    }
    setSpriteFrame(frames.at(frameIndex)->getSpriteFrame());
}

// Reruns the rectangle with unchanged values, since a flip alters both the texture coordinates and
// the trim offset. Passing contentSize_ back as the untrimmed size keeps the node's size.
void Sprite::setFlippedX(bool flippedX)
{
    if (flippedX_ == flippedX)
        return;
    flippedX_ = flippedX;
    setTextureRectFull(rect_, rectRotated_, contentSize_);
}

void Sprite::setFlippedY(bool flippedY)
{
    if (flippedY_ == flippedY)
        return;
    flippedY_ = flippedY;
    setTextureRectFull(rect_, rectRotated_, contentSize_);
}

// ---------------------------------------------------------------------------------------------
// Colour and blending

void Sprite::updateBlendFunc()
{
    // The blend function and the colour scaling must agree: premultiplied texels need a vertex
    // colour already multiplied by opacity, or a fading sprite would stay too bright.
    if (texture_ && texture_->hasPremultipliedAlpha())
    {
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
    else
    {
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    if (opacityModifyRGB_ == modify)
        return;
    opacityModifyRGB_ = modify;
    updateColor();
}

void Sprite::updateColor()
{
    Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    if (opacityModifyRGB_)
    {
        // Opacity 128 turns a red of 200 into 100 (200 x 128 / 255 = 100.4, truncated). The alpha
        // channel itself is not scaled.
        const float alpha = displayedOpacity_ / 255.0f;
        color.r = static_cast<uint8_t>(color.r * alpha);
        color.g = static_cast<uint8_t>(color.g * alpha);
        color.b = static_cast<uint8_t>(color.b * alpha);
    }
    quad_.bl.colors = color;
    quad_.br.colors = color;
    quad_.tl.colors = color;
    quad_.tr.colors = color;

    if (batchNode_)
    {
        // Without an atlas slot there is nowhere to write, so the colour waits in quad_ for
        // updateTransform. With a slot the quad is uploaded at once, and no transform is
        // recomputed.
        if (atlasIndex_ == kIndexNotInitialized)
            setDirty(true);
        else if (textureAtlas_)
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
    }
}

// ---------------------------------------------------------------------------------------------
// Transform setters

void Sprite::markTransformDirtyFirst()
{
    // The children are marked too because updateTransform builds their batch transform from this
    // sprite's; otherwise they would stay behind when it moves.
    recursiveDirty_ = true;
    setDirty(true);
    if (!children_.empty())
        setDirtyRecursively(true);
}

// This and the setters below store the value through Node first, then mark the sprite, because
// corners already written to an atlas have the old transform baked in.
void Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(scaleX);
    markTransformDirty();
}

void Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(scaleY);
    markTransformDirty();
}

void Sprite::setScale(float scale)
{
    Node::setScale(scale);
    markTransformDirty();
}

void Sprite::setScaleXY(float scaleX, float scaleY)
{
    Node::setScaleXY(scaleX, scaleY);
    markTransformDirty();
}

void Sprite::setPositionXY(float x, float y)
{
    Node::setPositionXY(x, y);
    markTransformDirty();
}

void Sprite::setPositionZ(float positionZ)
{
    Node::setPositionZ(positionZ);
    markTransformDirty();
}

void Sprite::setSkewX(float skewX)
{
    Node::setSkewX(skewX);
    markTransformDirty();
}

void Sprite::setSkewY(float skewY)
{
    Node::setSkewY(skewY);
    markTransformDirty();
}

void Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    markTransformDirty();
}

// Visibility counts as a transform change: a batched sprite is hidden by collapsing its quad in
// updateTransform, not by skipping a draw.
void Sprite::setVisible(bool visible)
{
    Node::setVisible(visible);
    markTransformDirty();
}

void Sprite::setRotation(float rotation)
{
    Node::setRotation(rotation);
    markTransformDirty();
}

void Sprite::setRotationSkewX(float rotationX)
{
    Node::setRotationSkewX(rotationX);
    markTransformDirty();
}

void Sprite::setRotationSkewY(float rotationY)
{
    Node::setRotationSkewY(rotationY);
    markTransformDirty();
}

void Sprite::setIgnoreAnchorPointForPosition(bool ignore)
{
    Node::setIgnoreAnchorPointForPosition(ignore);
}

// ---------------------------------------------------------------------------------------------
// Batch mode

void Sprite::setDirtyRecursively(bool dirty)
{
    recursiveDirty_ = dirty;
    setDirty(dirty);
    for (Node* child : children_)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            sprite->setDirtyRecursively(true);
    }
}

// Marks this sprite and its sprite ancestors below the batch node. sortAllChildren stops at a
// sprite whose flag is clear, so an unmarked ancestor would keep the sort from reaching this one.
// A flag already set ends the walk early.
void Sprite::setReorderChildDirtyRecursively()
{
    if (reorderChildDirty_)
        return;
    reorderChildDirty_ = true;
    Node* node = parent_;
    while (node && node != batchNode_)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(node))
            sprite->setReorderChildDirtyRecursively();
        node = node->getParent();
    }
}

// Null returns the sprite to standalone drawing. On joining, atlasIndex_ is not assigned here.
void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    batchNode_ = batchNode;
    if (batchNode)
    {
        transformToBatch_ = Mat4::IDENTITY;
        textureAtlas_ = batchNode->getTextureAtlas();
        return;
    }
    // updateTransform may have left the corners in the batch's space. They are rebuilt in local
    // space because draw passes the transform separately and it would otherwise be applied twice.
    atlasIndex_ = kIndexNotInitialized;
    textureAtlas_ = nullptr;
    recursiveDirty_ = false;
    setDirty(false);
    setQuadPositionsFromRect();
}

void Sprite::updateTransform()
{
    if (isDirty())
    {
        // Stays null for a direct child of the batch node, whose own transform already maps into
        // the batch.
        Sprite* parentSprite = nullptr;
        if (parent_ && parent_ != batchNode_)
            parentSprite = dynamic_cast<Sprite*>(parent_);
        // The sprite keeps its atlas slot, so all four corners are put on one point and the quad
        // covers no pixels. The flag hands the hidden state on to child sprites.
        if (!visible_ || (parentSprite && parentSprite->hiddenByAncestor_))
        {
            quad_.bl.vertices = Vec3();
            quad_.br.vertices = Vec3();
            quad_.tl.vertices = Vec3();
            quad_.tr.vertices = Vec3();
            hiddenByAncestor_ = true;
        }
        else
        {
            hiddenByAncestor_ = false;
            if (parentSprite)
                transformToBatch_ = parentSprite->transformToBatch_ * getNodeToParentTransform();
            else
                transformToBatch_ = getNodeToParentTransform();

            const float x1 = offsetPosition_.x;
            const float y1 = offsetPosition_.y;
            const float x2 = x1 + rect_.size.width;
            const float y2 = y1 + rect_.size.height;
            // Column-major matrix: x' = x * m[0] + y * m[4] + m[12] and y' = x * m[1] + y * m[5] +
            // m[13], with sr2 holding -m[4]. For a quarter turn anticlockwise moved by (100, 50),
            // corner (10, 0) lands on (100, 60) and (0, 20) on (80, 50).
            const float* m = transformToBatch_.m;
            const float tx = m[12];
            const float ty = m[13];
            const float cr = m[0];
            const float sr = m[1];
            const float cr2 = m[5];
            const float sr2 = -m[4];
            const float z = positionZ_;
            quad_.bl.vertices = Vec3(x1 * cr - y1 * sr2 + tx, x1 * sr + y1 * cr2 + ty, z);
            quad_.br.vertices = Vec3(x2 * cr - y1 * sr2 + tx, x2 * sr + y1 * cr2 + ty, z);
            quad_.tr.vertices = Vec3(x2 * cr - y2 * sr2 + tx, x2 * sr + y2 * cr2 + ty, z);
            quad_.tl.vertices = Vec3(x1 * cr - y2 * sr2 + tx, x1 * sr + y2 * cr2 + ty, z);
        }
        if (textureAtlas_)
            textureAtlas_->updateQuad(&quad_, atlasIndex_);
        recursiveDirty_ = false;
        setDirty(false);
    }
    // Runs after this sprite's own update, since child sprites read its transformToBatch_ and
    // hiddenByAncestor_.
    Node::updateTransform();
}

// ---------------------------------------------------------------------------------------------
// Children

bool Sprite::requireSpriteChild(Node* child, const char* operation) const
{
    if (dynamic_cast<Sprite*>(child))
        return true;
    log("Sprite: %s: a batched sprite takes only sprites as children", operation);
    return false;
}

void Sprite::addChildWithTag(Node* child, int localZOrder, int tag)
{
    if (batchNode_ && child)
    {
        // Both checks come before the node is attached, so a refused child is never left in the
        // tree without a place in the atlas.
        if (!requireSpriteChild(child, "addChildWithTag") || !batchNode_->hasRoomFor(static_cast<Sprite*>(child)))
            return;
        auto* sprite = static_cast<Sprite*>(child);
        Node::addChildWithTag(child, localZOrder, tag);
        // Node may have declined the child; only one that really became ours is given to the
        // batch.
        if (child->getParent() != this)
            return;
        batchNode_->appendChild(sprite);
        if (!reorderChildDirty_)
            setReorderChildDirtyRecursively();
        return;
    }
    Node::addChildWithTag(child, localZOrder, tag);
}

void Sprite::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    if (batchNode_ && child)
    {
        if (!requireSpriteChild(child, "addChildWithName") || !batchNode_->hasRoomFor(static_cast<Sprite*>(child)))
            return;
        auto* sprite = static_cast<Sprite*>(child);
        Node::addChildWithName(child, localZOrder, name);
        if (child->getParent() != this)
            return;
        batchNode_->appendChild(sprite);
        if (!reorderChildDirty_)
            setReorderChildDirtyRecursively();
        return;
    }
    Node::addChildWithName(child, localZOrder, name);
}

// The quad leaves the atlas while the child is still attached, as Node::removeChild may drop the
// last reference. A node with another parent is kept away from the atlas.
void Sprite::removeChild(Node* child, bool cleanup)
{
    if (batchNode_ && child && child->getParent() == this)
    {
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            batchNode_->removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup)
{
    if (batchNode_)
    {
        // Walks a copy so that changes to children_ during the atlas removals cannot disturb the
        // loop.
        const Vector<Node*> children = children_;
        for (Node* child : children)
        {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                batchNode_->removeSpriteFromAtlas(sprite);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
}

// Only the first reorder since the last sort notifies the batch; further ones are covered by the
// flag until sortAllChildren clears it.
void Sprite::reorderChild(Node* child, int localZOrder)
{
    if (batchNode_ && !reorderChildDirty_)
    {
        setReorderChildDirtyRecursively();
        batchNode_->reorderBatch(true);
    }
    Node::reorderChild(child, localZOrder);
}

void Sprite::sortAllChildren()
{
    if (!reorderChildDirty_)
        return;
    // A stable sort, so children that compare equal keep their existing order and do not swap in
    // front of each other.
    std::stable_sort(children_.begin(), children_.end(), nodeComparisonLess);
    // The batch draws the whole subtree from one atlas, so the order must be settled at every
    // depth, not just among direct children.
    if (batchNode_)
    {
        for (Node* child : children_)
            child->sortAllChildren();
    }
    reorderChildDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A batch node draws its sprites from its atlas.
    if (batchNode_ || !renderer)
        return;
    // Visibility is tested again only when the transform changed; in other frames the stored
    // answer is reused.
    if ((flags & FLAGS_TRANSFORM_DIRTY) != 0)
        insideBounds_ = renderer->isVisibleOnScreen(transform, contentSize_);
    if (!insideBounds_)
        return;
    trianglesCommand_.init(globalZOrder_, texture_ ? texture_->getName() : 0, getGLProgramState(), blendFunc_,
                           mesh_.getTriangles(), transform, flags);
    // The renderer is given the address of a member, not of a local, because queued commands are
    // executed after draw has returned. The sprite must therefore stay alive until the renderer
    // has run them.
    renderer->addCommand(&trianglesCommand_);
}

} // namespace e2d
