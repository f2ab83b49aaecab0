// The content tools run on small fixtures (trim offsets, packing, failures) and on the real
// sources again, to show their output does not change from run to run.
#include "renderer/Image.h"
#include "support/BundleContent.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#if __has_include("scene/SpriteFrameCache.h") && __has_include("support/SpriteFixture.h")
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/SpriteFixture.h"
// Set only when both the frame cache and its fixture can be included. Without them the engine
// tests at the end drop out, while the tests that only run the tools still build.
#define ARBOR_HAVE_SPRITE_FRAME_CACHE 1
#endif

namespace fs = std::filesystem;
using arbor::test::Atlas;
using arbor::test::AtlasFrame;
using arbor::test::bundleRoot;
using arbor::test::readAtlas;
using arbor::test::readFile;
using arbor::test::sourceRoot;
using arbor::test::TempFolder;

namespace
{

// The outcome of one tool run: its exit code, or -1 if the command did not end by a normal exit,
// and its stderr text, which the tests print when a run goes wrong.
struct ToolRun
{
    int status = -1;
    std::string errors;
};

// Runs a tool with its arguments (each quoted) and keeps what it wrote to stderr. A sanitizer
// build's tools run without the leak checker, as the build runs them: the font libraries keep
// process-wide caches.
ToolRun runTool(const char* tool, const std::vector<std::string>& args, const TempFolder& scratch)
{
    // The variable is set in front of the command, so it holds for this one run and leaves the
    // test process alone. Single quotes keep paths with spaces in one piece, so an argument must
    // not contain a single quote itself.
    std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 '") + tool + "'";
    for (const std::string& a : args)
    {
        command += " '" + a + "'";
    }
    // Each run in the same scratch folder overwrites this file, so the text has to be read before
    // the next run starts.
    const std::string errFile = scratch.path() + "stderr.txt";
    command += " >/dev/null 2>'" + errFile + "'";
    ToolRun run;
    // system() waits for the command, so the stderr file is complete when it is read below. Its
    // result is a wait status rather than the exit code: on Linux an exit code of 2 comes back as
    // 512 and has to be unpacked.
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.errors = readFile(errFile);
    return run;
}

// Owns the reference that new gives. The destructor releases it even when a failed ASSERT leaves
// the test early.
struct ImageHolder
{
    e2d::Image* image = new e2d::Image();
    ~ImageHolder() { image->release(); }
};

// One frame of the fixture: a rectangle of one colour drawn at (x, y, w, h) in a picture of
// width × height, and what the property list must say about its trim.
struct TrimCase
{
    const char* name;
    int width, height;
    int x, y, w, h;
    // The trimmed box inside the full picture, measured from the picture's top left corner.
    int sourceX, sourceY, sourceW, sourceH;
    // The distance from the picture's centre to the box's centre, with y pointing up. For
    // top_left.png the box centre is (4 + 5, 6 + 4) = (9, 10) and the picture centre is (20, 15),
    // which gives (-11, 5).
    float offsetX, offsetY;
};

// In odd_margin.png a box 10 wide would have its centre at 9 against a picture centre of 20.5, an
// offset of -11.5. With a width of 11 the centre is 9.5 and the offset is -11.
const TrimCase kTrimCases[] = {
    {"centred.png", 40, 30, 15, 11, 10, 8, 15, 11, 10, 8, 0, 0},
    {"top_left.png", 40, 30, 4, 6, 10, 8, 4, 6, 10, 8, -11, 5},
    {"bottom_right.png", 40, 30, 28, 20, 12, 10, 28, 20, 12, 10, 14, -10},
    // An odd margin grows the box by a pixel, so the offset stays whole.
    {"odd_margin.png", 41, 30, 4, 6, 10, 8, 4, 6, 11, 8, -11, 5},
    {"full.png", 16, 16, 0, 0, 16, 16, 0, 0, 16, 16, 0, 0},
};

std::string trimManifest()
{
    std::string frames;
    for (const TrimCase& c : kTrimCases)
    {
        // The list is empty only before the first frame, so the comma goes between frames and
        // never leads or trails, which JSON would not allow.
        frames += std::string(frames.empty() ? "" : ",") + "{\"name\": \"" + c.name + "\", \"size\": [" +
                  std::to_string(c.width) + ", " + std::to_string(c.height) + "], \"draw\": [{\"rect\": [" +
                  std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.w) + ", " +
                  std::to_string(c.h) + "], \"fill\": \"#ff8000\"}]}";
    }
    return "{\"atlas\": {\"name\": \"fixture\"}, \"frames\": [" + frames + "]}";
}

void expectFilesEqual(const fs::path& fresh, const fs::path& built)
{
    SCOPED_TRACE(built.filename().string());
    const std::string a = readFile(fresh);
    // Two empty files would compare equal, so an empty fresh file fails first. The ASSERT leaves
    // only this helper, and the caller goes on to its next file.
    ASSERT_FALSE(a.empty());
    // Comparing inside EXPECT_TRUE keeps the failure message to the two paths; EXPECT_EQ would
    // print the binary contents of both files.
    EXPECT_TRUE(a == readFile(built)) << fresh << " differs from " << built;
}

} // namespace

// Draws the trim cases with the real tool, then checks the property list against the table and the
// page's pixels against the property list, so a frame with the right numbers but the wrong place
// on the page still fails.
TEST(Artgen, TrimOffsetsAndPlacesMatchTheDrawing)
{
    TempFolder scratch;
    const std::string manifest = scratch.write("fixture.json", trimManifest());
    const ToolRun run = runTool(ARBOR_ARTGEN_PATH, {manifest, scratch.path() + "out", scratch.path() + "review"}, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Atlas atlas = readAtlas(scratch.path() + "out/fixture.plist");
    ASSERT_TRUE(atlas.ok);
    ImageHolder page;
    ASSERT_TRUE(page.image->initWithImageFileAsGiven(scratch.path() + "out/fixture.png"));
    EXPECT_TRUE(fs::is_regular_file(scratch.path() + "review/fixture_sheet.png"));
    for (const TrimCase& c : kTrimCases)
    {
        SCOPED_TRACE(c.name);
        // Checked first because at() throws for a name that is not in the map.
        ASSERT_TRUE(atlas.frames.count(c.name));
        const AtlasFrame& f = atlas.frames.at(c.name);
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.sourceX, c.sourceX);
        EXPECT_EQ(f.sourceY, c.sourceY);
        EXPECT_EQ(f.w, c.sourceW);
        EXPECT_EQ(f.h, c.sourceH);
        EXPECT_FLOAT_EQ(f.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(f.offsetY, c.offsetY);
        // The drawn rectangle's first pixel lands at the frame's origin on the page.
        const auto inside = arbor::test::pixelAt(*page.image, f.x + c.x - f.sourceX, f.y + c.y - f.sourceY);
        // The fill #ff8000 in decimal, fully opaque.
        EXPECT_EQ(inside, (std::array<int, 4>{255, 128, 0, 255}));
    }
}

// The pattern starts at (1, 1), so its first row ".#" leaves (1, 1) empty and fills (2, 1), and
// its second row "##" fills (1, 2) and (2, 2). With trimming off the frame keeps its full 4 x 4
// size, so these positions can be added directly to the frame's origin.
TEST(Artgen, PixelRowsFillWholePixelsOnly)
{
    TempFolder scratch;
    const std::string manifest = scratch.write(
        "pixels.json", R"({"atlas": {"name": "pixels"}, "frames": [{"name": "p.png", "size": [4, 4], "trim": false,
            "draw": [{"pixels": [".#", "##"], "at": [1, 1], "fill": "#ff8000"}]}]})");
    const ToolRun run = runTool(ARBOR_ARTGEN_PATH, {manifest, scratch.path() + "out", scratch.path() + "review"}, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Atlas atlas = readAtlas(scratch.path() + "out/pixels.plist");
    ASSERT_TRUE(atlas.ok);
    ImageHolder page;
    ASSERT_TRUE(page.image->initWithImageFileAsGiven(scratch.path() + "out/pixels.png"));
    const AtlasFrame& f = atlas.frames.at("p.png");
    const std::array<int, 4> set{255, 128, 0, 255};
    const std::array<int, 4> clear{0, 0, 0, 0};
    EXPECT_EQ(arbor::test::pixelAt(*page.image, f.x + 2, f.y + 1), set);
    EXPECT_EQ(arbor::test::pixelAt(*page.image, f.x + 1, f.y + 2), set);
    EXPECT_EQ(arbor::test::pixelAt(*page.image, f.x + 1, f.y + 1), clear);
    EXPECT_EQ(arbor::test::pixelAt(*page.image, f.x + 3, f.y + 1), clear);
}

// The outlined font is the plain one with every glyph pixel kept and each pixel beside one (the
// corners too) that the glyph leaves empty drawn in the outline colour; its cells grow by a pixel
// each side while its letters advance by the plain cell.
TEST(Fontgen, AnOutlinedFontRingsThePlainGlyphsOnePixelEveryWay)
{
    TempFolder scratch;
    const std::string spec = scratch.write(
        "fonts.json", R"({"family": "WenQuanYi Micro Hei", "cell": 8, "pixelSize": 9, "baseline": 6,
            "first": 48, "last": 57, "columns": 10,
            "fonts": [{"name": "plain", "color": "#ffffff"},
                      {"name": "ringed", "color": "#ffffff", "outline": "#3b2a20"}]})");
    const ToolRun run = runTool(ARBOR_FONTGEN_PATH, {spec, scratch.path() + "out"}, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    ImageHolder plain;
    ImageHolder ringed;
    ASSERT_TRUE(plain.image->initWithImageFileAsGiven(scratch.path() + "out/plain.png"));
    ASSERT_TRUE(ringed.image->initWithImageFileAsGiven(scratch.path() + "out/ringed.png"));
    const std::array<int, 4> white{255, 255, 255, 255};
    const std::array<int, 4> brown{0x3b, 0x2a, 0x20, 255};
    const std::array<int, 4> clear{0, 0, 0, 0};
    // Codes 48 to 57 are the ten digits. With ten columns they share one row, so glyph n starts at
    // x = 8n on the plain page and at x = 10n on the ringed one.
    for (int glyph = 0; glyph < 10; ++glyph)
    {
        SCOPED_TRACE(glyph);
        // The bounds are tested before the pixel is read. Otherwise a position just outside the
        // cell would pick up the neighbouring glyph or fall off the page.
        auto set = [&](int x, int y) {
            return x >= 0 && x < 8 && y >= 0 && y < 8 && arbor::test::pixelAt(*plain.image, glyph * 8 + x, y) == white;
        };
        // Running from -1 to 8 covers all ten rows and columns of the ringed cell, including the
        // extra border where only the outline can appear.
        for (int y = -1; y <= 8; ++y)
        {
            for (int x = -1; x <= 8; ++x)
            {
                bool beside = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        beside |= set(x + dx, y + dy);
                // The added 1 shifts plain cell coordinates into the wider cell: for glyph 2, x =
                // -1 lands on column 20 and x = 8 on column 29.
                const auto drawn = arbor::test::pixelAt(*ringed.image, glyph * 10 + x + 1, y + 1);
                // The glyph's own pixel is tested first, since beside is also true for any set
                // pixel: its 3 x 3 search includes the centre.
                EXPECT_EQ(drawn, set(x, y) ? white : beside ? brown : clear) << x << "," << y;
            }
        }
    }
    // Code 49 is the second glyph, so its cell starts at x = 10. The cell and the line height are
    // 8 + 2 = 10, while xadvance stays at the plain 8, so outlines of neighbouring letters may
    // overlap.
    const std::string fnt = readFile(scratch.path() + "out/ringed.fnt");
    EXPECT_NE(fnt.find("common lineHeight=10 base=8 "), std::string::npos) << fnt;
    EXPECT_NE(fnt.find("char id=49 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=8 "), std::string::npos)
        << fnt;
}

TEST(Artgen, PacksManyFramesApartInsideOnePage)
{
    TempFolder scratch;
    // 60 frames of 12 sizes, from a "for" family over two lists.
    const std::string manifest = scratch.write(
        "many.json",
        R"({"atlas": {"name": "many", "padding": 2},
            "frames": [{"pattern": "f_{w}_{k}.png", "for": {"w": [3, 17, 30, 64, 100, 9, 41, 77, 5, 12, 55, 90],
                                                             "k": [1, 2, 3, 4, 5]},
                        "size": ["$w", 20], "trim": false, "draw": [{"rect": [0, 0, "$w", 20], "fill": "#335577"}]}]})");
    const ToolRun run = runTool(ARBOR_ARTGEN_PATH, {manifest, scratch.path() + "out", scratch.path() + "review"}, scratch);
    ASSERT_EQ(run.status, 0) << run.errors;
    const Atlas atlas = readAtlas(scratch.path() + "out/many.plist");
    ASSERT_TRUE(atlas.ok);
    // Twelve widths times five values of k.
    ASSERT_EQ(atlas.frames.size(), 60u);
    std::vector<AtlasFrame> frames;
    for (const auto& [name, f] : atlas.frames)
    {
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.w, atlas.pageW) << name;
        EXPECT_LE(f.y + f.h, atlas.pageH) << name;
        // Each frame is compared only with those already accepted, which covers every pair once.
        for (const AtlasFrame& g : frames)
        {
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges pass, so this proves there is no overlap but does not measure
            // the padding.
            EXPECT_TRUE(f.x + f.w <= g.x || g.x + g.w <= f.x || f.y + f.h <= g.y || g.y + g.h <= f.y) << name;
        }
        frames.push_back(f);
    }
}

// Each manifest has one thing wrong. The expectations do not stop the loop, so a single run
// reports every case that misbehaves.
TEST(Artgen, BadManifestsFailNamingWhatIsWrong)
{
    struct Case
    {
        const char* name;
        const char* manifest;
        const char* message;
    };
    const Case kCases[] = {
        {"too large", R"({"atlas": {"name": "huge"}, "frames": [
            {"name": "a.png", "size": [2048, 2048], "trim": false, "draw": [{"rect": [0, 0, 9, 9], "fill": "#fff"}]},
            {"name": "b.png", "size": [2048, 2048], "trim": false, "draw": [{"rect": [0, 0, 9, 9], "fill": "#fff"}]}]})",
         "atlas huge"},
        {"unknown template", R"({"atlas": {"name": "t"}, "frames": [
            {"name": "a.png", "size": [8, 8], "draw": [{"use": "nothing"}]}]})",
         "a.png: unknown template \"nothing\""},
        {"empty drawing", R"({"atlas": {"name": "t"}, "frames": [{"name": "blank.png", "size": [8, 8], "draw": []}]})",
         "blank.png draws nothing"},
        {"bad colour", R"({"atlas": {"name": "t"}, "frames": [
            {"name": "c.png", "size": [8, 8], "draw": [{"circle": [4, 4, 3], "fill": "red"}]}]})",
         "c.png: bad colour \"red\""},
        {"unknown ingredient family", R"({"atlas": {"name": "t"}, "frames": [
            {"name": "e.png", "size": [8, 8], "draw": [{"pantry": {"family": "soup"}}]}]})",
         "e.png: pantry: no family \"soup\""},
        {"name twice", R"({"atlas": {"name": "t"}, "frames": [
            {"name": "d.png", "size": [8, 8], "draw": [{"circle": [4, 4, 3], "fill": "#f00"}]},
            {"name": "d.png", "size": [8, 8], "draw": [{"circle": [4, 4, 3], "fill": "#f00"}]}]})",
         "the name d.png is listed twice"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        const std::string manifest = scratch.write("bad.json", c.manifest);
        const ToolRun run = runTool(ARBOR_ARTGEN_PATH, {manifest, scratch.path() + "out", scratch.path() + "review"}, scratch);
        EXPECT_NE(run.status, 0);
        // A non-zero status alone could come from an unrelated failure; finding the message ties
        // it to the mistake planted in the manifest.
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// The build's bundle is the first run; a second run of every tool on the same sources gives the
// same bytes.
TEST(ContentTools, TwoRunsGiveTheSameBytes)
{
    TempFolder scratch;
    // All three tools write into this one folder, so a single loop can compare everything at the
    // end. The review sheets go elsewhere and stay out of the comparison.
    const fs::path out = scratch.path() + "bundle";
    const fs::path art = sourceRoot() / "resources" / "art";
    for (const auto& e : fs::directory_iterator(art))
    {
        // Only the manifests directly in this folder are atlases to build; the shared folder
        // beside them is passed to each run through --shared.
        if (e.path().extension() != ".json")
        {
            continue;
        }
        const ToolRun run = runTool(ARBOR_ARTGEN_PATH,
                                {e.path().string(), out.string(), scratch.path() + "review", "--shared", (art / "shared").string()},
                                scratch);
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    for (const char* recipe : {"effects.json", "music.json"})
    {
        const ToolRun run =
            runTool(ARBOR_SOUNDGEN_PATH, {(sourceRoot() / "resources" / "sound" / recipe).string(), out.string()}, scratch);
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    const ToolRun fonts = runTool(ARBOR_FONTGEN_PATH,
                              {(sourceRoot() / "resources" / "fonts" / "bitmap_fonts.json").string(), out.string()}, scratch);
    ASSERT_EQ(fonts.status, 0) << fonts.errors;

    int compared = 0;
    // The loop follows the fresh files, so a file that only the bundle has is not looked at.
    for (const auto& e : fs::directory_iterator(out))
    {
        expectFilesEqual(e.path(), bundleRoot() / e.path().filename());
        ++compared;
    }
    // Guards against a comparison that passes because the tools wrote little or nothing: at least
    // 61 files must have been compared.
    EXPECT_GT(compared, 60);
}

#ifdef ARBOR_HAVE_SPRITE_FRAME_CACHE
namespace e2d::test
{

using ArtgenSpriteFrames = SpriteFixture;

// The trim the tool wrote reads back through the engine's sprite-frame cache as drawn.
TEST_F(ArtgenSpriteFrames, TrimOffsetsReadBackThroughTheFrameCache)
{
    const std::string manifest = resources_.write("fixture.json", trimManifest());
    // The output goes straight into the resource root set by the fixture, so the cache can find
    // fixture.plist by its bare name. The same folder serves as scratch for stderr.
    const ToolRun run = runTool(ARBOR_ARTGEN_PATH, {manifest, resources_.path(), resources_.path() + "review"}, resources_);
    ASSERT_EQ(run.status, 0) << run.errors;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("fixture.plist");
    for (const TrimCase& c : kTrimCases)
    {
        SCOPED_TRACE(c.name);
        SpriteFrame* frame = cache->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr);
        EXPECT_FLOAT_EQ(frame->getOffsetInPixels().x, c.offsetX);
        EXPECT_FLOAT_EQ(frame->getOffsetInPixels().y, c.offsetY);
        // The original size is that of the whole picture, while the rectangle below has only the
        // trimmed size: 41 x 30 against 11 x 8 for odd_margin.png.
        EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(frame->getOriginalSizeInPixels().height, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(frame->getRectInPixels().size.width, static_cast<float>(c.sourceW));
        EXPECT_FLOAT_EQ(frame->getRectInPixels().size.height, static_cast<float>(c.sourceH));
    }
}

// The built atlases load whole through the cache the game's start-up uses.
TEST_F(ArtgenSpriteFrames, BuiltAtlasesLoadThroughTheFrameCache)
{
    auto* files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
    // Replaces the fixture's temporary root with the built bundle. TearDown destroys the FileUtils
    // instance, so the change does not carry over into the next test.
    files->setResourceRoot(bundleRoot().string() + "/");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const char* atlas : {"characterAtlas", "cockpitAtlas", "shopAtlas"})
    {
        SCOPED_TRACE(atlas);
        cache->addSpriteFramesWithFile(std::string(atlas) + ".plist");
        // The expected offsets come from the tests' own property-list reader, so two separate
        // readers have to agree. Binding the loop to the frames member keeps the temporary Atlas
        // alive until the loop ends.
        for (const auto& [name, f] : readAtlas(bundleRoot() / (std::string(atlas) + ".plist")).frames)
        {
            SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            EXPECT_FLOAT_EQ(frame->getOffsetInPixels().x, f.offsetX) << name;
            EXPECT_FLOAT_EQ(frame->getOffsetInPixels().y, f.offsetY) << name;
        }
    }
}

} // namespace e2d::test
#endif
