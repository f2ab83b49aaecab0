#pragma once

#include "core/Color.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>

namespace e2d {

class Sprite;

// An off-screen render target: a texture bound to a framebuffer, into which nodes visited
// between begin and end are drawn, and which reads its pixels back as an image or a file. All
// GL work is queued as render commands and runs when the renderer draws the frame. Retains its
// display sprite (which holds the texture) and the texture copy.
class RenderTexture : public Node
{
public:
    // Called after a queued save with the render texture, the full path and whether the file was
    // written.
    using SaveFileCallback = std::function<void(RenderTexture*, const std::string&, bool)>;

    // Sizes in points. Null for a size of 0 or beyond the GL maximum, or a framebuffer GL finds
    // incomplete (each logged).
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format,
                                 unsigned depthStencilFormat = 0);

    ~RenderTexture() override;
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // depthStencilFormat is a GL renderbuffer format (GL_DEPTH24_STENCIL8_OES also attaches the
    // stencil), 0 for none.
    [[nodiscard]] bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format,
                                              unsigned depthStencilFormat);

    // Each begin must be matched by end in the same frame.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                unsigned flags);
    virtual void end();
    // Queued between a begin and an end of its own.
    virtual void clearDepth(float depthValue);
    // Immediate: clears the bound target's stencil buffer.
    virtual void clearStencil(int stencilValue);

    // Queues a save of the texture under the writable path: PNG when the lower-cased name holds
    // ".png", JPEG otherwise (format is not consulted). False, logged, when there is nothing to
    // save (no texture, empty name); the callback hears the write's real result.
    [[nodiscard]] bool saveToFile(const std::string& fileName, Image::Format format, bool isRGBA = true,
                                  const SaveFileCallback& callback = nullptr);
    // The pixels, top row first when flipped; premultiplied. The caller releases the image.
    // Null without a texture.
    Image* newImage(bool flipImage = true);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    Texture2D* getTexture() const { return texture_; }
    bool isAutoDraw() const { return autoDraw_; }
    void setAutoDraw(bool autoDraw) { autoDraw_ = autoDraw; }
    void setKeepMatrix(bool keepMatrix) { keepMatrix_ = keepMatrix; }
    unsigned getClearFlags() const { return clearFlags_; }
    void setClearFlags(unsigned flags) { clearFlags_ = flags; }
    const Color4F& getClearColor() const { return clearColor_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    float getClearDepth() const { return clearDepthValue_; }
    void setClearDepth(float depth) { clearDepthValue_ = depth; }
    int getClearStencil() const { return clearStencilValue_; }
    void setClearStencil(int stencil) { clearStencilValue_ = stencil; }
    unsigned getFramebuffer() const { return framebuffer_; }
    unsigned getDepthStencilBuffer() const { return depthStencilBuffer_; }

protected:
    RenderTexture() = default;

    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    void onSaveToFile(const std::string& fullPath, bool isRGBA);

private:
    // The projection adjustment of begin and onBegin: the window onto the whole texture.
    void applyTargetProjection();
    void releaseGLObjects();

    bool keepMatrix_ = false;
    Rect targetRect_;   // points
    Rect fullRect_;     // points
    Rect fullViewport_; // pixels
    unsigned framebuffer_ = 0;
    unsigned depthStencilBuffer_ = 0;
    int oldFramebuffer_ = 0;
    Texture2D* texture_ = nullptr;     // held by the display sprite
    Texture2D* textureCopy_ = nullptr; // retained
    Image* backupImage_ = nullptr;     // retained
    Texture2D::PixelFormat pixelFormat_ = Texture2D::PixelFormat::RGBA8888;
    unsigned clearFlags_ = 0;
    Color4F clearColor_;
    float clearDepthValue_ = 0.0f;
    int clearStencilValue_ = 0;
    bool autoDraw_ = false;
    Sprite* sprite_ = nullptr; // retained
    GroupCommand groupCommand_;
    CustomCommand beginWithClearCommand_;
    CustomCommand clearDepthCommand_;
    CustomCommand clearCommand_;
    CustomCommand beginCommand_;
    CustomCommand endCommand_;
    CustomCommand saveToFileCommand_;
    SaveFileCallback saveFileCallback_;
    Mat4 oldTransformMatrix_;
    Mat4 oldProjectionMatrix_;
    Mat4 transformMatrix_;
    Mat4 projectionMatrix_;
};

} // namespace e2d
