/*
 * Rasterises glyphs of scalable fonts with FreeType and writes them into atlas pages as grey,
 * outlined or distance field pixels. All fonts share one library handle, started on first need,
 * and one map of font file bytes counted per font. A font opens its face over those shared bytes,
 * createFontAtlas ties it to its atlas, and then getGlyphBitmap produces a glyph that
 * renderGlyphAt copies to a page. Teardown has a fixed order: stroker and face, then the bytes,
 * then the library, whose shutdown waits until no font is alive.
 */
#include "text/FontFreeType.h"

#include "core/Data.h"
#include "core/Director.h"
#include "core/DistanceField.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "text/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_OUTLINE_H

#include <algorithm>

#include <cstring>
#include <unordered_map>

namespace e2d {

namespace {

// The bytes of one font file and the number of fonts that hold them; the entry goes when the count
// reaches zero.
struct FontData
{
    Data bytes;
    int useCount = 0;
};

FT_Library gLibrary = nullptr;
bool gInitialized = false;
// Fonts alive hold faces of the library, so a shutdown waits for the last of them.
int gLiveFonts = 0;
bool gShutdownPending = false;

std::unordered_map<std::string, FontData>& fontDataCache()
{
    static std::unordered_map<std::string, FontData> cache;
    return cache;
}

FT_Library library()
{
    // Asking for the library again cancels a postponed shutdown, since it is evidently still
    // needed.
    gShutdownPending = false;
    if (!gInitialized)
    {
        if (FT_Init_FreeType(&gLibrary) != 0)
        {
            log("FontFreeType: FreeType could not be initialised");
            return nullptr;
        }
        // Set only on success, so after a failed start the next call tries again.
        gInitialized = true;
    }
    return gLibrary;
}

} // namespace

// The result is not autoreleased: the caller owns one reference, which createFontAtlas gives up. A
// caller that never makes an atlas must release the font itself.
FontFreeType* FontFreeType::create(const std::string& fontName, int fontSize, GlyphCollection glyphs,
                                   const char* customGlyphs, bool distanceFieldEnabled, int outline)
{
    auto* font = new FontFreeType(distanceFieldEnabled, outline);
    font->setGlyphCollection(glyphs, customGlyphs);
    if (!font->loadFace(fontName, fontSize))
    {
        // The destructor copes with a font at any stage of loading, so this one release undoes
        // whatever loadFace had reached.
        font->release();
        return nullptr;
    }
    return font;
}

void FontFreeType::shutdownFreeType()
{
    if (!gInitialized)
        return;
    // Closing the library also destroys its faces, which living fonts would still use. The request
    // is remembered, and the destructor of the last font carries it out.
    if (gLiveFonts > 0)
    {
        gShutdownPending = true;
        return;
    }
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    gInitialized = false;
}

size_t FontFreeType::cachedFontDataCount()
{
    return fontDataCache().size();
}

FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline) : distanceFieldEnabled_(distanceFieldEnabled)
{
    ++gLiveFonts;
    if (outline > 0)
    {
        // The stroker takes its radius in 1/64 pixel: an outline of 2 at a content scale of 2 is 4
        // pixels, passed as 256. If the stroker cannot be made, stroker_ stays null while
        // outlineSize_ is set, and getOutlineBitmap then fails for each glyph.
        outlineSize_ = static_cast<float>(outline) * contentScale();
        if (FT_Library lib = library(); lib && FT_Stroker_New(lib, &stroker_) == 0)
            FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(outlineSize_ * 64), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }
}

FontFreeType::~FontFreeType()
{
    // Stroker and face belong to the library, and the face reads the cached bytes, so both must go
    // before the byte count drops and before the library may close below.
    if (stroker_)
        FT_Stroker_Done(stroker_);
    if (face_)
        FT_Done_Face(face_);
    if (dataHeld_)
    {
        auto it = fontDataCache().find(fontName_);
        if (it != fontDataCache().end() && --it->second.useCount <= 0)
            fontDataCache().erase(it);
    }
    // The count has to reach zero first, because shutdownFreeType checks it and would otherwise
    // postpone again.
    if (--gLiveFonts == 0 && gShutdownPending)
    {
        gShutdownPending = false;
        shutdownFreeType();
    }
}

// Takes a share of the file bytes, opens the face, picks a character map and sets the size, in
// that order. On false the object is only fit to be released.
bool FontFreeType::loadFace(const std::string& fontName, int fontSize)
{
    fontName_ = fontName;
    auto& cache = fontDataCache();
    auto it = cache.find(fontName);
    if (it != cache.end())
    {
        ++it->second.useCount;
    }
    else
    {
        // A missing or empty file leaves no entry behind, and dataHeld_ stays false, so the
        // destructor does not touch the map.
        Data bytes = FileUtils::getInstance()->getDataFromFile(fontName);
        if (bytes.getSize() <= 0)
            return false;
        it = cache.emplace(fontName, FontData{std::move(bytes), 1}).first;
    }
    // Set as soon as the use is counted, so the destructor gives it back even if a later step
    // fails.
    dataHeld_ = true;

    FT_Library lib = library();
    if (!lib)
        return false;
    const Data& bytes = it->second.bytes;
    // FreeType does not copy the buffer, so the bytes must stay in place as long as the face
    // lives. Elements of an unordered_map do not move when it grows, and the use count keeps this
    // one from being erased.
    if (FT_New_Memory_Face(lib, bytes.getBytes(), static_cast<FT_Long>(bytes.getSize()), 0, &face_) != 0)
    {
        face_ = nullptr;
        return false;
    }

    encoding_ = FT_ENCODING_UNICODE;
    // A font without a Unicode map, such as some symbol fonts, falls back to its first map with a
    // known encoding; with none, loading fails.
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0)
    {
        FT_CharMap chosen = nullptr;
        for (int i = 0; i < face_->num_charmaps; ++i)
        {
            if (face_->charmaps[i]->encoding != FT_ENCODING_NONE)
            {
                chosen = face_->charmaps[i];
                break;
            }
        }
        if (!chosen)
            return false;
        encoding_ = chosen->encoding;
        if (FT_Select_Charmap(face_, chosen->encoding) != 0)
            return false;
    }

    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel: size 24 at a scale of 2 gives 24
    // * 64 * 2 = 3072, which is 48 pixels.
    const auto charSize = static_cast<FT_F26Dot6>(static_cast<float>(fontSize) * 64.0f * contentScale());
    if (FT_Set_Char_Size(face_, charSize, charSize, 72, 72) != 0)
        return false;
    lineHeight_ = static_cast<int>(face_->size->metrics.height >> 6);
    return true;
}

FontAtlas* FontFreeType::createFontAtlas()
{
    // Runs once per font: a second pass would release a reference that the creator no longer has.
    // Later calls return the same atlas without adding a reference.
    if (!fontAtlas_)
    {
        fontAtlas_ = new FontAtlas(this);
        // Fixed glyph sets are rendered up front; a dynamic font starts with an atlas without
        // letters.
        if (getGlyphCollection() != GlyphCollection::DYNAMIC)
        {
            std::u16string glyphs;
            if (const char* chars = getGlyphCollectionChars(); chars && StringUtils::UTF8ToUTF16(chars, glyphs))
                fontAtlas_->prepareLetters(glyphs);
        }
        // The atlas now holds the font; the creator's reference is given up.
        release();
    }
    return fontAtlas_;
}

int FontFreeType::getAscender() const
{
    return face_ ? static_cast<int>(face_->size->metrics.ascender >> 6) : 0;
}

std::vector<int> FontFreeType::getHorizontalKerning(const std::u16string& text) const
{
    if (!face_ || text.empty())
        return {};
    std::vector<int> kerning(text.size(), 0);
    // Without a kerning table the zeros stand. Otherwise each adjustment goes to the second
    // character of its pair, so entry 0 is always 0.
    if (FT_HAS_KERNING(face_))
        for (size_t i = 0; i + 1 < text.size(); ++i)
            kerning[i + 1] = getKerningForPair(text[i], text[i + 1]);
    return kerning;
}

int FontFreeType::getKerningForPair(char16_t left, char16_t right) const
{
    const FT_UInt leftIndex = FT_Get_Char_Index(face_, left);
    const FT_UInt rightIndex = FT_Get_Char_Index(face_, right);
    // Index 0 is FreeType's missing glyph, which has no meaningful kerning.
    if (!leftIndex || !rightIndex)
        return 0;
    FT_Vector kerning;
    if (FT_Get_Kerning(face_, leftIndex, rightIndex, FT_KERNING_DEFAULT, &kerning) != 0)
        return 0;
    return static_cast<int>(kerning.x >> 6);
}

// Returns the glyph's pixels, or null if there is nothing to draw. The pointer refers to bitmap_
// and holds only until the next glyph is made or the font dies. With an outline the buffer has two
// bytes per pixel, otherwise one.
const unsigned char* FontFreeType::getGlyphBitmap(unsigned charCode, int& outWidth, int& outHeight, Rect& outRect,
                                                  int& xAdvance)
{
    outWidth = outHeight = 0;
    outRect = Rect::ZERO;
    xAdvance = 0;
    if (!face_)
        return nullptr;
    const FT_UInt index = FT_Get_Char_Index(face_, charCode);
    if (!index)
        return nullptr;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT;
    // Hinting fits shapes to the pixel grid of one size, which would distort a field that is drawn
    // at many sizes.
    if (distanceFieldEnabled_)
        flags |= FT_LOAD_NO_HINTING;
    if (FT_Load_Glyph(face_, index, flags) != 0)
        return nullptr;

    const FT_Glyph_Metrics& metrics = face_->glyph->metrics;
    // Metrics are in 1/64 pixel. FreeType measures the top edge upwards from the baseline while
    // outRect counts downwards, hence the minus: a bearing of 640 becomes -10.
    outRect.origin.x = static_cast<float>(metrics.horiBearingX >> 6);
    outRect.origin.y = static_cast<float>(-(metrics.horiBearingY >> 6));
    outRect.size.width = static_cast<float>(metrics.width >> 6);
    outRect.size.height = static_cast<float>(metrics.height >> 6);
    xAdvance = static_cast<int>(metrics.horiAdvance >> 6);

    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    outWidth = static_cast<int>(bitmap.width);
    outHeight = static_cast<int>(bitmap.rows);
    // A space ends here: it has no pixels, but xAdvance and outRect keep their values.
    if (!bitmap.buffer || outWidth == 0 || outHeight == 0)
    {
        outWidth = outHeight = 0;
        return nullptr;
    }
    // Only 8-bit grey bitmaps can be copied to a page; others (colour, mono) stay blank.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        outWidth = outHeight = 0;
        return nullptr;
    }
    // The pixels are copied row by row because a bitmap row may be padded, and before
    // getOutlineBitmap, which loads the glyph again and overwrites the face's single glyph slot.
    std::vector<unsigned char> glyph(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
    for (int row = 0; row < outHeight; ++row)
        std::memcpy(&glyph[static_cast<size_t>(row * outWidth)], bitmap.buffer + row * bitmap.pitch,
                    static_cast<size_t>(outWidth));

    if (outlineSize_ <= 0.0f)
    {
        bitmap_ = std::move(glyph);
        return bitmap_.data();
    }

    std::vector<unsigned char> outline;
    int outlineWidth = 0;
    int outlineRows = 0;
    long oxMin = 0, oyMin = 0, oxMax = 0, oyMax = 0;
    if (!getOutlineBitmap(charCode, outline, outlineWidth, outlineRows, oxMin, oyMin, oxMax, oyMax))
    {
        outWidth = outHeight = 0;
        outRect = Rect::ZERO;
        xAdvance = 0;
        return nullptr;
    }

    // Glyph and outline boxes are compared with y pointing up from the baseline, so the top is the
    // negated outRect origin. The merged image covers both boxes.
    const long glyphMinX = static_cast<long>(outRect.origin.x);
    const long glyphMaxX = glyphMinX + outWidth;
    const long glyphMaxY = static_cast<long>(-outRect.origin.y);
    const long glyphMinY = glyphMaxY - outHeight;
    const long minX = std::min(glyphMinX, oxMin);
    const long maxX = std::max(glyphMaxX, oxMax);
    const long minY = std::min(glyphMinY, oyMin);
    const long maxY = std::max(glyphMaxY, oyMax);
    const int mergedWidth = static_cast<int>(maxX - minX);
    const int mergedHeight = static_cast<int>(maxY - minY);

    std::vector<unsigned char> merged(static_cast<size_t>(mergedWidth) * static_cast<size_t>(mergedHeight) * 2, 0);
    auto put = [&](const std::vector<unsigned char>& src, int w, int h, long left, long top, int channel) {
        // Places a bitmap by its left and top edges. For a glyph spanning x 1 to 9 and y 0 to 10,
        // and an outline spanning x -1 to 11 and y -2 to 12, the merged image is 12 x 14 and the
        // glyph starts at column 1 - (-1) = 2, row 12 - 10 = 2.
        const long dx = left - minX;
        const long dy = maxY - top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const long mx = dx + x;
                const long my = dy + y;
                if (mx < 0 || my < 0 || mx >= mergedWidth || my >= mergedHeight)
                    continue;
                merged[static_cast<size_t>((my * mergedWidth + mx) * 2 + channel)] =
                    src[static_cast<size_t>(y * w + x)];
            }
    };
    // Outline in the first byte of each pixel and glyph in the second, so that they can be
    // coloured separately.
    put(outline, outlineWidth, outlineRows, oxMin, oyMax, 0);
    put(glyph, outWidth, outHeight, glyphMinX, glyphMaxY, 1);

    // Adding the outline size keeps the text on its line: with a top of 12 and an outline of 2, y
    // is -10, as for the plain glyph whose top is 10.
    outRect = Rect(static_cast<float>(minX), static_cast<float>(-maxY) + outlineSize_, static_cast<float>(mergedWidth),
                   static_cast<float>(mergedHeight));
    outWidth = mergedWidth;
    outHeight = mergedHeight;
    bitmap_ = std::move(merged);
    return bitmap_.data();
}

bool FontFreeType::getOutlineBitmap(unsigned charCode, std::vector<unsigned char>& outBitmap, int& outWidth,
                                    int& outRows, long& xMin, long& yMin, long& xMax, long& yMax)
{
    if (!stroker_)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face_, charCode);
    // The stroker works on curves, so embedded bitmaps are refused and a glyph in any other format
    // fails.
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0 || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face_->glyph, &glyph) != 0)
        return false;
    bool ok = false;
    // Asks for the outer border only. On success the stroked glyph replaces the original, which is
    // freed; on failure glyph is unchanged. Either way the one FT_Done_Glyph below is right.
    if (FT_Glyph_StrokeBorder(&glyph, stroker_, 0, 1) == 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_BBox box;
        // Grid fitting rounds the box outwards to whole pixels, so the shifts lose nothing: -70 to
        // 650 becomes -128 to 704, which is 13 pixels.
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_GRIDFIT, &box);
        const long width = (box.xMax - box.xMin) >> 6;
        const long rows = (box.yMax - box.yMin) >> 6;
        if (width > 0 && rows > 0)
        {
            outBitmap.assign(static_cast<size_t>(width * rows), 0);
            FT_Bitmap bmp;
            std::memset(&bmp, 0, sizeof(bmp));
            bmp.buffer = outBitmap.data();
            bmp.width = static_cast<unsigned>(width);
            bmp.rows = static_cast<unsigned>(rows);
            bmp.pitch = static_cast<int>(width);
            bmp.pixel_mode = FT_PIXEL_MODE_GRAY;
            bmp.num_grays = 256;
            FT_Raster_Params params;
            std::memset(&params, 0, sizeof(params));
            params.source = outline;
            params.target = &bmp;
            params.flags = FT_RASTER_FLAG_AA;
            // Moves the lower left corner of the box to the bitmap's origin; parts at negative
            // coordinates would be cut off. The box keeps the old position, which is reported to
            // the caller.
            FT_Outline_Translate(outline, -box.xMin, -box.yMin);
            if (FT_Outline_Render(gLibrary, outline, &params) == 0)
            {
                outWidth = static_cast<int>(width);
                outRows = static_cast<int>(rows);
                xMin = box.xMin >> 6;
                yMin = box.yMin >> 6;
                xMax = box.xMax >> 6;
                yMax = box.yMax >> 6;
                ok = true;
            }
        }
    }
    FT_Done_Glyph(glyph);
    return ok;
}

void FontFreeType::renderGlyphAt(unsigned char* dest, int pageHeight, int x, int y, const unsigned char* bitmap,
                                 int width, int height) const
{
    const int pageWidth = FontAtlas::kPageSize;
    // Copies rows into a page of kPageSize pixels per row with bpp bytes each. Rows above or below
    // the page are skipped and columns past the right edge are cut, but a negative x drops the
    // whole glyph.
    auto copy = [&](const unsigned char* src, int w, int h, int bpp) {
        for (int row = 0; row < h; ++row)
        {
            const int py = y + row;
            if (py < 0 || py >= pageHeight || x < 0 || x >= pageWidth)
                continue;
            const int cols = std::min(w, pageWidth - x);
            std::memcpy(dest + (static_cast<size_t>(py) * pageWidth + static_cast<size_t>(x)) * bpp,
                        src + static_cast<size_t>(row) * static_cast<size_t>(w) * bpp, static_cast<size_t>(cols) * bpp);
        }
    };
    if (distanceFieldEnabled_)
    {
        const std::vector<unsigned char> field = makeDistanceField(bitmap, width, height);
        // The field is larger than the glyph by the spread on each side: with 3, a 10 x 12 glyph
        // fills 16 x 18. Here x and y are the corner of the field, so the page needs room for that
        // size.
        copy(field.data(), width + 2 * kDistanceFieldSpread, height + 2 * kDistanceFieldSpread, 1);
    }
    else if (outlineSize_ > 0.0f)
    {
        copy(bitmap, width, height, 2);
    }
    else
    {
        copy(bitmap, width, height, 1);
    }
}

// Converts grey coverage into distances to the glyph's edge with two transforms, one for pixels
// outside the shape and one, on the inverted image, for pixels inside.
std::vector<unsigned char> FontFreeType::makeDistanceField(const unsigned char* bitmap, int width, int height)
{
    const int spread = kDistanceFieldSpread;
    const int w = width + 2 * spread;
    const int h = height + 2 * spread;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<double> img(n, 0.0);
    // The glyph sits 3 px inside the field on every side, so the outside distances reach the
    // top and bottom edges as they reach the sides.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img[static_cast<size_t>((y + spread) * w + x + spread)] = bitmap[y * width + x] / 255.0;

    std::vector<double> gx(n, 0.0), gy(n, 0.0), outside(n, 0.0), inside(n, 0.0);
    std::vector<int16_t> xdist(n, 0), ydist(n, 0);
    computeGradient(img.data(), w, h, gx.data(), gy.data());
    edtaa3(img.data(), gx.data(), gy.data(), w, h, xdist.data(), ydist.data(), outside.data());
    for (double& d : outside)
        d = std::max(d, 0.0);

    for (double& v : img)
        v = 1.0 - v;
    // The second transform starts from cleared gradients, so no value of the first can carry over.
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    computeGradient(img.data(), w, h, gx.data(), gy.data());
    edtaa3(img.data(), gx.data(), gy.data(), w, h, xdist.data(), ydist.data(), inside.data());
    for (double& d : inside)
        d = std::max(d, 0.0);

    std::vector<unsigned char> out(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The edge maps to 128 and each pixel of distance to 16 steps, brighter inwards: 2 pixels
        // outside gives 96, 3 inside gives 176. The clamp matters from 8 pixels on, where the
        // value would leave the byte range.
        const double v = (outside[i] - inside[i]) * -16.0 + 128.0;
        out[i] = static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
    }
    return out;
}

} // namespace e2d
