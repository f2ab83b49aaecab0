#pragma once

#include "Classes/common/GameSceneFixture.h"
#include "Classes/common/StandardLoaders.h"
#include "cockpit/CCockpit.h"
#include "common/layer/CCustomLoaders.h"
#include "common/window/CMessageWindow.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/event/CTalkScene.h"
#include "scenes/shop/CShopScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A market past its opening tutorial whose first shop has slots 0 to 2 open, with the shop
// scene's atlases and the game's layout loaders; the shop scene runs frame by frame.
class ShopSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("cockpitAtlas.plist");
        frames->addSpriteFramesWithFile("shopSceneAtlas.plist");
        ASSERT_NE(frames->getSpriteFrameByName("table_button_1.png"), nullptr);
        registerCustomLytLoaders();
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
        for (const std::uint32_t tutorial : {2u, 10u, 13u, 23u, 31u, 32u, 33u, 34u})
            user()->setTutorialShown(tutorial, true);
        user()->setRank(1);
        for (std::size_t slot = 0; slot < 3; ++slot)
        {
            CSavedataShop::Unit::FoodSet set = shop()->getFoodSet(1, slot);
            set.opened = true;
            shop()->setFoodSet(1, slot, set);
        }
    }

    void TearDown() override
    {
        restoreStandardLytLoaders();
        GameSceneTest::TearDown();
    }

    // The shop scene of that shop, entered and past its first-entry steps.
    CShopScene* enterShop(ShopCategory category = 1)
    {
        CShopScene* scene = CShopScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        scene->setup(category);
        runScene(scene);
        frames(2);
        return scene;
    }

    // An ordinary dish of the shop, obtained, with stock for `stock` dishes.
    CFoodData stockedFood(std::uint32_t category, std::size_t index, std::uint32_t stock)
    {
        const CFoodData food = ordinaryFoods(category).at(index);
        obtain(food.id);
        stockIngredients(food, stock);
        return food;
    }

    e2d::Node* windowNode(CShopScene* scene) { return scene->getCockpit()->getWindowNode(); }

    template <class T> T* openWindow(CShopScene* scene)
    {
        for (e2d::Node* child : windowNode(scene)->getChildren())
            if (auto* window = dynamic_cast<T*>(child))
                return window;
        return nullptr;
    }

    // Frames until a talk scene the running scene pushed has run and popped back to `back`; true
    // when both happened within four seconds each.
    bool playPushedTalk(e2d::Scene* back)
    {
        bool pushed = false;
        for (int i = 0; i < 240 && !pushed; ++i)
        {
            frame();
            pushed = dynamic_cast<CTalkScene*>(director_->getRunningScene()) != nullptr;
        }
        for (int i = 0; i < 240 && pushed && director_->getRunningScene() != back; ++i)
            frame();
        return pushed && director_->getRunningScene() == back;
    }

    std::vector<CMessageWindow*> messages_;
};
