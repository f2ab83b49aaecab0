#include "platform/Device.h"

#include "core/Configuration.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DAccelerometerDispatcher.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <unordered_map>

// System-font text: a text is laid out by Pango at an absolute pixel size and drawn by Cairo into
// an ARGB32 surface over the returned buffer, outline first, then fill; the surface's BGRA bytes
// are swizzled to RGBA in place. Font names resolve through the file utilities (a font file
// found is registered with fontconfig), then as a family name, then to the system family: the
// WenQuanYi fonts the set-up installs, chosen by name so that another CJK font on the machine
// cannot take over; fontconfig's sans-serif for Simplified Chinese only when neither is there.

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "Cairo's ARGB32 is read as B, G, R, A bytes");

namespace e2d {
namespace {

// The system family, in order of preference.
const char* const kSystemFamilies[] = {"WenQuanYi Zen Hei", "WenQuanYi Micro Hei"};

// The 16-bit size outputs of the text renderer.
constexpr int64_t kMaxTextBitmapSide = 32767;

// One Pango context and layout reused for every text, with the same options for measuring and
// drawing: greyscale antialiasing, no hinting, unrounded glyph positions.
struct TextRenderer
{
    PangoFontMap* fontMap = nullptr; // Pango's default map; not ours
    PangoContext* context = nullptr; // owned
    PangoLayout* layout = nullptr;   // owned
    std::unordered_map<std::string, std::string> families;
    std::string systemFamily;
    bool systemFamilyResolved = false;
    // The font the layout holds, so a run of texts in one font does not rebuild it.
    std::string layoutFamily;
    int layoutFontSize = -1;
};

TextRenderer& textRenderer()
{
    static TextRenderer renderer = [] {
        TextRenderer r;
        r.fontMap = pango_cairo_font_map_get_default();
        r.context = pango_font_map_create_context(r.fontMap);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(r.context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(r.context, FALSE);
        r.layout = pango_layout_new(r.context);
        pango_layout_set_wrap(r.layout, PANGO_WRAP_WORD_CHAR);
        return r;
    }();
    return renderer;
}

std::string patternFamily(FcPattern* pattern, int index)
{
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, index, &family) != FcResultMatch || !family)
        return "";
    return reinterpret_cast<const char*>(family);
}

// The best match of a pattern after fontconfig's substitutions; null when none.
FcPattern* matchPattern(FcPattern* pattern)
{
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return FcFontMatch(nullptr, pattern, &result);
}

// Registers a font file with fontconfig (and tells Pango) and returns its first face's family;
// empty when the file is no font.
std::string registerFontFile(const std::string& path)
{
    int faces = 0;
    FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &faces);
    if (!face)
        return "";
    std::string family = patternFamily(face, 0);
    FcPatternDestroy(face);
    if (family.empty())
        return "";
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())))
        return "";
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(textRenderer().fontMap));
    return family;
}

// Whether fontconfig lists a font of that family name (any of its names). A list, not a match:
// the machine's substitution rules (another font preferred for a language) do not enter into it.
bool familyInstalled(const std::string& family)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

const std::string& systemFamily()
{
    TextRenderer& renderer = textRenderer();
    if (!renderer.systemFamilyResolved)
    {
        renderer.systemFamilyResolved = true;
        for (const char* family : kSystemFamilies)
        {
            if (familyInstalled(family))
            {
                renderer.systemFamily = family;
                return renderer.systemFamily;
            }
        }
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
        if (pattern)
        {
            if (FcPattern* match = matchPattern(pattern))
            {
                renderer.systemFamily = patternFamily(match, 0);
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
        if (renderer.systemFamily.empty())
            log("Device: fontconfig has no sans-serif font");
        else
            log("Device: no WenQuanYi font installed; system-font text uses %s, fontconfig's sans-serif for zh-cn",
                renderer.systemFamily.c_str());
    }
    return renderer.systemFamily;
}

std::string familyFromFontName(const std::string& fontName)
{
    const size_t slash = fontName.find_last_of('/');
    const std::string last = slash == std::string::npos ? fontName : fontName.substr(slash + 1);
    if (!last.empty())
    {
        FileUtils* files = FileUtils::getInstance();
        const std::string path = files->fullPathForFilename(last);
        if (!path.empty() && files->isFileExist(path) && !isOtherThanRegularFile(path))
        {
            std::string family = registerFontFile(path);
            if (!family.empty())
                return family;
        }
        const size_t dot = last.find_last_of('.');
        const std::string stem = dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
        if (familyInstalled(stem))
            return stem;
    }
    return systemFamily();
}

// A float dimension as an unsigned pixel count, fractions dropped; out-of-range values clamp.
int64_t toPixels(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0e9f)
        return 1000000000;
    return static_cast<int64_t>(value);
}

} // namespace

int computeDPI(const DeviceProfile& profile)
{
    float base = 160.0f;
    switch (profile.idiom)
    {
    case DeviceProfile::Idiom::PHONE:
        base = 163.0f;
        break;
    case DeviceProfile::Idiom::PAD:
        base = 132.0f;
        break;
    }
    const float scale = profile.scale > 0.0f ? profile.scale : 1.0f;
    const float dpi = scale * base;
    return dpi < 2.0e9f ? static_cast<int>(dpi) : 2000000000;
}

int Device::getDPI()
{
    static const int dpi = computeDPI(deviceProfile());
    return dpi;
}

void Device::setAccelerometerEnabled(bool enabled)
{
    E2DAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerEnabled(enabled);
}

void Device::setAccelerometerInterval(float interval)
{
    E2DAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

bool Device::isAccelerometerEnabled()
{
    return E2DAccelerometerDispatcher::sharedAccelerometerDispather()->isAccelerometerEnabled();
}

float Device::getAccelerometerInterval()
{
    return E2DAccelerometerDispatcher::sharedAccelerometerDispather()->getAccelerometerInterval();
}

std::string resolveSystemFontFamily(const std::string& fontName)
{
    TextRenderer& renderer = textRenderer();
    const auto cached = renderer.families.find(fontName);
    if (cached != renderer.families.end())
        return cached->second;
    std::string family = familyFromFontName(fontName);
    renderer.families.emplace(fontName, family);
    return family;
}

void reloadSystemFonts()
{
    TextRenderer& renderer = textRenderer();
    renderer.families.clear();
    renderer.systemFamily.clear();
    renderer.systemFamilyResolved = false;
    renderer.layoutFamily.clear();
    renderer.layoutFontSize = -1;
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(renderer.fontMap));
    pango_layout_context_changed(renderer.layout);
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align, int& width,
                                   int& height, bool& hasPremultipliedAlpha)
{
    Data result;
    if (!text)
        return result;

    const int64_t constraintWidth = toPixels(textDefinition.dimensions.width);
    const int64_t constraintHeight = toPixels(textDefinition.dimensions.height);

    const std::string family = resolveSystemFontFamily(textDefinition.fontName);
    if (family.empty())
        return result;

    TextRenderer& renderer = textRenderer();
    PangoLayout* layout = renderer.layout;
    const int fontSize = std::max(textDefinition.fontSize, 0);
    if (family != renderer.layoutFamily || fontSize != renderer.layoutFontSize)
    {
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, family.c_str());
        pango_font_description_set_absolute_size(font, fontSize * double(PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        renderer.layoutFamily = family;
        renderer.layoutFontSize = fontSize;
    }

    const int horizontal = static_cast<unsigned char>(align) & 0x0F;
    const int vertical = (static_cast<unsigned char>(align) >> 4) & 0x0F;
    pango_layout_set_alignment(layout, horizontal == 2   ? PANGO_ALIGN_RIGHT
                                       : horizontal == 3 ? PANGO_ALIGN_CENTER
                                                         : PANGO_ALIGN_LEFT);
    pango_layout_set_width(
        layout, constraintWidth > 0
                    ? static_cast<int>(std::min<int64_t>(constraintWidth, INT32_MAX / PANGO_SCALE) * PANGO_SCALE)
                    : -1);
    pango_layout_set_text(layout, text, -1);

    PangoRectangle logical{};
    pango_layout_get_extents(layout, nullptr, &logical);
    const int64_t textWidth = (std::max(logical.width, 0) + PANGO_SCALE - 1) / PANGO_SCALE;
    const int64_t textHeight = (std::max(logical.height, 0) + PANGO_SCALE - 1) / PANGO_SCALE;

    int64_t offsetY = 0;
    if (constraintHeight > textHeight)
    {
        if (vertical == 1)
            offsetY = 0;
        else if (vertical == 3)
            offsetY = static_cast<int64_t>(static_cast<double>(constraintHeight - textHeight) * 0.5);
        else
            offsetY = constraintHeight - textHeight;
    }

    int64_t bitmapWidth = constraintWidth != 0 && constraintWidth > textWidth ? constraintWidth : textWidth;
    int64_t bitmapHeight = constraintHeight != 0 && constraintHeight > textHeight ? constraintHeight : textHeight;
    const FontStroke& stroke = textDefinition.stroke;
    int64_t margin = 0;
    if (stroke.strokeEnabled && stroke.strokeSize > 0.0f)
        margin = std::min<int64_t>(static_cast<int64_t>(std::ceil(std::min(stroke.strokeSize, 1.0e6f))), 1000000);
    bitmapWidth += 2 * margin;
    bitmapHeight += 2 * margin;

    if (bitmapWidth <= 0 || bitmapHeight <= 0)
        return result;
    // The sizes are reported in 16 bits and uploaded as one texture.
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    const int64_t limit =
        maxTextureSize > 0 ? std::min<int64_t>(maxTextureSize, kMaxTextBitmapSide) : kMaxTextBitmapSide;
    if (bitmapWidth > limit || bitmapHeight > limit)
    {
        log("Device: text bitmap of %lld x %lld pixels exceeds the maximum texture size %lld",
            static_cast<long long>(bitmapWidth), static_cast<long long>(bitmapHeight), static_cast<long long>(limit));
        return result;
    }

    const size_t byteCount = static_cast<size_t>(bitmapWidth * bitmapHeight * 4);
    auto* bytes = static_cast<unsigned char*>(std::calloc(byteCount, 1));
    if (!bytes)
        return result;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, static_cast<int>(bitmapWidth),
                                            static_cast<int>(bitmapHeight), static_cast<int>(bitmapWidth * 4));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        std::free(bytes);
        return result;
    }
    cairo_t* cr = cairo_create(surface);

    const double x = static_cast<double>(margin);
    const double y = static_cast<double>(margin + offsetY);
    if (stroke.strokeEnabled && stroke.strokeSize > 0.0f)
    {
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, stroke.strokeColor.r / 255.0, stroke.strokeColor.g / 255.0,
                              stroke.strokeColor.b / 255.0, stroke.strokeAlpha / 255.0);
        cairo_set_line_width(cr, stroke.strokeSize);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_set_source_rgba(cr, textDefinition.fontFillColor.r / 255.0, textDefinition.fontFillColor.g / 255.0,
                          textDefinition.fontFillColor.b / 255.0, textDefinition.fontAlpha / 255.0);
    pango_cairo_show_layout(cr, layout);

    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);

    // B, G, R, A to R, G, B, A: swap the first and third byte of every pixel.
    for (size_t i = 0; i < byteCount; i += 4)
    {
        uint32_t pixel;
        std::memcpy(&pixel, bytes + i, 4);
        pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
        std::memcpy(bytes + i, &pixel, 4);
    }

    width = static_cast<int>(bitmapWidth);
    height = static_cast<int>(bitmapHeight);
    hasPremultipliedAlpha = true;
    result.fastSet(bytes, static_cast<int64_t>(byteCount));
    return result;
}

} // namespace e2d
