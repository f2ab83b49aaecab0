// Checks of the built resource bundle itself: the atlases the art tool packs, the bitmap fonts,
// the synthesised sounds and the font lookup, read back with the engine's own readers and
// libsndfile. Engine checks that need classes built elsewhere switch on when their headers are
// present.
#include "core/Contrast.h"
#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"
#include "renderer/Image.h"
#include "support/BundleContent.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <set>
#include <vector>

#if __has_include("audio/CDAudioDecoder.h")
#include "audio/CDAudioDecoder.h"
// The sound test checks this macro with #ifdef, so without the header it still runs its libsndfile
// checks and leaves out only those on decodeFile.
#define ARBOR_HAVE_AUDIO_DECODER 1
#endif

namespace fs = std::filesystem;
using arbor::test::Atlas;
using arbor::test::AtlasFrame;
using arbor::test::bundleRoot;
using arbor::test::pixelAt;
using arbor::test::readAtlas;
using arbor::test::sourceRoot;

namespace
{

// Each name stands for a pair in the bundle root, name.plist and name.png. An atlas left out of
// this list gets no bounds or overlap check.
const char* const kAtlases[] = {"characterAtlas", "cockpitAtlas", "shopAtlas", "eventAtlas",
                                "homeAtlas",      "questAtlas",   "dungeonAtlas", "developAtlas", "shopSceneAtlas", "bonusAtlas"};

// Owns one reference to an image for the length of a scope. The destructor gives it back even when
// a failed ASSERT_ returns early from a test. A copy would release the same image twice, so keep a
// holder in place or behind a pointer.
struct ImageHolder
{
    e2d::Image* image = new e2d::Image();
    ~ImageHolder() { image->release(); }
};

// The sound tables of the sound manager, music then effects.
const std::vector<std::string> kMusic = {
    "bgm_main_1.mp3", "bgm_main_2.mp3",   "bgm_story.mp3",  "bgm_comedy.mp3",     "bgm_serious.mp3",
    "bgm_kindness.mp3", "bgm_arbor.mp3", "bgm_dungeon.mp3", "jingle_cooking.mp3", "jingle_rankup.mp3"};
// The list a name stands in sets its length limit in the sound test: under 2 seconds here, 20 to
// 60.5 seconds for music. Only the music list goes through the loop test.
const std::vector<std::string> kEffects = {
    "se_click.wav",       "se_pick.wav",         "se_step.wav",         "se_open.wav",          "se_finish.wav",
    "se_bubble.wav",      "se_break.wav",        "se_punyon.wav",       "se_eat.wav",           "se_register.wav",
    "se_heal.wav",        "se_toaster.wav",      "se_smoke.mp3",        "se_gong.mp3",          "se_sheep.mp3",
    "se_wind.mp3",        "se_brake.mp3",        "se_kira.mp3",         "se_spring.mp3",        "se_charge.mp3",
    "se_magic.mp3",       "se_kime.mp3",         "se_jump.wav",         "se_leaf.mp3",          "se_run.mp3",
    "se_bird.mp3",        "se_song.mp3",         "se_dog.mp3",          "se_cooking_success.mp3",
    "se_cooking_failure.mp3", "se_rainbow.mp3",  "se_car_close.mp3",    "se_car_idle_1.mp3",    "se_car_idle_2.mp3",
    "se_car_start_1.mp3", "se_car_start_2.mp3",  "se_car_start_3.mp3",  "se_car_start_4.mp3",   "se_bell.mp3",
    "se_dragon.mp3",      "se_page.mp3",         "se_key.mp3",          "se_heart.mp3"};

// What decode returns. When ok is true, samples holds at least one value, so callers assert it
// before they divide by the size or the rate, or take the first and last sample.
struct Pcm
{
    bool ok = false;
    int rate = 0;
    std::vector<float> samples; // first channel
};

// Reads a whole sound file through libsndfile and keeps channel 0. Samples arrive interleaved, so
// channel 0 of frame i is at i * channels: in a stereo file, frame 3 is at index 6. A file that
// cannot be opened gives the default Pcm, with ok false.
Pcm decode(const fs::path& path)
{
    Pcm pcm;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
    {
        return pcm;
    }
    // info.frames counts one sample per channel as a single frame, so the buffer needs frames
    // times channels values.
    std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
    // The return value is the number of frames really read, which may be lower than asked. The
    // loop below stops there, or the unread zeros at the end of the buffer would count as silence.
    const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < read; ++i)
    {
        pcm.samples.push_back(frames[static_cast<size_t>(i * info.channels)]);
    }
    pcm.rate = info.samplerate;
    // A file that opens but yields no frames is a failure too.
    pcm.ok = read > 0;
    return pcm;
}

} // namespace

TEST(BundleContent, AtlasPagesHoldEveryFrameInsideWithoutOverlap)
{
    for (const char* name : kAtlases)
    {
        SCOPED_TRACE(name);
        const Atlas atlas = readAtlas(bundleRoot() / (std::string(name) + ".plist"));
        ASSERT_TRUE(atlas.ok);
        EXPECT_EQ(atlas.format, 2);
        EXPECT_EQ(atlas.texture, std::string(name) + ".png");
        ImageHolder page;
        ASSERT_TRUE(page.image->initWithImageFileAsGiven((bundleRoot() / atlas.texture).string()));
        EXPECT_EQ(page.image->getWidth(), atlas.pageW);
        EXPECT_EQ(page.image->getHeight(), atlas.pageH);
        EXPECT_LE(atlas.pageW, 2048);
        EXPECT_LE(atlas.pageH, 2048);

        // An indexable list lets the inner loop start at i + 1, so each pair of frames is compared
        // once and no frame is compared with itself.
        std::vector<std::pair<std::string, AtlasFrame>> frames(atlas.frames.begin(), atlas.frames.end());
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const auto& [frameName, f] = frames[i];
            SCOPED_TRACE(frameName);
            // The bounds and overlap checks below use w and h as they lie on the page, which holds
            // only for frames that are not turned.
            EXPECT_FALSE(f.rotated);
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_LE(f.x + f.w, atlas.pageW);
            EXPECT_LE(f.y + f.h, atlas.pageH);
            // The trimmed box sits inside the untrimmed picture and the offset is its centre's.
            EXPECT_EQ(f.sourceW, f.w);
            EXPECT_EQ(f.sourceH, f.h);
            EXPECT_LE(f.sourceX + f.sourceW, f.width);
            EXPECT_LE(f.sourceY + f.sourceH, f.height);
            // Worked example: with width 10, sourceX 2 and sourceW 4, the box's centre is at 4 and
            // the picture's at 5, so offsetX is -1. The Y formula is reversed because sourceY
            // counts down from the top while the offset counts up: the same numbers give 5 - 4 =
            // +1. Dividing by 2.0f keeps the halves of odd sizes.
            EXPECT_FLOAT_EQ(f.offsetX, f.sourceX + f.sourceW / 2.0f - f.width / 2.0f);
            EXPECT_FLOAT_EQ(f.offsetY, f.height / 2.0f - (f.sourceY + f.sourceH / 2.0f));
            for (size_t j = i + 1; j < frames.size(); ++j)
            {
                const AtlasFrame& g = frames[j].second;
                // Two boxes are apart if one ends at or before the other's start on either axis.
                // Edges may touch: a box at x 0 with width 10 and one at x 10 pass, since 10 <=
                // 10.
                const bool apart = f.x + f.w <= g.x || g.x + g.w <= f.x || f.y + f.h <= g.y || g.y + g.h <= f.y;
                EXPECT_TRUE(apart) << "overlaps " << frames[j].first;
            }
        }
    }
}

// Each case names a point in the picture as drawn, before trimming. The test moves it to the atlas
// page by way of the frame's position and trim, so a wrong position, a wrong trim or a wrong
// colour all show as a mismatch.
TEST(BundleContent, FramesDrawTheirColoursAtChosenPixels)
{
    // Points in the untrimmed picture of a frame, with the colour drawn there.
    struct Case
    {
        const char* atlas;
        const char* frame;
        int x, y;
        std::array<int, 4> rgba;
    };
    const Case kCases[] = {
        {"cockpitAtlas", "button_orange.png", 60, 40, {0xf5, 0x94, 0x3a, 255}},
        {"cockpitAtlas", "button_green.png", 60, 40, {0x7c, 0xc3, 0x5a, 255}},
        {"cockpitAtlas", "button_orange.png", 0, 0, {0, 0, 0, 0}},
        {"cockpitAtlas", "window_panel.png", 48, 48, {0xff, 0xf6, 0xe3, 255}},
        {"cockpitAtlas", "icon_money_1.png", 20, 8, {0xa8, 0x60, 0x2e, 255}},
        {"cockpitAtlas", "icon_money_3.png", 20, 4, {0xc9, 0x8f, 0x1c, 255}},
        {"characterAtlas", "chara_1_3_1.png", 7, 2, {0xff, 0xff, 0xff, 255}},
        {"characterAtlas", "chara_1_3_1.png", 6, 8, {0x2b, 0x1d, 0x14, 255}},
        {"characterAtlas", "chara_101_3_1.png", 7, 10, {0xf6, 0xd2, 0xb0, 255}},
        {"characterAtlas", "chara_shadow.png", 7, 3, {0, 0, 0, 255}},
        {"shopAtlas", "title_logo.png", 100, 210, {0xe4, 0x55, 0x3f, 255}},
    };
    std::map<std::string, Atlas> atlases;
    // Held by pointer so that an image has one owner and is released once, when the map goes.
    std::map<std::string, std::unique_ptr<ImageHolder>> pages;
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(std::string(c.frame) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        // An atlas is read and its page decoded on first use only; the six cockpitAtlas cases
        // share one page.
        if (!atlases.count(c.atlas))
        {
            atlases[c.atlas] = readAtlas(bundleRoot() / (std::string(c.atlas) + ".plist"));
            pages[c.atlas] = std::make_unique<ImageHolder>();
            ASSERT_TRUE(pages[c.atlas]->image->initWithImageFileAsGiven(
                (bundleRoot() / (std::string(c.atlas) + ".png")).string()));
        }
        const Atlas& atlas = atlases[c.atlas];
        ASSERT_TRUE(atlas.frames.count(c.frame));
        const AtlasFrame& f = atlas.frames.at(c.frame);
        // The frame's box on the page starts at the picture's column sourceX. With f.x 100 and
        // sourceX 5, picture column 60 is page column 155, while column 2 gives 97, left of the
        // box, and so was trimmed off.
        const int px = f.x + c.x - f.sourceX;
        const int py = f.y + c.y - f.sourceY;
        // Stays fully transparent for a point in the trimmed border. Without the range check
        // below, such a point would read a pixel that belongs to a neighbouring frame or lies off
        // the page.
        std::array<int, 4> got = {0, 0, 0, 0};
        if (px >= f.x && px < f.x + f.w && py >= f.y && py < f.y + f.h)
        {
            got = pixelAt(*pages[c.atlas]->image, px, py);
        }
        for (int i = 0; i < 4; ++i)
        {
            // Where a transparent pixel is expected, its colour has no visible effect, so only the
            // alpha is compared.
            if (c.rgba[3] == 0 && i < 3)
            {
                continue;
            }
            EXPECT_NEAR(got[i], c.rgba[i], 3) << "component " << i;
        }
    }
}

// A nine-slice sprite stretches the middle third of its frame, so that third must look the same
// along the stretch: each row constant across the middle columns, each column down the middle rows.
TEST(BundleContent, NineSliceFramesStretchEvenlyInTheirMiddleThirds)
{
    const char* const kNineSlice[] = {"window_panel.png",  "window_title.png",  "talk_panel.png",
                                      "window_short_message.png", "frame_bg.png", "cockpit_counter.png",
                                      "button_orange.png", "button_green.png",  "button_blue.png",
                                      "button_red.png",    "button_gray.png"};
    const Atlas atlas = readAtlas(bundleRoot() / "cockpitAtlas.plist");
    ImageHolder page;
    ASSERT_TRUE(page.image->initWithImageFileAsGiven((bundleRoot() / "cockpitAtlas.png").string()));
    for (const char* name : kNineSlice)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(atlas.frames.count(name));
        const AtlasFrame& f = atlas.frames.at(name);
        // Untrimmed, so the engine's default insets (thirds of the frame) fall where they were drawn.
        EXPECT_EQ(f.w, f.width);
        EXPECT_EQ(f.h, f.height);
        int uneven = 0;
        // Rows run over the full height, because the strips above and below the centre are
        // stretched sideways too. Integer division sets the columns: a width of 96 checks 32 to
        // 63, a width of 100 checks 33 to 65.
        for (int y = 0; y < f.h; ++y)
        {
            const auto ref = pixelAt(*page.image, f.x + f.w / 3, f.y + y);
            for (int x = f.w / 3; x < 2 * f.w / 3; ++x)
            {
                const auto p = pixelAt(*page.image, f.x + x, f.y + y);
                for (int i = 0; i < 4; ++i)
                {
                    // The comparison adds 0 or 1, so a bad frame gives one failure with a count
                    // instead of one for each pixel. Differences of up to 2 in a component are let
                    // through.
                    uneven += std::abs(p[i] - ref[i]) > 2;
                }
            }
        }
        // The same check turned round: every column, down the middle rows, against the pixel at
        // the top of the middle third.
        for (int x = 0; x < f.w; ++x)
        {
            const auto ref = pixelAt(*page.image, f.x + x, f.y + f.h / 3);
            for (int y = f.h / 3; y < 2 * f.h / 3; ++y)
            {
                const auto p = pixelAt(*page.image, f.x + x, f.y + y);
                for (int i = 0; i < 4; ++i)
                {
                    uneven += std::abs(p[i] - ref[i]) > 2;
                }
            }
        }
        EXPECT_EQ(uneven, 0);
    }
}

// Every frame and image an art manifest lists (its "for" families expanded) is in the bundle.
TEST(BundleContent, EveryNameTheArtManifestsListIsBuilt)
{
    using nlohmann::json;
    // Counts the names looked up, so that the test cannot pass by finding no manifests or only
    // empty ones.
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(sourceRoot() / "resources" / "art"))
    {
        // Also passes over the shared directory, whose files hold variables for the manifests. The
        // iterator does not go into subdirectories.
        if (entry.path().extension() != ".json")
        {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        const json manifest = json::parse(arbor::test::readFile(entry.path()));
        // As the drawing tool reads them: the shared files' variables, then the manifest's own.
        json vars = json::object();
        // update() overwrites keys already there, so the manifest's own variables, merged last,
        // win over shared ones. Directory order is unspecified, so shared files must not give one
        // variable different values.
        for (const auto& shared : fs::directory_iterator(sourceRoot() / "resources" / "art" / "shared"))
        {
            if (shared.path().extension() == ".json")
            {
                vars.update(json::parse(arbor::test::readFile(shared.path())).value("vars", json::object()));
            }
        }
        vars.update(manifest.value("vars", json::object()));
        // Sets, so a name formed twice counts once; the size comparison with the atlas below
        // relies on that.
        std::set<std::string> frames;
        std::set<std::string> images;
        for (const char* section : {"frames", "images"})
        {
            for (const json& e : manifest.value(section, json::array()))
            {
                // A scope is one assignment of values to loop keys. Starting from a single empty
                // scope, an entry without "for" still yields one name. Each loop then multiplies
                // the list: keys with 2 and 3 values take it from 1 to 2 to 6 scopes.
                std::vector<json> scopes = {json::object()};
                const json loops = e.value("for", json::object());
                for (const auto& [key, listOrVar] : loops.items())
                {
                    // A text in place of a list refers to a variable: its first character is
                    // dropped and the rest is looked up. at() throws for an unknown variable,
                    // which fails the test.
                    const json list = listOrVar.is_string() ? vars.at(listOrVar.get<std::string>().substr(1)) : listOrVar;
                    std::vector<json> next;
                    for (const json& scope : scopes)
                    {
                        for (const json& v : list)
                        {
                            json s = scope;
                            // An object value sets several keys at once, under its own key names,
                            // and the loop key itself is then not set. Any other value is stored
                            // under the loop key. The void cast gives both branches the same type,
                            // since update() returns nothing.
                            v.is_object() ? s.update(v) : void(s[key] = v);
                            next.push_back(s);
                        }
                    }
                    scopes = next;
                }
                for (const json& scope : scopes)
                {
                    std::string name = e.contains("name") ? e["name"].get<std::string>() : e["pattern"].get<std::string>();
                    for (const auto& [key, v] : scope.items())
                    {
                        const std::string token = "{" + key + "}";
                        // dump() would put quotes round a text, so texts are taken as they are; a
                        // number 3 dumps as 3.
                        const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
                        // Replaces every occurrence: "car_{shop}_{n}.png" with shop 2 and n 0
                        // becomes "car_2_0.png". The search restarts from the beginning each time,
                        // so a value must not contain its own token or the loop would never end.
                        for (size_t at; (at = name.find(token)) != std::string::npos;)
                        {
                            name.replace(at, token.size(), text);
                        }
                    }
                    (std::string(section) == "frames" ? frames : images).insert(name);
                }
            }
        }
        if (manifest.contains("atlas"))
        {
            const Atlas atlas = readAtlas(bundleRoot() / (manifest["atlas"]["name"].get<std::string>() + ".plist"));
            ASSERT_TRUE(atlas.ok);
            // Equal counts, together with every listed name being present, mean that the atlas
            // also holds no frame the manifest does not list.
            EXPECT_EQ(atlas.frames.size(), frames.size());
            for (const std::string& name : frames)
            {
                EXPECT_TRUE(atlas.frames.count(name)) << name;
                ++checked;
            }
        }
        for (const std::string& name : images)
        {
            EXPECT_TRUE(fs::is_regular_file(bundleRoot() / name)) << name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(BundleContent, BitmapFontsDescribeTheirPagesInEightPixelCells)
{
    struct Case
    {
        const char* font;
        bool red;
    };
    for (const Case c : {Case{"norascii8x8", false}, Case{"norascii8x8r", true}})
    {
        SCOPED_TRACE(c.font);
        const std::string text = arbor::test::readFile(bundleRoot() / (std::string(c.font) + ".fnt"));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        // Read line by line as the engine's text reader does.
        int lineHeight = 0;
        std::string pageFile;
        std::map<int, std::array<int, 5>> chars; // id → x, y, width, height, xadvance
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
        {
            std::array<int, 6> v{};
            char file[256] = {};
            // rfind with position 0 can match only at the start of the line, so this is a prefix
            // test.
            if (line.rfind("common ", 0) == 0)
            {
                std::sscanf(line.c_str(), "common lineHeight=%d", &lineHeight);
            }
            else if (line.rfind("page id=0 file=\"", 0) == 0)
            {
                // The limit of 255 leaves room for the terminating zero in the buffer, and the
                // name ends at the closing quote.
                std::sscanf(line.c_str(), "page id=0 file=\"%255[^\"]\"", file);
                pageFile = file;
            }
            else if (std::sscanf(line.c_str(), "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d",
                                 &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) == 6)
            {
                // Reached only when all six numbers were read. The offsets are literal zeros in
                // the format, so a glyph with any other offset stops the scan early, is not
                // stored, and shows up in the count of 95 below.
                chars[v[0]] = {v[1], v[2], v[3], v[4], v[5]};
            }
        }
        EXPECT_EQ(lineHeight, 8);
        EXPECT_EQ(pageFile, std::string(c.font) + ".png");
        ImageHolder page;
        ASSERT_TRUE(page.image->initWithImageFileAsGiven((bundleRoot() / pageFile).string()));

        // Ids 32 to 126 are 126 - 32 + 1 = 95 characters, so the count with the first and last id
        // proves there are no gaps. It is an ASSERT because the lookups with at() below need the
        // digits.
        ASSERT_EQ(chars.size(), 95u);
        EXPECT_EQ(chars.begin()->first, 32);
        EXPECT_EQ(chars.rbegin()->first, 126);
        int width = 0;
        for (char ch : std::string("0123"))
        {
            // Index 4 is the advance, so four digits of 8 pixels each make 32.
            width += chars.at(ch)[4];
        }
        EXPECT_EQ(width, 32);

        // Glyphs are monochrome in the font's one colour; a digit has ink in its own cell.
        int inkOfZero = 0;
        int wrongColour = 0;
        std::set<std::array<int, 3>> colours;
        for (int y = 0; y < page.image->getHeight(); ++y)
        {
            for (int x = 0; x < page.image->getWidth(); ++x)
            {
                const auto p = pixelAt(*page.image, x, y);
                if (p[3] == 0)
                {
                    continue;
                }
                // The red says "none" or "not enough": full red, green and blue well below it.
                const bool expected = p[3] == 255 && p[0] == 255 &&
                                      (c.red ? (p[1] <= 160 && p[2] <= 160) : (p[1] == 255 && p[2] == 255));
                // Partly transparent pixels count as wrong as well, since an alpha of 255 is
                // required: the glyphs must have hard edges.
                wrongColour += !expected;
                colours.insert({p[0], p[1], p[2]});
                const auto& zero = chars.at('0');
                // Counts the visible pixels inside the 8 by 8 cell of the digit 0, so a blank or
                // misplaced cell is noticed even when the rest of the page is right.
                inkOfZero += x >= zero[0] && x < zero[0] + 8 && y >= zero[1] && y < zero[1] + 8;
            }
        }
        EXPECT_EQ(wrongColour, 0);
        EXPECT_GE(inkOfZero, 8);
        // The counts stand on the dark brown plates (an ingredient frame's foot, the heal window's
        // pills): the red one too must read there, at 4.5:1 as small text wants.
        ASSERT_EQ(colours.size(), 1u);
        // The assertion above leaves exactly one colour in the set, so this one stands for every
        // visible pixel of the page.
        const std::array<int, 3> ink = *colours.begin();
        const double plate = e2d::relativeLuminance(0x5a, 0x3a, 0x24);
        EXPECT_GE(e2d::contrastRatio(e2d::relativeLuminance(static_cast<std::uint8_t>(ink[0]),
                                                            static_cast<std::uint8_t>(ink[1]),
                                                            static_cast<std::uint8_t>(ink[2])),
                                     plate),
                  4.5);
    }
}

TEST(BundleContent, SoundsDecodeWithTheirLengthsAndAreNotSilent)
{
    // Goes through pointers so that the comparison with &kMusic below can tell which table a name
    // came from.
    for (const auto* list : {&kMusic, &kEffects})
    {
        for (const std::string& name : *list)
        {
            SCOPED_TRACE(name);
            const Pcm pcm = decode(bundleRoot() / name);
            ASSERT_TRUE(pcm.ok);
            // Only one channel is kept, so samples divided by rate is the length: 88200 samples at
            // 44100 Hz are 2.0 seconds, already too long for an effect.
            const double seconds = static_cast<double>(pcm.samples.size()) / pcm.rate;
            if (list == &kMusic)
            {
                EXPECT_GE(seconds, 20.0);
                EXPECT_LE(seconds, 60.5);
            }
            else
            {
                EXPECT_LT(seconds, 2.0);
            }
            float peak = 0;
            double energy = 0;
            for (float s : pcm.samples)
            {
                peak = std::max(peak, std::abs(s));
                energy += static_cast<double>(s) * s;
            }
            // Normalised to -1 dBFS; an MP3 may overshoot its source a little.
            EXPECT_GT(peak, 0.7f);
            // -1 dBFS is a peak of about 0.891, so the two bounds leave room on either side, but
            // not beyond full scale.
            EXPECT_LE(peak, 1.0f);
            // The root mean square catches a file that is silent apart from a click, which the
            // peak alone would pass: one sample of 0.8 among 44100 gives about 0.004.
            EXPECT_GT(std::sqrt(energy / pcm.samples.size()), 0.01);
#ifdef ARBOR_HAVE_AUDIO_DECODER
            // The engine's decoder has to read the same file too; success in libsndfile does not
            // prove that.
            CDAudioDecoder::Result result;
            EXPECT_TRUE(CDAudioDecoder::decodeFile((bundleRoot() / name).string(), result));
            EXPECT_FALSE(result.data.empty());
#endif
        }
    }
}

// Played looping, the last sample runs into the first: the step there is no bigger than the
// music's ordinary steps between neighbouring samples.
TEST(BundleContent, MusicLoopsJoinWithoutAClick)
{
    for (const std::string& name : kMusic)
    {
        SCOPED_TRACE(name);
        const Pcm pcm = decode(bundleRoot() / name);
        ASSERT_TRUE(pcm.ok);
        std::vector<float> steps;
        for (size_t i = 1; i < pcm.samples.size(); ++i)
        {
            steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 1]));
        }
        // Only a position so far: for 1000 steps it is index 990. nth_element then puts there the
        // value a full sort would, so it must run before the position is read. Taking the 99th
        // percentile and not the maximum keeps a few sharp attacks in the music from raising the
        // limit.
        auto percentile = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), percentile, steps.end());
        const float ordinary = *percentile;
        const float seam = std::abs(pcm.samples.front() - pcm.samples.back());
        EXPECT_LE(seam, ordinary) << "seam " << seam << ", 99th percentile step " << ordinary;
    }
}

TEST(BundleContent, FontNamesResolveThroughTheLookupToFilesFreeTypeOpens)
{
    // Drops the shared instance so that this test starts without a root or lookup set by another.
    // The same call at the end keeps the settings made here from reaching later tests.
    e2d::FileUtils::destroyInstance();
    auto* files = static_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
    ASSERT_NE(files, nullptr);
    // Set before the dictionary is loaded, because the dictionary is named without a directory.
    files->setResourceRoot(bundleRoot().string() + "/");
    files->loadFilenameLookupDictionaryFromFile("filename_lookup.plist");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* font :
         {"TsukuBRdGothicStd-D.otf", "AokaneStd-EB.otf", "PixelMplus10-Regular.ttf", "DotGothic12Std-M.otf"})
    {
        SCOPED_TRACE(font);
        const std::string path = files->fullPathForFilename(font);
        ASSERT_FALSE(path.empty());
        FT_Face face = nullptr;
        // FreeType calls return 0 on success; the 0 passed in picks the first face of the file. In
        // the check below, a glyph index of 0 means that the font lacks the character.
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
        // The body font must carry the game's Chinese text.
        EXPECT_NE(FT_Get_Char_Index(face, 0x98DF), 0u); // 食
        // Each face is closed before the library it came from.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    e2d::FileUtils::destroyInstance();
}
