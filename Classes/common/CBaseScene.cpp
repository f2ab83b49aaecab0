#include "common/CBaseScene.h"

#include "common/CommonDefines.h"

namespace {
CBaseScene* runningScene = nullptr; // not retained
} // namespace

CBaseScene::~CBaseScene()
{
    if (runningScene == this)
    {
        runningScene = nullptr;
    }
    for (const auto& child : children_)
    {
        child.first->release();
    }
}

CBaseScene* CBaseScene::getRunningBaseScene()
{
    return runningScene;
}

void CBaseScene::setRunningBaseScene(CBaseScene* scene)
{
    runningScene = scene;
}

void CBaseScene::addChild(e2d::Ref* child, int localZOrder)
{
    if (child == nullptr)
    {
        return;
    }
    child->retain();
    children_.emplace_back(child, localZOrder);
}
