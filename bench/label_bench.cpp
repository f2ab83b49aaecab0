// Labels: 1,000 TrueType labels of 20 CJK characters (WenQuanYi Micro Hei, 24 px).
// - BM_LabelLayoutAgainstPango: with a warm atlas, laying a label's text out (glyph lookup, line
//   breaking, quads) against Pango and Cairo rasterising the same string into an ARGB32
//   surface, string by string in turn inside one run; the cold first pass (glyphs rendered and
//   uploaded) is reported beside it.
// - BM_LabelFrames: frames of 1,000 on-screen labels whose texts all change, against frames where
//   nothing changes, against Pango and Cairo drawing the same 1,000 strings (one surface each, as
//   above), and against 1,000 system-font labels whose texts all change (each a texture of its
//   own), frame by frame in turn; the draw calls of a frame and texture bytes are reported.
// A frame is update + draw + glFinish + a 1-pixel read. Pin glibc's heap trimming for fair
// figures: GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432
#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "platform/GLViewImpl.h"
#include "BenchGL.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "text/FontAtlas.h"
#include "text/Label.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The machine's one-minute load average when the case ends; figures from a busy machine
// read as ratios only.
double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

constexpr int kLabels = 1000;
constexpr int kFontSize = 24;
const char* const kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const char* const kFontFamily = "WenQuanYi Micro Hei";

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 1,000 strings of 20 ideographs from the common block, picked by a fixed LCG; `round` shifts
// the pick so each round's texts differ from the last.
std::vector<std::string> makeStrings(uint32_t round)
{
    std::vector<std::string> out;
    uint32_t seed = 2024 + round * 7919;
    for (int i = 0; i < kLabels; ++i)
    {
        std::string text;
        for (int c = 0; c < 20; ++c)
        {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t code = 0x4E00 + (seed >> 16) % 0x800;
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        out.push_back(text);
    }
    return out;
}

e2d::HeadlessGLContext* glContext()
{
    return arbor::bench::sharedGLContext();
}

// The Director over the headless view for one benchmark; purged at the end.
class DirectorScope
{
public:
    DirectorScope()
    {
        e2d::Configuration::getInstance()->gatherGPUInfo();
        e2d::RenderState::initialize();
        director_ = e2d::Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(glContext()));
        director_->setProjection(e2d::Director::Projection::_2D);
    }
    ~DirectorScope()
    {
        director_->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    DirectorScope(const DirectorScope&) = delete;
    DirectorScope& operator=(const DirectorScope&) = delete;

    e2d::Director* director() const { return director_; }

private:
    e2d::Director* director_ = nullptr;
};

// Pango and Cairo drawing a string as an application would: one kept layout, a new ARGB32
// surface per string.
struct BarePango
{
    PangoContext* context = nullptr;
    PangoLayout* layout = nullptr;

    BarePango()
    {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        layout = pango_layout_new(context);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
        pango_font_description_set_absolute_size(font, kFontSize * double(PANGO_SCALE));
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
    }
    ~BarePango()
    {
        g_object_unref(layout);
        g_object_unref(context);
    }
    BarePango(const BarePango&) = delete;
    BarePango& operator=(const BarePango&) = delete;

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

// Pango and Cairo drawing a frame's strings into one 640 x 960 surface, where the labels stand.
struct PangoFrame
{
    BarePango pango;
    cairo_surface_t* surface = nullptr;

    PangoFrame()
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e2d::HeadlessGLContext::kDefaultWidth,
                                             e2d::HeadlessGLContext::kDefaultHeight);
    }
    ~PangoFrame() { cairo_surface_destroy(surface); }
    PangoFrame(const PangoFrame&) = delete;
    PangoFrame& operator=(const PangoFrame&) = delete;

    void draw(const std::vector<std::string>& texts)
    {
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        for (size_t i = 0; i < texts.size(); ++i)
        {
            pango_layout_set_text(pango.layout, texts[i].c_str(), -1);
            cairo_move_to(cr, static_cast<double>((i % 25) * 6), static_cast<double>((i / 25) * 23));
            pango_cairo_show_layout(cr, pango.layout);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
};

// Labels retained by the benchmark, released at the end.
std::vector<e2d::Label*> makeTTFLabels(const std::vector<std::string>& texts)
{
    std::vector<e2d::Label*> labels;
    for (const std::string& text : texts)
    {
        e2d::Label* label = e2d::Label::createWithTTF(text, kFontFile, kFontSize);
        if (!label)
            break;
        label->retain();
        labels.push_back(label);
    }
    return labels;
}

void releaseAll(std::vector<e2d::Label*>& labels)
{
    for (e2d::Label* label : labels)
        label->release();
    labels.clear();
}

void BM_LabelLayoutAgainstPango(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    DirectorScope scope;
    const std::vector<std::vector<std::string>> rounds = {makeStrings(0), makeStrings(1)};
    std::vector<e2d::Label*> labels = makeTTFLabels(rounds[0]);
    if (labels.size() != static_cast<size_t>(kLabels))
    {
        state.SkipWithError("the font is missing: install fonts-wqy-microhei");
        releaseAll(labels);
        return;
    }

    // Cold: the atlas is empty; the first layouts render and upload every glyph.
    auto start = Clock::now();
    for (e2d::Label* label : labels)
        benchmark::DoNotOptimize(label->getContentSize());
    const double coldSeconds = secondsSince(start);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i]->setString(rounds[1][i]);
        labels[i]->getContentSize();
    }

    BarePango bare;
    for (const std::string& text : rounds[0])
        bare.draw(text);
    double layoutSeconds = 0.0;
    double pangoSeconds = 0.0;
    int round = 0;
    for (auto _ : state)
    {
        const std::vector<std::string>& texts = rounds[static_cast<size_t>(round % 2)];
        for (size_t i = 0; i < labels.size(); ++i)
        {
            auto layout = [&] {
                const auto t = Clock::now();
                labels[i]->setString(texts[i]);
                benchmark::DoNotOptimize(labels[i]->getContentSize());
                layoutSeconds += secondsSince(t);
            };
            auto pango = [&] {
                const auto t = Clock::now();
                bare.draw(texts[i]);
                pangoSeconds += secondsSince(t);
            };
            if (i % 2 == 0)
            {
                layout();
                pango();
            }
            else
            {
                pango();
                layout();
            }
        }
        ++round;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["layout_ms_per_1000"] = layoutSeconds * 1e3 / iterations;
    state.counters["pango_ms_per_1000"] = pangoSeconds * 1e3 / iterations;
    state.counters["ratio"] = pangoSeconds > 0 ? layoutSeconds / pangoSeconds : 0;
    state.counters["cold_ms_per_1000"] = coldSeconds * 1e3;
    state.counters["atlas_pages"] = labels[0]->getFontAtlas()->getPageCount();
    releaseAll(labels);
}
BENCHMARK(BM_LabelLayoutAgainstPango)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One frame of the Director: update, visit, draw, then the GPU's work finished.
double timedFrame(e2d::Director* director)
{
    const auto start = Clock::now();
    e2d::GLStateCache::invalidateStateCache();
    director->mainLoop();
    e2d::gl::Finish();
    glContext()->readPixel(0, 0);
    return secondsSince(start);
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Labels spread over the 640 x 960 surface, 40 rows of 25, all on screen.
void place(const std::vector<e2d::Label*>& labels, e2d::Scene* scene)
{
    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i]->setAnchorPoint(e2d::Vec2::ZERO);
        labels[i]->setPosition(e2d::Vec2(static_cast<float>((i % 25) * 6), static_cast<float>((i / 25) * 23)));
        scene->addChild(labels[i]);
    }
}

void BM_LabelFrames(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    DirectorScope scope;
    e2d::Director* director = scope.director();
    const std::vector<std::vector<std::string>> rounds = {makeStrings(0), makeStrings(1)};

    e2d::Scene* atlasScene = e2d::Scene::create();
    atlasScene->retain();
    std::vector<e2d::Label*> atlasLabels = makeTTFLabels(rounds[0]);
    if (atlasLabels.size() != static_cast<size_t>(kLabels))
    {
        state.SkipWithError("the font is missing: install fonts-wqy-microhei");
        releaseAll(atlasLabels);
        atlasScene->release();
        return;
    }
    place(atlasLabels, atlasScene);

    e2d::Scene* systemScene = e2d::Scene::create();
    systemScene->retain();
    std::vector<e2d::Label*> systemLabels;
    for (const std::string& text : rounds[0])
    {
        e2d::Label* label = e2d::Label::createWithSystemFont(text, "", kFontSize);
        label->retain();
        systemLabels.push_back(label);
    }
    place(systemLabels, systemScene);

    director->runWithScene(atlasScene);
    // Warm: both rounds' glyphs are in the atlas before timing.
    for (int i = 0; i < 2; ++i)
    {
        for (size_t j = 0; j < atlasLabels.size(); ++j)
            atlasLabels[j]->setString(rounds[static_cast<size_t>(i)][j]);
        timedFrame(director);
    }

    PangoFrame pangoFrame;
    pangoFrame.draw(rounds[0]);

    std::vector<double> changing;
    std::vector<double> unchanged;
    std::vector<double> pango;
    std::vector<double> systemChanging;
    unsigned changingDraws = 0;
    int round = 0;
    for (auto _ : state)
    {
        // The three kinds of frame in turn.
        director->replaceScene(atlasScene);
        timedFrame(director);
        const std::vector<std::string>& texts = rounds[static_cast<size_t>(++round % 2)];
        const auto start = Clock::now();
        for (size_t j = 0; j < atlasLabels.size(); ++j)
            atlasLabels[j]->setString(texts[j]);
        changing.push_back(secondsSince(start) + timedFrame(director));
        changingDraws = director->getRenderer()->getDrawnBatches();
        unchanged.push_back(timedFrame(director));

        const auto pangoStart = Clock::now();
        pangoFrame.draw(texts);
        pango.push_back(secondsSince(pangoStart));

        director->replaceScene(systemScene);
        timedFrame(director);
        const auto systemStart = Clock::now();
        for (size_t j = 0; j < systemLabels.size(); ++j)
            systemLabels[j]->setString(texts[j]);
        systemChanging.push_back(secondsSince(systemStart) + timedFrame(director));
    }

    int64_t systemBytes = 0;
    for (e2d::Label* label : systemLabels)
        if (e2d::Sprite* sprite = label->getTextSprite())
            systemBytes += static_cast<int64_t>(sprite->getTexture()->getPixelsWide()) *
                           sprite->getTexture()->getPixelsHigh() * sprite->getTexture()->getBitsPerPixel() / 8;
    e2d::FontAtlas* atlas = atlasLabels[0]->getFontAtlas();
    int64_t atlasBytes = 0;
    for (int page = 0; page < atlas->getPageCount(); ++page)
    {
        e2d::Texture2D* texture = atlas->getTexture(page);
        atlasBytes +=
            static_cast<int64_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * texture->getBitsPerPixel() / 8;
    }

    const double changingMs = medianOf(changing) * 1e3;
    const double unchangedMs = medianOf(unchanged) * 1e3;
    const double systemMs = medianOf(systemChanging) * 1e3;
    const double pangoMs = medianOf(pango) * 1e3;
    state.counters["changing_ms"] = changingMs;
    state.counters["unchanged_ms"] = unchangedMs;
    state.counters["pango_ms"] = pangoMs;
    state.counters["changing_vs_pango"] = pangoMs > 0 ? changingMs / pangoMs : 0;
    state.counters["unchanged_vs_changing"] = changingMs > 0 ? unchangedMs / changingMs : 0;
    state.counters["draws_per_frame"] = changingDraws;
    state.counters["cores"] = double(std::thread::hardware_concurrency());
    state.counters["load_1min"] = loadAverage();
    state.counters["system_changing_ms"] = systemMs;
    state.counters["system_vs_atlas_changing"] = changingMs > 0 ? systemMs / changingMs : 0;
    state.counters["atlas_texture_bytes"] = static_cast<double>(atlasBytes);
    state.counters["system_texture_bytes"] = static_cast<double>(systemBytes);

    director->replaceScene(e2d::Scene::create());
    timedFrame(director);
    releaseAll(atlasLabels);
    releaseAll(systemLabels);
    atlasScene->release();
    systemScene->release();
}
BENCHMARK(BM_LabelFrames)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
