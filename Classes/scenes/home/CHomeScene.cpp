#include "scenes/home/CHomeScene.h"

#include "common/CommonDefines.h"

#include <new>

CHomeScene* CHomeScene::create()
{
    auto* scene = new (std::nothrow) CHomeScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}
