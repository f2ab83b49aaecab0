/*
 * Packs the glyphs of a font into page textures and remembers where each letter lies. For a
 * FreeType font, prepareLetters finds the letters without a definition, draws them into pageData_,
 * the memory copy of the current page, at a pen that moves right and then down, and uploads the
 * rows it touched. The pen, row height and page number last between calls, so later text goes on
 * where earlier text ended. Other fonts have their definitions, textures and line height set from
 * outside.
 */
#include "text/FontAtlas.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "renderer/Texture2D.h"
#include "text/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include <cstring>
#include <iconv.h>

namespace e2d {

namespace {

constexpr int kPage = FontAtlas::kPageSize;

// The caller owns the reference made by new and gets the object even when its setup failed, which
// only the log line tells.
Texture2D* makePageTexture(const std::vector<unsigned char>& buffer, Texture2D::PixelFormat format)
{
    auto* texture = new Texture2D();
    if (!texture->initWithData(buffer.data(), static_cast<int64_t>(buffer.size()), format, kPage, kPage,
                               Size(float(kPage), float(kPage))))
        log("FontAtlas: a glyph page texture could not be made");
    return texture;
}

} // namespace

FontAtlas::FontAtlas(Font* font) : font_(font)
{
    font_->retain();
    fontFreeType_ = dynamic_cast<FontFreeType*>(font);
    // Without a FreeType face there is no page buffer, and prepareLetters returns at once for such
    // an atlas.
    if (!fontFreeType_)
        return;

    lineHeight_ = static_cast<float>(font->getFontMaxHeight());
    fontAscender_ = fontFreeType_->getAscender();
    const float outline = fontFreeType_->getOutlineSize();
    // An outlined glyph takes two bytes per pixel, so its page buffer has 512 * 512 * 2 = 524288
    // bytes instead of 262144.
    bytesPerPixel_ = outline > 0.0f ? 2 : 1;
    // The outline adds to the top and the bottom: a line of 20 with an outline of 2 becomes 24.
    if (outline > 0.0f)
        lineHeight_ += 2 * outline;
    if (fontFreeType_->isDistanceFieldEnabled())
        letterPadding_ = 2.0f * FontFreeType::kDistanceFieldSpread;
    pageData_.assign(static_cast<size_t>(kPage) * kPage * static_cast<size_t>(bytesPerPixel_), 0);
    Texture2D* texture =
        makePageTexture(pageData_, bytesPerPixel_ == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8);
    addTexture(texture, 0);
    // addTexture took its own reference, so the one from new is given back here.
    texture->release();
}

FontAtlas::~FontAtlas()
{
    // The page textures go before the font, which may be the last user of FreeType.
    for (auto& [page, texture] : textures_)
        texture->release();
    textures_.clear();
    font_->release();
    if (iconv_)
        iconv_close(static_cast<iconv_t>(iconv_));
}

void FontAtlas::addLetterDefinition(const FontLetterDefinition& definition)
{
    letterDefinitions_[definition.letteCharUTF16] = definition;
}

bool FontAtlas::getLetterDefinition(char16_t letter, FontLetterDefinition& outDefinition) const
{
    auto it = letterDefinitions_.find(letter);
    if (it == letterDefinitions_.end())
    {
        outDefinition.validDefinition = false;
        return false;
    }
    outDefinition = it->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int page)
{
    // Retained before the old texture is released, so putting the same texture on its page again
    // cannot destroy it in between.
    texture->retain();
    auto it = textures_.find(page);
    if (it != textures_.end())
    {
        it->second->release();
        it->second = texture;
        return;
    }
    textures_.emplace(page, texture);
}

Texture2D* FontAtlas::getTexture(int page) const
{
    auto it = textures_.find(page);
    return it == textures_.end() ? nullptr : it->second;
}

bool FontAtlas::convertGB2312(char16_t letter, unsigned& outCode)
{
    if (!iconv_ && !iconvFailed_)
    {
        iconv_t cd = iconv_open("gb2312", "utf-16le");
        // iconv_open reports failure as -1, not null. The flag remembers it, so the open is not
        // tried and logged again for each letter.
        if (cd == reinterpret_cast<iconv_t>(-1))
        {
            iconvFailed_ = true;
            log("FontAtlas: no GB2312 converter");
        }
        else
        {
            iconv_ = cd;
        }
    }
    if (!iconv_)
        return false;
    // One letter at a time, so a letter that fails or converts to an unexpected length cannot
    // shift the codes of the letters after it.
    char in[2] = {static_cast<char>(letter & 0xFF), static_cast<char>(letter >> 8)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof(in);
    size_t outLeft = sizeof(out);
    // Null arguments put the converter back in its initial state, so nothing from an earlier
    // letter affects this one.
    iconv(static_cast<iconv_t>(iconv_), nullptr, nullptr, nullptr, nullptr);
    if (iconv(static_cast<iconv_t>(iconv_), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return false;
    // One byte is the code itself; two are joined with the first as the high byte, so 0xB0 0xA1
    // gives 0xB0A1.
    const size_t written = sizeof(out) - outLeft;
    if (written == 1)
        outCode = static_cast<unsigned char>(out[0]);
    else if (written == 2)
        outCode = static_cast<unsigned char>(out[0]) * 256u + static_cast<unsigned char>(out[1]);
    else
        return false;
    return true;
}

std::map<char16_t, unsigned> FontAtlas::findNewLetters(const std::u16string& text)
{
    // Sorted by letter, so glyphs are placed in that order and not in the order of the text. With
    // an encoding other than the two below it stays empty.
    std::map<char16_t, unsigned> letters;
    const unsigned encoding = fontFreeType_->getEncoding();
    for (char16_t letter : text)
    {
        if (letterDefinitions_.count(letter) || letters.count(letter))
            continue;
        if (encoding == FT_ENCODING_UNICODE)
        {
            letters.emplace(letter, letter);
        }
        else if (encoding == FT_ENCODING_GB2312)
        {
            // A letter that cannot be converted keeps code 0 and is still returned, so it gets a
            // definition and is not converted again for later text.
            unsigned code = 0;
            if (letter < 256)
                code = letter;
            else if (!convertGB2312(letter, code))
                code = 0;
            letters.emplace(letter, code);
        }
    }
    return letters;
}

void FontAtlas::uploadBand(int top, int bottom)
{
    // The last upload of a batch may reach below the page: a row at 490 with a line height of 30
    // ends at 520, cut here to 512.
    top = std::clamp(top, 0, kPage);
    bottom = std::clamp(bottom, 0, kPage);
    if (bottom <= top)
        return;
    Texture2D* texture = getTexture(currentPage_);
    if (!texture)
        return;
    // Bands span the full page width, so their rows lie together in the buffer: with one byte per
    // pixel, row 10 starts at byte 5120.
    const size_t offset = static_cast<size_t>(top) * kPage * static_cast<size_t>(bytesPerPixel_);
    if (!texture->updateWithData(pageData_.data() + offset, 0, top, kPage, bottom - top))
        log("FontAtlas: page %d could not be updated", currentPage_);
}

// Clears the shared buffer and moves the page number on, so the old page must be uploaded before
// this call; the caller resets the pen.
void FontAtlas::startNewPage()
{
    std::fill(pageData_.begin(), pageData_.end(), 0);
    ++currentPage_;
    Texture2D* texture =
        makePageTexture(pageData_, bytesPerPixel_ == 2 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8);
    texture->setAntialiasedFiltering();
    addTexture(texture, currentPage_);
    texture->release();
}

bool FontAtlas::prepareLetters(const std::u16string& text)
{
    if (!fontFreeType_)
        return false;
    const std::map<char16_t, unsigned> letters = findNewLetters(text);
    if (letters.empty())
        return false;

    const float scale = Director::getInstance()->getContentScaleFactor();
    const float margin = letterPadding_;
    // The band of the current page this batch wrote: from its first row to the lowest glyph
    // bottom, so glyphs taller than the line (outlines, distance fields) are uploaded whole.
    int bandTop = static_cast<int>(currentPageOrigY_);
    int bandBottom = bandTop;

    for (const auto& [letter, code] : letters)
    {
        int bitmapWidth = 0;
        int bitmapHeight = 0;
        Rect rect;
        int advance = 0;
        const unsigned char* bitmap = fontFreeType_->getGlyphBitmap(code, bitmapWidth, bitmapHeight, rect, advance);

        FontLetterDefinition def;
        def.letteCharUTF16 = letter;
        def.xAdvance = advance;
        if (!bitmap)
        {
            // A glyph with no bitmap, such as a space, is still valid when it moves the pen.
            def.validDefinition = advance != 0;
            currentPageOrigX_ += 1;
            letterDefinitions_[letter] = def;
            continue;
        }

        // The distance field margin is split evenly over both sides, so the box grows by all of it
        // and the offsets move back by half. Without a distance field it is 0.
        def.width = rect.size.width + margin;
        def.height = rect.size.height + margin;
        def.offsetX = rect.origin.x - margin / 2;
        // Measured from the line top: ascender 20 and a box origin of -15 give 5 when there is no
        // margin.
        def.offsetY = static_cast<float>(fontAscender_) + rect.origin.y - margin / 2;
        def.validDefinition = true;
        // What the copy writes can exceed the metrics box by a pixel of hinting.
        const int footWidth = std::max(static_cast<int>(def.width), bitmapWidth + static_cast<int>(margin));
        const int footHeight = std::max(static_cast<int>(def.height), bitmapHeight + static_cast<int>(margin));
        if (footWidth > kPage || footHeight > kPage)
        {
            log("FontAtlas: glyph of letter %u is %d x %d pixels, larger than a page; drawn blank",
                static_cast<unsigned>(letter), footWidth, footHeight);
            // Starts again from an empty definition to drop the sizes set above. Storing it keeps
            // the letter from being rendered and logged again.
            def = FontLetterDefinition{};
            def.letteCharUTF16 = letter;
            def.xAdvance = advance;
            def.validDefinition = advance != 0;
            letterDefinitions_[letter] = def;
            continue;
        }

        const int rowHeight = std::max(static_cast<int>(lineHeight_), footHeight);
        // Pen 500 and width 20 make 520, so the glyph goes to the next row; ending exactly at 512
        // still fits. This comes before the page test, which needs the new row's position.
        if (currentPageOrigX_ + static_cast<float>(footWidth) > kPage)
        {
            // Below the tallest glyph of the row, not just one line down.
            currentPageOrigY_ += std::max(lineHeight_, rowHeight_);
            currentPageOrigX_ = 0;
            rowHeight_ = 0;
        }
        if (currentPageOrigY_ + static_cast<float>(rowHeight) > kPage)
        {
            // Must run before startNewPage, which wipes these rows and changes the page that
            // uploadBand writes to.
            uploadBand(bandTop, kPage);
            currentPageOrigY_ = 0;
            currentPageOrigX_ = 0;
            startNewPage();
            bandTop = 0;
            bandBottom = 0;
            rowHeight_ = 0;
        }
        rowHeight_ = std::max(rowHeight_, static_cast<float>(footHeight));
        const int penX = static_cast<int>(currentPageOrigX_);
        const int penY = static_cast<int>(currentPageOrigY_);
        fontFreeType_->renderGlyphAt(pageData_.data(), kPage, penX, penY, bitmap, bitmapWidth, bitmapHeight);
        bandBottom = std::max(bandBottom, penY + std::max(footHeight, static_cast<int>(lineHeight_)));

        // Page position and box go from pixels to points: pen 100 at scale 2 gives 50. The offsets
        // and the advance are left in pixels.
        def.U = currentPageOrigX_ / scale;
        def.V = currentPageOrigY_ / scale;
        def.width /= scale;
        def.height /= scale;
        def.textureID = currentPage_;
        // The extra pixel leaves an empty column between neighbours: after a glyph 12 wide at 0
        // the next starts at 13.
        currentPageOrigX_ += static_cast<float>(footWidth) + 1;
        letterDefinitions_[letter] = def;
    }

    // Covers at least one full line from the pen's row, even when the batch drew nothing there.
    uploadBand(bandTop, std::max(bandBottom, static_cast<int>(currentPageOrigY_ + lineHeight_)));
    return true;
}

} // namespace e2d
