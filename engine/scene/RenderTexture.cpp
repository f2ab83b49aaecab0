/*
 * Draws nodes into an off-screen framebuffer whose texture is shown by a child sprite, and reads
 * the pixels back for images and files. Initialisation builds the texture, the framebuffer and an
 * optional depth and stencil buffer, and puts back the GL bindings it changed. Calls to begin and
 * end must be paired, because they push and pop the Director's matrix stacks and the renderer's
 * group. The queued commands are members and their callbacks hold this object's pointer, so it
 * must still exist when the renderer runs them.
 */
#include "scene/RenderTexture.h"

// Frame order: begin and end only queue commands. When the renderer reaches them, onBegin
// binds the framebuffer and the target's matrices, the nodes drawn in between render into the
// texture, and onEnd restores the window's framebuffer, viewport and matrices. A save queued
// after end reads the finished texture.

#include "core/Configuration.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Utils.h"
#include "renderer/CameraGL.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Sprite.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace e2d {
namespace {

constexpr unsigned kColorBit = GL_COLOR_BUFFER_BIT;
constexpr unsigned kDepthBit = GL_DEPTH_BUFFER_BIT;
constexpr unsigned kStencilBit = GL_STENCIL_BUFFER_BIT;

// Decides whether initialisation makes textureCopy_; onBegin and newImage call refreshThroughCopy
// only when that copy exists.
bool hasQcomExtension()
{
    return Configuration::getInstance()->checkForGLExtension("GL_QCOM");
}

// Some tiled GPUs keep stale tiles unless the target is cleared through a second attachment.
void refreshThroughCopy(Texture2D* copy, Texture2D* texture)
{
    if (!copy || !texture)
        return;
    // The caller must have bound this target's framebuffer already. The clear lands on the copy,
    // so the real texture keeps its pixels, but the depth buffer stays attached and is cleared.
    // The last call puts the real texture back for the drawing that follows.
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy->getName(), 0);
    gl::Clear(kColorBit | kDepthBit);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
}

// Drops the fraction and clamps, because converting an out-of-range float to int is undefined in
// C++. NaN gives 0, -2.7 gives -2 and 3e9 gives 2147483647.
int truncatedInt(float v)
{
    if (!(v == v))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches the first value that
    // no longer fits an int.
    if (v >= 2147483647.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    // A depth-stencil format of 0 means the target gets no depth or stencil buffer.
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format,
                                     unsigned depthStencilFormat)
{
    auto* target = new (std::nothrow) RenderTexture();
    if (target && target->initWithWidthAndHeight(width, height, format, depthStencilFormat))
    {
        target->autorelease();
        return target;
    }
    delete target;
    return nullptr;
}

RenderTexture::~RenderTexture()
{
    safeReleaseNull(sprite_);
    safeReleaseNull(textureCopy_);
    safeReleaseNull(backupImage_);
    releaseGLObjects();
}

// Zeroes both names after deleting, so a repeated call does nothing. Initialisation relies on
// this: it calls here before making new buffers and again when a later step fails.
void RenderTexture::releaseGLObjects()
{
    if (framebuffer_)
        gl::DeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    if (depthStencilBuffer_)
        gl::DeleteRenderbuffers(1, &depthStencilBuffer_);
    depthStencilBuffer_ = 0;
}

// Width and height are in points, the texture in pixels. At a content scale of 2, 100 x 50 points
// become 200 x 100 pixels; where GL needs power-of-two sizes the texture grows to 256 x 128 while
// its content size stays 200 x 100.
bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                           unsigned depthStencilFormat)
{
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int pixelsWide = truncatedInt(static_cast<float>(width) * scale);
    const int pixelsHigh = truncatedInt(static_cast<float>(height) * scale);
    const int maxSize = Configuration::getInstance()->getMaxTextureSize();
    // A size that truncates to nothing is refused as well: 1 point at a scale of 0.5 gives 0
    // pixels. The upper limit counts only when the reported maximum is positive.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || (maxSize > 0 && (pixelsWide > maxSize || pixelsHigh > maxSize)))
    {
        log("RenderTexture: %d x %d pixels is outside 1 to %d", pixelsWide, pixelsHigh, maxSize);
        return false;
    }
    // These two rects are in points and fullViewport_ is in pixels; onBegin takes its
    // points-to-pixels ratio from them.
    targetRect_ = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    fullRect_ = targetRect_;
    fullViewport_ = Rect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));

    GLint oldFramebuffer = 0;
    // The window's framebuffer is not number 0 on every platform, so the current binding is read
    // rather than assumed.
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    oldFramebuffer_ = oldFramebuffer;

    int textureWide = pixelsWide;
    int textureHigh = pixelsHigh;
    if (!Configuration::getInstance()->supportsNPOT())
    {
        textureWide = static_cast<int>(e2dNextPOT(static_cast<uint32_t>(pixelsWide)));
        textureHigh = static_cast<int>(e2dNextPOT(static_cast<uint32_t>(pixelsHigh)));
    }
    // Widened to size_t before multiplying, so the product is not computed in int.
    const size_t length = size_t(textureWide) * size_t(textureHigh) * 4;
    void* zeros = std::calloc(length, 1);
    if (!zeros)
    {
        log("RenderTexture: out of memory for %d x %d pixels", textureWide, textureHigh);
        return false;
    }
    pixelFormat_ = format;
    const Size contentSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));

    // This function holds one reference, which every path below must release.
    auto* texture = new Texture2D();
    if (!texture->initWithData(zeros, int64_t(length), format, textureWide, textureHigh, contentSize))
    {
        log("RenderTexture: could not make its texture");
        texture->release();
        std::free(zeros);
        return false;
    }
    GLint oldRenderbuffer = 0;
    gl::GetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderbuffer);

    safeReleaseNull(textureCopy_);
    if (hasQcomExtension())
    {
        textureCopy_ = new Texture2D();
        if (!textureCopy_->initWithData(zeros, int64_t(length), format, textureWide, textureHigh, contentSize))
        {
            log("RenderTexture: could not make its texture copy");
            safeReleaseNull(textureCopy_);
            texture->release();
            std::free(zeros);
            return false;
        }
    }
    std::free(zeros);

    // Drops the buffers of an earlier initialisation before their names are overwritten.
    releaseGLObjects();
    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    if (depthStencilFormat != 0)
    {
        gl::GenRenderbuffers(1, &depthStencilBuffer_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
        // Sized like the texture, padding included: OpenGL ES 2 calls a framebuffer incomplete
        // when its attachments differ in size.
        gl::RenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, textureWide, textureHigh);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
        // The packed format holds depth and stencil together, so the same renderbuffer is attached
        // a second time. Other formats get no stencil.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer_);
    }
    // A target GL cannot draw into would fail silently at every frame.
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    // Both bindings go back before the status is tested, so the failure path leaves them as they
    // were too.
    gl::BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderbuffer));
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer_));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        log("RenderTexture: framebuffer incomplete (status 0x%x)", status);
        releaseGLObjects();
        safeReleaseNull(textureCopy_);
        texture->release();
        return false;
    }
    texture->setAliasedFiltering();

    Sprite* sprite = Sprite::createWithTexture(texture);
    // The sprite holds the texture from here on.
    texture->release();
    if (!sprite)
    {
        log("RenderTexture: could not make its display sprite");
        releaseGLObjects();
        return false;
    }
    // A plain pointer without a reference of its own; the sprite keeps the texture alive.
    texture_ = texture;
    setSprite(sprite);
    // GL puts the first row at the bottom, so the picture would show upside down without the flip.
    sprite_->setFlippedY(true);
    // Drawing into the target has already multiplied colour by alpha. Ordinary alpha blending
    // would multiply again and darken translucent parts.
    sprite_->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    autoDraw_ = false;
    addChild(sprite_);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    // The new sprite is retained before the old one is let go, and the old one is removed only if
    // it is still a child here. The new sprite is not added as a child; initialisation does that
    // itself.
    if (sprite == sprite_)
        return;
    safeRetain(sprite);
    if (sprite_ && sprite_->getParent() == this)
        removeChild(sprite_, true);
    safeRelease(sprite_);
    sprite_ = sprite;
}

// Scales the window's projection so that content of the target's size, not the window's, fills the
// texture. For a 960 x 640 window and a 480 x 320 target both ratios are 2, so the orthographic
// range is -0.5 to 0.5, which enlarges by 2.
void RenderTexture::applyTargetProjection()
{
    Director* director = Director::getInstance();
    director->setProjection(director->getProjection());
    const Size window = director->getWinSizeInPixels();
    const Size target = texture_->getContentSizeInPixels();
    const float widthRatio = window.width / target.width;
    const float heightRatio = window.height / target.height;
    Mat4 orthoMatrix;
    Mat4::createOrthographicOffCenter(-1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                      1.0f / heightRatio, -1, 1, &orthoMatrix);
    director->multiplyMatrix(Director::MatrixStackType::PROJECTION, orthoMatrix);
}

void RenderTexture::begin()
{
    Director* director = Director::getInstance();
    director->pushMatrix(Director::MatrixStackType::PROJECTION);
    // Saved before the target's projection is applied, because onBegin loads this matrix and
    // applies that projection itself at render time.
    projectionMatrix_ = director->getMatrix(Director::MatrixStackType::PROJECTION);
    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    transformMatrix_ = director->getMatrix(Director::MatrixStackType::MODELVIEW);
    if (!keepMatrix_ && texture_)
        applyTargetProjection();

    Renderer* renderer = director->getRenderer();
    groupCommand_.init(globalZOrder_);
    renderer->addCommand(&groupCommand_);
    // From here until popGroup, added commands go to the group's own queue, so they run together
    // at the group's place in the frame.
    renderer->pushGroup(groupCommand_.getRenderQueueId());

    beginCommand_.init(globalZOrder_);
    beginCommand_.func = [this]() { onBegin(); };
    renderer->addCommand(&beginCommand_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // The flags name colour alone, so the zero depth and stencil values are stored but not used
    // for clearing.
    beginWithClear(r, g, b, a, 0.0f, 0, kColorBit);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, kColorBit | kDepthBit);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue, kColorBit | kDepthBit | kStencilBit);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                   unsigned flags)
{
    // onClear reads these members when the renderer reaches it, not at the time of this call.
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    // Must come before the clear is queued: the clear then follows onBegin inside the group and
    // hits this framebuffer instead of the one bound before.
    begin();
    beginWithClearCommand_.init(globalZOrder_);
    beginWithClearCommand_.func = [this]() { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&beginWithClearCommand_);
}

void RenderTexture::end()
{
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    endCommand_.init(globalZOrder_);
    endCommand_.func = [this]() { onEnd(); };
    // Added before popGroup, so the restore belongs to the group and follows the drawing; after
    // it, the command would land in the outer queue.
    renderer->addCommand(&endCommand_);
    renderer->popGroup();
    director->popMatrix(Director::MatrixStackType::PROJECTION);
    director->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// Makes a full begin and end pair of its own, so it is not for use between those two calls, where
// it would queue the same command objects again.
void RenderTexture::clearDepth(float depthValue)
{
    setClearDepth(depthValue);
    begin();
    clearDepthCommand_.init(globalZOrder_);
    clearDepthCommand_.func = [this]() { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&clearDepthCommand_);
    end();
}

// Works at once instead of queueing, so it acts on the framebuffer bound at the time of the call.
// The previous clear value is put back.
void RenderTexture::clearStencil(int stencilValue)
{
    GLint saved = 0;
    gl::GetIntegerv(GL_STENCIL_CLEAR_VALUE, &saved);
    gl::ClearStencil(stencilValue);
    gl::Clear(kStencilBit);
    gl::ClearStencil(saved);
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    // By render time end has already popped the stacks, so the matrices saved in begin are loaded
    // again. The current ones are kept for onEnd.
    oldProjectionMatrix_ = director->getMatrix(Director::MatrixStackType::PROJECTION);
    director->loadMatrix(Director::MatrixStackType::PROJECTION, projectionMatrix_);
    oldTransformMatrix_ = director->getMatrix(Director::MatrixStackType::MODELVIEW);
    director->loadMatrix(Director::MatrixStackType::MODELVIEW, transformMatrix_);
    if (!keepMatrix_ && texture_)
        applyTargetProjection();

    // After initialisation both rects start at 0, so the viewport covers the texture from its
    // corner. If targetRect_ started at x = 10 with a ratio of 2, x would be (0 - 10) * 2 = -20,
    // which shifts the drawing so that the target's left edge falls on the texture's.
    const float ratioX = fullViewport_.size.width / fullRect_.size.width;
    const float ratioY = fullViewport_.size.height / fullRect_.size.height;
    const float x = (fullRect_.origin.x - targetRect_.origin.x) * ratioX;
    const float y = (fullRect_.origin.y - targetRect_.origin.y) * ratioY;
    CameraGL::setViewport(truncatedInt(x), truncatedInt(y), truncatedInt(fullViewport_.size.width),
                          truncatedInt(fullViewport_.size.height));

    // Read again because the binding now may differ from the one at initialisation; onEnd returns
    // to this one.
    GLint oldFramebuffer = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    oldFramebuffer_ = oldFramebuffer;
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (textureCopy_)
        refreshThroughCopy(textureCopy_, texture_);
}

void RenderTexture::onEnd()
{
    Director* director = Director::getInstance();
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer_));
    director->setViewport();
    const experimental::Viewport& vp = Camera::defaultViewport;
    CameraGL::setViewport(truncatedInt(vp.left), truncatedInt(vp.bottom), truncatedInt(vp.width),
                          truncatedInt(vp.height));
    director->loadMatrix(Director::MatrixStackType::PROJECTION, oldProjectionMatrix_);
    director->loadMatrix(Director::MatrixStackType::MODELVIEW, oldTransformMatrix_);
}

// Clears only the buffers named in clearFlags_. GL's clear values are global state, so each one
// changed is saved first and put back, or the next clear elsewhere would use this target's values.
void RenderTexture::onClear()
{
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (clearFlags_ & kColorBit)
    {
        gl::GetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        gl::ClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    }
    if (clearFlags_ & kDepthBit)
    {
        gl::GetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        gl::ClearDepthf(clearDepthValue_);
    }
    if (clearFlags_ & kStencilBit)
    {
        gl::GetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        gl::ClearStencil(clearStencilValue_);
    }
    gl::Clear(clearFlags_);
    if (clearFlags_ & kColorBit)
        gl::ClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (clearFlags_ & kDepthBit)
        gl::ClearDepthf(oldDepth);
    if (clearFlags_ & kStencilBit)
        gl::ClearStencil(oldStencil);
}

// Clears depth alone, whatever clearFlags_ says.
void RenderTexture::onClearDepth()
{
    GLfloat oldDepth = 0;
    gl::GetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    gl::ClearDepthf(clearDepthValue_);
    gl::Clear(kDepthBit);
    gl::ClearDepthf(oldDepth);
}

// True means only that the save is queued; the outcome reaches the callback once the renderer has
// run onSaveToFile. On false nothing is queued and the callback is not called. The format argument
// is unused.
bool RenderTexture::saveToFile(const std::string& fileName, Image::Format /*format*/, bool isRGBA,
                               const SaveFileCallback& callback)
{
    if (!texture_ || fileName.empty())
    {
        log("RenderTexture: saveToFile has nothing to save (%s)", fileName.empty() ? "no file name" : "no texture");
        return false;
    }
    saveFileCallback_ = callback;
    const std::string fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
    saveToFileCommand_.init(globalZOrder_);
    // The path and the flag are captured by value, because the callback runs after this function
    // has returned.
    saveToFileCommand_.func = [this, fullPath, isRGBA]() { onSaveToFile(fullPath, isRGBA); };
    Director::getInstance()->getRenderer()->addCommand(&saveToFileCommand_);
    return true;
}

void RenderTexture::onSaveToFile(const std::string& fullPath, bool isRGBA)
{
    Image* image = newImage(true);
    bool saved = false;
    if (image)
        saved = image->saveToFile(fullPath, !isRGBA);
    if (!saved)
        log("RenderTexture: could not save %s", fullPath.c_str());
    // The callback hears of failures too, with saved set to false.
    if (saveFileCallback_)
        saveFileCallback_(this, fullPath, saved);
    safeRelease(image);
}

// The caller owns one reference to the result. Null means no texture or no memory for the image
// object; if the pixel buffers cannot be had, the image comes back without pixels.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!texture_)
        return nullptr;
    // The content size leaves out power-of-two padding: for 200 x 100 pixels in a 256 x 128
    // texture, only the used part is read.
    const Size size = texture_->getContentSizeInPixels();
    const int width = truncatedInt(size.width);
    const int height = truncatedInt(size.height);
    auto* image = new (std::nothrow) Image();
    if (!image)
        return nullptr;
    const size_t rowBytes = size_t(width) * 4;
    const size_t length = rowBytes * size_t(height);
    auto* flipped = static_cast<unsigned char*>(std::malloc(length));
    auto* read = static_cast<unsigned char*>(std::malloc(length));
    // malloc of zero bytes may return a non-null pointer, so an empty size is tested on its own.
    if (!flipped || !read || length == 0)
    {
        log("RenderTexture: out of memory reading %d x %d pixels", width, height);
        std::free(flipped);
        std::free(read);
        return image;
    }

    GLint oldFramebuffer = 0;
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (textureCopy_)
        refreshThroughCopy(textureCopy_, texture_);
    // Rows arrive without padding, which the rowBytes arithmetic in the flip relies on.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));

    const unsigned char* source = read;
    if (flipImage)
    {
        // GL reads bottom to top; images run top to bottom.
        for (int i = 0; i < height; ++i)
            std::memcpy(flipped + size_t(i) * rowBytes, read + size_t(height - 1 - i) * rowBytes, rowBytes);
        source = flipped;
    }
    // What blending left in the target is premultiplied colour.
    if (!image->initWithRawData(source, int64_t(length), width, height, 8, true))
        log("RenderTexture: could not make an image of %d x %d pixels", width, height);
    std::free(flipped);
    std::free(read);
    return image;
}

// Sends only the display sprite to the screen. Other children are never visited here; they show up
// only through the texture, when draw renders them into it.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_ || !isVisibleToCurrentCamera())
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    director->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);
    if (sprite_)
        sprite_->visit(renderer, modelViewTransform_, flags);
    draw(renderer, modelViewTransform_, flags);
    director->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// With autoDraw_ set, refills the texture on each visit: begin, clear, the children, end.
// Otherwise the texture keeps what the game last drew into it.
void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!autoDraw_)
        return;
    begin();
    // Queued inside the group, after onBegin, and uses the clear flags and values stored last.
    clearCommand_.init(globalZOrder_);
    clearCommand_.func = [this]() { onClear(); };
    renderer->addCommand(&clearCommand_);
    sortAllChildren();
    // Walk a copy: a child's visit must not change the list under us.
    const Vector<Node*> children = children_;
    // The sprite shows this very texture; drawing it here would sample the texture while rendering
    // into it, which GL leaves undefined.
    for (Node* child : children)
        if (child != sprite_)
            child->visit(renderer, transform, flags);
    end();
}

} // namespace e2d
