#pragma once

#include "text/Font.h"

#include <string>

namespace e2d {

class Texture2D;

// A font cut from one image: a grid of equal cells, one character per cell in code order from
// the first code. Its atlas has one page, the image itself. The texture is not retained (the
// texture cache, or the atlas once made, keeps it).
class FontCharMap : public Font
{
public:
    // From a property list ("textureFilename" relative to the list's folder, "itemWidth",
    // "itemHeight", "firstChar"). Null, logged, when the image cannot be loaded or a cell size is
    // not positive.
    static FontCharMap* create(const std::string& plistFile);
    static FontCharMap* create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    // Null only for a null texture or a cell size that is not positive.
    static FontCharMap* create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    FontCharMap(const FontCharMap&) = delete;
    FontCharMap& operator=(const FontCharMap&) = delete;

    FontAtlas* createFontAtlas() override;
    std::vector<int> getHorizontalKerning(const std::u16string& text) const override;

private:
    FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    Texture2D* texture_ = nullptr; // not retained
    int mapStartChar_ = 0;
    int itemWidth_ = 0;  // pixels
    int itemHeight_ = 0; // pixels
};

} // namespace e2d
