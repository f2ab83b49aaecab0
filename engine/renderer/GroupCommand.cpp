#include "renderer/GroupCommand.h"

#include "core/Director.h"
#include "renderer/Renderer.h"

namespace e2d {
namespace {

GroupCommandManager* manager()
{
    return Director::getInstance()->getRenderer()->getGroupCommandManager();
}

} // namespace

GroupCommandManager::GroupCommandManager() = default;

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
    groupMapping_[queueId] = false;
    unusedIds_.push_back(queueId);
}

GroupCommand::GroupCommand()
{
    type_ = Type::GROUP_COMMAND;
    renderQueueId_ = manager()->acquireQueueId();
}

GroupCommand::~GroupCommand()
{
    manager()->releaseQueueId(renderQueueId_);
}

void GroupCommand::init(float globalZOrder)
{
    globalOrder_ = globalZOrder;
    GroupCommandManager* groups = manager();
    groups->releaseQueueId(renderQueueId_);
    renderQueueId_ = groups->acquireQueueId();
}

} // namespace e2d
