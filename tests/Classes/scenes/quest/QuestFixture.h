#pragma once

#include "Classes/cockpit/CockpitWindowFixture.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/WorldBox.h"
#include "scenes/event/CEventScreen.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The quest road's screens over a fresh save with the opening tutorial completed: a plain scene
// running (scene_), the atlases the screens draw from, and the message windows the game opens
// recorded.
class QuestTest : public CockpitWindowTest
{
protected:
    void SetUp() override
    {
        CockpitWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
        for (const char* atlas : {"characterAtlas.plist", "questAtlas.plist"})
            frames->addSpriteFramesWithFile(atlas);
        ASSERT_NE(frames->getSpriteFrameByName("chef_marker.png"), nullptr);
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
        user()->setStaminaMax(20);
        completeTutorials();
    }

    void TearDown() override
    {
        CMessageWindow::setShowObserver(nullptr);
        CockpitWindowTest::TearDown();
    }

    // Every tutorial shown: the opening tutorial is completed and nothing starts one.
    static void completeTutorials()
    {
        for (std::uint32_t t = 1; t <= CSavedataUser::kTutorialCount; ++t)
            user()->setTutorialShown(t, true);
    }

    // Replaces the running scene with scene at once.
    void switchTo(e2d::Scene* scene)
    {
        director_->replaceScene(scene);
        frame();
    }

    // True when a touch outside the window's panel took the window away.
    bool closesOnOutsideTap(e2d::Node* window)
    {
        window->retain();
        tap(320, 930);
        settle();
        const bool closed = window->getParent() == nullptr;
        window->release();
        return closed;
    }

    // A tap on the middle of a node, wherever it sits.
    void tapNode(e2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const e2d::Size& size = node->getContentSize();
        const e2d::Vec2 at = node->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
        tap(at.x, at.y);
    }

    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Ends the tutorial scripts playing in the running scene as their last row would, then lets
    // their closing fade and callbacks run.
    void endScripts()
    {
        std::vector<CEventScreen*> screens;
        collectScreens(e2d::Director::getInstance()->getRunningScene(), screens);
        for (CEventScreen* screen : screens)
            if (!screen->isFinished())
                screen->finish();
        seconds(1.0f);
    }
    // A tutorial played out: its script ended, then its text's OK pressed.
    void answerTutorial()
    {
        frames(60);
        endScripts();
        for (CMessageWindow* message : messages_)
            message->onCancelButtonPushed();
        messages_.clear();
        settle();
    }
    static void collectScreens(e2d::Node* node, std::vector<CEventScreen*>& found)
    {
        if (node == nullptr)
            return;
        if (auto* screen = dynamic_cast<CEventScreen*>(node))
            found.push_back(screen);
        for (e2d::Node* child : node->getChildren())
            collectScreens(child, found);
    }

    // The children of parent of class T, in order.
    template <class T> static std::vector<T*> childrenOf(e2d::Node* parent)
    {
        std::vector<T*> found;
        if (parent == nullptr)
            return found;
        for (e2d::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child))
                found.push_back(typed);
        return found;
    }

    // The tutorial cursor of the scene is up (it bobs up to 40 points above where it points).
    static bool arrowShown(CBaseScene* scene)
    {
        CTutorialArrow* arrow = scene->getTutorialArrow();
        return arrow != nullptr && arrow->getCursor() != nullptr && arrow->getCursor()->isVisible() &&
               arrow->getCursor()->getOpacity() > 0;
    }
    // The cursor points at the node: at the node itself or at something shown in it (a table cell
    // of no size shows its pictures), where in it being the arrow's to choose.
    static void expectArrowOn(CBaseScene* scene, e2d::Node* node)
    {
        ASSERT_TRUE(arrowShown(scene));
        ASSERT_NE(node, nullptr);
        const e2d::Vec2 at = scene->getTutorialArrow()->getPoint();
        EXPECT_TRUE(showsPoint(node, at)) << at.x << "," << at.y << " on nothing of " << node->getName();
        const e2d::Vec2 cursor = scene->getTutorialArrow()->getCursor()->getPosition();
        EXPECT_NEAR(cursor.x, at.x, 0.01f);
        EXPECT_GE(cursor.y, at.y - 0.01f);
        EXPECT_LE(cursor.y, at.y + 40.01f);
    }

    // Whether the node, or a shown node under it, covers the point (world space).
    static bool showsPoint(const e2d::Node* node, const e2d::Vec2& point)
    {
        if (!node->isVisible())
            return false;
        const e2d::Size& size = node->getContentSize();
        if (size.width > 0.0f && size.height > 0.0f && e2d::worldBox(node).containsPoint(point))
            return true;
        const auto& children = node->getChildrenConst();
        return std::any_of(children.begin(), children.end(),
                           [&point](const e2d::Node* child) { return showsPoint(child, point); });
    }

    static CDungeonData level(std::uint32_t id) { return CDatabase::getDungeonDatabase()->getDataWithID(id); }
    static CMainCharacterData chef(std::uint32_t id)
    {
        return CDatabase::getMainCharacterDatabase()->getDataWithID(id);
    }

    std::vector<CMessageWindow*> messages_;
};
