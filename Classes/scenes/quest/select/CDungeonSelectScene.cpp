#include "scenes/quest/select/CDungeonSelectScene.h"

#include <new>

CDungeonSelectScene* CDungeonSelectScene::create()
{
    auto* scene = new (std::nothrow) CDungeonSelectScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CDungeonSelectScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setFrameEnabled(true);
    return true;
}
