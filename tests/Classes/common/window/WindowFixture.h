#pragma once

#include "Classes/common/GameSceneFixture.h"
#include "Classes/common/StandardLoaders.h"
#include "common/layer/CCustomLoaders.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/Scale9SpriteLoader.h"
#include "platform/GLView.h"
#include "scene/SpriteFrameCache.h"

#include <cstdint>

// A running game scene with the game's loaders and the cockpit atlas in the frame cache, and
// touches sent as the view sends them. Frames step by 1/60 s.
class WindowTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCustomLytLoaders();
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
        scene_ = ProbeScene::create("scene");
        ASSERT_NE(scene_, nullptr);
        runScene(scene_);
    }
    void TearDown() override
    {
        restoreStandardLytLoaders();
        GameSceneTest::TearDown();
    }

    // A tap (begin and end) at a point of the 640 × 960 screen, origin bottom left.
    void tap(const e2d::Vec2& point)
    {
        touchAt(Touch::Begin, point);
        touchAt(Touch::End, point);
    }

    // Frames for at least seconds.
    void wait(float seconds) { frames(static_cast<int>(seconds * 60.0f) + 1); }

    ProbeScene* scene_ = nullptr;
};
