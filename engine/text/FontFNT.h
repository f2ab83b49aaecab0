#pragma once

#include "math/Vec2.h"
#include "text/Font.h"

#include <string>

namespace e2d {

class BMFontConfiguration;

// A bitmap font: a ".fnt" description and its page image, made into a complete one-page atlas.
// Retains its configuration; configurations are cached by file name until cleared.
class FontFNT : public Font
{
public:
    // Autoreleased, or null when the description or its page image cannot be loaded.
    static FontFNT* create(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    static BMFontConfiguration* loadConfiguration(const std::string& fntFile);
    static void clearConfigurationCache();

    ~FontFNT() override;
    FontFNT(const FontFNT&) = delete;
    FontFNT& operator=(const FontFNT&) = delete;

    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerning(const std::u16string& text) const override;
    int getKerningForPair(char16_t first, char16_t second) const;

private:
    FontFNT(BMFontConfiguration* config, const Vec2& imageOffset);

    BMFontConfiguration* configuration_ = nullptr; // retained
    Vec2 imageOffset_;                             // points
};

} // namespace e2d
