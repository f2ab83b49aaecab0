/*
 * Turns a grid image into a font whose atlas is complete from the start. The create overloads feed
 * each other: the property list gives an image name and cell sizes, the image name gives a
 * texture, and the texture overload checks the values and builds the font. createFontAtlas then
 * walks the grid row by row, defines one letter per cell and adds the image as page 0. Cells are
 * measured in pixels, while letter sizes and texture positions are divided by the content scale
 * factor.
 */
#include "text/FontCharMap.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Value.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "text/FontAtlas.h"

namespace e2d {

namespace {

// A missing key reads as 0. For a cell size this makes create fail later; for "firstChar" it means
// the grid starts at code 0.
int intValue(const ValueMap& dict, const char* key)
{
    auto it = dict.find(key);
    return it == dict.end() ? 0 : it->second.asInt();
}

} // namespace

FontCharMap* FontCharMap::create(const std::string& plistFile)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(plistFile);
    const size_t slash = path.rfind('/');
    // "fonts/digits.plist" gives "fonts/", so the image is looked up beside the list; a path
    // without a slash gives an empty prefix.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash) + "/";

    const ValueMap dict = files->getValueMapFromFile(path);
    auto textureName = dict.find("textureFilename");
    if (textureName == dict.end() || textureName->second.asString().empty())
    {
        log("FontCharMap: %s names no textureFilename", plistFile.c_str());
        return nullptr;
    }
    return create(folder + textureName->second.asString(), intValue(dict, "itemWidth"),
                  intValue(dict, "itemHeight"), intValue(dict, "firstChar"));
}

FontCharMap* FontCharMap::create(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(charMapFile);
    if (!texture)
    {
        log("FontCharMap: image %s could not be loaded", charMapFile.c_str());
        return nullptr;
    }
    return create(texture, itemWidth, itemHeight, startCharMap);
}

FontCharMap* FontCharMap::create(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    // The cell size divides the image: zero or less would make no grid.
    if (!texture || itemWidth <= 0 || itemHeight <= 0)
    {
        log("FontCharMap: no texture or a cell of %d x %d", itemWidth, itemHeight);
        return nullptr;
    }
    // Autoreleased: a caller that neither retains the font nor makes an atlas from it loses it
    // when the pool drains.
    auto* font = new FontCharMap(texture, itemWidth, itemHeight, startCharMap);
    font->autorelease();
    return font;
}

FontCharMap::FontCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
    : texture_(texture), mapStartChar_(startCharMap), itemWidth_(itemWidth), itemHeight_(itemHeight)
{
}

std::vector<int> FontCharMap::getHorizontalKerning(const std::u16string& text) const
{
    if (text.empty())
        return {};
    // Cells are equally wide and have no pair adjustments, but the result still has one entry per
    // character.
    return std::vector<int>(text.size(), 0);
}

FontAtlas* FontCharMap::createFontAtlas()
{
    auto* atlas = new FontAtlas(this);
    atlas->setLineHeight(static_cast<float>(itemHeight_));

    const Size size = texture_->getContentSizeInPixels();
    // Only whole cells count: an image 130 pixels wide with 16-pixel cells has 8 columns, and the
    // last 2 pixels are ignored.
    const int columns = static_cast<int>(size.width / static_cast<float>(itemWidth_));
    const int rows = static_cast<int>(size.height / static_cast<float>(itemHeight_));
    const float scale = Director::getInstance()->getContentScaleFactor();

    FontLetterDefinition letter;
    letter.width = static_cast<float>(itemWidth_) / scale;
    letter.height = static_cast<float>(itemHeight_) / scale;
    letter.offsetX = 0.0f;
    letter.offsetY = 0.0f;
    letter.textureID = 0;
    letter.validDefinition = true;
    // Stays in pixels, as the line height does, while width and height above are already divided
    // by the scale.
    letter.xAdvance = itemWidth_;
    // With a first code of 32 and 8 columns, the cell at row 1, column 2 gets 32 + 1 * 8 + 2 = 42.
    // If it is 16 pixels wide and the scale is 2, its U is 2 * 16 / 2 = 16.
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            // Codes are 16-bit: a map of more cells wraps, later cells winning.
            const int64_t code = static_cast<int64_t>(mapStartChar_) + static_cast<int64_t>(row) * columns + column;
            letter.letteCharUTF16 = static_cast<char16_t>(code & 0xFFFF);
            letter.U = static_cast<float>(column * itemWidth_) / scale;
            letter.V = static_cast<float>(row * itemHeight_) / scale;
            atlas->addLetterDefinition(letter);
        }
    }
    // The index must match the textureID of 0 set in the letters above.
    atlas->addTexture(texture_, 0);
    return atlas;
}

} // namespace e2d
