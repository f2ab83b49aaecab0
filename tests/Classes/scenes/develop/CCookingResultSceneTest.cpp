/*
 * Builds result scenes from a bakery, an optional hinted dish and a combination of ingredients,
 * then checks what was made, what is saved and what the layer shows. The outcome is settled by
 * setup, so several tests read it without putting the scene on stage; those that need fades, talks
 * or messages push the scene and step frames. saveResult records a success, while
 * challengeLuckyChance counts a failure or turns it into the rainbow dish. Savedata and the random
 * source carry over between the scenes of one test, so the order of calls matters.
 */
#include "scenes/develop/CCookingResultScene.h"

#include "Classes/scenes/develop/DevelopFixture.h"
#include "data/CSavedataLog.h"
#include "extension/ControlButton.h"
#include "library/Random.h"
#include "scenes/develop/CCookingResultLayer.h"
#include "common/window/CTalkWindow.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class CCookingResultSceneTest : public DevelopTest
{
protected:
    // Builds the combination that yields the given dish. A second id of 0 means the dish takes one
    // gathered ingredient, which then goes into slot 0 and leaves slot 1 empty.
    static CComboUnit comboOf(const CFoodData& food)
    {
        CComboUnit unit;
        unit.basicStuff = basic(food.baseStuffId);
        // Reversed: the lookup takes the pair in either order.
        if (food.stuffIds.second != 0)
        {
            unit.neoStuffs[0] = neo(food.stuffIds.second);
            unit.neoStuffs[1] = neo(food.stuffIds.first);
        }
        else
        {
            unit.neoStuffs[0] = neo(food.stuffIds.first);
        }
        return unit;
    }
    static CSavedataLog* cookLog() { return CSavedataUtility::getSavedataLog(); }

    // Creates a scene and sets it up off stage. A hint id of 0 passes an empty CFoodData, which
    // stands for free development. ASSERT_ macros can't be used in a function that returns a
    // value, hence EXPECT_NE and the check before setup.
    CCookingResultScene* made(std::uint32_t hintId, const CComboUnit& unit)
    {
        CCookingResultScene* scene = CCookingResultScene::create();
        EXPECT_NE(scene, nullptr);
        if (scene != nullptr)
            scene->setup(bakery(), hintId != 0 ? dish(hintId) : CFoodData(), unit);
        return scene;
    }
};

TEST_F(CCookingResultSceneTest, TheOutcomeFollowsTheCombinationAndTheHint)
{
    // Basic ingredient 1 with gathered ingredient 60 matches no dish, which makes it the standard
    // failure in these tests.
    CComboUnit nothing;
    nothing.basicStuff = basic(1);
    nothing.neoStuffs[0] = neo(60);
    struct Case
    {
        const char* name;
        std::uint32_t hint;
        CComboUnit unit;
        std::uint32_t madeId;
        CCookingResultLayer::Result result;
    };
    // With a hint, only the hinted dish counts: the ingredients of 102 succeed in free development
    // but fail under hint 101.
    const Case cases[] = {
        {"free, no match", 0, nothing, 0, CCookingResultLayer::kResultFailure},
        {"free, a dish", 0, comboOf(dish(102)), 102, CCookingResultLayer::kResultSuccess},
        {"hint, another real dish", 101, comboOf(dish(102)), 0, CCookingResultLayer::kResultFailure},
        {"hint, the hinted dish", 101, comboOf(dish(101)), 101, CCookingResultLayer::kResultSuccess},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCookingResultScene* scene = made(c.hint, c.unit);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getMadeFood().id, c.madeId);
        EXPECT_EQ(scene->getLayer()->getResult(), c.result);
        if (c.madeId == 0)
        {
            // A failure still carries a dish with a name for the label, though its id is 0.
            EXPECT_EQ(scene->getMadeFood().name, "失败料理");
            EXPECT_EQ(scene->getLayer()->getNameLabel()->getString(), "失败料理");
        }
    }
}

TEST_F(CCookingResultSceneTest, RecordingConsumesTheGatheredIngredientsOnlyOfASuccess)
{
    const CFoodData milkBread = dish(101);
    const std::uint32_t milk = milkBread.stuffIds.first;
    // Three in stock, so the two successes below take it to 2 and then 1, and the failure has one
    // left that it must not touch.
    stock(milk, 3);
    CCookingResultScene* hinted = made(101, comboOf(milkBread));
    hinted->saveResult();
    EXPECT_EQ(stuffs()->getStock(milk), 2u);
    EXPECT_EQ(foods()->getUnit(101).cookCount, 1u);
    EXPECT_EQ(state(101), CSavedataFood::Unit::kBookStateObtained);
    // An obtained dish made again in free development counts again.
    made(0, comboOf(milkBread))->saveResult();
    EXPECT_EQ(stuffs()->getStock(milk), 1u);
    EXPECT_EQ(foods()->getUnit(101).cookCount, 2u);
    // A failure records and consumes nothing.
    made(102, comboOf(milkBread))->saveResult();
    EXPECT_EQ(stuffs()->getStock(milk), 1u);
    EXPECT_EQ(foods()->getUnit(101).cookCount, 2u);
}

TEST_F(CCookingResultSceneTest, TheLuckyChanceComesOnATenthOfFailuresAndSurelyOnTheEleventh)
{
    struct Case
    {
        std::uint32_t failures;
        float draw;
        bool chance;
    };
    // The limit is inclusive: a draw of exactly 0.1 still wins. Nine earlier failures change
    // nothing, while ten make the chance certain even at the highest draw, 1.0.
    const Case cases[] = {{0, 0.05f, true}, {0, 0.1f, true}, {0, 0.5f, false}, {9, 0.5f, false}, {10, 0.5f, true}, {10, 1.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CCookingResultScene::isLuckyChance(c.failures, c.draw), c.chance) << c.failures << " " << c.draw;
}

TEST_F(CCookingResultSceneTest, TenFailuresCountUpAndTheEleventhTurnsIntoTheRainbowDish)
{
    CComboUnit nothing;
    nothing.basicStuff = basic(1);
    nothing.neoStuffs[0] = neo(60);
    // A seed whose next draws are all above the chance: ten failures without one.
    std::uint32_t seed = 1;
    // Tries seeds until ten draws in a row miss. The strict comparison matches isLuckyChance,
    // where a draw equal to the limit wins. At odds of one in ten about a third of seeds qualify,
    // so the search is short.
    for (;; ++seed)
    {
        setRandomSeed(seed);
        bool allMiss = true;
        for (int i = 0; i < 10 && allMiss; ++i)
            allMiss = randomFloat() > CCookingResultScene::kChanceProbability;
        if (allMiss)
            break;
    }
    // The search has used up the draws, so the seed is set again to replay the same ten misses.
    setRandomSeed(seed);
    // Off stage, so nothing but the chance draws from the random source (the pop is ignored).
    for (int i = 0; i < 10; ++i)
        made(0, nothing)->challengeLuckyChance();
    EXPECT_EQ(cookLog()->getCookResultCount(), 10u);
    // A success in between leaves the count alone.
    made(0, comboOf(dish(102)))->saveResult();
    EXPECT_EQ(cookLog()->getCookResultCount(), 10u);

    // The count is now 10, so this failure wins whatever is drawn and needs no chosen seed. It
    // goes on stage because the talk and fades need running frames.
    CCookingResultScene* scene = made(0, nothing);
    director_->pushScene(scene);
    frames(2);
    scene->challengeLuckyChance();
    // The reset count and the rainbow dish in the same step: a save during the talk and the
    // fades that follow keeps both.
    EXPECT_EQ(cookLog()->getCookResultCount(), 0u);
    EXPECT_EQ(foods()->getStock(1), 1u);
    EXPECT_EQ(state(1), CSavedataFood::Unit::kBookStateObtained);
    frames(100);
    CTalkWindow* talk = childOf<CTalkWindow>(scene);
    ASSERT_NE(talk, nullptr) << "the player's idea after the dark";
    // The change to the rainbow dish on screen waits for this talk to close, although its savedata
    // was written before the talk began.
    talk->close(false);
    frames(5);
    frames(60 * 4);
    EXPECT_TRUE(scene->getMadeFood().isRainbow());
    EXPECT_EQ(scene->getMadeFood().id, CDatabase::getFoodDatabase()->getRainbowFoodData(1).id);
    EXPECT_EQ(scene->getLayer()->getResult(), CCookingResultLayer::kResultSuccess);
    // The next button's talk records nothing more.
    scene->saveResult();
    // Stock and cook count stay at 1: the lucky chance has already recorded the dish, and a second
    // record would give the player two.
    EXPECT_EQ(foods()->getStock(1), 1u);
    EXPECT_EQ(foods()->getUnit(1).cookCount, 1u);
    director_->popScene();
    frames(3);
}

TEST_F(CCookingResultSceneTest, TheDishsCardWaitsOutOfSightUnderTheSharesNotice)
{
    CCookingResultScene* scene = made(0, comboOf(dish(102)));
    director_->pushScene(scene);
    // Gives the entrance time to finish, so the card is in place before a message covers it.
    frames(60 * 3);
    // The notice's panel is shorter than the card: the text's last line would peek out cut.
    expectHiddenUnderAMessage(scene->getLayer()->getDetailNode());
    // A message that speaks of the screen, as a tutorial's does, leaves the card in sight.
    CMessageWindow* guide = CMessageWindow::createTutorialText();
    ASSERT_NE(guide, nullptr);
    guide->setup("【料理】", "…", "OK", nullptr);
    guide->show(false);
    EXPECT_TRUE(scene->getLayer()->getDetailNode()->isVisible());
    // Closes the guide while its scene is still running, before the pop.
    guide->onCancelButtonPushed();
    director_->popScene();
    frames(2);
}

TEST_F(CCookingResultSceneTest, StarsSitInACentredRowAndTheTextFollowsThem)
{
    CCookingResultScene* scene = made(0, comboOf(dish(102)));
    CCookingResultLayer* layer = scene->getLayer();
    // Five stars come first and none second, so the second pass also proves that setup clears the
    // earlier row.
    for (const std::uint32_t rarity : {5u, 0u})
    {
        SCOPED_TRACE(rarity);
        CFoodData food = dish(102);
        food.rarity = rarity;
        layer->setup(CCookingResultLayer::kResultSuccess, food, bakery());
        layer->showFood();
        std::vector<float> xs;
        for (e2d::Node* star : layer->getRareNode()->getChildren())
            xs.push_back(star->getPositionX());
        // Stars stand 80 points apart around 0: for five, the first is at -(5 - 1) / 2 * 80 =
        // -160.
        if (rarity == 5)
            EXPECT_EQ(xs, (std::vector<float>{-160.0f, -80.0f, 0.0f, 80.0f, 160.0f}));
        else
            EXPECT_TRUE(xs.empty());
    }
    // This scene is never pushed or popped, so the layer's cleanup is called by hand.
    layer->cleanup();
}

// Runs one layer through three setups in a row: a failure, the rainbow dish and an ordinary dish.
// Each later check depends on the previous setup having left something to clear.
TEST_F(CCookingResultSceneTest, AFailureShowsSmokeAndThePlayerAndASecondSetupClearsIt)
{
    CComboUnit nothing;
    nothing.basicStuff = basic(1);
    nothing.neoStuffs[0] = neo(60);
    CCookingResultScene* scene = made(0, nothing);
    CCookingResultLayer* layer = scene->getLayer();
    EXPECT_FALSE(layer->getTwitterButton()->isVisible());
    EXPECT_EQ(layer->getNextButton()->getTitleForState(e2d::extension::Control::State::NORMAL), "继续");
    // Alone, 继续 stands in the middle; the failed dish shows no book number.
    const float shareX = layer->getTwitterButton()->getPositionX();
    // 320 is the middle of the 640-point screen.
    EXPECT_FLOAT_EQ(layer->getNextButton()->getPositionX(), 320.0f);
    EXPECT_FALSE(layer->getNoLabel()->isVisible());
    layer->showFood();
    EXPECT_FALSE(layer->getSuccessEffectImage()->isVisible());
    EXPECT_EQ(layer->getSmokeNode()->getChildrenCount(), static_cast<std::size_t>(CCookingResultLayer::kSmokeCount));
    EXPECT_EQ(layer->getFoodEffect(), nullptr);

    // The rainbow dish after a lucky chance: the smoke and stars go; its shimmer file exists.
    const CFoodData rainbow = CDatabase::getFoodDatabase()->getRainbowFoodData(1);
    layer->setup(CCookingResultLayer::kResultSuccess, rainbow, bakery());
    EXPECT_EQ(layer->getSmokeNode()->getChildrenCount(), 0u);
    EXPECT_TRUE(layer->getTwitterButton()->isVisible());
    EXPECT_EQ(layer->getNoLabel()->getString(), "No.???");
    EXPECT_TRUE(layer->getNoLabel()->isVisible());
    EXPECT_GT(layer->getNextButton()->getPositionX(), shareX + 200.0f) << "beside the share button again";
    layer->showFood();
    EXPECT_TRUE(layer->getSuccessEffectImage()->isVisible());
    EXPECT_NE(layer->getFoodEffect(), nullptr);
    EXPECT_EQ(layer->getRareNode()->getChildrenCount(), static_cast<std::size_t>(rainbow.rarity));

    // An ordinary dish has no shimmer file: the glow alone.
    layer->setup(CCookingResultLayer::kResultSuccess, dish(102), bakery());
    // Checked both before and after showFood: the first shows that setup dropped the rainbow
    // dish's effect, the second that showing an ordinary dish adds none.
    EXPECT_EQ(layer->getFoodEffect(), nullptr);
    EXPECT_EQ(layer->getFoodImage()->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getNextButton()->getTitleForState(e2d::extension::Control::State::NORMAL), "来吧，试吃！");
    layer->showFood();
    EXPECT_EQ(layer->getFoodEffect(), nullptr);
    layer->cleanup();
}

TEST_F(CCookingResultSceneTest, TastingSparklesGrowWithRarityAndSparksFanDownwards)
{
    // Rarities 0, 2 and 5 each pick a different file, so these samples fall in three separate
    // steps.
    EXPECT_EQ(CCookingResultLayer::tastingFileForRarity(0), "tasting_1.plist");
    EXPECT_EQ(CCookingResultLayer::tastingFileForRarity(2), "tasting_2.plist");
    EXPECT_EQ(CCookingResultLayer::tastingFileForRarity(5), "tasting_3.plist");
    for (int i = 0; i < CCookingResultLayer::kSparkCount; ++i)
    {
        // A direction is a unit vector with y below 0, which points down as y grows upwards.
        const e2d::Vec2 d = CCookingResultLayer::sparkDirection(i);
        EXPECT_LT(d.y, 0.0f) << i;
        EXPECT_NEAR(d.length(), 1.0f, 1e-5f);
    }
    // 4.0840697 radians are about 234 degrees, so the first spark goes down and to the left, with
    // x near -0.588.
    EXPECT_NEAR(CCookingResultLayer::sparkDirection(0).x, std::cos(4.0840697f), 1e-5f);
}

} // namespace
