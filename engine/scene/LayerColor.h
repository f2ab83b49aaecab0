#pragma once

#include "core/Color.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"
#include "scene/BlendProtocol.h"
#include "scene/Layer.h"

namespace e2d {

// A layer drawn as one quad of a single colour and opacity, its corners moved to view space on
// the CPU so the shader needs no model-view matrix.
class LayerColor : public Layer, public BlendProtocol
{
public:
    static LayerColor* create();
    static LayerColor* createWithColor(const Color4B& color);
    static LayerColor* createWithColorAndSize(const Color4B& color, float width, float height);

    ~LayerColor() override;

    std::string getDescription() const override;
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void updateColor() override;

    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

    // Corners in node space: (0, 0), (w, 0), (0, h), (w, h).
    const Vec2* getSquareVertices() const { return squareVertices_; }
    const Color4F* getSquareColors() const { return squareColors_; }

protected:
    LayerColor();

    void onDraw();

    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 squareVertices_[4];
    Color4F squareColors_[4];
    CustomCommand customCommand_;
    Vec3 noMVPVertices_[4];
    Mat4 drawTransform_;
};

} // namespace e2d
