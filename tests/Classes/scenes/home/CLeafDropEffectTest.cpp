/*
 * Runs the leaf effect on a live scene, samples one leaf's position twice half a second apart, and
 * checks the slope of its travel, which does not depend on the leaf's start height or on how far
 * it got.
 */
#include "scenes/home/CLeafDropEffect.h"

#include "Classes/scenes/home/HomeFixture.h"
#include "library/ScreenUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CLeafDropEffectTest : public HomeTest
{
};

TEST_F(CLeafDropEffectTest, EachLeafHeadsForAPointBeyondTheLeftEdgeEightHundredPointsLower)
{
    ProbeScene* scene = runCockpitScene();
    ASSERT_NE(scene, nullptr);
    CLeafDropEffect* leaves = CLeafDropEffect::create();
    ASSERT_NE(leaves, nullptr);
    scene->addChild(leaves);
    leaves->play();
    seconds(1.4f);
    ASSERT_EQ(leaves->getChildrenCount(), 1u);
    e2d::Node* leaf = leaves->getChildren().at(0);
    const e2d::Vec2 start = leaf->getPosition();
    seconds(0.5f);
    // Every leaf's path runs from (width + 48, y) to (-100, y - 800): whatever its height, it
    // falls 800 points over width + 148.
    const e2d::Vec2 moved = leaf->getPosition() - start;
    // Must hold before the division below: a leaf that stood still would give x = 0.
    ASSERT_LT(moved.x, 0.0f);
    EXPECT_NEAR(moved.y / moved.x, 800.0f / (getScreenWidth() + 148.0f), 0.01f);
}

} // namespace
