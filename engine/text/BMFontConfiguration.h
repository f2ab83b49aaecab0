#pragma once

#include "core/Ref.h"
#include "math/Rect.h"

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

// One character of a ".fnt" description; the rectangle is in page-image pixels.
struct BMFontDef
{
    uint32_t charID = 0;
    Rect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

struct BMFontPadding
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A parsed ".fnt" description (text or binary form): characters in file order, line height,
// page image and kerning pairs.
class BMFontConfiguration : public Ref
{
public:
    // Autoreleased, or null when the file yields no characters.
    static BMFontConfiguration* create(const std::string& fntFile);
    // The same from bytes already read; fntFile places the page image.
    static BMFontConfiguration* createWithData(const std::string& fntFile, const unsigned char* data, size_t size);

    const std::vector<BMFontDef>& getFontDefs() const { return fontDefs_; }
    const std::set<uint32_t>& getCharacterSet() const { return characterSet_; }
    int getCommonHeight() const { return commonHeight_; }
    const BMFontPadding& getPadding() const { return padding_; }
    const std::string& getAtlasName() const { return atlasName_; }
    // The amount stored for the pair key first * 65536 + second, or 0.
    int getKerningAmount(uint32_t key) const;
    size_t getKerningCount() const { return kerning_.size(); }

private:
    BMFontConfiguration() = default;
    bool parse(const std::string& fntFile, const unsigned char* data, size_t size);
    bool parseText(const std::string& fntFile, const unsigned char* data, size_t size);
    bool parseBinary(const std::string& fntFile, const unsigned char* data, size_t size);
    void addDef(const BMFontDef& def);

    std::vector<BMFontDef> fontDefs_; // in file order: a later id wins in the atlas
    int commonHeight_ = 0;
    BMFontPadding padding_;
    std::string atlasName_;
    std::unordered_map<uint32_t, int> kerning_;
    std::set<uint32_t> characterSet_;
};

} // namespace e2d
