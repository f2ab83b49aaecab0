/*
 * Reads layouts with timelines, moves the fixture's clock and checks what the animation manager
 * does to the nodes. Reading with an auto-play id starts that sequence, and the manager is then
 * found as the user object of the root. The root must be entered before time has any effect, and a
 * step of 0 is needed first because the first step of an action only starts it. The later tests
 * deal with lifetimes: the root, its manager, the reader and the running actions can go in
 * different orders, and a flag set by the root's destructor shows when it really died.
 */
#include "layout-reader/LytAnimationManager.h"

#include "core/AutoreleasePool.h"
#include "layout-reader/LytActions.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytMemberVariableAssigner.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "scene/ActionComposite.h"
#include "scene/Sprite.h"
#include "support/LytReaderFixture.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layoutreader;
using namespace arbor::test;
using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;

namespace {

// Shared by all roots in the process, so the SetUp of the timeline tests clears it; otherwise
// calls from one test would show up in the next.
std::vector<std::string> gCalls;

class CTimedRoot : public e2d::Node, public LytSelectorResolver
{
public:
    static CTimedRoot* create()
    {
        auto* root = new CTimedRoot();
        root->init();
        root->autorelease();
        return root;
    }
    SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    // Resolves "onShown" alone. Any other name gives nullptr, which is how a test gets a callback
    // keyframe that resolves to nothing.
    SEL_CallFuncN onResolveLytCallFuncSelector(e2d::Ref*, const std::string& name) override
    {
        return name == "onShown" ? static_cast<SEL_CallFuncN>(&CTimedRoot::onShown) : nullptr;
    }
    SEL_Control onResolveLytControlSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    // Records the tag of the node that is passed in, so the test can tell which node the callback
    // was called with.
    void onShown(e2d::Node* node) { gCalls.push_back("onShown tag " + std::to_string(node->getTag())); }
};

class CTimedRootLoader : public NodeLoader
{
protected:
    e2d::Node* createNode(e2d::Node*, LytReader*) override { return CTimedRoot::create(); }
};

class LytTimelineTest : public LytReaderFixture
{
protected:
    void SetUp() override
    {
        LytReaderFixture::SetUp();
        gCalls.clear();
    }

    // A root holding one child with the given timeline in sequence 0 (duration 2 s, auto-play),
    // read and retained until the test ends.
    e2d::Node* playChild(LytNodeRecord child, float duration = 2.0f, int32_t chained = -1)
    {
        // The last argument of document is the id of the sequence to play at once. The chained id
        // names the sequence that follows on completion, so passing 0 makes sequence 0 loop.
        root_ = read(document(node("Node", {}, {std::move(child)}), {sequence(0, "s", duration, chained)}, 0));
        if (!root_ || root_->getChildrenCount() != 1)
            return nullptr;
        root_->onEnter(); // actions of nodes outside a running scene stay paused
        step(0);          // the first step of each action only starts it
        return root_->getChildren().at(0);
    }

    // The root of the latest playChild call. A further call replaces it, so a test that plays
    // several layouts has to finish with one before it starts the next.
    e2d::Node* root_ = nullptr;
};

LytNodeRecord positioned(LytTypedPoint at)
{
    return node("Node", {prop("position", P::Position, at)});
}

} // namespace

// The gap before the first keyframe is a delay, and the time between the keyframes is the length
// of the move. With keys at 0.5 s and 1.0 s the node rests for 0.5 s, then is at 50 after 0.25 s
// of moving and at 100 after 0.5 s.
TEST_F(LytTimelineTest, KeyframePairRunsAfterItsDelay)
{
    LytNodeRecord child = positioned({0, 0, 0});
    animate(child, 0, "position", P::Position, {key(0.5f, LytPoint{0, 0}), key(1.0f, LytPoint{100, 0})});
    e2d::Node* n = playChild(child);
    ASSERT_NE(n, nullptr);
    step(0.5f);
    EXPECT_EQ(n->getPosition(), e2d::Vec2(0, 0));
    // The delay used up the previous step exactly, so a step without time lets the next action
    // start; the quarter seconds below then count from the start of the move.
    step(0); // the move starts
    step(0.25f);
    EXPECT_NEAR(n->getPositionX(), 50.0f, 0.01f);
    step(0.25f);
    EXPECT_NEAR(n->getPositionX(), 100.0f, 0.01f);
}

TEST_F(LytTimelineTest, EdgeCasesOfOneProperty)
{
    struct Case
    {
        const char* name;
        LytNodeRecord record;
        float after;      // seconds stepped after the start
        e2d::Vec2 expect; // position (or scale for "scale")
    };
    // Takes the record by value, adds the keyframes for sequence 0 to the copy and returns it, so
    // each table row is a complete layout of its own.
    auto with = [](LytNodeRecord record, const char* name, P type, std::vector<LytKeyframeRecord> keys) {
        animate(record, 0, name, type, std::move(keys));
        return record;
    };
    // In the top-left row y is measured down from the top of the root, whose height is 0, so 10
    // becomes 0 - 10 = -10. In the last row the second key lies before the first: the delay of 1 s
    // still applies, and the move that follows takes no time instead of a negative one.
    const Case cases[] = {
        {"single keyframe is set at once",
         with(positioned({0, 0, 0}), "position", P::Position, {key(1.5f, LytPoint{7, 8})}),
         0.0f,
         {7, 8}},
        {"instant easing jumps on the first update",
         with(positioned({0, 0, 0}), "position", P::Position, {key(0, LytPoint{0, 0}, 0), key(1, LytPoint{100, 0})}),
         0.1f,
         {100, 0}},
        {"position type comes from the base value (top-left of the 0 x 0 root)",
         with(positioned({0, 0, 1}), "position", P::Position, {key(0, LytPoint{10, 10})}),
         0.0f,
         {10, -10}},
        {"no base value uses type 0",
         with(node("Node"), "position", P::Position, {key(0, LytPoint{10, 10})}),
         0.0f,
         {10, 10}},
        {"keyframe going back runs at once",
         with(positioned({0, 0, 0}), "position", P::Position, {key(1, LytPoint{0, 0}), key(0.5f, LytPoint{30, 0})}),
         1.1f,
         {30, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* n = playChild(c.record);
        ASSERT_NE(n, nullptr);
        step(c.after);
        if (c.after > 1.0f)
            step(0.1f); // past the delay, into the zero-length move
        EXPECT_NEAR(n->getPositionX(), c.expect.x, 0.01f);
        EXPECT_NEAR(n->getPositionY(), c.expect.y, 0.01f);
        // The nodes of this case live on until the end of the test, so without this their actions
        // would keep running during the steps of the next case.
        root_->stopAllActions();
        n->stopAllActions();
    }
}

// Scale type 1 must not change the keyframe values, so (2, 3) arrives as it is. The visible keys
// change at 2 s: the node is still shown at 1.0 + 0.9 = 1.9 s and hidden at 2.1 s.
TEST_F(LytTimelineTest, ScaleTypeOneKeepsTheValueAndVisibleFlipsOnTime)
{
    LytNodeRecord child = node("Node", {prop("scale", P::ScaleLock, LytTypedPoint{1, 1, 1})});
    animate(child, 0, "scale", P::ScaleLock, {key(0, LytPoint{1, 1}), key(1, LytPoint{2, 3})});
    animate(child, 0, "visible", P::Check, {key(0, true, 4, 2.0f), key(2, false)});
    e2d::Node* n = playChild(child, 3.0f);
    ASSERT_NE(n, nullptr);
    step(1.0f);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3.0f);
    step(0.9f);
    EXPECT_TRUE(n->isVisible());
    step(0.2f);
    EXPECT_FALSE(n->isVisible());
}

// A sequence chained to its own id loops. A chain to an id that does not exist ends the playback
// with a log line, and so does an auto-play id without a sequence, where the tree is still
// returned.
TEST_F(LytTimelineTest, ChainedSequenceLoopsAndAMissingChainChangesNothing)
{
    LytNodeRecord child = positioned({0, 0, 0});
    animate(child, 0, "position", P::Position, {key(0, LytPoint{0, 0}), key(1, LytPoint{100, 0})});
    e2d::Node* n = playChild(child, 1.0f, 0);
    ASSERT_NE(n, nullptr);
    auto* manager = dynamic_cast<LytAnimationManager*>(root_->getUserObject());
    ASSERT_NE(manager, nullptr);
    step(0.5f);
    step(0.5f); // the completion call restarts sequence 0
    // Both names are "s" because the restart happens within the completion call: the sequence has
    // just completed and is already running again.
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "s");
    EXPECT_EQ(manager->getRunningSequenceName(), "s");
    // The restarted actions get their first step here, which puts the node back at the first
    // keyframe, x = 0.
    step(0);
    EXPECT_NEAR(n->getPositionX(), 0.0f, 0.01f);

    const std::string log = logOf([&] {
        e2d::Node* other = read(document(node("Node", {}, {child}), {sequence(0, "once", 1.0f, 5)}, 0));
        // An ASSERT in a lambda leaves only the lambda. The test goes on and then also fails at
        // the check of the log below.
        ASSERT_NE(other, nullptr);
        other->onEnter();
        auto* otherManager = dynamic_cast<LytAnimationManager*>(other->getUserObject());
        step(0);
        step(1.0f);
        // One step past the end gives the completion call time to run before the names are read.
        // The running name must then be empty, as no sequence took over.
        step(0.1f);
        EXPECT_EQ(otherManager->getLastCompletedSequenceName(), "once");
        EXPECT_EQ(otherManager->getRunningSequenceName(), "");
    });
    EXPECT_NE(log.find("no sequence with id 5"), std::string::npos) << log;

    const std::string autoLog = logOf([&] { EXPECT_NE(read(document(node("Node"), {}, 3)), nullptr); });
    EXPECT_NE(autoLog.find("no sequence with id 3"), std::string::npos);
}

TEST_F(LytTimelineTest, CallbackAndSoundKeyframesRunOnTime)
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultNodeLoaders();
    auto* loader = new CTimedRootLoader();
    loader->autorelease();
    library->registerNodeLoader("CTimedRoot", loader);

    // The tag marks the root, so that the recorded "onShown tag 6" proves the callback got the
    // root as its node.
    LytDocument doc = document(node("CTimedRoot", {prop("tag", P::Integer, int32_t(6))}), {sequence(0, "show", 2)}, 0);
    doc.sequences[0].callbacks = {{0.5f, "onShown", 1}, {1.0f, "onMissing", 1}};
    doc.sequences[0].sounds = {{0.25f, "se_none.wav", 1.0f, 0.0f, 1.0f}};
    std::string log;
    e2d::Node* root = nullptr;
    log = logOf([&] { root = read(doc, library); });
    ASSERT_NE(root, nullptr);
    // The log covers only the reading, before any time has passed. An unresolved callback is
    // therefore reported when the sequence is set up and not when its keyframe is due.
    EXPECT_NE(log.find("callback \"onMissing\" resolves to nothing"), std::string::npos) << log;
    root->onEnter();
    step(0);
    // At 0.4 s the callback keyed at 0.5 s is not due yet; at 0.6 s it has run. Comparing the
    // whole list also proves that it ran just once.
    step(0.4f);
    EXPECT_TRUE(gCalls.empty());
    step(0.2f);
    EXPECT_EQ(gCalls, std::vector<std::string>{"onShown tag 6"});

    auto* manager = dynamic_cast<LytAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    // The channel becomes one sequence of delays and sounds. Its single sound is keyed at 0.25 s
    // and adds no time of its own, so the total is exactly 0.25 s.
    e2d::Sequence* sounds = manager->actionForSoundChannel(manager->getSequence(0)->getSoundChannel());
    ASSERT_NE(sounds, nullptr);
    EXPECT_FLOAT_EQ(sounds->getDuration(), 0.25f);
}

// The rotation has keyframes in sequence 1, but sequence 0 is the one played. The rotation must
// stay at its layout value of 30 and not take the 90 from the other sequence, while the position
// takes its keyframe value at once.
TEST_F(LytTimelineTest, NotAnimatedPropertiesReturnToTheirLayoutValues)
{
    LytNodeRecord child =
        node("Node", {prop("position", P::Position, LytTypedPoint{5, 5, 0}), prop("rotation", P::Degrees, 30.0f)});
    animate(child, 0, "position", P::Position, {key(0, LytPoint{1, 1})});
    animate(child, 1, "rotation", P::Degrees, {key(0, 90.0f)});
    e2d::Node* n = playChild(child);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getPosition(), e2d::Vec2(1, 1));
    EXPECT_FLOAT_EQ(n->getRotation(), 30.0f);
    auto* manager = dynamic_cast<LytAnimationManager*>(root_->getUserObject());
    ASSERT_NE(manager, nullptr);
}

// The log is collected over both the start and the first step after it, so the test does not
// depend on which of the two reports the problem.
TEST_F(LytTimelineTest, DisplayFrameOnANodeThatIsNoSpriteLogs)
{
    LytNodeRecord child = node("Node");
    animate(child, 0, "displayFrame", P::SpriteFrame, {key(0, LytNamePair{"", "missing.png"})});
    const std::string log = logOf([&] {
        EXPECT_NE(playChild(child), nullptr);
        step(0.1f);
    });
    EXPECT_NE(log.find("LytReader: displayFrame: the node is no sprite"), std::string::npos) << log;
}

// A plain node that tells when it dies.
class CMortalRoot : public e2d::Node
{
public:
    static CMortalRoot* create(bool* died)
    {
        auto* root = new CMortalRoot();
        // Set before anything else can release the node, because the destructor writes through
        // this pointer without a null check. The flag has to outlive the node.
        root->died_ = died;
        root->init();
        root->autorelease();
        return root;
    }
    ~CMortalRoot() override { *died_ = true; }

private:
    bool* died_ = nullptr;
};

class CMortalRootLoader : public NodeLoader
{
public:
    // Passes the flag on to the root it creates. Both the loader and the root keep only the
    // pointer, so the fixture that owns the flag must outlive them.
    explicit CMortalRootLoader(bool* died) : died_(died) {}

protected:
    e2d::Node* createNode(e2d::Node*, LytReader*) override { return CMortalRoot::create(died_); }

private:
    bool* died_;
};

// Lifetimes of a root playing a looping timeline and of its manager: a reader still alive keeps
// the manager in its map after the root has gone, and a root may drop its manager while alive.
class LytRootLifetimeTest : public LytTimelineTest
{
protected:
    void SetUp() override
    {
        LytTimelineTest::SetUp();
        library_ = NodeLoaderLibrary::create();
        // The library needs a reference held by the fixture, because readLooping clears the
        // autorelease pool in the middle of a test.
        library_->retain();
        library_->registerDefaultNodeLoaders();
        auto* loader = new CMortalRootLoader(&died_);
        loader->autorelease();
        library_->registerNodeLoader("CMortalRoot", loader);
    }

    void TearDown() override
    {
        // The reader was built with the library, so it goes first. Both calls accept null, so this
        // also works when a test has already released the reader or did not create one.
        e2d::safeReleaseNull(reader_);
        e2d::safeReleaseNull(library_);
        LytTimelineTest::TearDown();
    }

    // Reads the looping layout with a reader that stays alive; the root is retained.
    e2d::Node* readLooping()
    {
        LytNodeRecord child = positioned({0, 0, 0});
        animate(child, 0, "position", P::Position, {key(0, LytPoint{0, 0}), key(1, LytPoint{100, 0})});
        // Made with new and not autoreleased, so the fixture holds the reference and the reader,
        // with the manager in its map, survives the clearing of the pool.
        reader_ = new LytReader(library_, nullptr, nullptr, nullptr);
        e2d::Node* root = reader_->readNodeGraphFromData(
            lyt::encode(document(node("CMortalRoot", {}, {child}), {sequence(0, "loop", 1.0f, 0)}, 0)), nullptr,
            director_->getWinSize());
        if (!root)
            return nullptr;
        // Must come before the pool is cleared, since until now the root is held only by
        // references that the clearing may take away.
        root->retain();
        // Drops the pending autorelease references now, so that in the tests the root dies at the
        // release that is meant to free it and not at some later clearing.
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        root->onEnter();
        step(0);
        // Stops 0.3 s into the one-second loop, so the move and the completion call are both still
        // pending when a test starts to take things apart.
        step(0.3f);
        return root;
    }

    NodeLoaderLibrary* library_ = nullptr;
    LytReader* reader_ = nullptr;
    // Becomes true in the destructor of the root. After that the root pointers in the tests are
    // dangling and must not be used.
    bool died_ = false;
};

TEST_F(LytRootLifetimeTest, RootRemovedWithCleanupMidTimelineIsFreedAndItsManagerLetsGo)
{
    auto* parent = e2d::Node::create();
    parent->retain();
    e2d::Node* root = readLooping();
    ASSERT_NE(root, nullptr);
    auto* manager = dynamic_cast<LytAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    manager->retain(); // as the reader's map does: the manager outlives its root
    // The parent takes its own reference, and the release below gives up the one from readLooping.
    // From then on removing the root from its parent can free it.
    parent->addChild(root);
    root->release();
    // The parent has not been entered, so removing the child would not make it leave. The root was
    // entered by hand and has to leave by hand.
    root->onExit();
    // The cleanup stops the actions, which would otherwise hold the root until they end, and a
    // looping timeline restarts before that.
    root->removeFromParentAndCleanup(true);
    EXPECT_TRUE(died_);
    // The manager has outlived its root and must have let go of the pointer. Starting a sequence
    // on it now has to log the missing root instead of reaching for the freed node.
    EXPECT_EQ(manager->getRootNode(), nullptr);
    const std::string log = logOf([&] { manager->runAnimationsForSequenceIdTweenDuration(0, 0); });
    EXPECT_NE(log.find("no root node"), std::string::npos) << log;
    // Steps past the end of the loop, so that a completion call left behind would run now, while
    // the manager is still there.
    step(1.0f);
    manager->release();
    parent->release();
}

// The same end without a parent. Cleanup has to come before the release: it makes the running
// actions drop the root, so the release is the last one and frees it.
TEST_F(LytRootLifetimeTest, RootCleanedUpAndReleasedMidTimelineDiesBeforeItsManager)
{
    e2d::Node* root = readLooping();
    ASSERT_NE(root, nullptr);
    root->onExit();
    root->cleanup();
    root->release();
    EXPECT_TRUE(died_);
    step(1.0f);
    e2d::safeReleaseNull(reader_); // the last holder of the manager; the root is not touched
}

TEST_F(LytRootLifetimeTest, ManagerDroppedByALiveRootStopsItsTimeline)
{
    e2d::Node* root = readLooping();
    ASSERT_NE(root, nullptr);
    e2d::Node* child = root->getChildren().at(0);
    // With the reader gone, the user object of the root is the last holder of the manager, so
    // clearing it on the next line destroys the manager.
    e2d::safeReleaseNull(reader_);
    root->setUserObject(nullptr); // the manager dies; its completion call must not outlive it
    // The first step finishes the move, as 0.3 s had already passed. If the loop had restarted,
    // the node would be back near 0 after the second step instead of at 100.
    step(1.0f);
    step(1.0f);
    // The child's own move ends; nothing restarts the loop.
    EXPECT_FLOAT_EQ(child->getPositionX(), 100.0f);
    // Nothing registered under the manager's name may stay on a root that lives on without its
    // manager.
    EXPECT_EQ(root->getComponent("LytAnimationManager"), nullptr);
    root->cleanup();
    root->release();
    EXPECT_TRUE(died_);
}

TEST_F(LytRootLifetimeTest, RootReleasedWithoutCleanupDiesWhenItsTimelineEnds)
{
    // Without cleanup the action manager keeps a node until its actions end; a sequence that
    // does not chain ends after its duration.
    reader_ = new LytReader(library_, nullptr, nullptr, nullptr);
    // The root is not retained here. Until the pool is cleared the pool holds it, and after that
    // the running actions do.
    e2d::Node* root = reader_->readNodeGraphFromData(
        lyt::encode(document(node("CMortalRoot"), {sequence(0, "once", 1.0f)}, 0)), nullptr, director_->getWinSize());
    ASSERT_NE(root, nullptr);
    root->onEnter();
    step(0);
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // The pool has just been cleared and the root is still alive, so the running sequence is what
    // holds it.
    EXPECT_FALSE(died_);
    step(1.0f);
    // The step before reaches the end of the sequence; this one lets the action manager drop the
    // finished actions and the root with them. Only the flag is read afterwards, as the pointer is
    // no longer valid.
    step(0.1f);
    EXPECT_TRUE(died_);
}
