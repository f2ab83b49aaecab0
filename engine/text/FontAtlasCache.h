#pragma once

#include "text/Font.h"
#include "text/TTFConfig.h"

#include <string>

namespace e2d {

class FontAtlas;
class Texture2D;
class Vec2;

// Atlases shared by name between labels. Each getter hands out one use (a reference) that the
// caller gives back with releaseAtlas; the entry goes when the last use does.
class FontAtlasCache
{
public:
    static FontAtlas* getTTFAtlas(const TTFConfig& config);
    static FontAtlas* getBitmapFontAtlas(const std::string& fontFileName, const Vec2& imageOffset);
    static FontAtlas* getCharMapAtlas(const std::string& plistFile);
    static FontAtlas* getCharMapAtlas(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static FontAtlas* getCharMapAtlas(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static bool releaseAtlas(FontAtlas* atlas);
    static std::string makeAtlasName(const std::string& baseName, int size, GlyphCollection glyphs, bool distanceField);
    // Number of cached atlases.
    static size_t size();
};

} // namespace e2d
