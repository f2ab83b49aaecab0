#pragma once

#include "Classes/common/GameSceneFixture.h"
#include "Classes/common/StandardLoaders.h"
#include "app/CServiceSettings.h"
#include "common/layer/CCustomLoaders.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/Scale9SpriteLoader.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

// A running game scene with the cockpit's atlas and the game's layout loaders, where windows are
// opened, touched and closed frame by frame.
class CockpitWindowTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
        ASSERT_NE(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("window_panel.png"), nullptr);
        registerCustomLytLoaders();
        scene_ = ProbeScene::create("scene");
        ASSERT_NE(scene_, nullptr);
        runScene(scene_);
    }

    void TearDown() override
    {
        restoreStandardLytLoaders();
        CServiceSettings::destroyInstanceForTest();
        GameSceneTest::TearDown();
    }

    // A tap at a point of the 640 × 960 design (origin bottom left), as the view sends it.
    void tap(float x, float y)
    {
        touchAt(Touch::Begin, e2d::Vec2(x, y));
        touchAt(Touch::End, e2d::Vec2(x, y));
    }

    // Long enough for an opening or closing animation and what follows it.
    void settle() { frames(20); }

    ProbeScene* scene_ = nullptr;
};
