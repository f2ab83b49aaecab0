#include "scenes/develop/CDevelopmentScene.h"

#include <new>

CDevelopmentScene* CDevelopmentScene::create()
{
    auto* scene = new (std::nothrow) CDevelopmentScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CDevelopmentScene::init()
{
    return CBaseScene::init();
}

void CDevelopmentScene::setup(const CMainCharacterData& chef, const CFoodData& dish)
{
    chef_ = chef;
    dish_ = dish;
}
