/*
 * Plays the dungeon's bonus scenes frame by frame at a fixed step and checks what is heard, shown
 * and left behind. A test calls stage() to build a fresh parent, partner and punyon, start() to
 * create and play the event, and runToEnd() to step until the end callback has fired. Sounds
 * arrive through a global observer and are stamped with the current frame, so timing checks
 * compare frame numbers. State meant to be read at the very end is captured in onEnd_, which runs
 * inside the end callback. Nodes that may leave the tree during a run are retained through keep()
 * until TearDown.
 */
#include "scenes/quest/dungeon/CDungeonBonusEvent.h"

#include "Classes/scenes/quest/dungeon/DungeonFixture.h"
#include "audio/SimpleAudioEngine.h"
#include "core/Log.h"
#include "data/CDatabasePunyon.h"
#include "library/CMovableCharacter.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/quest/dungeon/CDungeonCharacter.h"
#include "scenes/quest/dungeon/CDungeonEventFish.h"
#include "scenes/quest/dungeon/CDungeonEventJapaneseCake.h"
#include "scenes/quest/dungeon/CDungeonEventRice.h"
#include "scenes/quest/dungeon/CDungeonPunyon.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "scenes/quest/dungeon/CPunyon.h"
#include "scenes/quest/dungeon/CPunyonAnimationFrameUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Se = CArborSound::Se;

constexpr float kDt = 1.0f / 60.0f;
const e2d::Vec2 kStart(320.0f, 280.0f);

// One effect as the observer reported it, with the value of frame_ at that moment. Effects played
// by start() itself carry frame 0.
struct Played
{
    Se se;
    float gain;
    bool keep;
    std::uint32_t id;
    int frame;
};

// A run-like parent holding the chef's partner and a bonus punyon, with the effects heard and
// every frame counted.
class CDungeonBonusEventTest : public DungeonTest
{
protected:
    void SetUp() override
    {
        DungeonTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
        // has to be passed on by hand.
        if (HasFatalFailure())
            return;
        e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("bonusAtlas.plist");
        frames->addSpriteFramesWithFile("dungeonAtlas.plist");
        // Later checks recognise figures by their sprite frame. Stopping here keeps a missing
        // atlas from showing up as puzzling failures in the scenes.
        ASSERT_NE(frames->getSpriteFrameByName("bonus_chara_1_0_0.png"), nullptr);
        // The lambda holds this fixture's pointer while the observer outlives the fixture, so
        // TearDown has to clear it.
        CArborSound::setSeObserverForTest([this](Se se, float gain, bool keep, std::uint32_t id) {
            played_.push_back({se, gain, keep, id, frame_});
        });
    }
    void TearDown() override
    {
        CArborSound::setSeObserverForTest(nullptr);
        // Balances the retain of each keep() call. A node kept twice stands in the list twice and
        // is released twice.
        for (e2d::Node* n : kept_)
            n->release();
        kept_.clear();
        DungeonTest::TearDown();
    }

    // A fresh stage at the window height: the parent, the partner of the chef at kStart and the
    // bonus punyon, hidden pile and all.
    void stage(float height, unsigned chefId)
    {
        // The frame is as wide as the design resolution, so the scale is 1 and the fixed width
        // policy lets the visible height follow the window: 960 or 1136 points.
        director_->getOpenGLView()->setFrameSize(640.0f, height);
        director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        ProbeScene* scene = ProbeScene::create("bonus");
        switchTo(scene);
        parent_ = e2d::Node::create();
        scene->addChild(parent_);
        partner_ = CDungeonCharacter::create();
        partner_->setup(chefId);
        // Stops whatever setup() started, so the partner stays at kStart, from which the expected
        // landing spots are worked out.
        partner_->stopAllActions();
        partner_->setPosition(kStart);
        parent_->addChild(partner_);
        punyon_ = CDungeonPunyon::create();
        punyon_->setup(3, 1, 3, CDungeonPunyon::Mode::Bonus);
        parent_->addChildAtZOrder(punyon_, 5);
        // Clears the record of the previous scene so that several can run in one test. onEnd_ is
        // left as it is, so a test that stages again sets its own handler again.
        played_.clear();
        ends_ = 0;
        poppedAtEnd_ = false;
        frame_ = 0;
    }

    // Returns null when the category has no scene. Otherwise the event is retained before it
    // plays, so the returned pointer stays usable even when the event has already removed itself
    // from the parent.
    CDungeonBonusEvent* start(ShopCategory category)
    {
        CDungeonBonusEvent* event = CDungeonBonusEvent::create(category);
        if (event == nullptr)
            return nullptr;
        keep(event);
        parent_->addChild(event);
        event->setup(partner_, punyon_, parent_);
        // The callback can fire inside play(), before any frame has run, as happens for a chef
        // without figures. Everything it reads is therefore in place before this call.
        event->play([this] {
            // Counted rather than flagged, so that a second end shows up as 2.
            ++ends_;
            endFrame_ = frame_;
            // Read at the moment of the callback, because looking after the run could not tell a
            // pile shown in time from one shown too late.
            poppedAtEnd_ = punyon_->getItem() != nullptr && punyon_->getItem()->isVisible();
            if (onEnd_)
                onEnd_();
        });
        return event;
    }

    // Frames until the end callback (or the limit), each followed by the probe.
    void runToEnd(float limit, const std::function<void()>& probe = nullptr)
    {
        // The limit is in seconds: 20 allows 1200 frames. Reaching it is not a failure here, so
        // callers check ends_ afterwards. If the scene ended within start(), no frame runs at all.
        while (ends_ == 0 && frame_ < static_cast<int>(limit * 60.0f))
        {
            // Raised before the step, so sounds and callbacks inside frame() and the probe after
            // it all see the same number, beginning with 1.
            ++frame_;
            frame();
            // The probe also runs on the frame that ended the scene, and there it comes after
            // onEnd_.
            if (probe)
                probe();
        }
    }

    // Holds a node beyond its removal from the tree, so that a test can still ask for its parent
    // or position afterwards.
    void keep(e2d::Node* node)
    {
        node->retain();
        kept_.push_back(node);
    }
    float now() const { return static_cast<float>(frame_) * kDt; }

    // The plain sprites among the node's children showing the frame.
    static std::vector<e2d::Sprite*> spritesShowing(e2d::Node* node, const char* frameName)
    {
        std::vector<e2d::Sprite*> out;
        e2d::SpriteFrame* frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
        for (e2d::Node* child : node->getChildren())
        {
            auto* sprite = dynamic_cast<e2d::Sprite*>(child);
            if (sprite != nullptr && sprite->isFrameDisplayed(frame))
                out.push_back(sprite);
        }
        return out;
    }
    static std::vector<e2d::Sprite*> plainSprites(e2d::Node* node)
    {
        std::vector<e2d::Sprite*> out;
        for (e2d::Node* child : node->getChildren())
            if (auto* sprite = dynamic_cast<e2d::Sprite*>(child))
                out.push_back(sprite);
        return out;
    }
    std::vector<Se> sounds() const
    {
        std::vector<Se> out;
        for (const Played& p : played_)
            out.push_back(p.se);
        return out;
    }
    // Gives -1 for an effect not heard yet, which probes use to wait for a sound.
    int firstFrameOf(Se se) const
    {
        for (const Played& p : played_)
            if (p.se == se)
                return p.frame;
        return -1;
    }

    e2d::Node* parent_ = nullptr;
    CDungeonCharacter* partner_ = nullptr;
    CDungeonPunyon* punyon_ = nullptr;
    std::vector<Played> played_;
    std::vector<e2d::Node*> kept_;
    std::function<void()> onEnd_;
    int ends_ = 0;
    int endFrame_ = -1;
    int frame_ = 0;
    bool poppedAtEnd_ = false;
};

// Every scene, at both window heights: its effects in order, the pile shown before the one end
// callback, walker and event gone with nothing left running, and the length its steps add up to.
// Only the bread scene's dream bubble starts below the top edge, so it alone takes longer on a
// taller window. The meat and fish scenes end after a chef's action of up to a second.
TEST_F(CDungeonBonusEventTest, EachSceneEndsOnceAfterThePileWithinItsTime)
{
    // The run must last between least and most seconds, with 0.1 s of slack on both sides. The two
    // differ only where the length depends on the chef's action.
    struct Case
    {
        const char* name;
        ShopCategory category;
        float height;
        float least;
        float most;
        std::vector<Se> sounds;
    };
    // Bread: the sheep's 350 points both ways at 300/s, 2.5 s of bleating, 1 s asleep, the dream
    // bubble's rise from y 280 at 250/s, the fall and 1 s awake.
    const float bread960 = 350.0f / 300.0f + 2.5f + 1.0f + 680.0f / 250.0f + 350.0f / 300.0f + 1.0f;
    // The window is 176 points taller, which at 250 points a second adds about 0.7 s: roughly 9.55
    // s becomes 10.26 s.
    const float bread1136 = bread960 + 176.0f / 250.0f;
    const std::vector<Se> bread = {Se::Sheep, Se::Bubble, Se::Bubble, Se::Break, Se::Punyon};
    const std::vector<Se> cake = {Se::Wind, Se::Brake, Se::Kira, Se::Spring};
    const std::vector<Se> meat = {Se::Bubble, Se::Bubble, Se::Bubble, Se::Charge, Se::Magic, Se::Kira};
    const std::vector<Se> fish = {Se::Jump, Se::Jump, Se::Leaf, Se::Run, Se::Leaf, Se::Brake, Se::Jump};
    const std::vector<Se> rice = {Se::Bird, Se::Bird, Se::Song, Se::Song, Se::Leaf, Se::Punyon};
    const std::vector<Se> sweets = {Se::Dog, Se::Jump, Se::Jump, Se::Run, Se::Jump, Se::Dog, Se::Run};
    // Cake: 3 s, then the roll of 384 points at 400/s, a third more, 0.5 s of sliding, 1 s and 1.8 s.
    const float cakeEnd = 3.0f + 0.96f * (1.0f + 2.0f / 3.0f) + 0.5f + 1.0f + 1.8f;
    // Rice: the bird's 768 points from x 704 to -64 at 300/s and 384 back at 250/s, 0.5 s, the 1 s
    // fall, 0.5 s bounce, 1.5 s.
    const float riceEnd = 768.0f / 300.0f + 384.0f / 250.0f + 0.5f + 1.0f + 0.5f + 1.5f;
    // The sums come to 7.9 s for cake and about 7.6 s for rice, the same at both heights.
    const Case cases[] = {
        {"none plays bread", 0, 960.0f, bread960, bread960, bread},
        {"bread", 1, 960.0f, bread960, bread960, bread},
        {"bread, tall", 1, 1136.0f, bread1136, bread1136, bread},
        {"cake", 2, 960.0f, cakeEnd, cakeEnd, cake},
        {"cake, tall", 2, 1136.0f, cakeEnd, cakeEnd, cake},
        {"meat", 3, 960.0f, 7.25f, 8.25f, meat},
        {"meat, tall", 3, 1136.0f, 7.25f, 8.25f, meat},
        {"fish", 4, 960.0f, 7.95f, 8.95f, fish},
        {"fish, tall", 4, 1136.0f, 7.95f, 8.95f, fish},
        {"rice", 5, 960.0f, riceEnd, riceEnd, rice},
        {"rice, tall", 5, 1136.0f, riceEnd, riceEnd, rice},
        {"sweets", 6, 960.0f, 12.4f, 12.4f, sweets},
        {"sweets, tall", 6, 1136.0f, 12.4f, 12.4f, sweets},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Category 0 names no chef, so the first one stands in as the partner.
        stage(c.height, c.category == 0 ? 1 : c.category);
        CDungeonBonusEvent* event = start(c.category);
        ASSERT_NE(event, nullptr);
        CMovableCharacter* walker = event->getWalker();
        ASSERT_NE(walker, nullptr);
        // The walker is fetched and retained before the run because it is gone from the tree by
        // the end, and its parent is read after that.
        keep(walker);
        EXPECT_FALSE(partner_->isVisible());
        EXPECT_FALSE(punyon_->isVisible());
        // Well above the longest scene of 12.4 s, so only a scene that hangs reaches the limit.
        runToEnd(20.0f);
        ASSERT_EQ(ends_, 1);
        EXPECT_TRUE(poppedAtEnd_) << "the pile was not shown before the end callback";
        EXPECT_TRUE(punyon_->isVisible());
        EXPECT_EQ(walker->getParent(), nullptr);
        EXPECT_EQ(event->getParent(), nullptr);
        EXPECT_GE(now(), c.least - 0.1f);
        EXPECT_LE(now(), c.most + 0.1f);
        // Nothing of the event runs on: no sound, no puff, no second end.
        const std::size_t heard = played_.size();
        // Taken right after the end and compared two seconds later; the count can be read because
        // start() retained the event.
        const auto children = event->getChildrenCount();
        frames(120);
        EXPECT_EQ(ends_, 1);
        EXPECT_EQ(event->getChildrenCount(), children);
        std::vector<Se> during = sounds();
        during.resize(heard);
        EXPECT_EQ(during, c.sounds);
    }
}

TEST_F(CDungeonBonusEventTest, KeptEffectsStayOutOfTheRecentQueue)
{
    // The kept effects in the order they are heard, a subset of the full lists in the test above.
    // Sounds missing here are expected to be played without the keep flag.
    struct Case
    {
        ShopCategory category;
        std::vector<Se> kept;
    };
    const Case cases[] = {
        {2, {Se::Wind}},
        {3, {Se::Bubble, Se::Bubble, Se::Bubble}},
        {4, {Se::Jump}},
        {5, {Se::Bird, Se::Bird, Se::Song, Se::Song}},
        {6, {Se::Dog}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.category);
        stage(960.0f, c.category);
        start(c.category);
        runToEnd(20.0f);
        std::vector<Se> kept;
        for (const Played& p : played_)
            if (p.keep)
                kept.push_back(p.se);
        EXPECT_EQ(kept, c.kept);
    }
    // The wind is kept: six ordinary effects later it still sounds and was never queued.
    stage(960.0f, 2);
    start(2);
    frame();
    ASSERT_FALSE(played_.empty());
    // Copied, not referenced: the clicks below also reach the observer, and growing played_ could
    // move its elements.
    const Played wind = played_.front();
    ASSERT_TRUE(wind.keep);
    ASSERT_NE(wind.id, 0u);
    for (int i = 0; i < 6; ++i)
        CArborSound::playSe(Se::Click);
    const std::vector<std::uint32_t> queued = CArborSound::getInstance()->getQueuedSeIds();
    EXPECT_EQ(std::count(queued.begin(), queued.end(), wind.id), 0);
    EXPECT_TRUE(e2daudio::SimpleAudioEngine::getInstance()->isEffectPlaying(wind.id));
}

TEST_F(CDungeonBonusEventTest, AnUnknownShopHasNoSceneAndAChefWithoutFiguresEndsAtOnce)
{
    stage(960.0f, 1);
    EXPECT_EQ(CDungeonBonusEvent::create(7), nullptr);
    const std::vector<std::string> lines = e2d::recentLogLines();
    // Guards the back() below, which must not be called on an empty vector.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("shop category 7 has no bonus scene"), std::string::npos);

    // A chef who cannot be drawn (the characters' frames are gone): no walker, the punyon shown
    // with its pile, one end.
    stage(960.0f, 4);
    // Dropping the cache comes after stage(), so partner and punyon are built while their frames
    // still exist. Only the dungeon atlas is loaded again, which leaves the bonus figures missing.
    e2d::SpriteFrameCache::destroyInstance();
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("dungeonAtlas.plist");
    // Counted before the event is added, so an equal count afterwards means that it left and
    // brought nothing else along.
    const auto children = parent_->getChildrenCount();
    CDungeonBonusEvent* event = start(4);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getWalker(), nullptr);
    // No frame has been stepped yet, so this end came from within start().
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(poppedAtEnd_);
    EXPECT_TRUE(punyon_->isVisible());
    EXPECT_EQ(event->getParent(), nullptr);
    EXPECT_EQ(parent_->getChildrenCount(), children);
    frames(60);
    EXPECT_EQ(ends_, 1);
}

TEST_F(CDungeonBonusEventTest, BreadSheepAndBubblesLeaveBeforeTheEndAndTheBubbleBurstsAsThePunyonLands)
{
    stage(960.0f, 1);
    CDungeonBonusEvent* event = start(1);
    ASSERT_NE(event, nullptr);
    int burst = -1;
    int landed = -1;
    // Starts at a value that fails the check, so a callback that never ran cannot pass for an
    // empty parent.
    std::size_t figuresAtEnd = 99;
    onEnd_ = [&] { figuresAtEnd = plainSprites(parent_).size(); };
    runToEnd(15.0f, [&] {
        if (burst < 0 && !spritesShowing(parent_, "bonus_chara_2_0_1.png").empty())
            burst = frame_;
        // The landing is read from the shadow: the first frame on which the punyon and its shadow
        // are both visible.
        if (landed < 0 && punyon_->isVisible() && punyon_->getBody()->getShadow()->isVisible())
            landed = frame_;
    });
    ASSERT_EQ(ends_, 1);
    EXPECT_GT(burst, 0);
    EXPECT_EQ(burst, landed);
    EXPECT_EQ(figuresAtEnd, 0u) << "a sheep or bubble was left on the parent";
    EXPECT_NEAR(punyon_->getPositionY(), 960.0f - 350.0f, 0.5f);
}

TEST_F(CDungeonBonusEventTest, CakePetalsStopAtSettleDecoysStayOffScreenAndHeartsGoBeforeTheEnd)
{
    stage(960.0f, 2);
    const std::vector<CPunyonData> kind2 = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(2);
    // With fewer than two punyons of this kind the scene shows no decoys, and the decoy checks
    // below would have nothing to look at.
    ASSERT_GE(kind2.size(), 2u);
    CDungeonBonusEvent* event = start(2);
    ASSERT_NE(event, nullptr);
    std::vector<e2d::Node*> petalsAtSettle;
    std::vector<e2d::Vec2> whereAtSettle;
    int settled = -1;
    int lastPetal = -1;
    std::size_t petalCount = 0;
    e2d::Vec2 bodyCorner;
    std::vector<e2d::Node*> decoys;
    bool heartsLeft = true;
    bool bodyStill = false;
    onEnd_ = [&] {
        // One child left on the punyon means that the hearts are gone.
        heartsLeft = punyon_->getChildrenCount() != 1;
        // The body's corner is compared in world space, where a changed anchor without a matching
        // position would show as a jump. bodyCorner still holds the place of the frame before,
        // since the probe runs after this callback.
        const e2d::Vec2 corner = punyon_->getBody()->getBody()->convertToWorldSpace(e2d::Vec2::ZERO);
        bodyStill = corner.distance(bodyCorner) < 0.5f;
        for (e2d::Node* child : event->getChildren())
            if (dynamic_cast<CPunyon*>(child) != nullptr)
                decoys.push_back(child);
    };
    runToEnd(12.0f, [&] {
        std::size_t petals = 0;
        // Petals are told from the event's other children by their local z order of 1.
        for (e2d::Node* child : event->getChildren())
            if (child->getLocalZOrder() == 1)
                ++petals;
        if (petals > petalCount)
            lastPetal = frame_;
        petalCount = petals;
        // Kira marks the settling. The petals in the air on that frame are kept with their
        // positions, so they can be compared after the run even if they have left the event.
        if (settled < 0 && firstFrameOf(Se::Kira) >= 0)
        {
            settled = frame_;
            for (e2d::Node* child : event->getChildren())
                if (child->getLocalZOrder() == 1)
                {
                    keep(child);
                    petalsAtSettle.push_back(child);
                    whereAtSettle.push_back(child->getPosition());
                }
        }
        if (ends_ == 0)
            bodyCorner = punyon_->getBody()->getBody()->convertToWorldSpace(e2d::Vec2::ZERO);
    });
    ASSERT_EQ(ends_, 1);
    ASSERT_GT(settled, 0);
    // A petal whose short delay was already running may still come; none later.
    EXPECT_LE(lastPetal, settled + 18);
    ASSERT_FALSE(petalsAtSettle.empty());
    for (std::size_t i = 0; i < petalsAtSettle.size(); ++i)
    {
        // Petals that have left the event finished their flight; those still on it must have
        // drifted further left.
        if (petalsAtSettle[i]->getParent() != nullptr)
        {
            EXPECT_LT(petalsAtSettle[i]->getPositionX(), whereAtSettle[i].x) << "a petal stopped in flight";
        }
    }
    EXPECT_FALSE(heartsLeft);
    EXPECT_TRUE(bodyStill) << "the anchor reset moved the body";
    ASSERT_EQ(decoys.size(), 2u);
    for (e2d::Node* decoy : decoys)
    {
        // Left of the screen's edge at x 0.
        EXPECT_FLOAT_EQ(decoy->getPositionX(), -64.0f);
        auto* p = static_cast<CPunyon*>(decoy);
        ASSERT_FALSE(p->getFrameUnit()->getStandFrames().empty());
        // The last entry of the kind is the bonus punyon itself, so a decoy must not show that
        // one's standing frame.
        EXPECT_NE(p->getFrameUnit()->getStandFrames().at(0),
                  e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("punyon_" + std::to_string(kind2.back().id) +
                                                                            "_3_0.png"))
            << "a decoy is the kind's bonus punyon";
    }
}

TEST_F(CDungeonBonusEventTest, CakeShowsNoDecoyWithoutTwoPunyonsOfItsKind)
{
    CDatabasePunyon* table = CDatabase::getPunyonDatabase();
    // A copy of the rows, so that the table can be emptied and refilled from it on both passes.
    const std::vector<CPunyonData> all = table->getAllData();
    for (std::size_t keepOfKind : {1u, 0u})
    {
        SCOPED_TRACE(keepOfKind);
        table->clearData();
        std::size_t kept = 0;
        // The counter only moves for rows of kind 2, because the first condition lets the others
        // through. With keepOfKind 1 the first such row passes (0 < 1) and the second is dropped
        // (1 < 1); with 0 none passes.
        for (const CPunyonData& p : all)
            if (p.dungeonKind != 2 || kept++ < keepOfKind)
                table->parseData({std::to_string(p.id), std::to_string(p.no), p.name, "", std::to_string(p.dungeonKind),
                                  p.text});
        table->buildDataMap();
        ASSERT_EQ(table->getDataWithDungeonKind(2).size(), keepOfKind);
        stage(960.0f, 2);
        CDungeonBonusEvent* event = start(2);
        // Summed over all frames, so a decoy seen on even a single frame makes it nonzero.
        std::size_t decoys = 0;
        runToEnd(12.0f, [&] {
            for (e2d::Node* child : event->getChildren())
                if (dynamic_cast<CPunyon*>(child) != nullptr)
                    ++decoys;
        });
        EXPECT_EQ(ends_, 1);
        EXPECT_EQ(decoys, 0u);
    }
    // The table is shared by the whole program, so its full contents are loaded again for the
    // tests that follow.
    table->loadData();
}

TEST_F(CDungeonBonusEventTest, MeatBubblesShrinkAndTheSpellMeetsTheBigBubble)
{
    stage(960.0f, 3);
    CDungeonBonusEvent* event = start(3);
    ASSERT_NE(event, nullptr);
    // The meeting point of spell and bubble, at y 610.
    const e2d::Vec2 g(320.0f, 960.0f - 350.0f);
    int spellAtG = -1;
    int bubbleAtG = -1;
    std::vector<float> drifting;
    runToEnd(12.0f, [&] {
        // Frame 150 is 2.5 s in, when two bubbles drift, and their scales are listed in child
        // order.
        if (frame_ == 150)
            for (e2d::Sprite* s : spritesShowing(event, "bonus_chara_2_0_0.png"))
                drifting.push_back(s->getScale());
        // The punyon becoming visible marks the big bubble's arrival, expected on frame 360 give
        // or take three.
        if (bubbleAtG < 0 && punyon_->isVisible())
            bubbleAtG = frame_;
        if (spellAtG < 0)
            for (e2d::Sprite* s : spritesShowing(parent_, "bonus_chara_5_0_0.png"))
                if (s->getPosition().distance(g) < 0.5f)
                    spellAtG = frame_;
    });
    ASSERT_EQ(ends_, 1);
    EXPECT_EQ(drifting, (std::vector<float>{3.0f, 2.0f}));
    EXPECT_NEAR(bubbleAtG * kDt, 6.0f, 0.05f);
    // The spell's flight is timed from a scheduled step, the bubble's from an action: a frame apart at most.
    EXPECT_LE(std::abs(spellAtG - bubbleAtG), 1);
    EXPECT_GT(endFrame_ * kDt, 7.25f) << "the end came before the chef's action";
}

TEST_F(CDungeonBonusEventTest, FishChefDashesFourTimesFasterAndThePunyonLandsBeforeTheBow)
{
    stage(960.0f, 4);
    auto* event = dynamic_cast<CDungeonEventFish*>(start(4));
    ASSERT_NE(event, nullptr);
    CMovableCharacter* walker = event->getWalker();
    float dashSpeed = 0.0f;
    e2d::Vec2 punyonAtEnd;
    float speedAtEnd = 0.0f;
    onEnd_ = [&] {
        punyonAtEnd = punyon_->getPosition();
        speedAtEnd = walker->getSpeed();
    };
    runToEnd(12.0f, [&] {
        // Frame 210 is 3.5 s in, in the middle of the dash.
        if (frame_ == 210)
            dashSpeed = walker->getSpeed();
    });
    ASSERT_EQ(ends_, 1);
    EXPECT_FLOAT_EQ(dashSpeed, 4.0f);
    EXPECT_FLOAT_EQ(speedAtEnd, 1.0f);
    EXPECT_NEAR(punyonAtEnd.x, 320.0f, 0.01f);
    // 280 + 152 puts the landing at y 432.
    EXPECT_NEAR(punyonAtEnd.y, kStart.y + 152.0f, 0.01f);
}

TEST_F(CDungeonBonusEventTest, RicePunyonFallsOneSecondOntoTheSameSpotAtBothHeightsAndTheBirdStays)
{
    for (const float height : {960.0f, 1136.0f})
    {
        SCOPED_TRACE(height);
        stage(height, 5);
        auto* event = dynamic_cast<CDungeonEventRice*>(start(5));
        ASSERT_NE(event, nullptr);
        int shown = -1;
        e2d::Node* birdAtEnd = nullptr;
        e2d::Vec2 birdWhere;
        // The handler refers to this pass's locals, so it is set anew for each height.
        onEnd_ = [&] {
            birdAtEnd = event->getBird() != nullptr ? event->getBird()->getParent() : nullptr;
            birdWhere = event->getBird() != nullptr ? event->getBird()->getPosition() : e2d::Vec2::ZERO;
        };
        runToEnd(12.0f, [&] {
            if (shown < 0 && punyon_->isVisible())
                shown = frame_;
        });
        ASSERT_EQ(ends_, 1);
        // The fall runs from the punyon's first visible frame to its landing sound: 60 frames,
        // with two either way allowed.
        EXPECT_NEAR((firstFrameOf(Se::Punyon) - shown) * kDt, 1.0f, 0.04f);
        EXPECT_NEAR(punyon_->getPositionX(), 320.0f, 0.01f);
        // Measured from the partner, so y is 380 at both heights, while the bird's place below
        // follows the window: 810 or 986.
        EXPECT_NEAR(punyon_->getPositionY(), kStart.y + 100.0f, 0.01f);
        e2d::Sprite* body = punyon_->getBody()->getBody();
        // Whole turns count as upright: 720 degrees leaves a remainder of 0.
        EXPECT_NEAR(std::fmod(body->getRotation(), 360.0f), 0.0f, 0.01f);
        EXPECT_NEAR(body->getPositionY(), 0.0f, 0.01f);
        EXPECT_EQ(birdAtEnd, event);
        EXPECT_NEAR(birdWhere.distance(e2d::Vec2(320.0f, height - 350.0f + 200.0f)), 0.0f, 0.5f);
    }
}

TEST_F(CDungeonBonusEventTest, SweetsDogAndBallArePlacedOnTheParentAndTheSmokeSeriesFollowEachOther)
{
    stage(960.0f, 6);
    auto* event = dynamic_cast<CDungeonEventJapaneseCake*>(start(6));
    ASSERT_NE(event, nullptr);
    e2d::Sprite* dog = event->getDog();
    e2d::Sprite* ball = event->getBall();
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(ball, nullptr);
    // Both leave the parent in the course of the test and are asked for their parent and position
    // after that.
    keep(dog);
    keep(ball);
    EXPECT_EQ(dog->getParent(), parent_);
    EXPECT_EQ(ball->getParent(), parent_);
    // Each puff is kept once seen, so a later one can never be taken for it.
    std::vector<e2d::Node*> seen;
    int parentPuffs = 0;
    int eventPuffs = 0;
    float ballGoneY = -1.0f;
    e2d::Node* dogParentAtEnd = nullptr;
    onEnd_ = [&] { dogParentAtEnd = dog->getParent(); };
    runToEnd(16.0f, [&] {
        // Takes the height on the first frame without a parent; the ball is expected to go at the
        // top edge, y 960.
        if (ballGoneY < 0.0f && ball->getParent() == nullptr)
            ballGoneY = ball->getPositionY();
        // The same smoke frame is used on both hosts, so the host decides which series a puff is
        // counted for.
        for (e2d::Node* host : {parent_, static_cast<e2d::Node*>(event)})
            for (e2d::Sprite* puff : spritesShowing(host, "effect_smoke.png"))
                if (std::find(seen.begin(), seen.end(), puff) == seen.end())
                {
                    keep(puff);
                    seen.push_back(puff);
                    ++(host == parent_ ? parentPuffs : eventPuffs);
                }
    });
    ASSERT_EQ(ends_, 1);
    EXPECT_NEAR(ballGoneY, 960.0f, 0.5f);
    EXPECT_EQ(dogParentAtEnd, parent_);
    // The dog is still on the parent during the end callback and is gone one frame later.
    frame();
    EXPECT_EQ(dog->getParent(), nullptr);
    EXPECT_EQ(parentPuffs, 6);
    EXPECT_EQ(eventPuffs, 12);
}

} // namespace
