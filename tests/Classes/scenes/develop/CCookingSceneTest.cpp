/*
 * Checks the cooking scene that runs between choosing ingredients and seeing the result. setup
 * tidies the combination and prepares the result scene in advance; the cooking scene holds it
 * until nextScene or the timer hands it over. The layer's circle of icons is tested by itself,
 * without a scene. The last test steps frames on the director to follow the handover to the end.
 */
#include "scenes/develop/CCookingScene.h"

#include "Classes/scenes/develop/DevelopFixture.h"
#include "scenes/develop/CCookingResultScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CCookingSceneTest = DevelopTest;

// Looks the ingredients up by id. An id of 0 leaves its slot as constructed, so a test can fill
// the second slot alone.
CComboUnit combo(std::uint32_t basicId, std::uint32_t first, std::uint32_t second)
{
    CComboUnit unit;
    unit.basicStuff = CDatabase::getBasicStuffDatabase()->getDataWithID(basicId);
    if (first != 0)
        unit.neoStuffs[0] = CDatabase::getNeoStuffDatabase()->getDataWithID(first);
    if (second != 0)
        unit.neoStuffs[1] = CDatabase::getNeoStuffDatabase()->getDataWithID(second);
    return unit;
}

TEST_F(CCookingSceneTest, ALoneSecondIngredientMovesToTheFirstSlot)
{
    CCookingScene* scene = CCookingScene::create();
    ASSERT_NE(scene, nullptr);
    scene->setup(bakery(), CFoodData(), combo(1, 0, 5));
    EXPECT_EQ(scene->getCombo().neoStuffs[0].id, 5u);
    EXPECT_EQ(scene->getCombo().neoStuffs[1].id, 0u);
    ASSERT_NE(scene->getResultScene(), nullptr);
    // The result scene gets the tidied combination, not the one passed in, so the move has to come
    // before it is prepared.
    EXPECT_EQ(scene->getResultScene()->getCombo().neoStuffs[0].id, 5u);
    // Torn down before it leaves: the prepared result scene goes with it (the sanitizers see a leak otherwise).
}

TEST_F(CCookingSceneTest, TheIconsSpreadEvenlyOnTheCircle)
{
    struct Case
    {
        CComboUnit unit;
        std::vector<float> angles;
    };
    // Angles are 360 degrees divided by the number of icons, basic ingredient included: two stand
    // 180 apart, three 120.
    const Case cases[] = {{combo(1, 5, 0), {0.0f, 180.0f}}, {combo(1, 5, 6), {0.0f, 120.0f, 240.0f}}};
    for (const Case& c : cases)
    {
        CCookingLayer* layer = CLytLayer<CCookingLayer>::createFromLyt("CCookingLayer");
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->showStuffs(c.unit), static_cast<int>(c.angles.size()));
        std::vector<float> seen;
        for (e2d::Node* holder : layer->getChildren())
        {
            // Only holders of an ingredient icon have a child with tag 1; the layer's other
            // children are passed over.
            if (e2d::Node* icon = holder->getChildByTag(1))
            {
                seen.push_back(holder->getRotation());
                // The holder's rotation carries the icon round the circle, and the opposite
                // rotation on the icon keeps it upright.
                EXPECT_FLOAT_EQ(icon->getRotation(), -holder->getRotation());
                EXPECT_FLOAT_EQ(icon->getPositionX(), CCookingLayer::kRadius);
                // Basic (32-point) and gathered (64-point) icons alike stay on the 640-point screen.
                const float side = icon->getContentSize().width * icon->getScaleX();
                EXPECT_FLOAT_EQ(side, CCookingLayer::kIconSide);
                EXPECT_LE(320.0f + CCookingLayer::kRadius + side / 2.0f, 640.0f);
                EXPECT_EQ(icon->getOpacity(), 0);
            }
        }
        // Comparing whole lists checks order and number too, so an extra icon would fail here.
        EXPECT_EQ(seen, c.angles);
        layer->cleanup();
    }
}

TEST_F(CCookingSceneTest, ItLeavesOnceTwoSecondsAfterEnteringOrAtATap)
{
    for (const bool tapped : {false, true})
    {
        SCOPED_TRACE(tapped ? "tap and timer together" : "timer");
        CCookingScene* scene = CCookingScene::create();
        ASSERT_NE(scene, nullptr);
        scene->setup(bakery(), CFoodData(), combo(1, 1, 0));
        // Kept now because getResultScene returns null once the scene has been handed over.
        CCookingResultScene* result = scene->getResultScene();
        director_->pushScene(scene);
        frames(3);
        ASSERT_TRUE(scene->canChange());
        if (tapped)
        {
            scene->nextScene();
            EXPECT_EQ(scene->getResultScene(), nullptr) << "handed over";
            // The second call finds nothing left to hand over and must do nothing, as when a tap
            // and the timer fall together.
            scene->nextScene();
        }
        else
        {
            // The two checks bracket the moment of leaving: still waiting after 103 frames in all,
            // gone after 133.
            frames(100);
            EXPECT_NE(scene->getResultScene(), nullptr) << "still within the two seconds";
            frames(30);
            EXPECT_EQ(scene->getResultScene(), nullptr);
        }
        // Lets the transition finish, so that the result scene is the running one.
        frames(90);
        EXPECT_EQ(director_->getRunningScene(), result);
        // The failure's talk and pop are not this test's: back to the fixture's scene.
        director_->popScene();
        frames(3);
    }
}

} // namespace
