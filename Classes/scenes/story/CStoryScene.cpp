#include "scenes/story/CStoryScene.h"

#include "common/CommonDefines.h"
#include "scene/ActionInstants.h"

#include <new>
#include <utility>

CStoryScene* CStoryScene::create()
{
    auto* scene = new (std::nothrow) CStoryScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

void CStoryScene::setup(const CStoryData& story, std::uint32_t branch, std::function<void()> onFinish)
{
    story_ = story;
    branch_ = branch;
    onFinish_ = std::move(onFinish);
}

void CStoryScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    if (!onFinish_)
    {
        return;
    }
    // On the next frame: a scene change asked while the Director is still handing the scene
    // over would be lost. Taken first, so the story ends only once.
    runAction(e2d::CallFunc::create([this] {
        std::function<void()> onFinish = std::move(onFinish_);
        onFinish_ = nullptr;
        if (onFinish)
        {
            onFinish();
        }
    }));
}
