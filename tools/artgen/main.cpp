// artgen: draws the frames and loose images of one art manifest, trims the frames, packs them
// onto one atlas page and writes the page, its sprite-frame property list (format 2) and a
// contact sheet for review. With --sheet it tiles pictures (the route's screenshots) the same way.
//
//   artgen MANIFEST.json BUNDLE_DIR REVIEW_DIR [--shared DIR] [--stamp FILE]
//   artgen --sheet OUT.png TITLE PICTURE.png...
//
// Templates and variables under --shared are available to every manifest. Output depends only
// on the inputs, so two runs give the same bytes.
#include "Packer.h"
#include "Recipe.h"

#include "core/Value.h"
#include "platform/PropertyList.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include "common/ToolSupport.h"
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;
using namespace arbor_tools;

namespace
{

// Limits both a single frame's sides and the atlas page; a manifest may ask for a smaller page but
// not a larger one.
constexpr int kMaxPage = 2048;

// Sole owner of a cairo surface. It can be moved but not copied, because two owners would destroy
// the same surface twice.
struct Surface
{
    cairo_surface_t* s = nullptr;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    Surface(Surface&& o) noexcept : s(o.s) { o.s = nullptr; }
    Surface& operator=(Surface&& o) noexcept
    {
        // Swapping hands the old surface to the other object, whose destructor then releases it.
        std::swap(s, o.s);
        return *this;
    }
    Surface(const Surface&) = delete;
    ~Surface()
    {
        if (s)
        {
            cairo_surface_destroy(s);
        }
    }
};

// One picture to draw, after loops are expanded. Its vars already hold the manifest's variables,
// the loop values and the entry's "with" values.
struct Frame
{
    std::string name;
    int width = 0, height = 0;
    json draw;
    json vars;
    // Read only when building the atlas; loose images keep their full size regardless.
    bool trim = true;
    // Turns antialiasing off while drawing and picks hard-edged scaling on the contact sheet.
    bool pixel = false;
};

// Keeps the full picture beside its trimmed box, since the atlas copies only the box while the
// contact sheet shows the full picture.
struct Drawn
{
    Surface surface{nullptr};
    artgen::Placement trimmed; // inside the untrimmed picture
};

std::string fmt(double v)
{
    char buf[32];
    // %g drops trailing zeros, so 3.0 becomes "3" and -1.5 stays "-1.5".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Expands "for" (each key a list, or "$var" naming one) into one frame per combination.
// Object elements are merged into the variables; plain ones bind the key itself.
void expand(const json& entry, const json& vars, const std::string& where, std::vector<Frame>& out)
{
    // An entry with "for" produces no frame itself: it calls expand again for each combination,
    // with the loop removed and the name filled in, and those calls reach the plain part below.
    if (entry.contains("for"))
    {
        const json& loops = entry["for"];
        std::vector<std::pair<std::string, json>> lists;
        for (auto it = loops.begin(); it != loops.end(); ++it)
        {
            // Lists are resolved from the outer variables only, so one loop key cannot refer to
            // the value of another.
            json list = artgen::Recipe::substitute(it.value(), vars);
            if (!list.is_array() || list.empty())
            {
                fail(where + ": \"for\" " + it.key() + " is not a non-empty list");
            }
            lists.emplace_back(it.key(), list);
        }
        // One position per list, counted like an odometer with the last key turning fastest. JSON
        // objects iterate in key order here, so "dir" before "step" gives all steps of one dir
        // before the next dir.
        std::vector<size_t> index(lists.size(), 0);
        while (true)
        {
            // Starts afresh from vars for each combination, so nothing leaks from the previous
            // one. If two loops set the same variable, the later key wins.
            json inner = vars;
            for (size_t i = 0; i < lists.size(); ++i)
            {
                const json& v = lists[i].second[index[i]];
                if (v.is_object())
                {
                    for (auto it = v.begin(); it != v.end(); ++it)
                    {
                        inner[it.key()] = it.value();
                    }
                }
                else
                {
                    inner[lists[i].first] = v;
                }
            }
            // The copy must lose "for", or the recursion would never end. The name comes from
            // "pattern", resolved with this combination's variables.
            json single = entry;
            single.erase("for");
            single["name"] = artgen::Recipe::substitute(entry.at("pattern"), inner);
            single.erase("pattern");
            expand(single, inner, where, out);
            // Advances to the next combination. With lists of 2 and 3 elements, position (0, 2)
            // overflows the last list, resets it and carries to (1, 0); from (1, 2) the carry runs
            // past the first list and the expansion is done.
            size_t k = lists.size();
            while (k > 0)
            {
                --k;
                if (++index[k] < lists[k].second.size())
                {
                    break;
                }
                index[k] = 0;
                if (k == 0)
                {
                    return;
                }
            }
            // An empty "for" object has no list to advance, so it yields a single frame and must
            // stop here.
            if (lists.empty())
            {
                return;
            }
        }
    }
    Frame f;
    try
    {
        f.name = entry.at("name").get<std::string>();
        // Size may use variables, including loop values, but not those in "with", which are added
        // further down.
        const json size = artgen::Recipe::substitute(entry.at("size"), vars);
        f.width = size.at(0).get<int>();
        f.height = size.at(1).get<int>();
    }
    catch (const std::exception&)
    {
        // A missing key and a value of the wrong type both end up here, so the message shows the
        // entry itself.
        fail(where + ": an entry needs \"name\" and \"size\" [w, h]: " + entry.dump());
    }
    if (f.width <= 0 || f.height <= 0 || f.width > kMaxPage || f.height > kMaxPage)
    {
        fail(where + ": " + f.name + " has a bad size");
    }
    f.draw = entry.value("draw", json::array());
    f.vars = vars;
    const json with = entry.value("with", json::object());
    for (auto it = with.begin(); it != with.end(); ++it)
    {
        // These override loop and manifest variables of the same name. The values are stored as
        // written, without substitution at this point.
        f.vars[it.key()] = it.value();
    }
    f.trim = entry.value("trim", true);
    f.pixel = entry.value("pixel", false);
    out.push_back(std::move(f));
}

// Renders one frame at full size on a new surface, which cairo starts out fully transparent;
// opaqueBounds depends on that to find the drawn part.
Surface drawFrame(const artgen::Recipe& recipe, const Frame& f, const std::string& where)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.width, f.height));
    cairo_t* cr = cairo_create(surface.s);
    if (f.pixel)
    {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    try
    {
        recipe.draw(cr, f.draw, f.vars);
    }
    catch (const artgen::RecipeError& e)
    {
        // The context is released before reporting the fault. The code after the handlers releases
        // it as well, so this relies on fail not returning.
        cairo_destroy(cr);
        fail(where + ": " + f.name + ": " + e.message);
    }
    catch (const json::exception& e)
    {
        cairo_destroy(cr);
        fail(where + ": " + f.name + ": " + e.what());
    }
    cairo_destroy(cr);
    // Finishes pending drawing before opaqueBounds reads the pixel memory directly.
    cairo_surface_flush(surface.s);
    return surface;
}

// The bounding box of the pixels that are not fully transparent.
artgen::Placement opaqueBounds(cairo_surface_t* s)
{
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    // Rows may be padded, so stepping from row to row needs the stride rather than width times
    // four.
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Starts as an inverted box: the first visible pixel sets all four sides, and x1 stays -1 if
    // there is none.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
    {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x)
        {
            // In ARGB32 a pixel is a native-endian 32-bit word with alpha in the top eight bits,
            // so the shift works on either byte order.
            if (row[x] >> 24)
            {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
    {
        return {0, 0, 0, 0};
    }
    // Both ends are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Grows a trimmed box by a pixel where needed so both margins have the same parity: the
// trim offset is then a whole number of pixels and the frame lands on the pixel grid.
artgen::Placement evenMargins(artgen::Placement b, int width, int height)
{
    // For a width of 16 and a box at 3 that is 9 wide, 7 columns are left over, so the box grows
    // to 10 and has 3 on each side. The offset becomes 0 instead of -0.5.
    if ((width - b.w) % 2 != 0)
    {
        // Grows to the right if there is room, otherwise to the left. An odd remainder is at least
        // 1, so a box touching the right edge has a free column on its left and stays inside the
        // picture.
        b.x + b.w < width ? ++b.w : (--b.x, ++b.w);
    }
    if ((height - b.h) % 2 != 0)
    {
        b.y + b.h < height ? ++b.h : (--b.y, ++b.h);
    }
    return b;
}

void writePng(cairo_surface_t* s, const fs::path& path)
{
    if (path.has_parent_path())
    {
        fs::create_directories(path.parent_path());
    }
    // Written beside the target and then renamed, so an interrupted write does not leave a
    // half-finished picture under the final name.
    const fs::path temp = path.string() + ".tmp";
    if (cairo_surface_write_to_png(s, temp.c_str()) != CAIRO_STATUS_SUCCESS)
    {
        fail("cannot write " + path.string());
    }
    fs::rename(temp, path);
}

// One picture of a contact sheet: its name and its surface (not owned).
struct Tile
{
    std::string name;
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    bool pixel = false;
};

// One cell per picture on a checkerboard, its name below, under a title, so a reviewer sees every
// picture at once. Small pictures are enlarged by whole steps (up to 4), large ones shrunk to fit.
void writeContactSheet(const std::string& title, const std::vector<Tile>& tiles, const fs::path& path,
                       int cellWidth = 136, int cellHeight = 136, int columns = 8)
{
    constexpr int kLabel = 16;
    // Rounds up, so 9 tiles in 8 columns take 2 rows. No tiles gives 0 rows and a sheet with just
    // the title band of 28 pixels.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    Surface sheet(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns * cellWidth, rows * (cellHeight + kLabel) + 28));
    cairo_t* cr = cairo_create(sheet.s);
    cairo_set_source_rgb(cr, 0.96, 0.93, 0.87);
    cairo_paint(cr);
    // Needs no templates or variables: it serves only to draw the title and labels through the
    // recipe's own text operation.
    artgen::Recipe labels(json::object(), json::object());
    labels.draw(cr, json::array({{{"text", title}, {"at", {8, 14}}, {"align", "left"}, {"size", 16}, {"bold", true}}}),
                json::object());
    // Leaves a 4 pixel border on each side, so a 136 pixel cell has 128 for the picture.
    const int innerWidth = cellWidth - 8;
    const int innerHeight = cellHeight - 8;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const int cx = static_cast<int>(i % columns) * cellWidth;
        const int cy = 28 + static_cast<int>(i / columns) * (cellHeight + kLabel);
        for (int ty = 0; ty < innerHeight; ty += 8)
        {
            for (int tx = 0; tx < innerWidth; tx += 8)
            {
                // Squares are 8 pixels and change shade with each step in either direction; they
                // make transparent parts of a picture visible.
                const bool dark = ((tx + ty) / 8) % 2;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.78 : 0.88, dark ? 0.78 : 0.88);
                cairo_rectangle(cr, cx + 4 + tx, cy + 4 + ty, std::min(8, innerWidth - tx), std::min(8, innerHeight - ty));
                cairo_fill(cr);
            }
        }
        const Tile& t = tiles[i];
        // The 1.0 forces floating-point division; with integers a shrunken picture would get a
        // scale of 0.
        const double fit = std::min(1.0 * innerWidth / t.width, 1.0 * innerHeight / t.height);
        // A 16 x 24 figure in a 128 pixel square fits 5.33 times, floored to 5 and capped at 4. A
        // 640 x 960 shot in 216 x 320 gets one third, since shrinking is not rounded to whole
        // steps.
        const double scale = fit >= 1 ? std::min(4.0, std::floor(fit)) : fit;
        cairo_save(cr);
        cairo_translate(cr, cx + 4 + (innerWidth - t.width * scale) / 2, cy + 4 + (innerHeight - t.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, t.surface, 0, 0);
        // The filter belongs to the source pattern, so it has to be set after the source. NEAREST
        // keeps enlarged pixels sharp.
        cairo_pattern_set_filter(cairo_get_source(cr), t.pixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        labels.draw(cr,
                    json::array({{{"text", t.name}, {"at", {cx + cellWidth / 2, cy + cellHeight + 4}}, {"size", 11},
                                  {"fill", "#3b2a20"}}}),
                    json::object());
    }
    cairo_destroy(cr);
    writePng(sheet.s, path);
}

// artgen --sheet OUT.png TITLE PICTURE.png...: the pictures (screenshots) tiled with their names.
int writePictureSheet(const std::vector<std::string>& args)
{
    // Here args start after "--sheet": output, title, then at least one picture.
    if (args.size() < 3)
    {
        std::fprintf(stderr, "usage: artgen --sheet OUT.png TITLE PICTURE.png...\n");
        return 2;
    }
    std::vector<Surface> pictures;
    std::vector<Tile> tiles;
    for (size_t i = 2; i < args.size(); ++i)
    {
        Surface picture(cairo_image_surface_create_from_png(args[i].c_str()));
        // On failure cairo returns a surface in an error state rather than null, so the status is
        // what must be checked.
        if (cairo_surface_status(picture.s) != CAIRO_STATUS_SUCCESS)
        {
            fail("cannot read the picture " + args[i]);
        }
        // The tile borrows the raw pointer. Moving the Surface into pictures passes on the same
        // pointer, so it stays valid even when the vector grows, as long as pictures lives until
        // the sheet is written.
        tiles.push_back({fs::path(args[i]).stem().string(), picture.s, cairo_image_surface_get_width(picture.s),
                         cairo_image_surface_get_height(picture.s), false});
        pictures.push_back(std::move(picture));
    }
    // Cells of a third of the design size keep a 640 x 960 shot readable.
    writeContactSheet(args[1], tiles, args[0], 224, 328, 6);
    std::printf("artgen: %s: %zu pictures\n", args[0].c_str(), tiles.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setToolName("artgen");
    // Handled before parseArgs because this mode has its own argument layout.
    if (argc > 1 && std::string(argv[1]) == "--sheet")
    {
        return writePictureSheet(std::vector<std::string>(argv + 2, argv + argc));
    }
    const ToolArgs args = parseArgs(argc, argv, {"--shared", "--stamp"});
    const std::vector<std::string>& positional = args.positional;
    const fs::path sharedDir = args.option("--shared");
    if (positional.size() != 3)
    {
        std::fprintf(stderr, "usage: artgen MANIFEST.json BUNDLE_DIR REVIEW_DIR [--shared DIR] [--stamp FILE]\n");
        return 2;
    }
    const fs::path manifestPath = positional[0];
    const fs::path bundle = positional[1];
    const fs::path review = positional[2];
    const std::string where = manifestPath.filename().string();
    const json manifest = readJson(manifestPath);

    // Shared templates and variables first (files in name order), the manifest's own over them.
    json templates = json::object();
    json vars = json::object();
    if (!sharedDir.empty())
    {
        std::vector<fs::path> shared;
        for (const auto& e : fs::directory_iterator(sharedDir))
        {
            if (e.path().extension() == ".json")
            {
                shared.push_back(e.path());
            }
        }
        // Directory iteration comes in no fixed order. Sorting makes it predictable which file
        // wins when two define the same name, which keeps the output repeatable.
        std::sort(shared.begin(), shared.end());
        for (const fs::path& p : shared)
        {
            const json j = readJson(p);
            // Replaces whole entries by name: a later template of the same name takes the place of
            // the earlier one and is not merged with it.
            templates.update(j.value("templates", json::object()));
            vars.update(j.value("vars", json::object()));
        }
    }
    templates.update(manifest.value("templates", json::object()));
    vars.update(manifest.value("vars", json::object()));
    const artgen::Recipe recipe(templates, vars);

    std::vector<Frame> frames;
    for (const json& entry : manifest.value("frames", json::array()))
    {
        expand(entry, vars, where, frames);
    }
    std::vector<Frame> images;
    for (const json& entry : manifest.value("images", json::array()))
    {
        expand(entry, vars, where, images);
    }
    // Frames and loose images share one set of names, so an image may not reuse the name of a
    // frame either.
    std::set<std::string> names;
    for (const auto* list : {&frames, &images})
    {
        for (const Frame& f : *list)
        {
            if (!names.insert(f.name).second)
            {
                fail(where + ": the name " + f.name + " is listed twice");
            }
        }
    }

    for (const Frame& img : images)
    {
        Surface s = drawFrame(recipe, img, where);
        // A width of 0 means no visible pixel, which is treated as a mistake in the recipe.
        if (opaqueBounds(s.s).w == 0)
        {
            fail(where + ": " + img.name + " draws nothing");
        }
        // The entry's name is the file name below the bundle, so it has to carry its own extension
        // and may include a folder.
        writePng(s.s, bundle / img.name);
    }

    if (manifest.contains("atlas"))
    {
        const json& atlas = manifest["atlas"];
        const std::string atlasName = atlas.at("name").get<std::string>();
        const int padding = atlas.value("padding", 2);
        const int maxSide = std::min(kMaxPage, atlas.value("maxSize", kMaxPage));

        // drawn, sizes and placed run parallel to frames: index i means the same frame in each of
        // them.
        std::vector<Drawn> drawn;
        std::vector<artgen::Placement> sizes;
        for (const Frame& f : frames)
        {
            Drawn d;
            d.surface = drawFrame(recipe, f, where);
            const artgen::Placement bounds = opaqueBounds(d.surface.s);
            if (bounds.w == 0)
            {
                fail(where + ": " + f.name + " draws nothing");
            }
            // An untrimmed frame takes its full rectangle on the page, though it too must have
            // drawn something to get this far.
            d.trimmed = f.trim ? evenMargins(bounds, f.width, f.height) : artgen::Placement{0, 0, f.width, f.height};
            // Only width and height matter to the packer; the position it chooses comes back in
            // placed.
            sizes.push_back({0, 0, d.trimmed.w, d.trimmed.h});
            drawn.push_back(std::move(d));
        }

        std::vector<artgen::Placement> placed;
        int pageW = 0, pageH = 0;
        if (!artgen::packRects(sizes, padding, maxSide, placed, pageW, pageH))
        {
            fail("atlas " + atlasName + " (" + where + ") does not fit on one " + std::to_string(maxSide) + " x " +
                 std::to_string(maxSide) + " page");
        }

        Surface page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH));
        cairo_t* cr = cairo_create(page.s);
        // Copies pixels with their alpha as they are instead of blending them onto the page.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        e2d::ValueMap framesDict;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const Frame& f = frames[i];
            const artgen::Placement& t = drawn[i].trimmed;
            const artgen::Placement& p = placed[i];
            // Shifts the full picture so that the corner of its trimmed box lands on the packed
            // position: a box at x 3 packed at x 100 puts the picture's origin at 97. The
            // rectangle below then cuts off what lies outside the box.
            cairo_set_source_surface(cr, drawn[i].surface.s, p.x - t.x, p.y - t.y);
            cairo_rectangle(cr, p.x, p.y, p.w, p.h);
            cairo_fill(cr);

            // Offset of the trimmed centre from the untrimmed centre, y up.
            const double offsetX = t.x + t.w / 2.0 - f.width / 2.0;
            // Picture rows count downwards, so the difference is reversed. For a height of 24 and
            // a box of 20 rows starting at 4, the centre is at 14 and the offset is -2.
            const double offsetY = f.height / 2.0 - (t.y + t.h / 2.0);
            e2d::ValueMap fd;
            fd["frame"] = "{{" + std::to_string(p.x) + "," + std::to_string(p.y) + "},{" + std::to_string(p.w) + "," +
                          std::to_string(p.h) + "}}";
            fd["offset"] = "{" + fmt(offsetX) + "," + fmt(offsetY) + "}";
            fd["rotated"] = false;
            // Unlike the offset, this box keeps the picture's own coordinates, with y counting
            // down from the top left.
            fd["sourceColorRect"] = "{{" + std::to_string(t.x) + "," + std::to_string(t.y) + "},{" +
                                    std::to_string(t.w) + "," + std::to_string(t.h) + "}}";
            fd["sourceSize"] = "{" + std::to_string(f.width) + "," + std::to_string(f.height) + "}";
            framesDict[f.name] = std::move(fd);
        }
        cairo_destroy(cr);

        e2d::ValueMap metadata;
        metadata["format"] = 2;
        metadata["textureFileName"] = atlasName + ".png";
        metadata["realTextureFileName"] = atlasName + ".png";
        metadata["size"] = "{" + std::to_string(pageW) + "," + std::to_string(pageH) + "}";
        e2d::ValueMap root;
        root["frames"] = std::move(framesDict);
        root["metadata"] = std::move(metadata);

        writePng(page.s, bundle / (atlasName + ".png"));
        writeFileAtomically(e2d::writePropertyList(root), bundle / (atlasName + ".plist"));
        std::vector<Tile> tiles;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            // Shows the untrimmed pictures, borrowed from drawn, which must stay alive until the
            // sheet is written.
            tiles.push_back({frames[i].name, drawn[i].surface.s, frames[i].width, frames[i].height, frames[i].pixel});
        }
        writeContactSheet(atlasName, tiles, review / (atlasName + "_sheet.png"));
        std::printf("artgen: %s: %zu frames on a %d x %d page\n", atlasName.c_str(), frames.size(), pageW, pageH);
    }
    if (!images.empty())
    {
        std::printf("artgen: %s: %zu images\n", where.c_str(), images.size());
    }

    // Comes last, after the images, the atlas and the contact sheet have been written.
    writeStamp(args.option("--stamp"), where);
    return 0;
}
