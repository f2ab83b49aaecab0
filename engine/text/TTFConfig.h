/*
 * Bundles the font settings of a TrueType label into one value, with defaults usable as they
 * stand.
 */
#pragma once

#include "text/Font.h"

#include <string>

namespace e2d {

// What a TrueType label asks of its font.
struct TTFConfig
{
    std::string fontFilePath;
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    const char* customGlyphs = nullptr; // not owned
    bool distanceFieldEnabled = false;
    int outlineSize = 0;

    // The constructor is not explicit, so a std::string path alone converts to a config with size
    // 12, dynamic glyphs, no distance field and no outline.
    TTFConfig(const std::string& filePath = "", int size = 12,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC, const char* custom = nullptr,
              bool useDistanceField = false, int outline = 0)
        : fontFilePath(filePath), fontSize(size), glyphs(glyphCollection), customGlyphs(custom),
          distanceFieldEnabled(useDistanceField), outlineSize(outline)
    {
    }
};

} // namespace e2d
