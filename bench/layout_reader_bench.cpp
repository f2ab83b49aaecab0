/*
 * Encodes one layout document in memory, then times reading it into a node tree against creating
 * that tree through direct calls. Both sides number the nodes from 0, each parent before its
 * children, and derive position, rotation and tag from that number. A value changed in record()
 * therefore needs the same change in build(), or the two timings stop describing equal work. Both
 * loops clear the autorelease pool in every pass, so that cost is part of both figures.
 */
#include "core/AutoreleasePool.h"
#include "core/Data.h"
#include "layout-reader/LytDocument.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "scene/Layer.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

#include <memory>

// Reading a 300-node layout (20 layer panels of 14 children, each node with position, size,
// anchor, scale, rotation and tag) against building the same tree in code with the same setters.
// Sprites need a GL context and a texture, so the children are plain nodes on both sides.

namespace {

constexpr int kPanels = 20;
constexpr int kChildrenPerPanel = 14;

using namespace layoutreader;

LytNodeRecord record(int i, const char* className = "Node")
{
    LytNodeRecord node;
    node.className = className;
    auto add = [&node](const char* name, PropertyType type, LytValue value) {
        LytPropertyRecord property;
        property.name = name;
        property.type = type;
        property.value = std::move(value);
        node.properties.push_back(std::move(property));
    };
    add("position", PropertyType::Position, LytTypedPoint{float(i % 50), 10.0f, 4});
    add("contentSize", PropertyType::Size, LytTypedPoint{32, 32, 0});
    add("anchorPoint", PropertyType::Point, LytPoint{0.5f, 0.5f});
    add("scale", PropertyType::ScaleLock, LytTypedPoint{1.5f, 1.5f, 0});
    add("rotation", PropertyType::Degrees, float(i % 7) * 10.0f);
    add("tag", PropertyType::Integer, int32_t(i));
    return node;
}

std::shared_ptr<e2d::Data> layout()
{
    LytDocument doc;
    doc.root = record(0);
    int i = 1;
    for (int p = 0; p < kPanels; ++p)
    {
        // Panel p takes number 1 + 15p and its children the next 14, so the last node is 300.
        LytNodeRecord panel = record(i++, "Layer");
        for (int c = 0; c < kChildrenPerPanel; ++c)
            panel.children.push_back(record(i++));
        // Moved only once its children are in, since the local panel must not be used afterwards.
        doc.root.children.push_back(std::move(panel));
    }
    auto data = std::make_shared<e2d::Data>();
    if (!encodeLyt(doc, *data))
        return nullptr;
    return data;
}

// The parent is read only for its size; the caller attaches the returned node.
e2d::Node* build(int i, e2d::Node* parent, bool layer = false)
{
    e2d::Node* node = layer ? e2d::Layer::create() : e2d::Node::create();
    // Needs the parent's content size already set, which holds because a panel is built before its
    // children.
    const e2d::Size container = parent ? parent->getContentSize() : e2d::Size(640, 960);
    // Percentages of the container, cut to whole units: node 7 in a 32 x 32 panel gets x = 2.24 ->
    // 2 and y = 3.2 -> 3.
    node->setPosition(
        e2d::Vec2(float(int(container.width * float(i % 50) / 100.0f)), float(int(container.height * 10.0f / 100.0f))));
    node->setContentSize(e2d::Size(32, 32));
    node->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    node->setScaleX(1.5f);
    node->setScaleY(1.5f);
    node->setRotation(float(i % 7) * 10.0f);
    node->setTag(i);
    return node;
}

void BM_LayoutRead(benchmark::State& state)
{
    // Encoded once outside the loop, so encoding is not timed.
    const std::shared_ptr<e2d::Data> data = layout();
    NodeLoaderLibrary* library = NodeLoaderLibrary::getInstance();
    for (auto _ : state)
    {
        auto* reader = new LytReader(library);
        benchmark::DoNotOptimize(reader->readNodeGraphFromData(data, nullptr, e2d::Size(640, 960)));
        reader->release();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // 1 + 20 * (1 + 14) = 301 nodes per pass, root included.
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kChildrenPerPanel)));
}

void BM_LayoutBuildInCode(benchmark::State& state)
{
    for (auto _ : state)
    {
        int i = 0;
        e2d::Node* root = build(i++, nullptr);
        for (int p = 0; p < kPanels; ++p)
        {
            e2d::Node* panel = build(i++, root, true);
            for (int c = 0; c < kChildrenPerPanel; ++c)
                panel->addChild(build(i++, panel));
            root->addChild(panel);
        }
        benchmark::DoNotOptimize(root);
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kChildrenPerPanel)));
}

} // namespace

BENCHMARK(BM_LayoutRead);
BENCHMARK(BM_LayoutBuildInCode);
