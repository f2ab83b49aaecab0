#pragma once

#include "Classes/scenes/event/EventFixture.h"
#include "common/window/CMessageWindow.h"
#include "scenes/story/CNameEntryWindow.h"
#include "scenes/story/COpeningLetter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The event fixture with the windows the story screens open followed: every message window shown
// is kept (retained) until the test ends.
class StoryTest : public EventTest
{
protected:
    void SetUp() override
    {
        EventTest::SetUp();
        if (HasFatalFailure())
            return;
        CMessageWindow::setShowObserver([this](CMessageWindow* window) {
            window->retain();
            messages_.push_back(window);
        });
    }
    void TearDown() override
    {
        CMessageWindow::setShowObserver({});
        for (CMessageWindow* window : messages_)
            window->release();
        messages_.clear();
        EventTest::TearDown();
    }

    void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The talk window the scene holds outside any event screen, or null.
    CTalkWindow* sceneTalkWindow() const
    {
        for (e2d::Node* child : scene_->getChildren())
            if (auto* talk = dynamic_cast<CTalkWindow*>(child))
                return talk;
        return nullptr;
    }
    // Taps a talk window through its messages until it has gone; false when it never does.
    bool tapThrough(const std::function<CTalkWindow*()>& find)
    {
        for (int i = 0; i < 600; ++i)
        {
            CTalkWindow* window = find();
            if (window == nullptr)
                return true;
            if (window->getLayer()->isInputEnabled() && i % 10 == 0)
                push(window);
            frame();
        }
        return false;
    }
    // The name entry window under the letter's layer, or null.
    static CNameEntryWindow* nameEntryOf(COpeningLetter* letter)
    {
        for (e2d::Node* child : letter->getLayer()->getChildren())
            if (auto* entry = dynamic_cast<CNameEntryWindow*>(child))
                return entry;
        return nullptr;
    }
    // Taps the letter's panel through its three pages.
    void turnPages(COpeningLetter* letter)
    {
        for (int page = 0; page < 3; ++page)
        {
            for (int i = 0; i < 900 && !letter->getLayer()->isWaitingForTap(); ++i)
                frame();
            ASSERT_TRUE(letter->getLayer()->isWaitingForTap()) << "page " << page;
            tap(e2d::Vec2(320.0f, 480.0f));
            frame();
        }
    }
    // Confirms the name window's name: "OK", then the confirmation's "OK".
    void confirmName(CNameEntryWindow* entry)
    {
        for (int i = 0; i < 60 && !entry->getLayer()->isShown(); ++i)
            frame();
        ASSERT_TRUE(entry->getLayer()->isShown());
        const std::size_t shown = messages_.size();
        entry->onOKButtonPushed();
        ASSERT_EQ(messages_.size(), shown + 1);
        messages_.back()->onActionButtonPushed();
    }

    std::vector<CMessageWindow*> messages_;
};
