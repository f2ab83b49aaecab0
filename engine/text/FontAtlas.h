#pragma once

#include "core/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

class Font;
class FontFreeType;
class Texture2D;

// One glyph: where it sits on its page (points), its box (points), the pen offsets and advance
// (pixels; offset y downward from the line top).
struct FontLetterDefinition
{
    char16_t letteCharUTF16 = 0;
    float U = 0.0f;
    float V = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int textureID = 0;
    bool validDefinition = false;
    int xAdvance = 0;
};

// The glyphs of one font at one size: letter definitions and page textures. A TrueType atlas
// renders glyphs on demand into 512 x 512 pages. Retains the font and every page texture.
class FontAtlas : public Ref
{
public:
    static constexpr int kPageSize = 512;

    explicit FontAtlas(Font* font);
    ~FontAtlas() override;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    void addLetterDefinition(const FontLetterDefinition& definition);
    // false, with the out definition marked invalid, for a letter without definition.
    bool getLetterDefinition(char16_t letter, FontLetterDefinition& outDefinition) const;

    void addTexture(Texture2D* texture, int page);
    Texture2D* getTexture(int page) const;
    int getPageCount() const { return static_cast<int>(textures_.size()); }

    float getLineHeight() const { return lineHeight_; }
    void setLineHeight(float lineHeight) { lineHeight_ = lineHeight; }

    Font* getFont() const { return font_; }

    // Renders the letters of text that have no definition yet. false for fonts that are not
    // TrueType and when nothing was new.
    bool prepareLetters(const std::u16string& text);

private:
    // New letters of text mapped to the face's char codes.
    std::map<char16_t, unsigned> findNewLetters(const std::u16string& text);
    bool convertGB2312(char16_t letter, unsigned& outCode);
    // Uploads rows [top, bottom) of the current page.
    void uploadBand(int top, int bottom);
    void startNewPage();

    std::unordered_map<int, Texture2D*> textures_; // retained
    std::unordered_map<char16_t, FontLetterDefinition> letterDefinitions_;
    float lineHeight_ = 0.0f;
    Font* font_ = nullptr;                 // retained
    FontFreeType* fontFreeType_ = nullptr; // the same object as font_ when TrueType
    int currentPage_ = 0;
    std::vector<unsigned char> pageData_;
    int bytesPerPixel_ = 1;
    float currentPageOrigX_ = 0.0f;
    float currentPageOrigY_ = 0.0f;
    float rowHeight_ = 0.0f; // tallest glyph on the pen's row
    float letterPadding_ = 0.0f;
    int fontAscender_ = 0;
    void* iconv_ = nullptr; // iconv_t; opened on first GB2312 use
    bool iconvFailed_ = false;
};

} // namespace e2d
