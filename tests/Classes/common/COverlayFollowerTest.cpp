/*
 * Checks a follower, a node that lives in an overlay and draws its content at a point of an owner
 * elsewhere in the scene. Each case makes one with the fixture's follow, changes the owner, its
 * group or the overlay, then calls the follower's own follow, which places the content and tells
 * whether it is shown. The results are compared in world coordinates, since owner and overlay have
 * different parents. The owner, the overlay and the content are shared by the rounds of a case, so
 * each round ends with drop and puts back what it moved.
 */
#include "common/COverlayFollower.h"

#include "Classes/common/window/WindowFixture.h"
#include "scene/WorldBox.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// An owner in a group moved and scaled by 2 in the running scene, and an overlay drawn over
// that group; the content is a 30 × 20 box whose left middle is its origin.
class COverlayFollowerTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here. The nodes then stay null, which TearDown relies on.
        if (HasFatalFailure())
            return;
        group_ = e2d::Node::create();
        group_->setPosition(e2d::Vec2(100.0f, 200.0f));
        group_->setScale(2.0f);
        owner_ = e2d::Node::create();
        // In the world this is (200, 280): 100 + 2 * 50 and 200 + 2 * 40.
        owner_->setPosition(e2d::Vec2(50.0f, 40.0f));
        group_->addChild(owner_);
        overlay_ = e2d::Node::create();
        // The offset makes overlay and world coordinates differ, so a follower that skipped the
        // conversion would land 10 to the side.
        overlay_->setPosition(e2d::Vec2(10.0f, 0.0f));
        scene_->addChild(group_);
        scene_->addChild(overlay_);
        content_ = e2d::Node::create();
        content_->setContentSize(e2d::Size(30.0f, 20.0f));
        content_->setAnchorPoint(e2d::Vec2(0.0f, 0.5f));
        // Held here, as the cases take them in and out.
        overlay_->retain();
        content_->retain();
    }
    void TearDown() override
    {
        // Null content means that SetUp stopped early and retained nothing. The content is created
        // after the overlay, so when it is set both were retained.
        if (content_ != nullptr)
        {
            content_->release();
            overlay_->release();
        }
        WindowTest::TearDown();
    }

    // A follower of the owner at point in the overlay, held by the test.
    COverlayFollower* follow(const e2d::Vec2& point)
    {
        COverlayFollower* follower = COverlayFollower::create(owner_, content_, point);
        if (follower != nullptr)
        {
            // This reference keeps the follower usable after it has left or its overlay has been
            // removed. drop gives it back, so each successful follow needs one drop.
            follower->retain();
            overlay_->addChild(follower);
        }
        return follower;
    }
    // Lets it go, with the content back out of it.
    void drop(COverlayFollower* follower)
    {
        // The content comes out before the follower is released, because a node has one parent at
        // a time and the next follower takes the same content.
        follower->leave();
        content_->removeFromParent();
        follower->release();
    }

    e2d::Node* group_ = nullptr;
    e2d::Node* owner_ = nullptr;
    e2d::Node* overlay_ = nullptr;
    e2d::Node* content_ = nullptr;
};

TEST_F(COverlayFollowerTest, KeepsToItsOwnersPointScaleAndVisibility)
{
    struct Case
    {
        const char* name;
        std::function<void(e2d::Node* owner, e2d::Node* group)> change;
        bool shown;
    };
    const Case kCases[] = {
        {"as placed", [](e2d::Node*, e2d::Node*) {}, true},
        {"the owner moves", [](e2d::Node* owner, e2d::Node*) { owner->setPosition(e2d::Vec2(-20.0f, 5.0f)); }, true},
        {"its group moves and grows",
         [](e2d::Node*, e2d::Node* group) {
             group->setPosition(e2d::Vec2(300.0f, 600.0f));
             group->setScale(3.0f);
         },
         true},
        {"the owner hides", [](e2d::Node* owner, e2d::Node*) { owner->setVisible(false); }, false},
        {"its group hides", [](e2d::Node*, e2d::Node* group) { group->setVisible(false); }, false},
        {"the owner leaves the stage", [](e2d::Node* owner, e2d::Node*) { owner->removeFromParent(); }, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        COverlayFollower* follower = follow(e2d::Vec2(7.0f, 3.0f));
        ASSERT_NE(follower, nullptr);
        c.change(owner_, group_);
        frame();
        EXPECT_EQ(follower->follow(), c.shown);
        EXPECT_EQ(follower->isVisible(), c.shown);
        if (c.shown)
        {
            const float scale = group_->getScale();
            // The content hangs by its left middle, so its lower left corner lies half its height
            // below the point. As placed, the point is at (214, 286) and the box 40 high, which
            // puts the corner at (214, 266).
            const e2d::Vec2 expected =
                owner_->convertToWorldSpace(e2d::Vec2(7.0f, 3.0f)) - e2d::Vec2(0.0f, 10.0f * scale);
            EXPECT_TRUE(e2d::worldBox(content_).origin.fuzzyEquals(expected, 0.01f))
                << testing::PrintToString(e2d::worldBox(content_).origin) << " for "
                << testing::PrintToString(expected);
            EXPECT_FLOAT_EQ(e2d::worldBox(content_).size.height, 20.0f * scale) << "drawn at the owner's scale";
        }
        // Back as it was for the next case.
        if (owner_->getParent() == nullptr)
            group_->addChild(owner_);
        // Must come after the owner is back in its group. In the case where it left the stage, the
        // follower may hold the last reference to it, and dropping first would free it.
        drop(follower);
        owner_->setPosition(e2d::Vec2(50.0f, 40.0f));
        owner_->setVisible(true);
        group_->setPosition(e2d::Vec2(100.0f, 200.0f));
        group_->setScale(2.0f);
        group_->setVisible(true);
    }
}

// A follower holds its owner, so it never follows a freed node; leaving, or going with its
// overlay, lets go of it.
TEST_F(COverlayFollowerTest, HoldsItsOwnerUntilItLeavesOrGoesWithItsOverlay)
{
    // Taken as a base to compare with, since the group and perhaps the autorelease pool are
    // counted in it too. No frame runs in the loop, so the count changes only through the
    // follower.
    const std::uint32_t alone = owner_->getReferenceCount();
    struct Case
    {
        const char* name;
        std::function<void(COverlayFollower*, e2d::Node* overlay)> end;
    };
    const Case kCases[] = {
        {"leave", [](COverlayFollower* follower, e2d::Node*) { follower->leave(); }},
        {"the overlay goes", [](COverlayFollower*, e2d::Node* overlay) { overlay->removeFromParent(); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        COverlayFollower* follower = follow(e2d::Vec2::ZERO);
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(owner_->getReferenceCount(), alone + 1);
        c.end(follower, overlay_);
        EXPECT_EQ(owner_->getReferenceCount(), alone);
        EXPECT_EQ(follower->getOwner(), nullptr);
        EXPECT_FALSE(follower->follow());
        EXPECT_EQ(content_->getParent(), follower) << "the content stays with the follower";
        // Calls leave on a follower that has already let go, so leaving twice must not release the
        // owner twice.
        drop(follower);
        if (overlay_->getParent() == nullptr)
            scene_->addChild(overlay_);
    }
}

TEST_F(COverlayFollowerTest, StaysInsideItsAreaWhileTheOwnerIsOnTheScreen)
{
    struct Case
    {
        const char* name;
        e2d::Vec2 owner; // in the group, which is at (100, 200), scale 2
        bool inside;
    };
    const Case kCases[] = {
        {"clear of the edges", {50.0f, 40.0f}, true},
        {"at the right edge", {255.0f, 40.0f}, true},
        {"at the bottom edge", {50.0f, -95.0f}, true},
        {"off the screen", {300.0f, 40.0f}, false},
    };
    // Reaches from 15 to 625 across and from 15 to 945 up. At the right edge the owner is at x 610
    // and the content 60 wide, so it would end at 670 and has to move 45 left. At the bottom edge
    // it would start at y -10 and has to move up 25.
    const e2d::Rect area(15.0f, 15.0f, 610.0f, 930.0f);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        owner_->setPosition(c.owner);
        COverlayFollower* follower = follow(e2d::Vec2::ZERO);
        ASSERT_NE(follower, nullptr);
        // Set before follow, which is the call that places the content within the area.
        follower->keepInside(area);
        EXPECT_TRUE(follower->follow());
        const e2d::Rect box = e2d::worldBox(content_);
        const e2d::Vec2 at = owner_->convertToWorldSpace(e2d::Vec2::ZERO);
        if (c.inside)
        {
            EXPECT_GE(box.getMinX(), area.getMinX() - 0.01f);
            EXPECT_LE(box.getMaxX(), area.getMaxX() + 0.01f);
            EXPECT_GE(box.getMinY(), area.getMinY() - 0.01f);
            EXPECT_LE(box.getMaxY(), area.getMaxY() + 0.01f);
        }
        else
        {
            // The owner is at x 700 here, outside the area, and the content is not pulled back to
            // the edge. The 20 is half its height of 40 at scale 2.
            EXPECT_TRUE(box.origin.fuzzyEquals(at - e2d::Vec2(0.0f, 20.0f), 0.01f)) << "it goes with its owner";
        }
        drop(follower);
    }
}

} // namespace
