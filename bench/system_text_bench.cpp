// System-font text: the engine's getTextureDataForText on 1,000 strings of 20 Chinese characters,
// against bare Pango and Cairo (layout, surface, show) on the same strings with the same options.
// The two sides alternate string by string inside one run, so the ratio is measured under the
// same machine load; the engine's extra work is the font-name lookup, the sizes, the zeroed
// buffer and the BGRA to RGBA swizzle. A second figure adds the GL upload (initWithText).
#include "core/Configuration.h"
#include "platform/Device.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/Texture2D.h"
#include "text/FontDefinition.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStrings = 1000;
constexpr int kFontSize = 24;

const std::vector<std::string>& strings()
{
    static const std::vector<std::string> all = [] {
        // A pool of common ideographs (U+4E00 block), picked by a fixed LCG.
        std::vector<std::string> out;
        uint32_t seed = 2024;
        for (int i = 0; i < kStrings; ++i)
        {
            std::string text;
            for (int c = 0; c < 20; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t code = 0x4E00 + (seed >> 16) % 0x1000;
                text += static_cast<char>(0xE0 | (code >> 12));
                text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (code & 0x3F));
            }
            out.push_back(text);
        }
        return out;
    }();
    return all;
}

// The bare side: one context and layout, as an application that draws text with Pango would keep.
struct BarePango
{
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;

    BarePango()
    {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, e2d::resolveSystemFontFamily("").c_str());
        pango_font_description_set_absolute_size(font, kFontSize * double(PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    ~BarePango()
    {
        g_object_unref(layout);
        g_object_unref(context);
    }

    void draw(const std::string& text)
    {
        pango_layout_set_text(layout, text.c_str(), -1);
        int width = 0;
        int height = 0;
        pango_layout_get_pixel_size(layout, &width, &height);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        pango_cairo_show_layout(cr, layout);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
};

using Clock = std::chrono::steady_clock;

void BM_SystemTextAgainstBarePango(benchmark::State& state)
{
    const auto& texts = strings();
    BarePango bare;
    e2d::FontDefinition definition;
    definition.fontSize = kFontSize;
    double deviceSeconds = 0.0;
    double bareSeconds = 0.0;
    for (auto _ : state)
    {
        // Whichever side draws a string first pays for its glyphs in the shared glyph cache: the
        // sides take turns going first.
        bool deviceFirst = true;
        for (const std::string& text : texts)
        {
            auto drawDevice = [&] {
                const auto start = Clock::now();
                int width = 0;
                int height = 0;
                bool premultiplied = false;
                e2d::Data data = e2d::Device::getTextureDataForText(
                    text.c_str(), definition, e2d::Device::TextAlign::TOP_LEFT, width, height, premultiplied);
                benchmark::DoNotOptimize(data.getBytes());
                deviceSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            };
            auto drawBare = [&] {
                const auto start = Clock::now();
                bare.draw(text);
                bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            };
            if (deviceFirst)
            {
                drawDevice();
                drawBare();
            }
            else
            {
                drawBare();
                drawDevice();
            }
            deviceFirst = !deviceFirst;
        }
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["device_ms_per_1000"] = deviceSeconds * 1000.0 / rounds;
    state.counters["bare_ms_per_1000"] = bareSeconds * 1000.0 / rounds;
    state.counters["ratio"] = bareSeconds > 0.0 ? deviceSeconds / bareSeconds : 0.0;
}
BENCHMARK(BM_SystemTextAgainstBarePango)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_InitWithTextAndUpload(benchmark::State& state)
{
    static std::unique_ptr<e2d::HeadlessGLContext> context = [] {
        auto created = e2d::HeadlessGLContext::create(64, 64);
        if (created)
            e2d::Configuration::getInstance()->gatherGPUInfo();
        return created;
    }();
    if (!context)
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    const auto& texts = strings();
    e2d::FontDefinition definition;
    definition.fontSize = kFontSize;
    for (auto _ : state)
    {
        for (const std::string& text : texts)
        {
            auto* texture = new e2d::Texture2D();
            const bool ok = texture->initWithText(text.c_str(), definition);
            texture->release();
            if (!ok)
            {
                state.SkipWithError("initWithText failed");
                return;
            }
        }
    }
    state.counters["texts_per_second"] =
        benchmark::Counter(static_cast<double>(kStrings), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InitWithTextAndUpload)->Unit(benchmark::kMillisecond);

} // namespace
