#pragma once

#include "Classes/common/window/WindowFixture.h"
#include "common/window/CTalkWindow.h"
#include "common/window/CTalkWindowLayer.h"
#include "data/CDatabaseEvent.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/event/CEventScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A command row of event 900.
inline CEventData eventRow(std::uint32_t code, std::string p1 = "", std::string p2 = "", std::string p3 = "",
                           std::string p4 = "", std::uint32_t id = 0)
{
    CEventData row;
    row.id = id;
    row.no = 900;
    row.code = code;
    row.param1 = std::move(p1);
    row.param2 = std::move(p2);
    row.param3 = std::move(p3);
    row.param4 = std::move(p4);
    return row;
}

// A running scene with the character atlas loaded and a screen helper that counts finishes.
class EventTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("characterAtlas.plist");
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("eventAtlas.plist");
    }
    void TearDown() override
    {
        for (CEventScreen* screen : held_)
            screen->release();
        held_.clear();
        WindowTest::TearDown();
    }

    // A screen with the rows in the scene, not yet playing.
    CEventScreen* screenWith(const std::vector<CEventData>& rows, std::uint32_t branch = 0)
    {
        CEventScreen* screen = CEventScreen::create();
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        // Held, so a test can look at a screen that has left the scene.
        screen->retain();
        held_.push_back(screen);
        screen->setEventData(rows);
        screen->branch = branch;
        scene_->addChild(screen);
        return screen;
    }
    CEventScreen* play(const std::vector<CEventData>& rows, std::uint32_t branch = 0)
    {
        CEventScreen* screen = screenWith(rows, branch);
        if (screen != nullptr)
            screen->play([this] { ++finishes_; });
        return screen;
    }

    // Completes the message on show and closes it as the player's taps do; false when no message
    // became ready within two seconds.
    bool tapMessage(CEventScreen* screen)
    {
        for (int i = 0; i < 120; ++i)
        {
            CTalkWindow* window = screen->getTalkWindow();
            if (window != nullptr && window->getLayer()->isInputEnabled())
            {
                if (window->getState() == CTalkWindow::kStateComplete)
                {
                    push(window);
                    return true;
                }
                if (window->getState() == CTalkWindow::kStateTyping)
                    push(window);
            }
            frame();
        }
        return false;
    }
    static void push(CTalkWindow* window)
    {
        window->getLayer()->onNextButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    }
    bool inScene(const e2d::Node* node) const
    {
        for (const e2d::Node* child : scene_->getChildren())
            if (child == node)
                return true;
        return false;
    }

    int finishes_ = 0;
    std::vector<CEventScreen*> held_;
};
