#include "scenes/home/CStatusScene.h"

#include "common/CommonDefines.h"

#include <new>

CStatusScene* CStatusScene::create()
{
    auto* scene = new (std::nothrow) CStatusScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CStatusScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    return true;
}
