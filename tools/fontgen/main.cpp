// fontgen: renders bitmap number-and-letter fonts with FreeType: each character of a range in a
// fixed cell, monochrome, in one colour, on one page image, with a ".fnt" description in the
// text form.
//
//   fontgen FONTS.json BUNDLE_DIR [--stamp FILE]
//
// FONTS.json names the typeface (found through fontconfig), the cell size, the character range
// and one entry per font: its name (the ".fnt" and page are NAME.fnt and NAME.png), colour and,
// for an outlined font, the outline's colour ("outline").
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>

#include "common/ToolSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;
using namespace arbor_tools;

namespace
{

// The file and face index fontconfig chooses for the family, or a failure naming it.
std::pair<std::string, int> findFont(const std::string& family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) != FcResultMatch ||
        family.find(reinterpret_cast<const char*>(matchedFamily)) == std::string::npos)
    {
        if (match)
        {
            FcPatternDestroy(match);
        }
        fail("the font \"" + family + "\" is not installed (see scripts/packages.txt)");
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    std::string path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
    return {path, index};
}

// The colour "#rrggbb" as 0xrrggbb, or a failure naming the font.
unsigned colourOf(const std::string& font, const std::string& colour)
{
    if (colour.size() != 7 || colour[0] != '#')
    {
        fail(font + ": colour must be #rrggbb");
    }
    return static_cast<unsigned>(std::strtoul(colour.c_str() + 1, nullptr, 16));
}

} // namespace

int main(int argc, char** argv)
{
    setToolName("fontgen");
    const ToolArgs args = parseArgs(argc, argv, {"--stamp"});
    const std::vector<std::string>& positional = args.positional;
    if (positional.size() != 2)
    {
        std::fprintf(stderr, "usage: fontgen FONTS.json BUNDLE_DIR [--stamp FILE]\n");
        return 2;
    }
    const json spec = readJson(positional[0]);
    const fs::path bundle = positional[1];
    fs::create_directories(bundle);

    const std::string family = spec.at("family").get<std::string>();
    const int cell = spec.value("cell", 8);
    const int pixelSize = spec.value("pixelSize", cell);
    const int baseline = spec.value("baseline", cell - 1);
    const int first = spec.value("first", 32);
    const int last = spec.value("last", 126);
    const int columns = spec.value("columns", 16);
    const int count = last - first + 1;
    const int rows = (count + columns - 1) / columns;
    const auto [fontPath, faceIndex] = findFont(family);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, fontPath.c_str(), faceIndex, &face) != 0)
    {
        fail("FreeType cannot open " + fontPath);
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

    // One coverage mask (0 or 1 per pixel) per character, cell × cell, shared by every font.
    std::vector<std::vector<unsigned char>> glyphs(static_cast<size_t>(count),
                                                   std::vector<unsigned char>(static_cast<size_t>(cell) * cell, 0));
    for (int code = first; code <= last; ++code)
    {
        std::vector<unsigned char>& glyph = glyphs[static_cast<size_t>(code - first)];
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        {
            fail("FreeType cannot render character " + std::to_string(code));
        }
        const FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // Centred in the cell; the glyph's own baseline on the cell's baseline row. Pixels that
        // fall outside the cell are cut, so a glyph never bleeds into its neighbour.
        const int left = (cell - static_cast<int>(bm.width)) / 2;
        const int top = baseline + 1 - g->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
        {
            for (unsigned x = 0; x < bm.width; ++x)
            {
                const unsigned char byte = bm.buffer[y * bm.pitch + (x >> 3)];
                if (!(byte & (0x80 >> (x & 7))))
                {
                    continue;
                }
                const int px = left + static_cast<int>(x);
                const int py = top + static_cast<int>(y);
                if (px >= 0 && px < cell && py >= 0 && py < cell)
                {
                    glyph[static_cast<size_t>(py) * cell + px] = 1;
                }
            }
        }
    }
    // Hand-drawn cells for characters the rendering leaves ambiguous at this size (its "2" is a
    // "7" with a stub of a foot): one string per row, '#' for a covered pixel.
    if (spec.contains("glyphs"))
    {
        for (const auto& [character, cellRows] : spec.at("glyphs").items())
        {
            const int code = character.size() == 1 ? static_cast<unsigned char>(character[0]) : -1;
            if (code < first || code > last || cellRows.size() != static_cast<size_t>(cell))
            {
                fail("glyphs: \"" + character + "\" is not one character of the font drawn in " +
                     std::to_string(cell) + " rows");
            }
            std::vector<unsigned char>& glyph = glyphs[static_cast<size_t>(code - first)];
            for (int y = 0; y < cell; ++y)
            {
                const std::string row = cellRows[static_cast<size_t>(y)].get<std::string>();
                if (row.size() != static_cast<size_t>(cell))
                {
                    fail("glyphs: \"" + character + "\" row " + std::to_string(y) + " is not " +
                         std::to_string(cell) + " pixels wide");
                }
                for (int x = 0; x < cell; ++x)
                {
                    glyph[static_cast<size_t>(y) * cell + x] = row[static_cast<size_t>(x)] == '#' ? 1 : 0;
                }
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    for (const json& font : spec.at("fonts"))
    {
        const std::string name = font.at("name").get<std::string>();
        const unsigned rgb = colourOf(name, font.at("color").get<std::string>());
        // An outlined font rings each glyph with one pixel of the outline colour, every way the
        // corners included: its cells grow by a pixel on each side, and its letters still advance
        // by the plain cell, so neighbours' rings share the gap between them.
        const bool outlined = font.contains("outline");
        const unsigned ring = outlined ? colourOf(name, font.at("outline").get<std::string>()) : 0u;
        const int pad = outlined ? 1 : 0;
        const int box = cell + 2 * pad;
        int pageW = 1, pageH = 1;
        while (pageW < columns * box)
        {
            pageW *= 2;
        }
        while (pageH < rows * box)
        {
            pageH *= 2;
        }
        // Whether the glyph covers its pixel (x, y), counted in the grown cell.
        auto covers = [&](const std::vector<unsigned char>& glyph, int x, int y) {
            x -= pad;
            y -= pad;
            return x >= 0 && x < cell && y >= 0 && y < cell && glyph[static_cast<size_t>(y) * cell + x] != 0;
        };

        cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
        cairo_surface_flush(page);
        unsigned char* data = cairo_image_surface_get_data(page);
        const int stride = cairo_image_surface_get_stride(page);
        for (int y = 0; y < pageH; ++y)
        {
            std::memset(data + static_cast<ptrdiff_t>(y) * stride, 0, static_cast<size_t>(pageW) * 4);
        }
        for (int index = 0; index < count; ++index)
        {
            const std::vector<unsigned char>& glyph = glyphs[static_cast<size_t>(index)];
            const int cellX = (index % columns) * box;
            const int cellY = (index / columns) * box;
            for (int y = 0; y < box; ++y)
            {
                auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(cellY + y) * stride);
                for (int x = 0; x < box; ++x)
                {
                    bool near = false;
                    for (int dy = -pad; dy <= pad && !near; ++dy)
                    {
                        for (int dx = -pad; dx <= pad && !near; ++dx)
                        {
                            near = covers(glyph, x + dx, y + dy);
                        }
                    }
                    if (covers(glyph, x, y))
                    {
                        row[cellX + x] = 0xFF000000u | rgb;
                    }
                    else if (near)
                    {
                        row[cellX + x] = 0xFF000000u | ring;
                    }
                }
            }
        }
        cairo_surface_mark_dirty(page);
        const fs::path png = bundle / (name + ".png");
        const fs::path temp = png.string() + ".tmp";
        if (cairo_surface_write_to_png(page, temp.c_str()) != CAIRO_STATUS_SUCCESS)
        {
            fail("cannot write " + png.string());
        }
        cairo_surface_destroy(page);
        fs::rename(temp, png);

        std::string fnt;
        char line[256];
        std::snprintf(line, sizeof line,
                      "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
                      "padding=0,0,0,0 spacing=0,0\n",
                      family.c_str(), cell);
        fnt += line;
        std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", box,
                      baseline + 1 + pad, pageW, pageH);
        fnt += line;
        fnt += "page id=0 file=\"" + name + ".png\"\n";
        fnt += "chars count=" + std::to_string(count) + "\n";
        for (int code = first; code <= last; ++code)
        {
            const int index = code - first;
            std::snprintf(line, sizeof line,
                          "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15\n",
                          code, (index % columns) * box, (index / columns) * box, box, box, cell);
            fnt += line;
        }
        writeFileAtomically(fnt, bundle / (name + ".fnt"));
    }
    std::printf("fontgen: %zu fonts from %s\n", spec["fonts"].size(), fontPath.c_str());
    writeStamp(args.option("--stamp"), positional[0]);
    return 0;
}
