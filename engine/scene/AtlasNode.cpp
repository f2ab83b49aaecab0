/*
 * Keeps the tile grid, colour and blending of an atlas-backed node and queues its quads for
 * drawing. Until initWithTexture succeeds or setTextureAtlas supplies an atlas, draw queues
 * nothing. The texture's premultiplied-alpha flag picks the blend function and decides whether
 * setColor scales the colour by opacity. setColour_ keeps the unscaled value, so repeated opacity
 * changes do not compound.
 */
#include "scene/AtlasNode.h"

#include "core/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace e2d {

AtlasNode::~AtlasNode()
{
    safeReleaseNull(textureAtlas_);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int64_t itemsToRender)
{
    // The grid divides the texture by the tile size.
    if (tileWidth <= 0 || tileHeight <= 0)
    {
        log("AtlasNode: initWithTexture: tile size %d x %d is not positive", tileWidth, tileHeight);
        return false;
    }
    if (!texture)
    {
        log("AtlasNode: initWithTexture: no texture");
        return false;
    }
    itemWidth_ = tileWidth;
    itemHeight_ = tileHeight;
    setColour_ = Color3B(255, 255, 255);
    // updateBlendFunc below reads the colour back through getColor, which returns setColour_ while
    // this flag is true, so the white just set is what gets applied.
    opacityModifyRGB_ = true;
    blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender))
    {
        log("AtlasNode: could not initialise the texture atlas");
        atlas->release();
        return false;
    }
    // The old atlas is dropped only once the new one is ready, so a failed call leaves it in
    // place. The new one already carries the reference from its creation and needs no retain.
    safeReleaseNull(textureAtlas_);
    textureAtlas_ = atlas;

    updateBlendFunc();
    opacityModifyRGB_ = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    quadsToDraw_ = itemsToRender;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    return true;
}

void AtlasNode::calculateMaxItems()
{
    Texture2D* texture = textureAtlas_->getTexture();
    const Size size = ignoreContentScaleFactor_ ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The casts drop partial tiles: a texture 100 wide and 64 high with 32 x 32 tiles gives 3
    // items per row and 2 per column.
    itemsPerColumn_ = static_cast<int>(size.height / static_cast<float>(itemHeight_));
    itemsPerRow_ = static_cast<int>(size.width / static_cast<float>(itemWidth_));
}

// Without an atlas or a texture this takes the non-premultiplied branch. Either branch replaces a
// blend function set earlier through setBlendFunc.
void AtlasNode::updateBlendFunc()
{
    Texture2D* texture = textureAtlas_ ? textureAtlas_->getTexture() : nullptr;
    if (texture && texture->hasPremultipliedAlpha())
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

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!textureAtlas_)
        return;
    Texture2D* texture = textureAtlas_->getTexture();
    quadCommand_.init(globalZOrder_, texture ? texture->getName() : 0, getGLProgramState(), blendFunc_,
                      textureAtlas_->getQuads(), quadsToDraw_, transform, flags);
    renderer->addCommand(&quadCommand_);
}

void AtlasNode::setOpacity(uint8_t opacity)
{
    Node::setOpacity(opacity);
    // The premultiplied colour follows the new opacity.
    if (opacityModifyRGB_)
        setColor(setColour_);
}

const Color3B& AtlasNode::getColor() const
{
    if (opacityModifyRGB_)
        return setColour_;
    return Node::getColor();
}

void AtlasNode::setColor(const Color3B& color)
{
    setColour_ = color;
    Color3B shown = color;
    if (opacityModifyRGB_)
    {
        const int opacity = getDisplayedOpacity();
        // Integer division rounds down: a channel of 200 at opacity 128 becomes 25600 / 255 = 100.
        shown.r = static_cast<uint8_t>(color.r * opacity / 255);
        shown.g = static_cast<uint8_t>(color.g * opacity / 255);
        shown.b = static_cast<uint8_t>(color.b * opacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacityModifyRGB(bool modify)
{
    // The colour seen through getColor stays the same.
    const Color3B seen = getColor();
    // The colour is read before the flag changes, because getColor picks its source by the flag;
    // setColor then scales it, or not, by the new value.
    opacityModifyRGB_ = modify;
    setColor(seen);
}

Texture2D* AtlasNode::getTexture() const
{
    return textureAtlas_ ? textureAtlas_->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture)
{
    if (!textureAtlas_)
    {
        log("AtlasNode: setTexture before initWithTexture");
        return;
    }
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
    opacityModifyRGB_ = texture && texture->hasPremultipliedAlpha();
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas)
{
    if (textureAtlas == textureAtlas_)
        return;
    safeRetain(textureAtlas);
    safeRelease(textureAtlas_);
    textureAtlas_ = textureAtlas;
}

} // namespace e2d
