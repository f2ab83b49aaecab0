#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionManager.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

// One visit of a 10,000-node tree, the shape of a busy screen: 100 panels of 99 children each.
// "Moving" runs the visit with every node's transform changed since the last frame (all
// model-view matrices recomputed); "Still" is a frame in which nothing moved.
// "ActionManagerStep" is one action-manager update over 10,000 nodes, each running a MoveBy.

namespace {

constexpr int kPanels = 100;
constexpr int kChildrenPerPanel = 99;
constexpr int kNodes = 1 + kPanels * (1 + kChildrenPerPanel);

e2d::Node* buildTree()
{
    e2d::Node* root = e2d::Node::create();
    root->retain();
    for (int p = 0; p < kPanels; ++p)
    {
        e2d::Node* panel = e2d::Node::create();
        panel->setPosition(e2d::Vec2(static_cast<float>(p), 10.0f));
        root->addChildAtZOrder(panel, p % 3 - 1);
        for (int c = 0; c < kChildrenPerPanel; ++c)
        {
            e2d::Node* child = e2d::Node::create();
            child->setContentSize(e2d::Size(32, 32));
            child->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
            child->setPosition(e2d::Vec2(static_cast<float>(c), static_cast<float>(p)));
            child->setRotation(static_cast<float>(c % 7) * 10.0f);
            panel->addChildAtZOrder(child, c % 5 - 2);
        }
    }
    return root;
}

void reportPerNode(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * kNodes * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VisitMoving(benchmark::State& state)
{
    e2d::AutoreleasePool pool;
    e2d::Node* root = buildTree();
    root->visit(nullptr, e2d::Mat4::IDENTITY, 0); // first sort
    for (auto _ : state)
        root->visit(nullptr, e2d::Mat4::IDENTITY, e2d::FLAGS_TRANSFORM_DIRTY);
    reportPerNode(state);
    root->release();
}

void BM_VisitStill(benchmark::State& state)
{
    e2d::AutoreleasePool pool;
    e2d::Node* root = buildTree();
    root->visit(nullptr, e2d::Mat4::IDENTITY, 0);
    for (auto _ : state)
        root->visit(nullptr, e2d::Mat4::IDENTITY, 0);
    reportPerNode(state);
    root->release();
}

void BM_ActionManagerStep(benchmark::State& state)
{
    constexpr int kMovingNodes = 10000;
    e2d::AutoreleasePool pool;
    auto* manager = new e2d::ActionManager();
    for (int i = 0; i < kMovingNodes; ++i)
    {
        e2d::Node* node = e2d::Node::create();
        // Long enough that no action finishes while the benchmark runs.
        manager->addAction(e2d::MoveBy::create(1.0e6f, e2d::Vec2(100.0f, 50.0f)), node, false);
    }
    pool.clear(); // the manager alone holds the nodes and actions now
    manager->update(0.0f);
    for (auto _ : state)
        manager->update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * kMovingNodes);
    state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMovingNodes * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    manager->release();
}

} // namespace

BENCHMARK(BM_VisitMoving);
BENCHMARK(BM_VisitStill);
BENCHMARK(BM_ActionManagerStep);
