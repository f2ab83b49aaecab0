#pragma once

#include "math/Rect.h"
#include "text/Font.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;

namespace e2d {

// A TrueType/OpenType font opened with FreeType at one pixel size; renders single glyphs,
// plain, outlined (two bytes per pixel) or as distance fields. Keeps its atlas unretained:
// the atlas retains the font.
class FontFreeType : public Font
{
public:
    // Distance-field spread on each side, pixels.
    static constexpr int kDistanceFieldSpread = 3;

    // One reference owned by the caller, or null when the face cannot be loaded.
    static FontFreeType* create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                const char* customGlyphs, bool distanceFieldEnabled, int outline);
    // Ends the FreeType library; with fonts still alive it ends when the last one goes.
    static void shutdownFreeType();
    // Number of font files whose bytes are held (for tests).
    static size_t cachedFontDataCount();

    ~FontFreeType() override;
    FontFreeType(const FontFreeType&) = delete;
    FontFreeType& operator=(const FontFreeType&) = delete;

    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerning(const std::u16string& text) const override;
    int getFontMaxHeight() const override { return lineHeight_; }
    int getAscender() const;
    int getKerningForPair(char16_t left, char16_t right) const;

    // The glyph's bitmap, or null (blank glyph, missing code, FreeType failure: rect 0 x 0,
    // advance 0 unless the glyph has one). The bitmap stays valid until the next call. rect in
    // pixels, y downward from the baseline.
    const unsigned char* getGlyphBitmap(unsigned charCode, int& outWidth, int& outHeight, Rect& outRect, int& xAdvance);
    // Copies a bitmap from getGlyphBitmap into a page buffer of 512-pixel rows at (x, y),
    // clipped to the page of pageHeight rows.
    void renderGlyphAt(unsigned char* dest, int pageHeight, int x, int y, const unsigned char* bitmap, int width,
                       int height) const;
    // (w + 6) x (h + 6) bytes: distances 3 px beyond the glyph on every side.
    static std::vector<unsigned char> makeDistanceField(const unsigned char* bitmap, int width, int height);

    bool isDistanceFieldEnabled() const { return distanceFieldEnabled_; }
    float getOutlineSize() const { return outlineSize_; }
    // FT_Encoding of the selected char map.
    unsigned getEncoding() const { return encoding_; }
    const std::string& getFontName() const { return fontName_; }

private:
    FontFreeType(bool distanceFieldEnabled, int outline);
    bool loadFace(const std::string& fontName, int fontSize);
    // The stroked border of the glyph as an 8-bit bitmap and its box in pixels; false when none.
    bool getOutlineBitmap(unsigned charCode, std::vector<unsigned char>& outBitmap, int& outWidth, int& outRows,
                          long& xMin, long& yMin, long& xMax, long& yMax);

    FT_Face face_ = nullptr;
    FT_Stroker stroker_ = nullptr;
    std::string fontName_;
    bool dataHeld_ = false;
    bool distanceFieldEnabled_ = false;
    float outlineSize_ = 0.0f;
    int lineHeight_ = 0;
    FontAtlas* fontAtlas_ = nullptr; // not retained; the atlas retains this font
    unsigned encoding_ = 0;
    std::vector<unsigned char> bitmap_; // merged outline or distance-field output of the last call
};

} // namespace e2d
