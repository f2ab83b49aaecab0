#include "scenes/story/CCongratsScene.h"

#include "common/CommonDefines.h"

#include <new>

CCongratsScene* CCongratsScene::create()
{
    auto* scene = new (std::nothrow) CCongratsScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}
