#include "scenes/shop/CShopScene.h"

#include "data/CDatabase.h"

#include <new>

CShopScene* CShopScene::create()
{
    auto* scene = new (std::nothrow) CShopScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CShopScene::init()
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

void CShopScene::setup(ShopCategory shop)
{
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(shop);
}
