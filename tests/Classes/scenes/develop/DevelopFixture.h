#pragma once

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "scenes/develop/CBasicStuffWindow.h"
#include "scenes/develop/CDevelopmentLayer.h"
#include "scenes/develop/CDevelopmentScene.h"
#include "scenes/develop/CNeoStuffCell.h"
#include "scenes/develop/CNeoStuffWindow.h"

#include <cstdint>

// A development of the bread shop pushed over the running scene, with the ingredient windows
// opened and picked from as the player would.
class DevelopTest : public CookMenuTest
{
protected:
    void SetUp() override
    {
        CookMenuTest::SetUp();
        // The ingredient icons, the smoke and the development's own frames.
        for (const char* atlas : {"shopSceneAtlas.plist", "questAtlas.plist", "developAtlas.plist"})
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    }

    static CMainCharacterData bakery() { return CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(1); }
    static CBasicStuffData basic(std::uint32_t id) { return CDatabase::getBasicStuffDatabase()->getDataWithID(id); }
    static CNeoStuffData neo(std::uint32_t id) { return CDatabase::getNeoStuffDatabase()->getDataWithID(id); }
    static void stock(std::uint32_t neoId, std::uint32_t count)
    {
        stuffs()->addObtainedTotal(neoId, count == 0 ? 1 : count);
        stuffs()->addStock(neoId, count);
    }

    // Pushed and entered; dishId 0 is free development.
    CDevelopmentScene* enter(std::uint32_t dishId)
    {
        CDevelopmentScene* scene = CDevelopmentScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        scene->setup(bakery(), dishId != 0 ? dish(dishId) : CFoodData());
        director_->pushScene(scene);
        settle();
        return scene;
    }
    // Back to the fixture's scene, so the development is cleaned up.
    void leave()
    {
        director_->popScene();
        frames(2);
    }

    void chooseBasic(CDevelopmentScene* scene, std::uint32_t id)
    {
        scene->getLayer()->openStuffWindow(CDevelopmentLayer::kSlotBasic);
        settle();
        CBasicStuffWindow* window = childOf<CBasicStuffWindow>(scene);
        ASSERT_NE(window, nullptr);
        window->onStuffSelected(basic(id));
        settle();
    }
    void chooseNeo(CDevelopmentScene* scene, int slot, std::uint32_t id)
    {
        scene->getLayer()->openStuffWindow(slot);
        settle();
        CNeoStuffWindow* window = childOf<CNeoStuffWindow>(scene);
        ASSERT_NE(window, nullptr);
        window->onStuffSelected(neo(id));
        settle();
    }
};
