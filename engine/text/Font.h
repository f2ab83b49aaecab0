#pragma once

#include "core/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace e2d {

class FontAtlas;

enum class GlyphCollection : int
{
    DYNAMIC = 0,
    NEHE = 1,
    ASCII = 2,
    CUSTOM = 3,
};

// Base of the three font kinds: knows which glyphs to pre-render and makes the atlas that
// holds them.
class Font : public Ref
{
public:
    // A new atlas (one reference owned by the caller), or null.
    virtual FontAtlas* createFontAtlas() = 0;
    // One extra advance per UTF-16 unit (entry 0 is 0), in pixels; empty when the font has none
    // to give (no face, empty text).
    virtual std::vector<int> getHorizontalKerning(const std::u16string& text) const = 0;
    // The collection's UTF-8 text, the custom text when one is set, or null for dynamic.
    virtual const char* getGlyphCollectionChars() const;
    virtual int getFontMaxHeight() const { return 0; }

    void setGlyphCollection(GlyphCollection collection, const char* customGlyphs = nullptr);
    GlyphCollection getGlyphCollection() const { return glyphCollection_; }

protected:
    Font() = default;

private:
    GlyphCollection glyphCollection_ = GlyphCollection::ASCII;
    std::optional<std::string> customGlyphs_;
};

} // namespace e2d
