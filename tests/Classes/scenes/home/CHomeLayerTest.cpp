#include "Classes/scenes/home/HomeFixture.h"
#include "core/Log.h"
#include "data/CSavedataLog.h"
#include "extension/ControlButton.h"
#include "scenes/home/CVisitorManager.h"
#include "scenes/home/CVisitorSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CHomeLayerTest : public HomeTest
{
};

TEST_F(CHomeLayerTest, ABoughtBalloonFloatsUpWhenTouchedWithinFiftyPointsOfItsCentre)
{
    prepareMarket(3);
    setBalloon(1, 1);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    e2d::Node* bought = layer->getBalloon(0);
    e2d::Node* notBought = layer->getBalloon(1);
    ASSERT_NE(bought, nullptr);
    ASSERT_NE(notBought, nullptr);
    EXPECT_TRUE(bought->isVisible());
    EXPECT_FALSE(notBought->isVisible());
    const e2d::Size size = bought->getContentSize();
    const e2d::Vec2 centre = bought->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    EXPECT_FALSE(layer->touchBalloon(bought, centre + e2d::Vec2(51.0f, 0.0f)));
    EXPECT_TRUE(layer->touchBalloon(bought, centre + e2d::Vec2(50.0f, 0.0f)));
    const e2d::Size other = notBought->getContentSize();
    EXPECT_FALSE(
        layer->touchBalloon(notBought, notBought->convertToWorldSpace(e2d::Vec2(other.width / 2, other.height / 2))))
        << "a balloon not bought takes no touch";
}

TEST_F(CHomeLayerTest, ThePlayerAndTheAdviserStandOnTheirButtons)
{
    struct Case
    {
        const char* name;
        std::uint32_t rank;
        bool adviser;
        bool board;
    };
    const Case cases[] = {{"before the quest", 1, false, false},
                          {"the spirit", 3, true, false},
                          {"the final event pending", 11, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prepareMarket(c.rank);
        rules()->getStory()->setPlayed(2, c.rank > 1);
        CHomeScene* home = runHome();
        ASSERT_NE(home, nullptr);
        for (CMessageWindow* window : messages_)
            window->onCancelButtonPushed();
        messages_.clear();
        CHomeLayer* layer = home->getLayer();
        EXPECT_NE(layer->getPlayer(), nullptr);
        EXPECT_EQ(layer->getAdviser() != nullptr, c.adviser);
        EXPECT_EQ(layer->getAdviserBoard() != nullptr, c.board);
        EXPECT_EQ(layer->getAdviserButton()->isEnabled(), c.rank > 1);
        EXPECT_FALSE(layer->getAdviserNew()->isVisible() && !layer->getAdviserButton()->isEnabled());
    }
}

TEST_F(CHomeLayerTest, AMissingCarIsLeftOutAndAStrayShopButtonDoesNothing)
{
    prepareMarket(3);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    ASSERT_EQ(layer->getSelectors().size(), 3u);

    // Shop 2 is open, but its car has gone from the layout: no car and no selector for it.
    layer->getCarNode()->removeChildByTag(2, true);
    layer->setupShopCars();
    std::vector<unsigned> shops;
    for (const CVisitorSelector* selector : layer->getSelectors())
        shops.push_back(selector->getShop());
    EXPECT_EQ(shops, (std::vector<unsigned>{1, 3}));
    EXPECT_EQ(layer->getCars()[1].rootNode, nullptr);
    EXPECT_NE(layer->getCars()[0].rootNode, nullptr);
    layer->updateCars();

    // A shop button whose parent carries a car's tag but is not one of the cars.
    e2d::Node* stray = e2d::Node::create();
    stray->setTag(1);
    layer->addChild(stray);
    e2d::Node* button = e2d::Node::create();
    stray->addChild(button);
    const unsigned long problems = e2d::logProblemCount();
    layer->onShopButtonPushed(button, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(e2d::logProblemCount(), problems + 1);
    frames(40);
    EXPECT_EQ(director_->getRunningScene(), home);
}

TEST_F(CHomeLayerTest, WithoutCharacterArtTheButtonsStayEmptyAndNoVisitorIsSent)
{
    prepareMarket(3);
    // Without the character atlas no character can be built: neither the player, the adviser nor
    // any visitor.
    e2d::SpriteFrameCache::destroyInstance();
    for (const char* atlas : {"cockpitAtlas.plist", "homeAtlas.plist"})
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    EXPECT_EQ(layer->getPlayer(), nullptr);
    EXPECT_EQ(layer->getAdviser(), nullptr);
    EXPECT_TRUE(layer->getAdviserButton()->isEnabled());
    ASSERT_EQ(layer->getSelectors().size(), 3u);
    // Each car's first visitor is due as soon as its start delay (under 3 s) ends.
    seconds(3.2f);
    EXPECT_TRUE(layer->getVisitorManager()->getVisitors().empty());
    const std::vector<std::string> lines = e2d::recentLogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("CVisitorSelector:") == 0; }),
              3)
        << "one line for each car";
    EXPECT_EQ(director_->getRunningScene(), home);
}

} // namespace
