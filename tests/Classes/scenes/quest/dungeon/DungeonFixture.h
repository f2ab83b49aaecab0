#pragma once

#include "Classes/scenes/quest/QuestFixture.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "extension/ControlButton.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/quest/dungeon/CDungeonLayer.h"
#include "scenes/quest/dungeon/CDungeonScene.h"

#include <gtest/gtest.h>

#include <cstdint>

// The dungeon run over the quest road's fixture, with the dungeon's and the ingredients' atlases.
class DungeonTest : public QuestTest
{
protected:
    void SetUp() override
    {
        QuestTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
        for (const char* atlas : {"dungeonAtlas.plist", "shopSceneAtlas.plist", "eventAtlas.plist"})
            frames->addSpriteFramesWithFile(atlas);
        ASSERT_NE(frames->getSpriteFrameByName("punyon_1_3_0.png"), nullptr);
        user()->setStamina(20);
        user()->setMoney(5000);
    }

    // A run of the dungeon with the dish, running once its enter transition is over.
    CDungeonScene* startRun(std::uint32_t dungeonId, std::uint32_t dishId)
    {
        CDungeonScene* scene = CDungeonScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        scene->setup(level(dungeonId), CDatabase::getFoodDatabase()->getDataWithID(dishId));
        switchTo(scene);
        frames(2);
        return scene;
    }

    // Frames until the break's buttons stand (or the run has gone on past them).
    static bool atBreak(CDungeonLayer* layer)
    {
        return layer->getNextButtonNode()->isVisible() && layer->getNextButton()->isEnabled() &&
               layer->getReturnButton()->isVisible();
    }
    bool runUntil(const std::function<bool()>& done, float limit = 30.0f)
    {
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i)
        {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    bool home() const { return dynamic_cast<CHomeScene*>(director_->getRunningScene()) != nullptr; }

    static std::uint32_t stockOf(const CDungeonData& dungeon)
    {
        std::uint32_t total = 0;
        for (const CNeoStuffData& s : CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(dungeon.id))
            total += CSavedataUtility::getSavedataNeoStuff()->getStock(s.id);
        return total;
    }
};
