/*
 * Turns each byte of a string into a textured quad in the node's atlas, laid side by side from x =
 * 0. Setting a text first makes room in the atlas, then stores the string, rewrites the quads and
 * sets how many are drawn. The steps share one clamped count, the smaller of text length and atlas
 * capacity, so a text that did not get its room is cut short. A colour change touches the vertex
 * colours alone. Without an atlas the text is still stored, but no quad is written.
 */
#include "text/LabelAtlas.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <algorithm>

namespace e2d {

LabelAtlas* LabelAtlas::create()
{
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap)
{
    const auto capacity = std::min<int64_t>(static_cast<int64_t>(text.size()), TextureAtlas::kMaxCapacity);
    if (!AtlasNode::initWithTexture(texture, itemWidth, itemHeight, capacity))
        return false;
    // Must be set before setString, which works out the texture cells from it.
    mapStartChar_ = startCharMap;
    string_.clear();
    setString(text);
    return true;
}

int64_t LabelAtlas::quadsForText() const
{
    if (!textureAtlas_)
        return 0;
    return std::min<int64_t>(static_cast<int64_t>(string_.size()), textureAtlas_->getCapacity());
}

void LabelAtlas::setString(const std::string& text)
{
    const auto length = static_cast<int64_t>(text.size());
    if (textureAtlas_ && length > textureAtlas_->getCapacity())
    {
        // The atlas grows up to the maximum and is not shrunk for a shorter text. With a maximum
        // of 16,384, a text of 20,000 bytes asks for 16,384; an atlas already that large is not
        // resized again.
        const int64_t wanted = std::min(length, TextureAtlas::kMaxCapacity);
        if (wanted > textureAtlas_->getCapacity() && !textureAtlas_->resizeCapacity(wanted))
            log("LabelAtlas: no room for a text of %lld bytes", static_cast<long long>(length));
        if (length > TextureAtlas::kMaxCapacity)
            log("LabelAtlas: a text of %lld bytes shows only its first %lld", static_cast<long long>(length),
                static_cast<long long>(TextureAtlas::kMaxCapacity));
    }
    // Stored before the two calls that follow, since both count their quads from string_.
    string_ = text;
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(length) * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)));
    // After a shorter text the atlas still holds the old quads past its end; this count keeps them
    // from being drawn.
    quadsToDraw_ = quadsForText();
}

void LabelAtlas::updateAtlasValues()
{
    // Zero items per row would divide by zero in the cell arithmetic below.
    if (itemsPerRow_ == 0 || !textureAtlas_ || !textureAtlas_->getTexture())
        return;
    const int64_t count = quadsForText();
    Texture2D* texture = textureAtlas_->getTexture();
    const auto textureWide = static_cast<float>(texture->getPixelsWide());
    const auto textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float scale = ignoreContentScaleFactor_ ? 1.0f : Director::getInstance()->getContentScaleFactor();
    // Texture coordinates need the cell size in pixels, while the vertices below stay in points.
    const float itemPixelWidth = static_cast<float>(itemWidth_) * scale;
    const float itemPixelHeight = static_cast<float>(itemHeight_) * scale;
    const Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    const auto itemWidth = static_cast<float>(itemWidth_);
    const auto itemHeight = static_cast<float>(itemHeight_);

    ColorTexQuad* quads = textureAtlas_->getQuads();
    for (int64_t i = 0; i < count; ++i)
    {
        // Bytes below the first code wrap round to cells far down the map.
        const auto cell = static_cast<unsigned char>(static_cast<unsigned char>(string_[size_t(i)]) -
                                                     static_cast<unsigned>(mapStartChar_));
        // With a first code of 48 and 4 cells per row, byte 53 is cell 5: column 1, row 1.
        const int column = cell % itemsPerRow_;
        const int row = cell / itemsPerRow_;
        const float left = static_cast<float>(column) * itemPixelWidth / textureWide;
        const float right = left + itemPixelWidth / textureWide;
        const float top = static_cast<float>(row) * itemPixelHeight / textureHigh;
        const float bottom = top + itemPixelHeight / textureHigh;
        const float x0 = static_cast<float>(i) * itemWidth;
        const float x1 = static_cast<float>(i + 1) * itemWidth;

        ColorTexQuad& quad = quads[i];
        quad.bl.vertices = Vec3(x0, 0.0f, 0.0f);
        quad.br.vertices = Vec3(x1, 0.0f, 0.0f);
        quad.tl.vertices = Vec3(x0, itemHeight, 0.0f);
        quad.tr.vertices = Vec3(x1, itemHeight, 0.0f);
        quad.bl.texCoords = {left, bottom};
        quad.br.texCoords = {right, bottom};
        quad.tl.texCoords = {left, top};
        quad.tr.texCoords = {right, top};
        quad.bl.colors = color;
        quad.br.colors = color;
        quad.tl.colors = color;
        quad.tr.colors = color;
    }
    // The quads were written straight into the array, so the atlas has to be told of those beyond
    // its total: 5 letters over a total of 3 add 2.
    if (count > 0 && count > textureAtlas_->getTotalQuads())
        textureAtlas_->growTotalQuads(count - textureAtlas_->getTotalQuads());
}

void LabelAtlas::updateColor()
{
    if (!textureAtlas_)
        return;
    Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    if (opacityModifyRGB_)
    {
        // Scales the colour by the opacity, rounding down, and leaves alpha as it is: red 200 at
        // opacity 128 becomes 100.
        const float factor = displayedOpacity_ / 255.0f;
        color.r = static_cast<uint8_t>(color.r * factor);
        color.g = static_cast<uint8_t>(color.g * factor);
        color.b = static_cast<uint8_t>(color.b * factor);
    }
    ColorTexQuad* quads = textureAtlas_->getQuads();
    const int64_t count = quadsForText();
    for (int64_t i = 0; i < count; ++i)
    {
        // Works on a copy of the whole quad, so positions and texture coordinates go back
        // unchanged.
        ColorTexQuad quad = quads[i];
        quad.bl.colors = color;
        quad.br.colors = color;
        quad.tl.colors = color;
        quad.tr.colors = color;
        textureAtlas_->updateQuad(&quad, i);
    }
}

std::string LabelAtlas::getDescription() const
{
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", tag_, string_.c_str());
}

} // namespace e2d
