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

// A box drawn in the spreader's parent: a bare holder of one 30 × 20 label (a pile's count in its
// follower), or a label of its own at scale 3 (a +CP popup, 10 × 6 before its scale).
struct Box
{
    float x, y;
    bool shown;
};

e2d::Node* addBox(e2d::Node* parent, bool holder, const Box& b)
{
    e2d::Node* label = e2d::Node::create();
    label->setAnchorPoint(e2d::Vec2(0.0f, 0.5f));
    e2d::Node* node = label;
    if (holder)
    {
        label->setContentSize(e2d::Size(30.0f, 20.0f));
        node = e2d::Node::create();
        node->addChild(label);
    }
    else
    {
        label->setContentSize(e2d::Size(10.0f, 6.0f));
        label->setScale(3.0f);
    }
    node->setPosition(e2d::Vec2(b.x, b.y));
    node->setVisible(b.shown);
    parent->addChild(node);
    return node;
}

// Labels brought together step apart: the lowest stays, each over a lower one is lifted just
// clear of it, never sideways; one already clear and one hidden are left where they are.
TEST(CDungeonLayerSpreadTest, OverlappingLabelsStepApartUpwards)
{
    struct Case
    {
        const char* name;
        bool holders;
        std::vector<Box> boxes;
        std::vector<bool> lifted;
    };
    const Case kCases[] = {
        {"counts in a crowd",
         true,
         {{100, 100, true}, {110, 105, true}, {115, 108, true}, {300, 104, true}, {100, 100, false}},
         {false, true, true, false, false}},
        {"counts apart already", true, {{100, 140, true}, {100, 100, true}}, {false, false}},
        {"a dish's popups rising, a new one under them",
         false,
         {{100, 103, true}, {100, 125, true}, {100, 100, true}},
         {true, true, false}},
        {"side by side", false, {{100, 100, true}, {140, 100, true}}, {false, false}},
        {"one alone", false, {{100, 100, true}}, {false}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* parent = e2d::Node::create();
        std::vector<e2d::Node*> nodes;
        for (const Box& b : c.boxes)
            nodes.push_back(addBox(parent, c.holders, b));

        CDungeonLayer::spreadApart(parent->getChildren());

        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            SCOPED_TRACE(i);
            const Box& b = c.boxes[i];
            EXPECT_FLOAT_EQ(nodes[i]->getPositionX(), b.x);
            if (c.lifted[i])
            {
                EXPECT_GT(nodes[i]->getPositionY(), b.y);
                // Just clear: it rests on another, a point above it.
                bool resting = false;
                for (std::size_t j = 0; j < nodes.size(); ++j)
                    resting = resting || (j != i && c.boxes[j].shown &&
                                          std::abs(e2d::shownBox(nodes[i]).getMinY() -
                                                   e2d::shownBox(nodes[j]).getMaxY() - 1.0f) < 0.01f);
                EXPECT_TRUE(resting);
            }
            else
            {
                EXPECT_FLOAT_EQ(nodes[i]->getPositionY(), b.y);
            }
            for (std::size_t j = i + 1; j < nodes.size(); ++j)
            {
                if (b.shown && c.boxes[j].shown)
                {
                    EXPECT_FALSE(e2d::shownBox(nodes[i]).intersectsRect(e2d::shownBox(nodes[j]))) << i << " over " << j;
                }
            }
        }
    }
}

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
