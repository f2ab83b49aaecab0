#include "scenes/quest/dungeon/CDungeonScene.h"

#include "data/CDatabase.h"

#include <new>

CDungeonScene* CDungeonScene::create()
{
    auto* scene = new (std::nothrow) CDungeonScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CDungeonScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setBannerEnabled(true);
    setBannerBackgroundEnabled(false);
    setCockpitEnabled(true);
    setFrameEnabled(true);
    return true;
}

void CDungeonScene::setup(const CDungeonData& dungeon, const CFoodData& dish)
{
    dungeon_ = dungeon;
    dish_ = dish;
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind);
}
