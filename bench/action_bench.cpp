#include "core/AutoreleasePool.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/ActionManager.h"
#include "scene/Easing.h"
#include "scene/Node.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// One action-manager update over 10,000 nodes, each running
// RepeatForever(Sequence(MoveBy 0.5 s, EaseSineOut(ScaleTo 0.5 s))), against a plain loop over
// the same nodes that does the same arithmetic through the same setters. The nodes start a
// frame apart in 60 groups, so every frame half of them move and half scale. The two sides
// alternate frame by frame inside one benchmark so that both see the same machine state;
// "actions_ns_per_node", "loop_ns_per_node" and "ratio" are the figures.

namespace {

constexpr int kNodes = 10000;
constexpr int kGroups = 60;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHalf = 0.5f;
const e2d::Vec3 kDelta(30.0f, 20.0f, 0.0f);
constexpr float kEndScale = 1.5f;

// What the hand-written loop keeps per node: the same state the actions keep.
struct LoopState
{
    float time = 0.0f; // seconds into the 1 s cycle
    bool scaling = false;
    e2d::Vec3 start;
    e2d::Vec3 previous;
    float startScale[3] = {1.0f, 1.0f, 1.0f};
};

void loopStep(e2d::Node* node, LoopState& s, float dt)
{
    s.time += dt;
    if (s.time >= 1.0f)
        s.time -= 1.0f;
    if (s.time < kHalf)
    {
        if (s.scaling)
        {
            // The scale phase ended: the move starts again from where the node is.
            s.scaling = false;
            s.start = s.previous = node->getPosition3D();
        }
        const e2d::Vec3 current = node->getPosition3D();
        s.start = s.start + (current - s.previous);
        const e2d::Vec3 position = s.start + kDelta * (s.time / kHalf);
        node->setPosition3D(position);
        s.previous = position;
    }
    else
    {
        if (!s.scaling)
        {
            s.scaling = true;
            s.startScale[0] = node->getScaleX();
            s.startScale[1] = node->getScaleY();
            s.startScale[2] = node->getScaleZ();
        }
        const float eased = e2d::easing::sineEaseOut((s.time - kHalf) / kHalf);
        node->setScaleX(s.startScale[0] + (kEndScale - s.startScale[0]) * eased);
        node->setScaleY(s.startScale[1] + (kEndScale - s.startScale[1]) * eased);
        node->setScaleZ(s.startScale[2] + (kEndScale - s.startScale[2]) * eased);
    }
}

e2d::Action* makeAction()
{
    return e2d::RepeatForever::create(
        e2d::Sequence::create(e2d::MoveBy::create3D(kHalf, kDelta),
                              e2d::EaseSineOut::create(e2d::ScaleTo::create(kHalf, kEndScale)), nullptr));
}

void BM_ActionsAgainstPlainLoop(benchmark::State& state)
{
    e2d::AutoreleasePool pool;
    auto* manager = new e2d::ActionManager();
    std::vector<e2d::Node*> nodes;
    std::vector<LoopState> loop(kNodes);
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        e2d::Node* node = e2d::Node::create();
        node->retain();
        nodes.push_back(node);
    }
    // Both sides visit the nodes in the same order: the manager in the order the actions were
    // added, the loop by index.
    std::vector<e2d::Action*> actions;
    actions.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i)
    {
        actions.push_back(makeAction());
        manager->addAction(actions.back(), nodes[i], false);
    }
    manager->update(kFrame); // every action's first step
    // Stagger: node i runs (i % 60) frames ahead, so the phases cover the whole 1 s cycle.
    for (int i = 0; i < kNodes; ++i)
    {
        const float ahead = kFrame * static_cast<float>(i % kGroups);
        actions[i]->step(ahead);
        loop[i].time = ahead;
        loop[i].start = loop[i].previous = nodes[i]->getPosition3D();
    }
    pool.clear();

    using Clock = std::chrono::steady_clock;
    Clock::duration actionsTime{};
    Clock::duration loopTime{};
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        manager->update(kFrame);
        const auto t1 = Clock::now();
        for (int i = 0; i < kNodes; ++i)
            loopStep(nodes[i], loop[i], kFrame);
        const auto t2 = Clock::now();
        actionsTime += t1 - t0;
        loopTime += t2 - t1;
    }

    const double frames = static_cast<double>(state.iterations());
    const double actionsNs = std::chrono::duration<double, std::nano>(actionsTime).count() / frames / kNodes;
    const double loopNs = std::chrono::duration<double, std::nano>(loopTime).count() / frames / kNodes;
    state.counters["actions_ns_per_node"] = actionsNs;
    state.counters["loop_ns_per_node"] = loopNs;
    state.counters["ratio"] = loopNs > 0 ? actionsNs / loopNs : 0.0;

    manager->release();
    for (e2d::Node* node : nodes)
        node->release();
}

} // namespace

BENCHMARK(BM_ActionsAgainstPlainLoop);
