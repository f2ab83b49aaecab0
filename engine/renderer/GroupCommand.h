#pragma once

#include "core/Ref.h"
#include "renderer/RenderCommand.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace e2d {

// Hands out render-queue ids to group commands; released ids are reused last-released-first.
class GroupCommandManager : public Ref
{
public:
    GroupCommandManager();
    ~GroupCommandManager() override;

    int acquireQueueId();
    void releaseQueueId(int queueId);
    // Unique to this manager (and so to its renderer): an id acquired under another generation
    // names a queue of a renderer that is gone and must not be handed back here.
    uint64_t getGeneration() const { return generation_; }

private:
    uint64_t generation_ = 0;
    std::unordered_map<int, bool> groupMapping_;
    std::vector<int> unusedIds_;
};

// Draws a render queue of its own at its place in the parent queue (clipping and
// render-to-texture nodes). Holds a queue id for its whole life.
class GroupCommand : public RenderCommand
{
public:
    GroupCommand();
    ~GroupCommand() override;

    void init(float globalZOrder);
    int getRenderQueueId() const { return renderQueueId_; }

private:
    void acquire();
    void release();

    int renderQueueId_ = -1;
    uint64_t generation_ = 0; // of the manager the id came from
};

} // namespace e2d
