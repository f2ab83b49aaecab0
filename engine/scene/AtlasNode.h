#pragma once

#include "core/Color.h"
#include "renderer/BlendFunc.h"
#include "renderer/QuadCommand.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

#include <cstdint>

namespace e2d {

class Texture2D;
class TextureAtlas;

// The base of nodes that draw a grid of equal tiles cut from one texture. Subclasses fill the
// atlas quads in updateAtlasValues; this class keeps the grid, colour and blending and queues
// one quad command. Owns its texture atlas.
class AtlasNode : public Node, public TextureProtocol
{
public:
    ~AtlasNode() override;
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // Tile sizes in points. False, logged, for a null texture, a tile of width or height 0 or
    // an atlas that cannot be made.
    [[nodiscard]] virtual bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight,
                                               int64_t itemsToRender);

    // Subclasses write their quads here.
    virtual void updateAtlasValues() {}

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    // When set, the grid is computed from the texture's size in pixels, not points.
    void setIgnoreContentScaleFactor(bool ignore) { ignoreContentScaleFactor_ = ignore; }
    bool isIgnoreContentScaleFactor() const { return ignoreContentScaleFactor_; }

    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    int64_t getQuadsToDraw() const { return quadsToDraw_; }
    void setQuadsToDraw(int64_t quadsToDraw) { quadsToDraw_ = quadsToDraw; }
    int getItemsPerRow() const { return itemsPerRow_; }
    int getItemsPerColumn() const { return itemsPerColumn_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }

protected:
    AtlasNode() = default;

    void calculateMaxItems();
    void updateBlendFunc();

    int itemsPerRow_ = 0;
    int itemsPerColumn_ = 0;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    // The colour as set, before premultiplication by opacity.
    Color3B setColour_ = Color3B(255, 255, 255);
    TextureAtlas* textureAtlas_ = nullptr; // retained
    bool opacityModifyRGB_ = false;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    int64_t quadsToDraw_ = 0;
    int colorUniformLocation_ = 0;
    bool ignoreContentScaleFactor_ = false;
    QuadCommand quadCommand_;
};

} // namespace e2d
