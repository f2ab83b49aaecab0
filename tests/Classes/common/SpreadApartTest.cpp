#include "common/SpreadApart.h"

#include "scene/Node.h"
#include "scene/WorldBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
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
TEST(SpreadApartTest, OverlappingLabelsStepApartUpwards)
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

        spreadApart(parent->getChildren(), e2d::shownBox);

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
                    resting = resting ||
                              (j != i && c.boxes[j].shown &&
                               std::abs(e2d::shownBox(nodes[i]).getMinY() - e2d::shownBox(nodes[j]).getMaxY() - 1.0f) < 0.01f);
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

} // namespace
