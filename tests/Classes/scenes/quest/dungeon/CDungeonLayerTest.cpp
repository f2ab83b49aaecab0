#include "scenes/quest/dungeon/CDungeonLayer.h"

#include "Classes/scenes/quest/dungeon/DungeonFixture.h"
#include "common/COverlayFollower.h"
#include "scene/WorldBox.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "support/MathPrinters.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CDungeonLayerCountsTest : public DungeonTest
{
protected:
    void SetUp() override
    {
        DungeonTest::SetUp();
        if (HasFatalFailure())
            return;
        characters_ = e2d::Node::create();
        scene_->addChild(characters_);
        counts_ = e2d::Node::create();
        characters_->addChildAtZOrder(counts_, 1);
    }

    // A still punyon carrying three items, its count lifted into the counts' node.
    CDungeonStuff* pileAt(const e2d::Vec2& at)
    {
        CDungeonPunyon* p = CDungeonPunyon::create();
        p->setup(1, 1, 3, CDungeonPunyon::Mode::Normal);
        p->setPosition(at);
        characters_->addChild(p);
        CDungeonStuff* pile = p->getItem();
        pile->setVisible(true);
        pile->liftCount(counts_);
        return pile;
    }
    e2d::Node* characters_ = nullptr;
    e2d::Node* counts_ = nullptr;
};

// The piles stand still (their own steps stopped) while the layer's pass goes on: every count
// keeps the place of the first pass, clear of the other, and none climbs frame after frame.
TEST_F(CDungeonLayerCountsTest, APileThatStopsWhileTheSpreadGoesOnKeepsItsCountInPlace)
{
    CDungeonStuff* low = pileAt({300.0f, 300.0f});
    CDungeonStuff* high = pileAt({302.0f, 304.0f});
    ASSERT_NE(low->getCountLabel(), nullptr);
    ASSERT_NE(high->getCountLabel(), nullptr);
    frames(2);
    for (CDungeonStuff* pile : {low, high})
    {
        pile->stopAllActions();
        pile->pause();
    }
    CDungeonLayer::placeCounts(counts_);
    const e2d::Rect first[] = {e2d::worldBox(low->getCountLabel()), e2d::worldBox(high->getCountLabel())};
    EXPECT_FALSE(first[0].intersectsRect(first[1]));
    for (int i = 0; i < 30; ++i)
    {
        frame();
        // Twice in one frame as well: a pass that runs again lifts nothing more.
        CDungeonLayer::placeCounts(counts_);
        CDungeonLayer::placeCounts(counts_);
    }
    EXPECT_TRUE(e2d::worldBox(low->getCountLabel()).equals(first[0]));
    EXPECT_TRUE(e2d::worldBox(high->getCountLabel()).equals(first[1]));
}

// A count that would lie over a neighbour's items goes to the other side of its own pile when
// that side is clear, and stays at their right when both are taken.
TEST_F(CDungeonLayerCountsTest, ACountKeepsOffItsNeighboursItemsWhereItCan)
{
    CDungeonStuff* pile = pileAt({300.0f, 300.0f});
    ASSERT_NE(pile->getCountLabel(), nullptr);
    pile->stopAllActions();
    CDungeonLayer::placeCounts(counts_);
    const e2d::Rect right = e2d::worldBox(pile->getCountLabel());
    const e2d::Rect items = e2d::worldBox(pile->getItems().front());
    EXPECT_GT(right.getMinX(), items.getMinX()) << "at first at the items' right";
    // A neighbour whose items stand where the count is.
    const float step = (right.getMinX() + right.getMaxX() - items.getMinX() - items.getMaxX()) / 2.0f;
    CDungeonStuff* neighbour = pileAt({300.0f + step, 300.0f});
    neighbour->stopAllActions();
    CDungeonLayer::placeCounts(counts_);
    const e2d::Rect moved = e2d::worldBox(pile->getCountLabel());
    EXPECT_FALSE(moved.intersectsRect(e2d::worldBox(neighbour->getItems().front())));
    EXPECT_LT(moved.getMaxX(), (items.getMinX() + items.getMaxX()) / 2.0f) << "left of its own items";
    EXPECT_NEAR(moved.getMinY(), right.getMinY(), 0.01f);
    CDungeonLayer::placeCounts(counts_);
    EXPECT_TRUE(e2d::worldBox(pile->getCountLabel()).equals(moved)) << "and stays there";

    // Taken on both sides: back at the right, the side it starts on.
    CDungeonStuff* other = pileAt({300.0f - step, 300.0f});
    other->stopAllActions();
    pile->setCountOnLeft(false);
    CDungeonLayer::placeCounts(counts_);
    EXPECT_GT(e2d::worldBox(pile->getCountLabel()).getMinX(), items.getMinX());
}

} // namespace
