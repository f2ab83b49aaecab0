/*
 * Runs the home scene and checks its layer: shop cars and their visitor selectors, balloons,
 * tutorial hand, new marks, the figures on the buttons, and how the buttons hide under windows.
 * Each test prepares the market's rank and save data first and then enters the home, since the
 * layer is built from them on entry. Positions are compared in world space, because marks, buttons
 * and the hand have different parents. Several tests take something away, such as a car or an
 * atlas, and expect the layer to carry on without it.
 */
#include "Classes/scenes/home/HomeFixture.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CMainMenuWindow.h"
#include "common/tutorial/CTutorialArrow.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"
#include "data/CSavedataLog.h"
#include "extension/ControlButton.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/WorldBox.h"
#include "scenes/home/CVisitorManager.h"
#include "scenes/home/CVisitorSelector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

class CHomeLayerTest : public HomeTest
{
};

TEST_F(CHomeLayerTest, ABoughtBalloonFloatsUpWhenTouchedWithinFiftyPointsOfItsCentre)
{
    prepareMarket(3);
    // Only the first balloon is bought; the second stays in its unbought state for the comparison.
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
    // The centre is worked out from the content size in the balloon's own space and then
    // converted, so it holds wherever the layout has put the balloon.
    const e2d::Vec2 centre = bought->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    // The limit includes 50 itself: 51 points away is refused and 50 accepted. The refused touch
    // comes first, while the balloon still stands where the centre was measured.
    EXPECT_FALSE(layer->touchBalloon(bought, centre + e2d::Vec2(51.0f, 0.0f)));
    EXPECT_TRUE(layer->touchBalloon(bought, centre + e2d::Vec2(50.0f, 0.0f)));
    const e2d::Size other = notBought->getContentSize();
    // Touched right at its centre, so distance cannot be the reason for the refusal.
    EXPECT_FALSE(
        layer->touchBalloon(notBought, notBought->convertToWorldSpace(e2d::Vec2(other.width / 2, other.height / 2))))
        << "a balloon not bought takes no touch";
}

// Inside the button, clear of its lower edge, and off its middle, where the hand would hide it.
TEST_F(CHomeLayerTest, TheFirstTutorialPointsInsideTheFirstShopButton)
{
    prepareMarket(1);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    e2d::Node* button = layer->getCars()[0].button;
    ASSERT_NE(button, nullptr);
    // Starts the step directly, without playing the tutorial up to it; the arrow exists only once
    // this has run.
    layer->tutorialControl(1);
    ASSERT_NE(home->getTutorialArrow(), nullptr);
    const e2d::Vec2 target = home->getTutorialArrow()->getPoint();
    const e2d::Size size = button->getContentSize();
    const e2d::Vec2 middle = button->convertToWorldSpace(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
    // Together these limits keep the point in the right half of the button, below its top and at
    // least 10 points above its lower edge.
    EXPECT_LT(std::abs(target.x - middle.x), size.width / 2.0f);
    EXPECT_GT(target.x, middle.x) << "right of the middle";
    EXPECT_LT(target.y, middle.y + size.height / 2.0f);
    EXPECT_GE(target.y, middle.y - size.height / 2.0f + 10.0f) << "not the button's lower edge, " << middle.y - size.height / 2.0f;
}

// The box scaled about the point (1: as it stands).
e2d::Rect scaledAbout(const e2d::Rect& box, const e2d::Vec2& point, float scale)
{
    // Each corner's distance from the point is scaled, so the point itself stays put. A box from 0
    // to 20 scaled by 2 about 10 runs from -10 to 30.
    return e2d::Rect(point.x + (box.getMinX() - point.x) * scale, point.y + (box.getMinY() - point.y) * scale,
                     box.size.width * scale, box.size.height * scale);
}

// Area shared by two boxes, zero when they are apart or only touch.
float overlapArea(const e2d::Rect& a, const e2d::Rect& b)
{
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    // Both sides must be checked before multiplying: boxes apart in both directions give two
    // negative lengths, whose product would look like a real overlap.
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

TEST_F(CHomeLayerTest, TheNewMarksTouchTheirButtonsInsideTheFrameBelowTheStatusBar)
{
    prepareMarket(3);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    struct Case
    {
        const char* name;
        e2d::Node* mark;
        e2d::Node* button;
    };
    // The menu button stands at the screen's right edge, just under the status bar.
    const Case cases[] = {{"quest", layer->getQuestNew(), layer->getDungeonButton()},
                          {"menu", layer->getMenuNew(), layer->getMenuButton()}};
    // The usable area inside a border of 15 points on a 640 by 960 screen, so x runs from 15 to
    // 625 and y from 15 to 945.
    const e2d::Rect frame(15.0f, 15.0f, 640.0f - 30.0f, 960.0f - 30.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.mark, nullptr);
        ASSERT_NE(c.button, nullptr);
        const e2d::Rect button = e2d::worldBox(c.button);
        // At the top of its pulse, 1.75 times its picture against 1.5 at rest.
        const e2d::Rect mark =
            scaledAbout(e2d::worldBox(c.mark), c.mark->convertToWorldSpace(c.mark->getAnchorPointInPoints()),
                        1.75f / c.mark->getScaleX());
        // Up to a tenth of the button's area may be covered, but the overlap must not be zero, or
        // the mark would float free of its button.
        EXPECT_LT(overlapArea(mark, button), 0.1f * button.size.width * button.size.height)
            << "a corner over the button's face, no more";
        EXPECT_GT(overlapArea(mark, button), 0.0f) << "on the button's edge, marking it";
        EXPECT_LE(mark.getMaxY(), home->getCockpit()->getBottom()) << "clear of the status bar";
        // The lower left and upper right corners are enough, because a box with both inside lies
        // inside as a whole.
        EXPECT_TRUE(frame.containsPoint(e2d::Vec2(mark.getMinX(), mark.getMinY())) &&
                    frame.containsPoint(e2d::Vec2(mark.getMaxX(), mark.getMaxY())))
            << mark.getMinX() << ".." << mark.getMaxX() << " x " << mark.getMinY() << ".." << mark.getMaxY();
    }
}

TEST_F(CHomeLayerTest, TheQuestTutorialsHandPointsAtTheButtonBesideItsCaption)
{
    prepareMarket(1);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    e2d::extension::ControlButton* button = layer->getDungeonButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getTitleLabel(), nullptr);
    layer->tutorialControl(14);
    CTutorialArrow* arrow = home->getTutorialArrow();
    ASSERT_NE(arrow, nullptr);
    const e2d::Vec2 target = arrow->getPoint();
    EXPECT_TRUE(e2d::worldBox(button).containsPoint(target)) << "the tap the hand asks for lands on the button";
    // The caption lies within the button, so a point on the button alone would not prove that the
    // hand leaves the words readable.
    const e2d::Rect caption = e2d::worldBox(button->getTitleLabel());
    // Pressed at the point and lifted 40 points above it: the hand's picture clears the caption.
    for (const float lift : {0.0f, 40.0f})
    {
        SCOPED_TRACE(lift);
        // The cursor's own actions would move or turn it, so they are stopped and the pose is set
        // by hand for both ends of the tap.
        arrow->getCursor()->stopAllActions();
        arrow->getCursor()->setPosition(target + e2d::Vec2(0.0f, lift));
        arrow->getCursor()->setRotation(0.0f);
        EXPECT_EQ(overlapArea(e2d::worldBox(arrow->getCursor()), caption), 0.0f);
    }
}

TEST_F(CHomeLayerTest, ReturningHomeTenTimesLeavesTheBalloonsBobbingAsAfterOneReturn)
{
    prepareMarket(3);
    setBalloon(1, 1);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    e2d::Node* balloon = home->getLayer()->getBalloon(0);
    ASSERT_NE(balloon, nullptr);
    // A scene pushed over the home and popped again, as the development and talk scenes are.
    auto returnHome = [this] {
        // Pushing a scene makes the home leave the stage without being destroyed, and popping it
        // makes it enter again. Whatever the layer starts on entry must not be started a second
        // time on top of the first.
        director_->pushScene(e2d::Scene::create());
        frames(2);
        director_->popScene();
        frames(2);
    };
    // The lowest and highest the balloon stands over a whole bob (4 s), and its touch listeners.
    struct Float
    {
        float low;
        float high;
        std::size_t listeners;
    };
    auto measure = [&] {
        // Low and high both start from the present height, so the result does not depend on where
        // in the bob the measuring begins.
        Float seen{balloon->getPositionY(), balloon->getPositionY(), 0};
        // 65 steps of a fifteenth of a second make about 4.3 s, a little more than one bob, so
        // both turning points are caught.
        for (int step = 0; step < 4 * 15 + 5; ++step)
        {
            frame(66667);
            seen.low = std::min(seen.low, balloon->getPositionY());
            seen.high = std::max(seen.high, balloon->getPositionY());
        }
        seen.listeners = director_->getEventDispatcher()->getListenerCountForTarget(balloon);
        return seen;
    };
    returnHome();
    const Float once = measure();
    EXPECT_EQ(once.listeners, 1u);
    // One bob spans 12 points from lowest to highest; this fixes the reference before the later
    // returns are compared with it.
    EXPECT_NEAR(once.high - once.low, 12.0f, 0.5f);
    for (int i = 0; i < 9; ++i)
        returnHome();
    // By now the home has been entered again ten times. Bobs added on top of each other would
    // widen or shift the range, and listeners left behind would raise the count.
    const Float tenTimes = measure();
    EXPECT_NEAR(tenTimes.low, once.low, 0.5f);
    EXPECT_NEAR(tenTimes.high, once.high, 0.5f);
    EXPECT_EQ(tenTimes.listeners, once.listeners);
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
    // Rank 1 has neither figure, rank 3 shows the adviser, and rank 11 shows the board in the
    // adviser's place.
    const Case cases[] = {{"before the quest", 1, false, false},
                          {"the spirit", 3, true, false},
                          {"the final event pending", 11, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        prepareMarket(c.rank);
        // Story 2 counts as played for every rank but the first, which is what separates the first
        // case from the others.
        rules()->getStory()->setPlayed(2, c.rank > 1);
        CHomeScene* home = runHome();
        ASSERT_NE(home, nullptr);
        // Closes whatever messages the entry brought up, and the list is emptied so that the next
        // case does not press windows of a home already replaced.
        for (CMessageWindow* window : messages_)
            window->onCancelButtonPushed();
        messages_.clear();
        CHomeLayer* layer = home->getLayer();
        EXPECT_NE(layer->getPlayer(), nullptr);
        EXPECT_EQ(layer->getAdviser() != nullptr, c.adviser);
        EXPECT_EQ(layer->getAdviserBoard() != nullptr, c.board);
        EXPECT_EQ(layer->getAdviserButton()->isEnabled(), c.rank > 1);
        // A new mark on a disabled button would call the player to something that cannot be
        // pressed, so the two must not occur together.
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
    // Sets the cars up a second time on the same layer; the selectors must be rebuilt, not added
    // to the three already there.
    layer->setupShopCars();
    std::vector<unsigned> shops;
    for (const CVisitorSelector* selector : layer->getSelectors())
        shops.push_back(selector->getShop());
    EXPECT_EQ(shops, (std::vector<unsigned>{1, 3}));
    // Cars are indexed by shop number less one, so index 1 is shop 2. Its entry stays in the list
    // with a null root node, which keeps the other shops at their places.
    EXPECT_EQ(layer->getCars()[1].rootNode, nullptr);
    EXPECT_NE(layer->getCars()[0].rootNode, nullptr);
    // Must pass over the entry without a root node instead of reaching through it.
    layer->updateCars();

    // A shop button whose parent carries a car's tag but is not one of the cars.
    e2d::Node* stray = e2d::Node::create();
    // Tag 1 matches a real car, so looking the shop up by tag alone would accept this button; the
    // parent node itself has to be one of the cars.
    stray->setTag(1);
    layer->addChild(stray);
    e2d::Node* button = e2d::Node::create();
    stray->addChild(button);
    const unsigned long problems = e2d::logProblemCount();
    layer->onShopButtonPushed(button, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    // Exactly one problem is logged for the refused press, and the 40 frames after it would let a
    // wrongly started scene change show itself.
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
    // Destroying the cache dropped all atlases, so the two that the cockpit and the home need are
    // loaded again before the home is built. The character atlas is left out.
    for (const char* atlas : {"cockpitAtlas.plist", "homeAtlas.plist"})
        e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    CHomeLayer* layer = home->getLayer();
    EXPECT_EQ(layer->getPlayer(), nullptr);
    EXPECT_EQ(layer->getAdviser(), nullptr);
    EXPECT_TRUE(layer->getAdviserButton()->isEnabled());
    // The selectors exist although no visitor can be built, so it is the sending that fails and
    // not the setup.
    ASSERT_EQ(layer->getSelectors().size(), 3u);
    // Each car's first visitor is due as soon as its start delay (under 3 s) ends.
    seconds(3.2f);
    EXPECT_TRUE(layer->getVisitorManager()->getVisitors().empty());
    const std::vector<std::string> lines = e2d::recentLogLines();
    // Counts only lines that begin with the selector's name; a find result of 0 means the match
    // stands at the very start.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("CVisitorSelector:") == 0; }),
              3)
        << "one line for each car";
    EXPECT_EQ(director_->getRunningScene(), home);
}

TEST_F(CHomeLayerTest, TheSquaresButtonsHideUnderWindowsUntilTheLastOneCloses)
{
    prepareMarket(3);
    CHomeScene* home = runHome();
    ASSERT_NE(home, nullptr);
    // Messages of the entry are windows too and would hide the buttons, so they are closed and
    // given half a second to go.
    for (CMessageWindow* window : messages_)
        window->onCancelButtonPushed();
    messages_.clear();
    seconds(0.5f);
    CHomeLayer* layer = home->getLayer();
    std::vector<e2d::Node*> buttons;
    for (e2d::Node* child : layer->getChildren())
    {
        // Looks at the layer's direct children only; the shop buttons hang under their cars and
        // are not counted.
        if (dynamic_cast<e2d::extension::ControlButton*>(child) != nullptr)
            buttons.push_back(child);
    }
    ASSERT_EQ(buttons.size(), 3u) << "quest, cook and main menu";
    const auto shown = [&buttons] {
        return std::count_if(buttons.begin(), buttons.end(), [](e2d::Node* b) { return b->isVisible(); });
    };
    ASSERT_EQ(shown(), 3);
    // A shown mark goes and comes back with its button; a hidden one stays hidden.
    layer->getQuestNew()->setVisible(true);
    // One mark is set visible and one hidden, so that bringing everything back without remembering
    // the earlier state would fail at the end.
    layer->getMenuNew()->setVisible(false);

    e2d::Node* windows = home->getCockpit()->getWindowNode();
    CMainMenuWindow* first = CMainMenuWindow::create();
    ASSERT_NE(first, nullptr);
    windows->addChild(first);
    // No frame runs between adding the window and this check, so the buttons must hide at once.
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(layer->getQuestNew()->isVisible());
    CMainMenuWindow* second = CMainMenuWindow::create();
    ASSERT_NE(second, nullptr);
    windows->addChild(second);
    // The older window goes first: closing a window may bring the buttons back only when none is
    // left, not whenever one leaves.
    first->removeFromParent();
    EXPECT_EQ(shown(), 0) << "the second window still stands over the square";
    EXPECT_FALSE(layer->getQuestNew()->isVisible());
    second->removeFromParent();
    EXPECT_EQ(shown(), 3);
    EXPECT_TRUE(layer->getQuestNew()->isVisible());
    // Its button is visible again, but the mark was hidden before the windows came and has to stay
    // so.
    EXPECT_FALSE(layer->getMenuNew()->isVisible());
}

} // namespace
