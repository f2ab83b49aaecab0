/*
 * Checks the cockpit's status bar against the save: the money, egg and stamina figures, the
 * fullness gauge, the coin and egg effects, and the touches the bar takes. A test writes the save
 * through user(), drives the cockpit or its layer, steps frames and reads the labels and sprites
 * back. The save acts as a ceiling for the money and egg counters, so a test sets it before the
 * counter it wants shown. Frame counts stand for time at 60 frames a second.
 */
#include "cockpit/CCockpit.h"

#include "Classes/cockpit/CockpitFixture.h"
#include "cockpit/CCockpitLayer.h"
#include "cockpit/CEggPopEffect.h"
#include "cockpit/CMoneyPopEffect.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "data/CSavedataUser.h"
#include "library/ScreenUtility.h"
#include "scene/ActionManager.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CCockpitTest : public CockpitTest
{
protected:
    void SetUp() override
    {
        CockpitTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the scene is built on top of it.
        if (HasFatalFailure())
            return;
        scene_ = runCockpitScene();
        ASSERT_NE(scene_, nullptr);
        cockpit_ = scene_->getCockpit();
        ASSERT_NE(cockpit_, nullptr);
        layer_ = cockpit_->getLayer();
        ASSERT_NE(layer_, nullptr);
    }

    std::string money() const { return layer_->getMoneyLabel()->getString(); }
    // The figure on the money label, without its commas and "G".
    unsigned long moneyFigure() const
    {
        // Keeps the digits alone, so "1,234,567G" gives 1234567. A label without a digit would
        // make stoul throw.
        std::string digits;
        for (char c : money())
            if (c >= '0' && c <= '9')
                digits += c;
        return std::stoul(digits);
    }

    ProbeScene* scene_ = nullptr;
    CCockpit* cockpit_ = nullptr;
    CCockpitLayer* layer_ = nullptr;
};

TEST_F(CCockpitTest, TheBarSitsBelowTheBannerStripAndShowsTheSave)
{
    EXPECT_EQ(layer_->getStatusBarNode()->getPosition(), e2d::Vec2(0, getScreenHeight() - 100));
    EXPECT_EQ(cockpit_->getWindowNode(), layer_->getWindowNode());
    EXPECT_FALSE(layer_->getManpukuEffectLabel()->isVisible());

    user()->setMoney(1234567);
    user()->setEgg(12);
    user()->setStaminaMax(30);
    user()->setStamina(8);
    // The setters change the save alone; this call brings the four labels up to date with it.
    cockpit_->refreshAll();
    EXPECT_EQ(money(), "1,234,567G");
    EXPECT_EQ(layer_->getEggLabel()->getString(), "12");
    EXPECT_EQ(layer_->getStaminaLabel()->getString(), "8");
    EXPECT_EQ(layer_->getStaminaMaxLabel()->getString(), "30");
}

TEST_F(CCockpitTest, CountersNeverShowMoreThanTheSave)
{
    user()->setMoney(1000);
    user()->setEgg(10);
    struct Case
    {
        std::uint32_t asked;
        const char* shown;
    };
    // With 1,000 in the save, 5000 is cut to 1,000, while 999 and 0 lie within it and are shown as
    // asked.
    for (const Case& c : {Case{5000, "1,000G"}, Case{999, "999G"}, Case{0, "0G"}})
    {
        SCOPED_TRACE(c.asked);
        layer_->setMoney(c.asked);
        EXPECT_EQ(money(), c.shown);
    }
    layer_->setEgg(20);
    EXPECT_EQ(layer_->getEggLabel()->getString(), "10");
    EXPECT_EQ(layer_->getEggShown(), 10u);
}

TEST_F(CCockpitTest, AnimatedAdditionCountsUpForOneSecondAndStopsAtTheSave)
{
    user()->setMoney(1500);
    layer_->setMoney(1000);
    // 1000 shown plus 1000 added would be 2000, but the save holds 1500, so the count-up runs over
    // 500.
    layer_->addMoney(1000, true);
    EXPECT_EQ(layer_->getMoneyTo(), 1500u) << "clamped to the save";
    // Half of the 500 puts the figure near 1250; the bounds leave 50 either way for how the frames
    // fall.
    frames(30);
    EXPECT_GE(moneyFigure(), 1200u) << "half-way after 0.5 s";
    EXPECT_LE(moneyFigure(), 1300u);
    // 65 frames in total, a little past the full second, so the last step has surely run.
    frames(35);
    EXPECT_EQ(money(), "1,500G");
    // The per-frame update has to unschedule itself at the target, or it would go on running for
    // nothing.
    EXPECT_FALSE(layer_->isMethodScheduled(e2d::asSchedulerMethod(&CCockpitLayer::updateMoney)));

    // Not animated: at once, and also clamped.
    layer_->addMoney(900, false);
    EXPECT_EQ(money(), "1,500G");
}

TEST_F(CCockpitTest, ACountUpTowardsASmallerSaveRunsDownInsteadOfWrapping)
{
    user()->setMoney(1000);
    layer_->setMoney(1000);
    // Money was spent without a refresh: the next count-up starts above its target.
    user()->setMoney(400);
    // Adding nothing still sets a new target: 1000 is cut to the 400 in the save, below the figure
    // on show. Unsigned, 400 - 1000 would wrap to 4294966696, which is why the bounds are checked
    // on every frame and not just at the end.
    layer_->addMoney(0, true);
    for (int i = 0; i < 70; ++i)
    {
        frame();
        // Between 400 and 1000: never a wrapped ten-digit figure.
        ASSERT_GE(moneyFigure(), 400u) << money();
        ASSERT_LE(moneyFigure(), 1000u) << money();
    }
    EXPECT_EQ(money(), "400G");
}

TEST_F(CCockpitTest, FullnessGaugeHoldsTwoPointsPerSprite)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    e2d::SpriteFrame* full = cache->getSpriteFrameByName("manpuku_gauge_full.png");
    e2d::SpriteFrame* half = cache->getSpriteFrameByName("manpuku_gauge_half.png");
    struct Case
    {
        std::uint32_t points;
        const char* gauge; // per sprite: F full, H half, - hidden
    };
    // Eleven points fill five sprites with ten and leave one for a half. The 4 comes after the 12
    // on purpose: sprites lit by the larger value must be hidden again.
    const Case cases[] = {{0, "------"}, {1, "H-----"}, {11, "FFFFFH"}, {12, "FFFFFF"}, {4, "FF----"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.points);
        layer_->setManpuku(c.points);
        std::string shown;
        for (int i = 0; i < 6; ++i)
        {
            auto* sprite = dynamic_cast<e2d::Sprite*>(layer_->getManpukuNode()->getChildByTag(i));
            ASSERT_NE(sprite, nullptr);
            // Visibility is asked first, because a hidden sprite can still hold the frame it
            // showed last.
            if (!sprite->isVisible())
                shown += '-';
            else if (sprite->isFrameDisplayed(full))
                shown += 'F';
            else if (sprite->isFrameDisplayed(half))
                shown += 'H';
            else
                shown += '?';
        }
        EXPECT_EQ(shown, c.gauge);
    }
}

TEST_F(CCockpitTest, StaminaTimeAndFullnessEffect)
{
    struct Case
    {
        std::uint32_t seconds;
        bool visible;
        const char* text;
    };
    // 3599 s is 59 min 59 s, the last value without an hour part; 3600 adds it. Zero hides the
    // label, so its text is left unchecked.
    for (const Case& c : {Case{3599, true, "59:59"}, Case{3600, true, "1:00:00"}, Case{0, false, nullptr}})
    {
        SCOPED_TRACE(c.seconds);
        layer_->setStaminaTime(c.seconds);
        EXPECT_EQ(layer_->getTimeLabel()->isVisible(), c.visible);
        if (c.text != nullptr)
        {
            EXPECT_EQ(layer_->getTimeLabel()->getString(), c.text);
        }
    }

    // A running fullness effect also tints the stamina time: both labels share one colour that is
    // not white, and ending the effect with 0 turns the time white again.
    layer_->setManpukuEffect(120);
    EXPECT_TRUE(layer_->getManpukuEffectLabel()->isVisible());
    EXPECT_EQ(layer_->getTimeLabel()->getColor(), layer_->getManpukuEffectLabel()->getColor());
    EXPECT_NE(layer_->getTimeLabel()->getColor(), e2d::Color3B(255, 255, 255));
    layer_->setManpukuEffect(0);
    EXPECT_FALSE(layer_->getManpukuEffectLabel()->isVisible());
    EXPECT_EQ(layer_->getTimeLabel()->getColor(), e2d::Color3B(255, 255, 255));

    cockpit_->playManpukuEffect();
    // The label swells and shrinks back quickly: above 1.2 times its size after 7 frames (about
    // 0.12 s), and back at exactly 1 after 17 (about 0.28 s).
    frames(7);
    EXPECT_GT(layer_->getManpukuEffectLabel()->getScale(), 1.2f);
    frames(10);
    EXPECT_FLOAT_EQ(layer_->getManpukuEffectLabel()->getScale(), 1.0f);
}

// Which coins are showing, by denomination index (1 for the 1-coin), in the order they were made.
std::vector<int> visibleCoins(e2d::Node* effect)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    std::vector<int> out;
    for (e2d::Node* child : effect->getChildren())
    {
        auto* coin = dynamic_cast<e2d::Sprite*>(child);
        if (coin == nullptr || !coin->isVisible())
            continue;
        // A coin's denomination is known only by the frame it displays, so it is compared with the
        // four icons in turn.
        for (int d = 1; d <= 4; ++d)
        {
            if (coin->isFrameDisplayed(cache->getSpriteFrameByName("icon_money_" + std::to_string(d) + ".png")))
                out.push_back(d);
        }
    }
    return out;
}

TEST_F(CCockpitTest, PoppedMoneyFliesSmallCoinsFirstAndCountsUp)
{
    // The save already includes the popped amount while the counter still shows 10,000. Without
    // that room the count-up would be clamped and stay where it is.
    user()->setMoney(10000 + 2345);
    layer_->setMoney(10000);
    cockpit_->popMoneyIcon(2345, e2d::Vec2(320, 400));
    e2d::Node* effects = layer_->getEffectNode();
    ASSERT_EQ(effects->getChildrenCount(), 1);
    auto* effect = dynamic_cast<CMoneyPopEffect*>(effects->getChildren().at(0));
    ASSERT_NE(effect, nullptr);
    // One coin per unit of each digit: 2345 gives five 1-coins, four 10s, three 100s and two
    // 1000s, 14 in all. They exist from the start but are hidden.
    EXPECT_EQ(effect->getTotal(), 14u);
    ASSERT_EQ(effect->getChildrenCount(), 14);
    EXPECT_TRUE(visibleCoins(effect).empty());

    // The action manager stepped by hand: the first step only starts the actions.
    e2d::ActionManager* actions = director_->getActionManager();
    actions->update(0.0f);
    // The steps add up to 0.02, 0.06 and 0.22 s. The expected counts fit a new coin every 0.04 s
    // from time zero: 0.22 / 0.04 is 5.5, so the sixth coin is out and the seventh is not.
    actions->update(0.02f);
    EXPECT_EQ(visibleCoins(effect), (std::vector<int>{1})) << "at 0.02 s";
    actions->update(0.04f);
    EXPECT_EQ(visibleCoins(effect), (std::vector<int>{1, 1})) << "at 0.06 s";
    actions->update(0.16f);
    EXPECT_EQ(visibleCoins(effect), (std::vector<int>{1, 1, 1, 1, 1, 2})) << "at 0.22 s: five 1-coins, then a 10";

    frames(150);
    EXPECT_EQ(money(), "12,345G");
    EXPECT_EQ(effects->getChildrenCount(), 0) << "a spent effect leaves the cockpit";
}

TEST_F(CCockpitTest, PoppingNothingFliesNoCoinAndLeavesTheCounter)
{
    user()->setMoney(500);
    layer_->setMoney(500);
    cockpit_->popMoneyIcon(0, e2d::Vec2(320, 400));
    // An effect node is still added for a zero amount; it just holds no coins.
    ASSERT_EQ(layer_->getEffectNode()->getChildrenCount(), 1);
    EXPECT_EQ(layer_->getEffectNode()->getChildren().at(0)->getChildrenCount(), 0);
    frames(90);
    EXPECT_EQ(money(), "500G");

    // The same case without a cockpit: with no coin to land, show must not call its callback.
    CMoneyPopEffect* alone = CMoneyPopEffect::create();
    ASSERT_NE(alone, nullptr);
    alone->setup(e2d::Vec2(0, 0), 0);
    int calls = 0;
    alone->show([&calls](std::uint32_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(CCockpitTest, PoppedEggsLandOneByOne)
{
    user()->setEgg(10);
    // Three below the save, which leaves room for exactly the three eggs popped next.
    layer_->setEgg(7);
    cockpit_->popEggIcon(3, e2d::Vec2(100, 300));
    frames(20);
    EXPECT_EQ(layer_->getEggLabel()->getString(), "7") << "still flying";
    frames(80);
    EXPECT_EQ(layer_->getEggLabel()->getString(), "10");
    // Egg effects are children of the cockpit itself, unlike money effects, which sit under the
    // layer's effect node.
    for (e2d::Node* child : cockpit_->getChildren())
        EXPECT_EQ(dynamic_cast<CEggPopEffect*>(child), nullptr) << "the spent effect is gone";
}

TEST_F(CCockpitTest, TheBarSwallowsTouchesOnIt)
{
    int reached = 0;
    e2d::Node* below = e2d::Node::create();
    // Placed low in the scene so that the bar gets a touch first; the counter rises only for
    // touches the bar lets through.
    scene_->addChildAtZOrder(below, 0);
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&reached](e2d::Touch*, e2d::Event*) {
        ++reached;
        return true;
    };
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);
    // The scene sorts its children, and so the touch order, when it is drawn.
    frame();

    // The lower edge of the banner strip and the upper edge of the bar; y grows upwards, so top -
    // 50 is on the bar.
    const float top = getScreenHeight() - 100;
    tap(e2d::Vec2(320, top - 50));
    EXPECT_EQ(reached, 0) << "on the bar";
    tap(e2d::Vec2(320, top + 50));
    EXPECT_EQ(reached, 1) << "above the bar, in the banner's strip";
    tap(e2d::Vec2(320, 300));
    EXPECT_EQ(reached, 2) << "below the bar";
}

} // namespace
