#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "extension/TableView.h"
#include "extension/TableViewCell.h"
#include "platform/GLViewImpl.h"
#include "BenchGL.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Texture2D.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

// A table view scrolled one frame at a time: each frame steps the content offset and runs a
// whole headless frame (Director::mainLoop, glFinish and a 1-pixel read). Two tables of the same
// look, 100 and 10,000 rows, live in one scene and take turns frame by frame (the other one
// hidden), so both see the same machine state. The cost of a frame should not depend on the row
// count: counters give both median frame times, their ratio, the cells alive in each table and
// the median reloadData time. Each cell is a colour layer and a sprite. Pin glibc's heap trimming
// for fair figures: GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=33554432

namespace {

using e2d::extension::TableView;
using e2d::extension::TableViewCell;

constexpr int kWidth = e2d::HeadlessGLContext::kDefaultWidth;
constexpr int kHeight = e2d::HeadlessGLContext::kDefaultHeight;
constexpr float kRowHeight = 60.0f;
constexpr float kStep = 7.0f;
constexpr int kFramePairs = 240;
constexpr int kReloads = 15;

e2d::HeadlessGLContext* glContext()
{
    return arbor::bench::sharedGLContext(kWidth, kHeight);
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rows of a colour layer and a sprite; counts the cells it has made.
class Rows : public e2d::extension::TableViewDataSource
{
public:
    Rows(int64_t count, e2d::Texture2D* texture) : count_(count), texture_(texture) {}

    e2d::Size cellSizeForTable(TableView*) override { return e2d::Size(float(kWidth), kRowHeight); }
    int64_t numberOfCellsInTableView(TableView*) override { return count_; }
    TableViewCell* tableCellAtIndex(TableView* table, int64_t index) override
    {
        TableViewCell* cell = table->dequeueCell();
        if (!cell)
        {
            cell = TableViewCell::create();
            e2d::LayerColor* band = e2d::LayerColor::createWithColorAndSize(e2d::Color4B(40, 90, 160, 255),
                                                                            float(kWidth), kRowHeight - 4.0f);
            band->setTag(1);
            cell->addChild(band);
            e2d::Sprite* icon = e2d::Sprite::createWithTexture(texture_);
            icon->setPosition(e2d::Vec2(40.0f, kRowHeight / 2.0f));
            cell->addChild(icon);
            ++made;
        }
        // Alternate rows differ, so a reused cell is really redrawn.
        cell->getChildByTag(1)->setOpacity(index % 2 ? 255 : 200);
        return cell;
    }

    int made = 0;

private:
    int64_t count_;
    e2d::Texture2D* texture_;
};

e2d::Texture2D* makeTexture()
{
    constexpr int side = 40;
    std::vector<unsigned char> pixels(size_t(side) * side * 4, 255);
    auto* texture = new e2d::Texture2D();
    texture->autorelease();
    if (!texture->initWithData(pixels.data(), int64_t(pixels.size()), e2d::Texture2D::PixelFormat::RGBA8888, side,
                               side, e2d::Size(float(side), float(side))))
        return nullptr;
    return texture;
}

// One table and the offset it is at; scrolls down and back up between its ends.
struct Scroller
{
    TableView* table = nullptr;
    float direction = 1.0f;

    void step()
    {
        const float low = table->minContainerOffset().y;
        const float high = table->maxContainerOffset().y;
        float y = table->getContentOffset().y + direction * kStep;
        if (y > high || y < low)
        {
            direction = -direction;
            y = std::min(high, std::max(low, y));
        }
        table->setContentOffset(e2d::Vec2(0.0f, y));
    }
};

void BM_TableScroll(benchmark::State& state)
{
    if (!glContext())
    {
        state.SkipWithError("no headless GL context");
        return;
    }
    e2d::Director* director = e2d::Director::getInstance();
    director->setOpenGLView(e2d::GLViewImpl::createWithContext(glContext()));
    director->setProjection(e2d::Director::Projection::_2D);
    e2d::Texture2D* texture = makeTexture();
    if (!texture)
    {
        state.SkipWithError("no texture");
        return;
    }
    texture->retain();
    Rows small(100, texture);
    Rows large(10000, texture);
    e2d::Scene* scene = e2d::Scene::create();
    Scroller scrollers[2];
    Rows* sources[2] = {&small, &large};
    for (int i = 0; i < 2; ++i)
    {
        TableView* table = TableView::create(sources[i], e2d::Size(float(kWidth), float(kHeight)));
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->reloadData();
        scene->addChild(table);
        scrollers[i].table = table;
    }
    director->runWithScene(scene);

    auto frame = [&](int which) {
        scrollers[which].table->setVisible(true);
        scrollers[1 - which].table->setVisible(false);
        e2d::GLStateCache::invalidateStateCache();
        const auto start = std::chrono::steady_clock::now();
        scrollers[which].step();
        director->mainLoop();
        e2d::gl::Finish();
        glContext()->readPixel(0, 0);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    std::vector<double> times[2];
    for (auto _ : state)
    {
        for (int i = 0; i < 4; ++i)
        {
            frame(0);
            frame(1);
        }
        for (int i = 0; i < kFramePairs; ++i)
        {
            // Which table goes first alternates too.
            const int first = i % 2;
            times[first].push_back(frame(first));
            times[1 - first].push_back(frame(1 - first));
        }
    }

    std::vector<double> reloads[2];
    for (int r = 0; r < kReloads; ++r)
    {
        for (int i = 0; i < 2; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            scrollers[i].table->reloadData();
            reloads[i].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }

    const double smallMs = medianOf(times[0]) * 1e3;
    const double largeMs = medianOf(times[1]) * 1e3;
    state.counters["rows100_frame_ms"] = smallMs;
    state.counters["rows10000_frame_ms"] = largeMs;
    state.counters["ratio_10000_to_100"] = smallMs > 0 ? largeMs / smallMs : 0;
    state.counters["rows100_live_cells"] =
        double(scrollers[0].table->getCellsInUseCount() + scrollers[0].table->getFreeCellCount());
    state.counters["rows10000_live_cells"] =
        double(scrollers[1].table->getCellsInUseCount() + scrollers[1].table->getFreeCellCount());
    state.counters["rows100_cells_made"] = small.made;
    state.counters["rows10000_cells_made"] = large.made;
    state.counters["rows100_reload_ms"] = medianOf(reloads[0]) * 1e3;
    state.counters["rows10000_reload_ms"] = medianOf(reloads[1]) * 1e3;

    director->purgeDirector();
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
}

} // namespace

BENCHMARK(BM_TableScroll)->Iterations(1)->Unit(benchmark::kMillisecond);
