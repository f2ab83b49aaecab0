#pragma once

#include "Classes/cockpit/CockpitWindowFixture.h"
#include "cockpit/food/CCookMenu.h"
#include "cockpit/food/CFoodButton.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A running scene with the game's loaders and the opening tutorials behind the player (so no
// tutorial interrupts), where cook menus and their windows are opened and touched.
class CookMenuTest : public CockpitWindowTest
{
protected:
    void SetUp() override
    {
        CockpitWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        finishTutorials();
    }

    static void finishTutorials()
    {
        for (std::uint32_t tutorial = 0; tutorial <= 40; ++tutorial)
            user()->setTutorialShown(tutorial, true);
    }

    // A menu of the kind in the running scene, slid in.
    CCookMenu* openMenu(CCookMenu::Kind kind, ShopCategory category)
    {
        CCookMenu* menu = CCookMenu::create();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr)
            return nullptr;
        menu->setOwnerScene(scene_);
        menu->setup(kind, category);
        scene_->addChild(menu);
        menu->show();
        settle();
        return menu;
    }

    template <class W> W* childOf(e2d::Node* parent) const
    {
        for (e2d::Node* child : parent->getChildren())
            if (auto* found = dynamic_cast<W*>(child))
                return found;
        return nullptr;
    }

    static std::vector<std::uint32_t> idsOf(const std::vector<CFoodData>& dishes)
    {
        std::vector<std::uint32_t> ids;
        for (const CFoodData& dish : dishes)
            ids.push_back(dish.id);
        return ids;
    }
    static bool has(const std::vector<std::uint32_t>& ids, std::uint32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static CFoodData dish(std::uint32_t id) { return CDatabase::getFoodDatabase()->getDataWithID(id); }
    static std::uint32_t state(std::uint32_t id) { return foods()->getBookState(id); }

    // The centre of a node in design points.
    static e2d::Vec2 centreOf(const e2d::Node* node)
    {
        const e2d::Size& size = node->getContentSize();
        return node->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
    }

    // A touch that starts at from, moves to to and ends there.
    void drag(const e2d::Vec2& from, const e2d::Vec2& to)
    {
        touchAt(Touch::Begin, from);
        touchAt(Touch::Move, to);
        touchAt(Touch::End, to);
    }
};
