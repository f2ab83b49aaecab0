#pragma once

#include "Classes/cockpit/CockpitFixture.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseStory.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/home/CHomeLayer.h"
#include "scenes/home/CHomeScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A market over a new game with its atlases and the game's loaders: the home scene is run as the
// title runs it, frames are stepped by hand and every message window shown is recorded.
class HomeTest : public CockpitTest
{
protected:
    void SetUp() override
    {
        CockpitTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* atlas : {"characterAtlas.plist", "homeAtlas.plist", "homeCharacterAtlas.plist"})
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        ASSERT_NE(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("car_1.png"), nullptr);
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
        rules()->setupNewGame();
    }

    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        CockpitTest::TearDown();
    }

    // The market at the rank with nothing left to show on entry: tutorials done, the rank's
    // stories played, its messages and the notification prompt seen.
    static void prepareMarket(std::uint32_t rank)
    {
        for (std::uint32_t tutorial = 1; tutorial <= CSavedataUser::kTutorialCount; ++tutorial)
            user()->setTutorialShown(tutorial, true);
        user()->setRank(rank);
        user()->setNotifiedRank(rank);
        user()->setNotificationAsked(true);
        for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
        {
            if (story.rank <= rank)
                rules()->getStory()->setPlayed(story.id, true);
        }
    }

    static std::uint32_t target(std::uint32_t rank)
    {
        return CDatabase::getGameParameterDatabase()->getTargetMoney(rank);
    }
    static void setTotalSales(std::uint32_t amount)
    {
        const std::uint32_t now = shop()->getTotalSales();
        if (amount > now)
            shop()->addSalesTotal(1, amount - now);
    }

    // A new home scene run and its check chain run (one frame after the enter).
    CHomeScene* runHome(bool skipStoryCheck = false)
    {
        CHomeScene* home = CHomeScene::create();
        EXPECT_NE(home, nullptr);
        if (home == nullptr)
            return nullptr;
        home->setSkipStoryCheck(skipStoryCheck);
        if (director_->getRunningScene() != nullptr)
        {
            director_->replaceScene(home);
            frame();
        }
        else
        {
            runScene(home);
        }
        frames(2);
        return home;
    }

    // Seconds of frames at 60 a second.
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    CMessageWindow* lastMessage() const { return messages_.empty() ? nullptr : messages_.back(); }

    std::vector<CMessageWindow*> messages_;
};
