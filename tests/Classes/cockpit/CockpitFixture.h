#pragma once

#include "Classes/common/GameSceneFixture.h"
#include "Classes/common/StandardLoaders.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitLayer.h"
#include "common/layer/CCustomLoaders.h"
#include "layout-reader/ControlButtonLoader.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/Scale9SpriteLoader.h"
#include "library/Random.h"
#include "platform/GLView.h"

#include <gtest/gtest.h>

#include <cstdint>

// A running game scene with a cockpit, read from the real layout with the game's loaders and the
// cockpit atlas loaded; frames are stepped by hand and touches sent as the view sends them.
class CockpitTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
        registerCustomLytLoaders();
        setRandomSeed(7);
    }

    void TearDown() override
    {
        restoreStandardLytLoaders();
        resetRandomSourceForTest();
        GameSceneTest::TearDown();
    }

    // A scene with a cockpit, entered and past its enter transition.
    ProbeScene* runCockpitScene()
    {
        ProbeScene* scene = ProbeScene::create("cockpit");
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr)
            return nullptr;
        scene->setCockpitEnabled(true);
        runScene(scene);
        EXPECT_NE(scene->getCockpit(), nullptr);
        return scene;
    }

    // A tap (begin, then end) at a point in design units, origin bottom left.
    void touch(bool begin, const e2d::Vec2& at)
    {
        touchAt(begin ? Touch::Begin : Touch::End, at);
    }
    void tap(const e2d::Vec2& at)
    {
        touch(true, at);
        touch(false, at);
    }
};
