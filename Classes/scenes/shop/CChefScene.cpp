#include "scenes/shop/CChefScene.h"

#include "data/CDatabase.h"

#include <new>

CChefScene* CChefScene::create()
{
    auto* scene = new (std::nothrow) CChefScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CChefScene::init()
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

void CChefScene::setup(ShopCategory shop, Kind kind)
{
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(shop);
    kind_ = kind;
}
