/*
 * Makes fonts and one-page atlases from bitmap font descriptions. Parsed descriptions are kept in
 * a map by file name, which holds one reference to each, while each font holds another, so
 * clearing the map leaves living fonts usable. create loads the description and its page image
 * first, so a font exists only if both were there; createFontAtlas then copies the glyph table
 * into letter definitions. Kerning is looked up in the same description.
 */
#include "text/FontFNT.h"

#include "core/Director.h"
#include "core/Log.h"
#include "renderer/TextureCache.h"
#include "text/BMFontConfiguration.h"
#include "text/FontAtlas.h"

#include <unordered_map>

namespace e2d {

namespace {

std::unordered_map<std::string, BMFontConfiguration*>& configurations()
{
    static std::unordered_map<std::string, BMFontConfiguration*> cache; // retained
    return cache;
}

} // namespace

// The result belongs to the cache, so a caller that needs it beyond clearConfigurationCache must
// retain it. The key is the name exactly as passed. A failed load is not stored and is tried again
// on the next call.
BMFontConfiguration* FontFNT::loadConfiguration(const std::string& fntFile)
{
    auto& cache = configurations();
    auto it = cache.find(fntFile);
    if (it != cache.end())
        return it->second;
    BMFontConfiguration* config = BMFontConfiguration::create(fntFile);
    if (!config)
        return nullptr;
    config->retain();
    cache[fntFile] = config;
    return config;
}

void FontFNT::clearConfigurationCache()
{
    // The entries move to a local map first, so the shared one is already empty while they are
    // released. A moved-from map has no specified content, hence the explicit clear.
    auto cache = std::move(configurations());
    configurations().clear();
    for (auto& [name, config] : cache)
        config->release();
}

FontFNT* FontFNT::create(const std::string& fntFile, const Vec2& imageOffset)
{
    BMFontConfiguration* config = loadConfiguration(fntFile);
    if (!config)
        return nullptr;
    if (!Director::getInstance()->getTextureCache()->addImage(config->getAtlasName()))
    {
        log("FontFNT: page image %s of %s could not be loaded", config->getAtlasName().c_str(), fntFile.c_str());
        return nullptr;
    }
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The offset arrives in pixels and is kept in points: 10 at a scale of 2 becomes 5.
    auto* font = new FontFNT(config, Vec2(imageOffset.x / scale, imageOffset.y / scale));
    font->autorelease();
    return font;
}

FontFNT::FontFNT(BMFontConfiguration* config, const Vec2& imageOffset)
    : configuration_(config), imageOffset_(imageOffset)
{
    configuration_->retain();
}

FontFNT::~FontFNT()
{
    configuration_->release();
}

int FontFNT::getKerningForPair(char16_t first, char16_t second) const
{
    // The key packs the first code into the high 16 bits and the second into the low ones: 65 and
    // 86 give 65 * 65536 + 86 = 4259926. The cast comes before the multiplication because a code
    // of 32768 or more would overflow a signed int.
    return configuration_->getKerningAmount(static_cast<uint32_t>(first) * 65536u + second);
}

std::vector<int> FontFNT::getHorizontalKerning(const std::u16string& text) const
{
    if (text.empty())
        return {};
    std::vector<int> kerning(text.size(), 0);
    // Each adjustment is stored at the second character of its pair, so entry 0 stays 0. A single
    // character runs no iteration.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        kerning[i + 1] = getKerningForPair(text[i], text[i + 1]);
    return kerning;
}

FontAtlas* FontFNT::createFontAtlas()
{
    if (configuration_->getFontDefs().empty() || configuration_->getCharacterSet().empty() ||
        configuration_->getCommonHeight() == 0)
        return nullptr;
    // The image was loaded in create too, but the font keeps no texture pointer, so it asks the
    // texture cache again.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(configuration_->getAtlasName());
    if (!texture)
        return nullptr;

    auto* atlas = new FontAtlas(this);
    atlas->setLineHeight(static_cast<float>(configuration_->getCommonHeight()));
    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const BMFontDef& def : configuration_->getFontDefs())
    {
        FontLetterDefinition letter;
        letter.letteCharUTF16 = static_cast<char16_t>(def.charID & 0xFFFF);
        letter.offsetX = def.xOffset;
        letter.offsetY = def.yOffset;
        // Both terms are in points: a glyph at pixel 64 with a scale of 2 and a stored offset of 5
        // gets U = 37. The letter offsets and the advance are copied unscaled.
        letter.U = def.rect.origin.x / scale + imageOffset_.x;
        letter.V = def.rect.origin.y / scale + imageOffset_.y;
        letter.width = def.rect.size.width / scale;
        letter.height = def.rect.size.height / scale;
        letter.textureID = 0;
        letter.validDefinition = true;
        letter.xAdvance = def.xAdvance;
        atlas->addLetterDefinition(letter);
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

} // namespace e2d
