/*
 * Exercises the moving parts of a dungeon run apart from a full playthrough: punyons and the piles
 * they carry, the scrolling floor, the table with its present box, and the ingredient panel. The
 * tests build small node trees by hand, usually a layer holding a characters node, because thrown
 * items and smoke attach to the grandparent of what made them. They then step frames or seconds
 * and read positions, states and callback counts. Several callbacks capture locals by reference,
 * so the actors have to be finished or removed before the test returns.
 */
#include "Classes/scenes/quest/dungeon/DungeonFixture.h"
#include "cockpit/CCockpit.h"
#include "data/CDatabaseFood.h"
#include "scene/WorldBox.h"
#include "scenes/quest/dungeon/CDungeonBackground.h"
#include "scenes/quest/dungeon/CDungeonPlayer.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "scenes/quest/dungeon/CDungeonTable.h"
#include "scenes/quest/dungeon/CGetStuffNotification.h"
#include "scenes/quest/dungeon/CPunyon.h"
#include "scenes/quest/dungeon/CPunyonAnimationFrameUnit.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>

namespace {

// Its helpers bring actors to a known resting state, so that a test starts from a fixed place and
// not from the middle of an entrance.
class CDungeonActorsTest : public DungeonTest
{
protected:
    // The plains' table come to rest under a layer-like grandparent (the smoke puffs go on the
    // layer); the caller removes *layer from the scene.
    CDungeonBackground* restedTable(e2d::Node** layer)
    {
        *layer = e2d::Node::create();
        // This middle node makes the layer the grandparent of the background, the depth at which
        // the smoke looks for it.
        e2d::Node* bgNode = e2d::Node::create();
        scene_->addChild(*layer);
        (*layer)->addChild(bgNode);
        CDungeonBackground* bg = CDungeonBackground::create();
        bg->setup(level(1));
        bgNode->addChild(bg);
        // The callback writes to this local, so it has to fire before the function returns. Four
        // seconds cover the table's entrance, and the expectation below reports it if they did
        // not.
        bool shown = false;
        bg->showTable([&shown] { shown = true; });
        seconds(4.0f);
        EXPECT_TRUE(shown);
        return bg;
    }

    // A punyon in its formation place under a layer-like grandparent, ready and in the state.
    CDungeonPunyon* placed(e2d::Node* characters, const e2d::Vec2& at, CDungeonPunyon::State state)
    {
        // The walk to the follow point is what makes a punyon ready for touches, so it is played
        // out for 90 frames first. Its actions are then stopped and the position set again, or the
        // punyon would stay in its formation place instead of at the given point. Following needs
        // no call, being the state the walk leaves it in.
        CDungeonPunyon* p = CDungeonPunyon::create();
        p->setup(1, 1, 3, CDungeonPunyon::Mode::Normal);
        characters->addChild(p);
        p->setPosition(at);
        p->moveToFollowPoint();
        frames(90);
        p->stopAllActions();
        p->setPosition(at);
        if (state == CDungeonPunyon::State::Releasable)
            p->setReleasable();
        else if (state == CDungeonPunyon::State::Delivering)
            p->setDelivering();
        return p;
    }
    // The path must hold at least one point. The first is sent as both the touch's start and its
    // first move.
    void drag(const std::vector<e2d::Vec2>& path)
    {
        touchAt(Touch::Begin, path.front());
        for (const e2d::Vec2& p : path)
            touchAt(Touch::Move, p);
        touchAt(Touch::End, path.back());
    }
};

// Serials alternate left and right of the centre, 72 points further out for each pair, and every
// eight start a row 48 points lower. Serial 7 is the fourth on the right, 36 + 3 × 72 = 252.
// Serial 8 is back at -36, with y at -128 - 48 = -176.
TEST_F(CDungeonActorsTest, FollowPointsMakeRowsOfEightBelowThePlayer)
{
    struct Case
    {
        std::uint32_t serial;
        float x, y;
    };
    const Case kCases[] = {{0, -36, -128}, {1, 36, -128}, {7, 252, -128}, {8, -36, -176}, {15, 252, -176}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.serial);
        const e2d::Vec2 offset = CDungeonPunyon::getFollowOffset(c.serial);
        EXPECT_FLOAT_EQ(offset.x, c.x);
        EXPECT_FLOAT_EQ(offset.y, c.y);
        CDungeonPunyon* p = CDungeonPunyon::create();
        p->setSerialNumber(c.serial);
        // The actual point is the offset from the screen's middle and the player's line, and may
        // stray from it by up to 5 points on each axis.
        const e2d::Vec2 point = p->getFollowPoint();
        EXPECT_NEAR(point.x, 320.0f + c.x, 5.0f);
        EXPECT_NEAR(point.y, CDungeonScene::kPlayerY + c.y, 5.0f);
    }
}

// The 294 points come to 6 for each of the 49 gaps between 50 items. A pile of one carries no
// count label.
TEST_F(CDungeonActorsTest, APileOfFiftyStandsTwoHundredNinetyFourHigh)
{
    CDungeonStuff* pile = CDungeonStuff::create();
    pile->setup(CDatabase::getNeoStuffDatabase()->getDataWithID(1), 50);
    EXPECT_EQ(pile->getItems().size(), 50u);
    EXPECT_FLOAT_EQ(pile->getPileHeight(), 294.0f);
    ASSERT_NE(pile->getCountLabel(), nullptr);
    EXPECT_EQ(pile->getCountLabel()->getString(), "50");
    CDungeonStuff* one = CDungeonStuff::create();
    one->setup(CDatabase::getNeoStuffDatabase()->getDataWithID(1), 1);
    EXPECT_EQ(one->getCountLabel(), nullptr);
    scene_->addChild(pile);
    // Stacking cuts the item list down to one at once, while the merged sprites get 20 frames to
    // leave the stack node.
    pile->stack();
    EXPECT_EQ(pile->getItems().size(), 1u);
    frames(20);
    EXPECT_EQ(pile->getStackNode()->getChildrenCount(), 1u);
}

// At full spacing 30 items would span 29 × 10 = 290 of the pile's own points, too tall even from y
// 300, so the gaps must shrink. Three items span only 20 and keep the full 10.
TEST_F(CDungeonActorsTest, APoppingPileStaysBelowTheTopBarAndASmallOneKeepsItsSpacing)
{
    CDungeonScene* scene = startRun(1, CDatabaseFood::kWorldTreeLeafId);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getCockpit(), nullptr);
    const float bar = scene->getCockpit()->getBottom();
    EXPECT_FLOAT_EQ(bar, 760.0f) << "the status bar's lower edge";
    struct Case
    {
        std::uint32_t count;
        float y;            // where the punyon stands as the pile pops: the bonus events' meeting point
        float spacing;      // between items at rest, in the pile's points; 0 when it must shrink
    };
    const Case cases[] = {{30, 610.0f, 0.0f}, {30, 300.0f, 0.0f}, {3, 300.0f, 10.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.y));
        CDungeonPunyon* p = CDungeonPunyon::create();
        p->setScene(scene);
        p->setup(1, 1, c.count, CDungeonPunyon::Mode::Bonus);
        scene->addChild(p);
        p->setPosition(e2d::Vec2(320.0f, c.y));
        frames(20); // the hidden pile bobs into its place on the body
        p->popStuff();
        CDungeonStuff* pile = p->getItem();
        ASSERT_NE(pile, nullptr);
        // The highest edge over the whole second is kept, so an overshoot during the pop counts as
        // well as the resting height.
        float top = 0.0f;
        for (int i = 0; i < 60; ++i)
        {
            frame();
            for (e2d::Sprite* item : pile->getItems())
            {
                // The box is in the coordinates of the item's parent, so that parent has to
                // convert its top edge before it can be compared with the bar.
                const e2d::Rect box = item->getBoundingBox();
                top = std::max(top, item->getParent()->convertToWorldSpace(e2d::Vec2(0.0f, box.getMaxY())).y);
            }
        }
        EXPECT_LE(top, bar);
        EXPECT_GT(top, c.y) << "the pile shows above the punyon";
        // Read after the 60 frames, when the items are at rest, and in local coordinates, so the
        // pile's scale does not enter into it.
        const float rest = pile->getItems()[1]->getPositionY() - pile->getItems()[0]->getPositionY();
        if (c.spacing > 0.0f)
            EXPECT_FLOAT_EQ(rest, c.spacing);
        else
            EXPECT_GT(rest, 0.0f) << "drawn closer, still a pile";
        p->removeFromParentAndCleanup(true);
    }
}

// A touch needs both a fitting state and a finished walk. One punyon here has walked but is still
// Following, the other is Releasable but has not walked, and neither may react.
TEST_F(CDungeonActorsTest, OnlyReadyReleasablePunyonsTakeATouchAndASwipeReleasesEachOnce)
{
    e2d::Node* layer = e2d::Node::create();
    e2d::Node* characters = e2d::Node::create();
    scene_->addChild(layer);
    layer->addChild(characters);

    CDungeonPunyon* following = placed(characters, {100, 300}, CDungeonPunyon::State::Following);
    CDungeonPunyon* arriving = CDungeonPunyon::create();
    arriving->setup(1, 1, 2, CDungeonPunyon::Mode::Normal);
    characters->addChild(arriving);
    arriving->setPosition({100, 500});
    arriving->setReleasable();
    tap(100, 300);
    tap(100, 500);
    EXPECT_EQ(following->getState(), CDungeonPunyon::State::Following);
    EXPECT_EQ(arriving->getState(), CDungeonPunyon::State::Releasable);

    int tapped = 0;
    std::vector<CDungeonPunyon*> row;
    for (float x : {200.0f, 320.0f, 440.0f})
    {
        // Delivering punyons accept the touch too. They go straight to Released.
        CDungeonPunyon* p = placed(characters, {x, 200}, CDungeonPunyon::State::Delivering);
        p->setTappedCallback([&tapped] { ++tapped; });
        row.push_back(p);
    }
    // Back and forth over the row.
    drag({{150, 200}, {250, 205}, {350, 200}, {450, 195}, {350, 200}, {250, 200}, {150, 200}});
    // The finger crosses each punyon twice, going and coming back. A count above 3 would mean that
    // a released one had answered again.
    EXPECT_EQ(tapped, 3);
    for (CDungeonPunyon* p : row)
        EXPECT_EQ(p->getState(), CDungeonPunyon::State::Released);
    characters->removeAllChildrenWithCleanup(true);
    layer->removeFromParentAndCleanup(true);
}

// The count is drawn over the whole crowd, beside its pile, inside the screen's 15-point frame while
// the pile is on the screen; a thrown pile takes it back.
TEST_F(CDungeonActorsTest, APilesCountStandsOverTheCrowdBesideItsPileAndInsideTheFrame)
{
    e2d::Node* layer = e2d::Node::create();
    e2d::Node* characters = e2d::Node::create();
    scene_->addChild(layer);
    layer->addChild(characters);
    e2d::Node* counts = e2d::Node::create();
    characters->addChildAtZOrder(counts, 1);
    struct Case
    {
        float x;
        bool clamped; // kept inside the frame, else at the pile's right
    };
    // The frame runs from 15 to 625 on the 640-point width. At 610 the label would pass 625 and is
    // pushed left, at 30 it fits where it is, and at -200 the pile is off the screen, so the frame
    // no longer holds its count.
    const Case cases[] = {{320.0f, false}, {610.0f, true}, {30.0f, false}, {-200.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        CDungeonPunyon* p = placed(characters, {c.x, 300}, CDungeonPunyon::State::Releasable);
        CDungeonStuff* pile = p->getItem();
        ASSERT_NE(pile, nullptr);
        // This moves the label out of the pile into a holder under counts, which is why the
        // label's grandparent is checked below.
        pile->liftCount(counts);
        p->popStuff();
        frames(30);
        // The layer's pass of the frame.
        CDungeonLayer::placeCounts(counts);
        e2d::Label* count = pile->getCountLabel();
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->getParent()->getParent(), counts);
        EXPECT_TRUE(count->getParent()->isVisible());
        const e2d::Rect box = e2d::worldBox(count);
        // The label's left edge belongs 7 of the pile's own points right of its origin, converted
        // to world space because label and pile no longer share a parent.
        const e2d::Vec2 right = pile->convertToWorldSpace(e2d::Vec2(7.0f, 0.0f));
        if (c.x < 0.0f)
        {
            EXPECT_NEAR(box.getMinX(), right.x, 0.5f) << "it leaves the screen with its pile";
        }
        else
        {
            EXPECT_GE(box.getMinX(), 15.0f);
            EXPECT_LE(box.getMaxX(), 625.0f);
            EXPECT_NEAR(box.getMinY() + box.size.height / 2.0f, right.y, 0.5f);
            if (!c.clamped)
                EXPECT_NEAR(box.getMinX(), right.x, 0.5f);
            else
                EXPECT_LT(box.getMinX(), right.x);
        }
        // Over the punyon in front: drawn after every punyon, sized as in the pile.
        EXPECT_GT(counts->getLocalZOrder(), p->getLocalZOrder());
        // One unit of the pile measured in world space gives its total scale. The label hangs
        // elsewhere in the tree, so it has to be given that scale to look as it did in the pile.
        const float scale =
            pile->convertToWorldSpace(e2d::Vec2(1.0f, 0.0f)).distance(pile->convertToWorldSpace(e2d::Vec2::ZERO));
        EXPECT_NEAR(box.size.height, count->getContentSize().height * scale, 0.5f);
        // Hidden with its pile.
        pile->setVisible(false);
        // Visibility is copied during this pass too, so hiding the pile shows on the count only
        // after another call.
        CDungeonLayer::placeCounts(counts);
        EXPECT_FALSE(count->getParent()->isVisible());
        pile->setVisible(true);
        p->onTouched();
        EXPECT_EQ(count->getParent(), pile) << "the thrown pile takes its count along";
        EXPECT_EQ(counts->getChildrenCount(), 0u);
        characters->removeChild(p, true);
    }
    layer->removeFromParentAndCleanup(true);
}

// The tray goes with the throw that brings the released count to the number of punyons. This
// relies on onTouched running the tapped callback before it asks the tray question: the three
// throws see 1, 2 and 3, and only the last passes.
TEST_F(CDungeonActorsTest, ThrownItemsLiveOnTheLayerAndOnlyTheLastCarriesTheTray)
{
    e2d::Node* layer = e2d::Node::create();
    e2d::Node* characters = e2d::Node::create();
    scene_->addChild(layer);
    layer->addChild(characters);
    CDungeonPlayer* player = CDungeonPlayer::create();
    player->setup(7);
    characters->addChild(player);

    std::vector<CDungeonPunyon*> all;
    std::uint32_t released = 0;
    for (float x : {200.0f, 320.0f, 440.0f})
    {
        CDungeonPunyon* p = placed(characters, {x, 200}, CDungeonPunyon::State::Releasable);
        all.push_back(p);
    }
    std::vector<CDungeonPunyon*> carriers;
    for (CDungeonPunyon* p : all)
    {
        p->setTappedCallback([&released] { ++released; });
        // The punyon is captured by value because the loop variable changes. The counter and both
        // lists are captured by reference, so they must outlive the throws.
        p->setTrayQuestion([&, p] {
            if (released < all.size())
                return false;
            carriers.push_back(p);
            p->setTrayCallback([player] { player->dropTray(); });
            return true;
        });
    }
    // The baseline already includes the characters node, so the checks below count thrown items
    // alone.
    const std::size_t layerChildren = layer->getChildrenCount();
    for (CDungeonPunyon* p : all)
    {
        CDungeonStuff* item = p->getItem();
        ASSERT_NE(item, nullptr);
        // The throw hands the pile over at once: the punyon lets go of it, and the layer holds it
        // at scale 3 before any frame has run.
        p->onTouched();
        EXPECT_EQ(p->getItem(), nullptr);
        EXPECT_EQ(item->getParent(), layer);
        EXPECT_FLOAT_EQ(item->getScale(), 3.0f);
    }
    EXPECT_EQ(layer->getChildrenCount(), layerChildren + 3);
    ASSERT_EQ(carriers.size(), 1u);
    EXPECT_EQ(carriers[0], all.back());
    // Three seconds let the throws land, which fires the tray callback that hides the player's
    // tray.
    seconds(3.0f);
    EXPECT_FALSE(player->getTray()->isVisible());
    // The thrown items have removed themselves.
    EXPECT_EQ(layer->getChildrenCount(), layerChildren);
    characters->removeAllChildrenWithCleanup(true);
    layer->removeFromParentAndCleanup(true);
}

// Id 999 has no frames, so asking for an animation must leave no action running on the body. Id 1
// has two walking and two standing frames and starts out animated.
TEST_F(CDungeonActorsTest, PunyonSpriteHopsOnlyWhenAskedAndKeepsItsFirstFrameWithoutFrames)
{
    CPunyon* missing = CPunyon::createWithID(999);
    ASSERT_NE(missing, nullptr);
    scene_->addChild(missing);
    EXPECT_TRUE(missing->getFrameUnit()->getWalkFrames().empty());
    EXPECT_TRUE(missing->getFrameUnit()->getStandFrames().empty());
    EXPECT_EQ(missing->getBody()->getActionByTag(CPunyon::kAnimationTag), nullptr);
    missing->setAnimation(1, 1.0f);
    EXPECT_EQ(missing->getBody()->getActionByTag(CPunyon::kAnimationTag), nullptr);
    // No hop: nothing moves and no landing sound is due.
    const float shadowScale = missing->getShadow()->getScale();
    missing->jump(0, 0.5f);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(missing->getBody()->getPositionY(), 0.0f);
    EXPECT_FLOAT_EQ(missing->getShadow()->getScale(), shadowScale);

    CPunyon* known = CPunyon::createWithID(1);
    scene_->addChild(known);
    EXPECT_EQ(known->getFrameUnit()->getWalkFrames().size(), 2u);
    EXPECT_EQ(known->getFrameUnit()->getStandFrames().size(), 2u);
    EXPECT_NE(known->getBody()->getActionByTag(CPunyon::kAnimationTag), nullptr);
    // The three hops share the 0.6 seconds, 0.2 each. After 0.1 the first is near its top, and
    // after 0.7 in total the body must be back on the ground.
    known->jump(3, 0.6f);
    seconds(0.1f);
    EXPECT_GT(known->getBody()->getPositionY(), 5.0f);
    seconds(0.6f);
    EXPECT_NEAR(known->getBody()->getPositionY(), 0.0f, 0.01f);
    missing->removeFromParentAndCleanup(true);
    known->removeFromParentAndCleanup(true);
    // One sprite could have a pitch in range by luck, so two hundred are sampled against the
    // limits of 0.5 and 1.5.
    for (int i = 0; i < 200; ++i)
    {
        // Off the stage its animation keeps it alive until it is cleaned up.
        CPunyon* punyon = CPunyon::createWithID(1);
        const float pitch = punyon->getVoicePitch();
        punyon->cleanup();
        ASSERT_GE(pitch, 0.5f);
        ASSERT_LE(pitch, 1.5f);
    }
}

// Neighbouring tiles overlap by one point, so each adds its height minus 1, and the number is
// rounded up to cover two screens. With a tile of 101 points and a 960 screen that would be 1920 /
// 100 = 19.2, hence 20 tiles.
TEST_F(CDungeonActorsTest, TheFloorTilesTwiceTheScreenAndResumesWhereItStopped)
{
    for (const float height : {960.0f, 1136.0f})
    {
        SCOPED_TRACE(height);
        director_->getOpenGLView()->setFrameSize(640, height);
        // The fixed width keeps 640 points across, so the visible height follows the frame size
        // set above: 960, then 1136.
        director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        CDungeonBackground* bg = CDungeonBackground::create();
        bg->setup(level(1));
        const std::vector<e2d::Sprite*>& tiles = bg->getTiles();
        ASSERT_FALSE(tiles.empty());
        const float tile = tiles[0]->getContentSize().height;
        EXPECT_EQ(tiles.size(), static_cast<std::size_t>(std::ceil(2.0f * height / (tile - 1.0f))));
        EXPECT_FLOAT_EQ(tiles[1]->getPositionY(), tile - 1.0f);
    }
    // The size belongs to the director's view and not to the background, so it is put back before
    // the scrolling part runs.
    director_->getOpenGLView()->setFrameSize(640, 960);
    director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);

    CDungeonBackground* bg = CDungeonBackground::create();
    bg->setup(level(1));
    scene_->addChild(bg);
    bg->startScroll();
    seconds(0.5f);
    const float y = bg->getTiles()[0]->getPositionY();
    EXPECT_LT(y, 0.0f);
    // Starting twice must not stack two scrolls: the single stop that follows has to halt the
    // floor completely.
    bg->startScroll();
    bg->stopScroll();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(bg->getTiles()[0]->getPositionY(), y);
    bg->startScroll();
    frames(1);
    EXPECT_LT(bg->getTiles()[0]->getPositionY(), y);
    // One frame after the restart the floor may have moved only a little. A jump of 10 points or
    // more would mean it did not continue from where it stopped.
    EXPECT_GT(bg->getTiles()[0]->getPositionY(), y - 10.0f);
    bg->removeFromParentAndCleanup(true);
}

// The box ignores a tap beside it, shows the tutorial arrow after about five idle seconds, opens
// on the first tap inside and calls back once when its opening has played.
TEST_F(CDungeonActorsTest, ThePresentBoxOpensOnceByATapOnItAndHintsAfterFiveSeconds)
{
    e2d::Node* layer = nullptr;
    CDungeonBackground* bg = restedTable(&layer);
    CDungeonTable* table = bg->getTable();
    bg->showSmokes();
    EXPECT_EQ(table->getSmokes().size(), 40u);
    int opened = 0;
    // Showing the box also clears the 40 smoke puffs, so it has to come after showSmokes().
    bg->showPresentBox(CDungeonBackground::Present::CP, 10, [&opened] { ++opened; });
    EXPECT_TRUE(table->getSmokes().empty());
    seconds(0.3f);
    // Just past its right edge, in the box's own points, and its middle.
    e2d::Sprite* box = table->getBox();
    EXPECT_EQ(box->getName(), CDungeonTable::kBoxName);
    // The point lies one unit beyond the right edge in the box's own coordinates, so the
    // conversion takes in its scale and position.
    const e2d::Vec2 far = box->convertToWorldSpace(e2d::Vec2(box->getContentSize().width + 1.0f, 0.0f));
    const e2d::Vec2 middle =
        box->convertToWorldSpace(e2d::Vec2(box->getContentSize().width / 2.0f, box->getContentSize().height / 2.0f));
    tap(far.x, far.y);
    seconds(0.5f);
    EXPECT_FALSE(table->isOpened());
    seconds(5.0f);
    EXPECT_TRUE(arrowShown(scene_));
    tap(middle.x, middle.y);
    EXPECT_TRUE(table->isOpened());
    // This second tap lands while the box is opening and must not start it again, which the count
    // of 1 below confirms.
    tap(middle.x, middle.y);
    seconds(1.8f);
    EXPECT_FALSE(arrowShown(scene_));
    // The callback is due between 1.8 and 2.3 seconds after the opening tap: not yet here, and
    // exactly once after the next half second.
    EXPECT_EQ(opened, 0);
    seconds(0.5f);
    EXPECT_EQ(opened, 1);
    seconds(2.0f);
    EXPECT_EQ(opened, 1);
    layer->removeFromParentAndCleanup(true);
}

// The sentence depends on the kind of present and is created by the opening, so it must be absent
// before and still visible ten seconds after.
TEST_F(CDungeonActorsTest, TheOpenedBoxSaysWhatItGaveAndKeepsSayingIt)
{
    struct Case
    {
        const char* name;
        CDungeonBackground::Present kind;
        std::uint32_t amount;
        const char* said;
    };
    const Case cases[] = {
        {"chef points", CDungeonBackground::Present::CP, 17, "获得17CP（主厨点数）！"},
        {"gold eggs", CDungeonBackground::Present::Egg, 2, "获得2个金蛋！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* layer = nullptr;
        CDungeonBackground* bg = restedTable(&layer);
        CDungeonTable* table = bg->getTable();
        bg->showPresentBox(c.kind, c.amount, [] {});
        seconds(0.3f);
        EXPECT_EQ(table->getChildByName("presentLine"), nullptr);
        table->openPresentBox();
        // Long after the popped amount has faded, the line still says it.
        seconds(10.0f);
        e2d::Node* line = table->getChildByName("presentLine");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->isVisible());
        const e2d::Label* text = nullptr;
        for (e2d::Node* child : line->getChildren())
        {
            // Keeps the first label found among the line's children. Later ones do not replace it.
            text = text != nullptr ? text : dynamic_cast<const e2d::Label*>(child);
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), c.said);
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(CDungeonActorsTest, ThePanelListsTheDungeonsIngredientsByNumber)
{
    CGetStuffNotification* panel = CGetStuffNotification::create();
    ASSERT_NE(panel, nullptr);
    scene_->addChild(panel);
    panel->setup(level(1));
    std::vector<CNeoStuffData> stuffs = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(1);
    ASSERT_EQ(stuffs.size(), 5u);
    // The panel orders its icons by no and not by id, so the expected list is sorted the same way
    // before the slots are compared.
    std::sort(stuffs.begin(), stuffs.end(), [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    const auto& icons = panel->getNode()->getIcons();
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(icons[i].stuffId, stuffs[i].id);
    // Each picture stands inside its frame, clear of the band that carries its count.
    for (std::size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(icons[i].entry, nullptr);
        // The frame is the entry's first child. Bounding boxes are in parent coordinates, so
        // comparing them directly relies on the frame, picture and label sharing the entry as
        // parent.
        const e2d::Rect frame = icons[i].entry->getChildren().at(0)->getBoundingBox();
        const e2d::Rect picture = icons[i].icon->getBoundingBox();
        ASSERT_GT(picture.size.width, 0.0f);
        EXPECT_TRUE(frame.containsPoint(picture.origin));
        EXPECT_TRUE(frame.containsPoint(e2d::Vec2(picture.getMaxX(), picture.getMaxY())));
        EXPECT_FALSE(picture.intersectsRect(icons[i].label->getBoundingBox()));
    }
    // Amounts add up per ingredient, 3 + 4 = 7 in the third slot, and are kept although the panel
    // is still hidden. The id 9999 has no slot, so its 5 must not appear in any count.
    panel->addStuff(stuffs[2].id, 3);
    panel->addStuff(stuffs[2].id, 4);
    panel->addStuff(9999, 5);
    EXPECT_FALSE(panel->isVisible());
    panel->show();
    EXPECT_TRUE(panel->isVisible());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(icons[i].label->getString(), i == 2 ? "7" : "0");
    // The panel needs a moment after show() to reach its resting place, so the position is read
    // only after 0.6 seconds.
    seconds(0.6f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 320.0f);
    EXPECT_FLOAT_EQ(panel->getPositionY(), CGetStuffNotification::kPanelY);
}

} // namespace
