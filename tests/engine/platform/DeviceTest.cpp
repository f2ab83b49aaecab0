/*
 * Checks device services against independent references: text bitmaps against Pango's own
 * measurements, font choice against fontconfig, and density and accelerometer readings against
 * tables. Text tests build a font definition, render it into a small bitmap wrapper and examine
 * size, alpha coverage and colour. Font-choice tests swap the process's fontconfig configuration
 * for the life of an object, so the result does not hang on the machine's preferences.
 * Accelerometer tests push raw samples into the dispatcher and collect what a listener on the
 * running scene receives. Fonts, file lookup, the profile and the dispatcher are shared state, so
 * tests that change them restore or reset them.
 */
#include "platform/Device.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerAcceleration.h"
#include "core/FileUtils.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DAccelerometerDispatcher.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "support/SpriteFixture.h"
#include "support/TempFolder.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// Pango's own measurement of a text, laid out the way the renderer does: the oracle.
struct PangoMeasure
{
    // Both rectangles are in Pango units, PANGO_SCALE to a pixel: ink bounds the drawn marks,
    // logical bounds the space the text takes in layout.
    PangoRectangle ink{};
    PangoRectangle logical{};
    // Above zero when the text has characters for which no glyph was found.
    int unknownGlyphs = 0;
};

// Hinting, metric hinting and glyph rounding each shift sizes slightly, so they are switched off;
// otherwise the comparison with the rendered bitmap would be off by a pixel or more. A width of
// zero or less leaves the lines unwrapped.
PangoMeasure measureWithPango(const std::string& text, const std::string& family, int size, int width = -1)
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    // The context took a copy of the options, so they can be released at once; the same holds for
    // the font description and the layout below.
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family.c_str());
    // An absolute size is in device units, so the screen's resolution does not scale it: size 24
    // means 24 pixels.
    pango_font_description_set_absolute_size(font, size * double(PANGO_SCALE));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoMeasure measure;
    pango_layout_get_extents(layout, &measure.ink, &measure.logical);
    measure.unknownGlyphs = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    g_object_unref(context);
    return measure;
}

// Rounds Pango units up to whole pixels: with 1024 units to a pixel, 1024 gives 1 and 1025 gives
// 2. Intended for sizes, which are not negative.
int roundUp(int pangoUnits)
{
    return (pangoUnits + PANGO_SCALE - 1) / PANGO_SCALE;
}

// Holds pixels of four bytes, alpha last, in rows from the top with no padding between them.
struct Bitmap
{
    Data data;
    int width = 0;
    int height = 0;
    bool premultiplied = false;

    // Coordinates are not checked; callers stay within width and height.
    const unsigned char* at(int x, int y) const
    {
        return data.getBytes() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
    // The first row, from the top, with any coverage; -1 when blank.
    int firstInkRow() const
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y)[3] != 0)
                    return y;
        return -1;
    }
    // Counts pixels with any alpha at all, faint antialiased edges included.
    int coveredPixels() const
    {
        int count = 0;
        for (int i = 0; i < width * height; ++i)
            count += data.getBytes()[i * 4 + 3] != 0;
        return count;
    }
};

// When rendering leaves its outputs alone, the size stays 0 by 0 and the scanning helpers loop
// over nothing.
Bitmap render(const char* text, const FontDefinition& definition, Device::TextAlign align = Device::TextAlign::TOP_LEFT)
{
    Bitmap bitmap;
    bitmap.data =
        Device::getTextureDataForText(text, definition, align, bitmap.width, bitmap.height, bitmap.premultiplied);
    return bitmap;
}

FontDefinition systemFont(int size)
{
    FontDefinition definition;
    definition.fontSize = size;
    return definition;
}

// Chinese characters, so a font without them shows up as unknown glyphs.
const char* const kText = "点击输入";

TEST(DeviceText, SystemFontIsWenQuanYi)
{
    // An empty name asks for the system font.
    const std::string family = resolveSystemFontFamily("");
    EXPECT_NE(family.find("WenQuanYi"), std::string::npos)
        << "fontconfig's sans-serif for zh-cn is \"" << family << "\": install fonts-wqy-zenhei and fonts-wqy-microhei";
    EXPECT_EQ(measureWithPango(kText, family, 24).unknownGlyphs, 0);
}

// A fontconfig configuration made for a test and loaded through FONTCONFIG_FILE: the machine's own,
// then a rule that prefers DejaVu Sans for Simplified Chinese, as a desktop with another CJK font
// installed does; optionally with the WenQuanYi fonts hidden. The machine's configuration comes
// back when it goes.
class MachineFontConfig
{
public:
    explicit MachineFontConfig(bool hideWenQuanYi)
    {
        // Looked up before FONTCONFIG_FILE is changed; afterwards the answer would be the test's
        // own file, which would then include itself.
        FcChar8* machine = FcConfigFilename(nullptr);
        std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
        if (machine)
            text += std::string("<include ignore_missing=\"yes\">") + reinterpret_cast<char*>(machine) + "</include>\n";
        FcStrFree(machine);
        // The rule goes after the include and prepends with a strong binding, so DejaVu Sans lands
        // ahead of the families the machine's own rules put in the list.
        text += "<match target=\"pattern\"><test name=\"lang\" compare=\"contains\"><string>zh-cn</string></test>"
                "<edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>DejaVu Sans</string></edit>"
                "</match>\n";
        // Rejected fonts vanish from fontconfig's view, which imitates a machine without them
        // while they stay installed.
        if (hideWenQuanYi)
            text += "<selectfont><rejectfont>"
                    "<pattern><patelt name=\"family\"><string>WenQuanYi Zen Hei</string></patelt></pattern>"
                    "<pattern><patelt name=\"family\"><string>WenQuanYi Micro Hei</string></patelt></pattern>"
                    "</rejectfont></selectfont>\n";
        text += "</fontconfig>\n";
        const char* previous = std::getenv("FONTCONFIG_FILE");
        // Copied now because the setenv below may invalidate the pointer.
        if (previous)
            previous_ = previous;
        setenv("FONTCONFIG_FILE", folder_.write("fonts.conf", text).c_str(), 1);
        load();
    }
    // The variable is put back first and the reload follows, since reloading reads it. The
    // temporary folder is a member and outlives this body.
    ~MachineFontConfig()
    {
        if (previous_)
            setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        load();
    }
    // A copy would restore the environment a second time when it was destroyed.
    MachineFontConfig(const MachineFontConfig&) = delete;
    MachineFontConfig& operator=(const MachineFontConfig&) = delete;

    // What fontconfig itself prefers for Simplified Chinese under this configuration.
    static std::string preferredForChinese()
    {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        // Configuration rules come first and defaults fill in what is left; matching expects a
        // pattern that has been through both.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        // Points into the matched pattern, so the name is copied out before that pattern is
        // destroyed.
        FcChar8* family = nullptr;
        std::string name;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            name = reinterpret_cast<char*>(family);
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return name;
    }

private:
    static void load()
    {
        EXPECT_TRUE(FcInitReinitialize()) << "fontconfig could not load its configuration";
        // Follows the fontconfig reload so that the engine's own font choice is made again under
        // the new configuration.
        reloadSystemFonts();
    }

    arbor::test::TempFolder folder_;
    std::optional<std::string> previous_;
};

TEST(DeviceText, SystemFontIsWenQuanYiWhateverTheMachinePrefersForChinese)
{
    MachineFontConfig config(false);
    // Proves the premise: if fontconfig still preferred WenQuanYi by itself, the checks below
    // would pass without testing anything.
    ASSERT_EQ(MachineFontConfig::preferredForChinese(), "DejaVu Sans") << "the test configuration did not take";
    const std::string family = resolveSystemFontFamily("");
    EXPECT_EQ(family, "WenQuanYi Zen Hei");
    EXPECT_EQ(measureWithPango(kText, family, 24).unknownGlyphs, 0);
    EXPECT_GT(render(kText, systemFont(24)).coveredPixels(), 0);
}

TEST(DeviceText, WithoutWenQuanYiTheMachinesChoiceIsTakenAndLoggedOnce)
{
    MachineFontConfig config(true);
    // Two lookups run under one capture, and the exact comparison below allows a single line; a
    // second message would fail it.
    testing::internal::CaptureStdout();
    const std::string family = resolveSystemFontFamily("");
    const std::string again = resolveSystemFontFamily("Unknown Font Name");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(family, "DejaVu Sans");
    EXPECT_EQ(again, family);
    EXPECT_EQ(log, "Device: no WenQuanYi font installed; system-font text uses DejaVu Sans, fontconfig's sans-serif "
                   "for zh-cn\n");
}

TEST(DeviceText, UnconstrainedBitmapIsPangosLogicalSizeRoundedUp)
{
    const Bitmap bitmap = render(kText, systemFont(24));
    ASSERT_FALSE(bitmap.data.isNull());
    const PangoMeasure pango = measureWithPango(kText, resolveSystemFontFamily(""), 24);
    EXPECT_EQ(bitmap.width, roundUp(pango.logical.width));
    EXPECT_EQ(bitmap.height, roundUp(pango.logical.height));
    EXPECT_EQ(bitmap.data.getSize(), int64_t(bitmap.width) * bitmap.height * 4);
    EXPECT_TRUE(bitmap.premultiplied);
    EXPECT_GT(bitmap.coveredPixels(), 0);
}

TEST(DeviceText, ConstrainedTextIsPlacedByItsAlignment)
{
    FontDefinition definition = systemFont(24);
    definition.dimensions = Size(200, 100);
    // Measured at the same 200-pixel wrap width, so line breaks match the rendered text.
    const PangoMeasure pango = measureWithPango(kText, resolveSystemFontFamily(""), 24, 200);
    const int textHeight = roundUp(pango.logical.height);
    // Distance from the top of the layout to its first mark. Expected ink rows are this plus the
    // vertical offset: a text 30 high in the box of 100 would be shifted by 35 when centred and by
    // 70 at the bottom.
    const int inkTop = static_cast<int>(std::floor(pango.ink.y / double(PANGO_SCALE)));

    struct Case
    {
        const char* name;
        Device::TextAlign align;
        int offset;
    };
    const Case cases[] = {
        {"centre", Device::TextAlign::CENTER, (100 - textHeight) / 2},
        {"top", Device::TextAlign::TOP, 0},
        {"bottom", Device::TextAlign::BOTTOM, 100 - textHeight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bitmap bitmap = render(kText, definition, c.align);
        ASSERT_FALSE(bitmap.data.isNull());
        EXPECT_EQ(bitmap.width, 200);
        EXPECT_EQ(bitmap.height, 100);
        // One pixel of slack covers rounding of the offset and faint antialiased rows.
        EXPECT_NEAR(bitmap.firstInkRow(), c.offset + inkTop, 1);
    }

    // Horizontal: the centred text's ink starts right of the left-aligned text's.
    auto firstInkColumn = [](const Bitmap& bitmap) {
        // Scans column by column, so the first hit is the leftmost covered pixel.
        for (int x = 0; x < bitmap.width; ++x)
            for (int y = 0; y < bitmap.height; ++y)
                if (bitmap.at(x, y)[3] != 0)
                    return x;
        return -1;
    };
    const int textWidth = roundUp(pango.logical.width);
    const int left = firstInkColumn(render(kText, definition, Device::TextAlign::TOP_LEFT));
    const int centre = firstInkColumn(render(kText, definition, Device::TextAlign::TOP));
    const int right = firstInkColumn(render(kText, definition, Device::TextAlign::TOP_RIGHT));
    // Comparing ink columns cancels the blank space before the first glyph, which is the same in
    // each bitmap. For a text 96 wide the shifts would be 52 and 104.
    EXPECT_NEAR(centre - left, (200 - textWidth) / 2, 1);
    EXPECT_NEAR(right - left, 200 - textWidth, 1);
}

TEST(DeviceText, StrokeAddsAMarginAndDrawsTheOutlineColour)
{
    FontDefinition definition = systemFont(48);
    // Fill and outline use different channels, red and blue, so a pixel shows which of them
    // dominates.
    definition.fontFillColor = Color3B(255, 0, 0);
    const Bitmap plain = render(kText, definition);
    definition.stroke.strokeEnabled = true;
    definition.stroke.strokeSize = 1.5f;
    definition.stroke.strokeColor = Color3B(0, 0, 255);
    const Bitmap stroked = render(kText, definition);
    ASSERT_FALSE(plain.data.isNull());
    ASSERT_FALSE(stroked.data.isNull());
    // Twice 1.5 is 3, yet the bitmap grows by 4: the margin is made of whole pixels.
    EXPECT_EQ(stroked.width, plain.width + 4);
    EXPECT_EQ(stroked.height, plain.height + 4);

    // Walking a row from the left, the first well-covered pixel is the outline's, not the fill's
    // (but for a few rows that graze a horizontal stroke's edge, where both blend).
    int outlineEdges = 0;
    int rows = 0;
    for (int y = 0; y < stroked.height; ++y)
    {
        for (int x = 0; x < stroked.width; ++x)
        {
            const unsigned char* p = stroked.at(x, y);
            // Pixels under about half coverage are skipped, as their colour is too faint to judge.
            if (p[3] < 128)
                continue;
            ++rows;
            outlineEdges += p[2] > p[0];
            break;
        }
    }
    // Guards the ratio below: with few or no rows it would mean little, and with none it would
    // hold trivially.
    ASSERT_GT(rows, 10);
    // At least nine rows in ten, written without division: 27 of 30 passes as 270 >= 270, 26 does
    // not.
    EXPECT_GE(outlineEdges * 10, rows * 9) << outlineEdges << " of " << rows << " rows";
}

TEST(DeviceText, FillColourIsPremultipliedRgba)
{
    FontDefinition definition = systemFont(48);
    definition.fontFillColor = Color3B(255, 0, 0);
    const Bitmap bitmap = render(kText, definition);
    ASSERT_FALSE(bitmap.data.isNull());
    bool solid = false;
    for (int i = 0; i < bitmap.width * bitmap.height; ++i)
    {
        const unsigned char* p = bitmap.data.getBytes() + i * 4;
        // Premultiplied colour cannot exceed its alpha. Half-covered red is stored near (128, 0,
        // 0, 128); an unmultiplied (255, 0, 0, 128) would fail here.
        ASSERT_LE(p[0], p[3]);
        ASSERT_LE(p[1], p[3]);
        ASSERT_LE(p[2], p[3]);
        // Wants at least one fully covered pixel, which also fixes the byte order with red first.
        solid = solid || (p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255);
    }
    EXPECT_TRUE(solid);

    definition.fontAlpha = 128;
    const Bitmap translucent = render(kText, definition);
    // The font's alpha caps coverage: even a fully covered pixel may not exceed 128.
    for (int i = 0; i < translucent.width * translucent.height; ++i)
        ASSERT_LE(translucent.data.getBytes()[i * 4 + 3], 128);
}

TEST(DeviceText, NullTextLeavesTheOutputsAlone)
{
    // Values no rendering would produce, so any write to the outputs is noticed.
    int width = -7;
    int height = -9;
    bool premultiplied = false;
    const Data data =
        Device::getTextureDataForText(nullptr, systemFont(24), Device::TextAlign::CENTER, width, height, premultiplied);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -9);
    EXPECT_FALSE(premultiplied);
}

TEST(DeviceText, FontNamesResolveThroughFilesThenFamiliesThenTheSystemFont)
{
    // Starts from fresh file lookup, and the instance is dropped again at the end so these paths
    // and the dictionary do not reach other tests.
    FileUtils::destroyInstance();
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({"/usr/share/fonts/truetype/wqy/"});
    files->setFilenameLookupDictionary({{"TsukuBRdGothicStd-D.otf", Value("wqy-microhei.ttc")}});

    const std::string system = resolveSystemFontFamily("");
    struct Case
    {
        const char* fontName;
        std::string family;
    };
    // The first name reaches a real font file through the dictionary, and the family is that of
    // the file found. The last yields the family left once folder and extension are dropped. The
    // two in between match neither way and take the system font.
    const Case cases[] = {
        {"fonts/TsukuBRdGothicStd-D.otf", "WenQuanYi Micro Hei"},
        {"NoSuchFont", system},
        {"Helvetica", system},
        {"fonts/WenQuanYi Zen Hei.ttf", "WenQuanYi Zen Hei"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fontName);
        EXPECT_EQ(resolveSystemFontFamily(c.fontName), c.family);
        EXPECT_EQ(measureWithPango(kText, c.family, 24).unknownGlyphs, 0);
        FontDefinition definition = systemFont(24);
        definition.fontName = c.fontName;
        const Bitmap bitmap = render(kText, definition);
        // A floor well above zero, so a few stray pixels do not count as rendered text.
        EXPECT_GT(bitmap.coveredPixels(), 100);
    }
    FileUtils::destroyInstance();
}

TEST(DeviceText, BitmapBeyondTheMaximumTextureSizeIsEmptyWithALogLine)
{
    // With no width limit the text stays on one line; at 64 pixels a character it runs to roughly
    // 128,000 pixels.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "点";
    int width = -1;
    int height = -1;
    bool premultiplied = false;
    testing::internal::CaptureStdout();
    const Data data = Device::getTextureDataForText(text.c_str(), systemFont(64), Device::TextAlign::TOP_LEFT, width,
                                                    height, premultiplied);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(width, -1);
    EXPECT_NE(output.find("exceeds the maximum texture size"), std::string::npos) << output;
}

TEST(Device, DensityFollowsTheProfile)
{
    struct Case
    {
        const char* name;
        DeviceProfile::Idiom idiom;
        float scale;
        int dpi;
    };
    // The base density is multiplied by the scale and cut to a whole number: 163 * 1.5 = 244.5
    // gives 244. An idiom outside the known ones falls back to 160.
    const Case cases[] = {
        {"phone", DeviceProfile::Idiom::PHONE, 1.0f, 163},
        {"retina phone", DeviceProfile::Idiom::PHONE, 2.0f, 326},
        {"pad", DeviceProfile::Idiom::PAD, 1.0f, 132},
        {"retina pad", DeviceProfile::Idiom::PAD, 2.0f, 264},
        {"other idiom", static_cast<DeviceProfile::Idiom>(5), 1.0f, 160},
        {"phone at 1.5", DeviceProfile::Idiom::PHONE, 1.5f, 244},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeviceProfile profile;
        profile.idiom = c.idiom;
        profile.scale = c.scale;
        EXPECT_EQ(computeDPI(profile), c.dpi);
    }
    // Computed once: a later profile change does not move it.
    const int first = Device::getDPI();
    DeviceProfile pad;
    pad.idiom = DeviceProfile::Idiom::PAD;
    pad.scale = 2.0f;
    // Recomputing for this retina pad would give 264.
    setDeviceProfile(pad);
    EXPECT_EQ(Device::getDPI(), first);
    resetDeviceProfile();
}

class DeviceAccelerometerTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A dispatcher left by an earlier test could be enabled or hold another interval; removing
        // it brings back the defaults the tests check.
        E2DAccelerometerDispatcher::destroyInstance();
        Scene* scene = Scene::create();
        director_->runWithScene(scene);
        director_->drawScene();
        // Stores a copy of each sample, so the tests do not depend on how long the pointer stays
        // valid.
        listener_ = EventListenerAcceleration::create([this](Acceleration* a, Event*) { samples_.push_back(*a); });
        director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, scene);
    }
    void TearDown() override
    {
        E2DAccelerometerDispatcher::destroyInstance();
        resetDeviceProfile();
        SpriteFixture::TearDown();
    }

    EventListenerAcceleration* listener_ = nullptr;
    std::vector<Acceleration> samples_;
};

TEST_F(DeviceAccelerometerTest, SamplesAreRemappedByOrientation)
{
    EXPECT_FALSE(Device::isAccelerometerEnabled());
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.02f);
    Device::setAccelerometerEnabled(true);
    struct Case
    {
        const char* name;
        DeviceProfile::Orientation orientation;
        double x;
        double y;
    };
    // With a raw reading of x 0.5 and y 0.2, portrait passes (x, y), upside down gives (-y, -x),
    // landscape right (-y, x) and landscape left (y, -x). Depth and timestamp go through
    // unchanged.
    const Case cases[] = {
        {"portrait", DeviceProfile::Orientation::PORTRAIT, 0.5, 0.2},
        {"upside down", DeviceProfile::Orientation::PORTRAIT_UPSIDE_DOWN, -0.2, -0.5},
        {"landscape right", DeviceProfile::Orientation::LANDSCAPE_RIGHT, -0.2, 0.5},
        {"landscape left", DeviceProfile::Orientation::LANDSCAPE_LEFT, 0.2, -0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeviceProfile profile;
        profile.orientation = c.orientation;
        setDeviceProfile(profile);
        // Emptied for each orientation, so the size check below means exactly one event per
        // sample.
        samples_.clear();
        E2DAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer({0.5, 0.2, -1.0, 12.5});
        ASSERT_EQ(samples_.size(), 1u);
        EXPECT_DOUBLE_EQ(samples_[0].x, c.x);
        EXPECT_DOUBLE_EQ(samples_[0].y, c.y);
        EXPECT_DOUBLE_EQ(samples_[0].z, -1.0);
        EXPECT_DOUBLE_EQ(samples_[0].timestamp, 12.5);
    }
}

TEST_F(DeviceAccelerometerTest, DisabledSendsNothing)
{
    Device::setAccelerometerInterval(0.1f);
    EXPECT_FLOAT_EQ(Device::getAccelerometerInterval(), 0.1f);
    // One sample arrives before the accelerometer was ever enabled, the other after it was enabled
    // and disabled again; neither may be delivered, nor held back and sent on enabling.
    E2DAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer({0.5, 0.2, -1.0, 1.0});
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerEnabled(false);
    E2DAccelerometerDispatcher::sharedAccelerometerDispather()->accelerometer({0.5, 0.2, -1.0, 2.0});
    EXPECT_TRUE(samples_.empty());
}

} // namespace
} // namespace e2d::test
