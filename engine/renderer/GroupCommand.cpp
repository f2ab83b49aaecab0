#include "renderer/GroupCommand.h"

#include "core/Director.h"
#include "renderer/Renderer.h"

#include <atomic>

namespace e2d {
namespace {

GroupCommandManager* manager()
{
    return Director::getInstance()->getRenderer()->getGroupCommandManager();
}

} // namespace

GroupCommandManager::GroupCommandManager()
{
    static std::atomic<uint64_t> nextGeneration{1};
    generation_ = nextGeneration++;
}

GroupCommandManager::~GroupCommandManager() = default;

int GroupCommandManager::acquireQueueId()
{
    int id = 0;
    if (!unusedIds_.empty())
    {
        id = unusedIds_.back();
        unusedIds_.pop_back();
    }
    else
    {
        id = Director::getInstance()->getRenderer()->newRenderQueue();
    }
    groupMapping_[id] = true;
    return id;
}

void GroupCommandManager::releaseQueueId(int queueId)
{
    // An id handed back twice would later go to two groups at once, one drawing inside the other.
    auto it = groupMapping_.find(queueId);
    if (it == groupMapping_.end() || !it->second)
        return;
    it->second = false;
    unusedIds_.push_back(queueId);
}

GroupCommand::GroupCommand()
{
    type_ = Type::GROUP_COMMAND;
    acquire();
}

GroupCommand::~GroupCommand()
{
    release();
}

void GroupCommand::init(float globalZOrder)
{
    globalOrder_ = globalZOrder;
    release();
    acquire();
}

void GroupCommand::acquire()
{
    GroupCommandManager* groups = manager();
    renderQueueId_ = groups->acquireQueueId();
    generation_ = groups->getGeneration();
}

// A command that outlives its renderer (the Director was reset) keeps its stale id to itself: in
// the new renderer's manager that id may belong to a live group.
void GroupCommand::release()
{
    GroupCommandManager* groups = manager();
    if (groups->getGeneration() == generation_)
        groups->releaseQueueId(renderQueueId_);
    renderQueueId_ = -1;
}

} // namespace e2d
