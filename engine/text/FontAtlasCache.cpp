/*
 * Shares font atlases between labels through one map from name to atlas. A getter builds a name
 * from the settings that tell atlases apart, then returns the cached atlas with one more
 * reference, or makes a font, asks it for an atlas and stores that. The map takes no reference of
 * its own: a new atlas enters with the reference it was created with, and that one belongs to the
 * caller. So each successful getter call needs one releaseAtlas call, and the last of them removes
 * the entry. Failures return null and store nothing, so a later call tries again.
 */
#include "text/FontAtlasCache.h"

#include "core/Director.h"
#include "core/StringUtils.h"
#include "math/Vec2.h"
#include "renderer/Texture2D.h"
#include "text/FontAtlas.h"
#include "text/FontCharMap.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"

#include <unordered_map>

namespace e2d {

namespace {

std::unordered_map<std::string, FontAtlas*>& atlases()
{
    // Built on the first call, so even a use during static initialisation finds a constructed map.
    static std::unordered_map<std::string, FontAtlas*> map; // each holds one use per user
    return map;
}

// A cached atlas with one more use taken, or null.
FontAtlas* takeCached(const std::string& name)
{
    auto it = atlases().find(name);
    if (it == atlases().end())
        return nullptr;
    it->second->retain();
    return it->second;
}

// The cached atlas under name, or a new one from the font makeFont gives, stored under name.
template <typename MakeFont>
FontAtlas* getOrCreate(const std::string& name, MakeFont makeFont)
{
    if (FontAtlas* cached = takeCached(name))
        return cached;
    // The font comes back autoreleased from FontCharMap, so leaving early with null needs no
    // cleanup here.
    Font* font = makeFont();
    if (!font)
        return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas)
        return nullptr;
    atlases().emplace(name, atlas);
    return atlas;
}

} // namespace

std::string FontAtlasCache::makeAtlasName(const std::string& baseName, int size, GlyphCollection glyphs,
                                          bool distanceField)
{
    static const char* const kCollections[] = {"_DYNAMIC_", "_NEHE_", "_ASCII_", "_CUSTOM_"};
    const int index = static_cast<int>(glyphs);
    std::string name = baseName;
    // An index of 0 with base "a.ttf" and size 24 gives "a.ttf_DYNAMIC_24"; with distanceField it
    // is "a.ttf_DYNAMIC_df24". A value outside the table falls back to "_DYNAMIC_" rather than
    // reading past its end.
    name += (index >= 0 && index < 4) ? kCollections[index] : "_DYNAMIC_";
    if (distanceField)
        name += "df";
    name += std::to_string(size);
    return name;
}

FontAtlas* FontAtlasCache::getTTFAtlas(const TTFConfig& config)
{
    int size = config.fontSize;
    const bool distanceField = config.distanceFieldEnabled && config.outlineSize <= 0;
    // A distance field scales well, so one raster size serves all label sizes. At a content scale
    // factor of 2, requests for 12 and for 80 both become 25 and share one atlas.
    if (distanceField)
        size = static_cast<int>(50.0f / Director::getInstance()->getContentScaleFactor());
    const std::string name =
        makeAtlasName(config.fontFilePath, size, GlyphCollection::DYNAMIC, config.distanceFieldEnabled) + "_outline_" +
        std::to_string(config.outlineSize);
    if (FontAtlas* cached = takeCached(name))
        return cached;

    FontFreeType* font = FontFreeType::create(config.fontFilePath, size, config.glyphs, config.customGlyphs,
                                              config.distanceFieldEnabled, config.outlineSize);
    if (!font)
        return nullptr;
    // Unlike the other fonts, this one is not autoreleased: createFontAtlas gives up the creator's
    // reference, so it must not be released here as well.
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas)
        return nullptr;
    atlases().emplace(name, atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getBitmapFontAtlas(const std::string& fontFileName, const Vec2& imageOffset)
{
    // The image offset is not part of the name: the first label's offset wins.
    const std::string name = makeAtlasName(fontFileName, 0, GlyphCollection::CUSTOM, false);
    if (FontAtlas* cached = takeCached(name))
        return cached;
    FontFNT* font = FontFNT::create(fontFileName, imageOffset);
    if (!font)
        return nullptr;
    // Null when the description has no glyphs, no line height or no page image; the autoreleased
    // font then goes by itself.
    FontAtlas* atlas = font->createFontAtlas();
    if (!atlas)
        return nullptr;
    atlases().emplace(name, atlas);
    return atlas;
}

FontAtlas* FontAtlasCache::getCharMapAtlas(const std::string& plistFile)
{
    return getOrCreate(makeAtlasName(plistFile, 0, GlyphCollection::CUSTOM, false),
                       [&] { return FontCharMap::create(plistFile); });
}

FontAtlas* FontAtlasCache::getCharMapAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // The texture's id stands for the image, as in "name:7_16_16_32". A null texture gets 0 just
    // so that a name can be built; FontCharMap::create refuses it.
    const std::string base = StringUtils::format("name:%u_%d_%d_%d", texture ? texture->getName() : 0u, itemWidth, itemHeight,
                                                 startCharMap);
    return getOrCreate(makeAtlasName(base, 0, GlyphCollection::CUSTOM, false),
                       [&] { return FontCharMap::create(texture, itemWidth, itemHeight, startCharMap); });
}

FontAtlas* FontAtlasCache::getCharMapAtlas(const std::string& charMapFile, int itemWidth, int itemHeight,
                                           int startCharMap)
{
    // NOTE: the whole file name is kept: cut short, two long paths would share one atlas.
    const std::string base = "name:" + charMapFile + StringUtils::format("_%d_%d_%d", itemWidth, itemHeight,
                                                                         startCharMap);
    return getOrCreate(makeAtlasName(base, 0, GlyphCollection::CUSTOM, false),
                       [&] { return FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap); });
}

bool FontAtlasCache::releaseAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return false;
    // Callers hold just the pointer, so the entry is found by value, in time linear in the number
    // of atlases. An atlas that is not in the map is left untouched and gives false.
    for (auto it = atlases().begin(); it != atlases().end(); ++it)
    {
        if (it->second != atlas)
            continue;
        // The entry must go before the last release, which destroys the atlas and would leave a
        // dangling pointer in the map. With two users, the first call takes the count from 2 to 1
        // and keeps the entry; the second erases it.
        if (atlas->getReferenceCount() == 1)
            atlases().erase(it);
        atlas->release();
        return true;
    }
    return false;
}

size_t FontAtlasCache::size()
{
    return atlases().size();
}

} // namespace e2d
