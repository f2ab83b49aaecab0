#include "common/window/CWindowBase.h"

#include "Classes/common/window/WindowFixture.h"
#include "common/CBaseScene.h"
#include "common/window/CTalkWindow.h"
#include "core/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

// A bare window of a given kind: the base's hiding and nothing else. It names its own part, and
// records the back key.
class PlainWindow : public CWindowBase
{
public:
    static PlainWindow* create(Cover cover = Cover::Panel, bool speaksOfScreen = false)
    {
        auto* window = new (std::nothrow) PlainWindow(cover, speaksOfScreen);
        if (window != nullptr && window->init())
        {
            window->autorelease();
            return window;
        }
        delete window;
        return nullptr;
    }
    bool init() override
    {
        if (!CWindowBase::init())
            return false;
        part_ = e2d::Node::create();
        addChild(part_);
        return true;
    }
    NodesUnderWindows getNodesWindowsWouldHide() override { return {{part_}, {}, {}}; }
    void onBackKey() override { ++backKeys; }
    e2d::Node* part() const { return part_; }
    int backKeys = 0;

private:
    PlainWindow(Cover cover, bool speaksOfScreen) : CWindowBase(cover, speaksOfScreen) {}

    e2d::Node* part_ = nullptr;
};

// A scene with a control that would peek round a panel, a button a tutorial's text speaks of and a
// count that a picture over the whole screen would cut.
class CoveredScene : public CBaseScene
{
public:
    static CoveredScene* create()
    {
        auto* scene = new (std::nothrow) CoveredScene();
        if (scene != nullptr && scene->init())
        {
            scene->autorelease();
            return scene;
        }
        delete scene;
        return nullptr;
    }
    bool init() override
    {
        if (!CBaseScene::init())
            return false;
        control_ = e2d::Node::create();
        addChild(control_);
        spoken_ = e2d::Node::create();
        addChild(spoken_);
        count_ = e2d::Node::create();
        addChild(count_);
        return true;
    }
    NodesUnderWindows getNodesWindowsWouldHide() override { return {{control_}, {spoken_}, {count_}}; }
    e2d::Node* spoken() const { return spoken_; }
    e2d::Node* control() const { return control_; }
    e2d::Node* count() const { return count_; }

private:
    e2d::Node* control_ = nullptr;
    e2d::Node* spoken_ = nullptr;
    e2d::Node* count_ = nullptr;
};

class CWindowBaseTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure())
            return;
        covered_ = CoveredScene::create();
        ASSERT_NE(covered_, nullptr);
        director_->replaceScene(covered_);
        frames(2);
        ASSERT_EQ(director_->getRunningScene(), covered_);
    }
    void TearDown() override
    {
        CWindowBase::setOpenedListener(nullptr);
        WindowTest::TearDown();
    }

    PlainWindow* open(e2d::Node* parent, CWindowBase::Cover cover = CWindowBase::Cover::Panel,
                      bool speaksOfScreen = false)
    {
        PlainWindow* window = PlainWindow::create(cover, speaksOfScreen);
        if (window != nullptr)
            parent->addChild(window);
        return window;
    }

    CoveredScene* covered_ = nullptr;
};

// What the owner sets with its own setVisible while a window stands over its control is what shows
// once the window goes, and nothing it sets shows the control from under the window; nothing set
// keeps what it showed before.
TEST_F(CWindowBaseTest, TheOwnersWishWhileCoveredIsWhatShowsAfter)
{
    enum class Set
    {
        Nothing,
        Shown,
        Hidden
    };
    const struct
    {
        const char* name;
        bool before;
        Set set;
        bool after;
    } cases[] = {
        {"untouched", true, Set::Nothing, true},
        {"hidden before, untouched", false, Set::Nothing, false},
        {"hidden by its owner while covered", true, Set::Hidden, false},
        {"shown by its owner while covered", false, Set::Shown, true},
    };
    e2d::Node* control = covered_->control();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        control->setVisible(c.before);
        PlainWindow* window = open(covered_);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(control->isVisible());
        EXPECT_TRUE(control->isConcealed());
        EXPECT_TRUE(window->getHiddenNodes().contains(control));
        if (c.set != Set::Nothing)
            control->setVisible(c.set == Set::Shown);
        EXPECT_FALSE(control->isVisible()) << "no peek out from under the window";
        EXPECT_EQ(control->isWishedVisible(), c.after);
        window->removeFromParent();
        EXPECT_EQ(control->isVisible(), c.after);
        EXPECT_FALSE(control->isConcealed());
        EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
    }
}

// Windows stacked over one control: it shows once the last of them goes, whichever goes first.
TEST_F(CWindowBaseTest, AControlShowsOnlyOnceTheLastWindowOverItGoes)
{
    e2d::Node* control = covered_->control();
    for (const bool lowerFirst : {true, false})
    {
        SCOPED_TRACE(lowerFirst ? "the lower window closes first" : "the upper window closes first");
        PlainWindow* lower = open(covered_);
        PlainWindow* upper = open(covered_);
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        (lowerFirst ? lower : upper)->removeFromParent();
        EXPECT_FALSE(control->isVisible()) << "one window still stands over it";
        const std::vector<const e2d::Node*> hidden = CWindowBase::getNodesHiddenNow();
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), control), hidden.end());
        control->setVisible(false);
        control->setVisible(true);
        EXPECT_FALSE(control->isVisible());
        (lowerFirst ? upper : lower)->removeFromParent();
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
    }
}

// A window that goes with its scene lets go of what it hid: no record stays behind for a node or a
// window that no longer exists, and a window in the next scene hides only what that scene names.
TEST_F(CWindowBaseTest, AWindowDestroyedWithItsSceneLeavesNothingBehind)
{
    PlainWindow* window = open(covered_);
    ASSERT_NE(window, nullptr);
    window->hideWhileOpen(window->getParent()->getChildren().front());
    ASSERT_FALSE(CWindowBase::getNodesHiddenNow().empty());

    ProbeScene* next = ProbeScene::create("next");
    ASSERT_NE(next, nullptr);
    director_->replaceScene(next);
    frames(3);
    ASSERT_EQ(director_->getRunningScene(), next);
    EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());

    e2d::Node* control = e2d::Node::create();
    next->addChild(control);
    PlainWindow* another = open(next);
    ASSERT_NE(another, nullptr);
    EXPECT_TRUE(control->isVisible()) << "the next scene names nothing to hide";
    EXPECT_TRUE(another->getHiddenNodes().empty());
    EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
}

// A scene pushed over the window takes it out of the running scene and back: what it hides shows
// meanwhile and hides again on its return, and the window is named as opened once.
TEST_F(CWindowBaseTest, AWindowUnderAPushedSceneHidesAgainOnItsReturnAndOpensOnce)
{
    std::vector<std::string> opened;
    CWindowBase::setOpenedListener([&opened](const CWindowBase&) { opened.push_back("opened"); });
    e2d::Node* ownerControl = e2d::Node::create();
    covered_->addChild(ownerControl);
    PlainWindow* window = PlainWindow::create();
    ASSERT_NE(window, nullptr);
    window->hideWhileOpen(ownerControl); // before it enters: from its entry
    EXPECT_TRUE(ownerControl->isVisible());
    covered_->addChild(window);
    EXPECT_FALSE(ownerControl->isVisible());
    EXPECT_FALSE(covered_->control()->isVisible());

    director_->pushScene(e2d::Scene::create());
    frames(2);
    EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
    director_->popScene();
    frames(2);
    ASSERT_EQ(director_->getRunningScene(), covered_);
    EXPECT_FALSE(ownerControl->isVisible());
    EXPECT_FALSE(covered_->control()->isVisible());
    EXPECT_EQ(opened.size(), 1u);

    window->removeFromParent();
    EXPECT_TRUE(ownerControl->isVisible());
    EXPECT_TRUE(covered_->control()->isVisible());
}

// What covers the screen without being a window hides the scene as a picture over it would, while
// it stands.
TEST_F(CWindowBaseTest, ACoverThatIsNoWindowHidesWhileItStands)
{
    e2d::Node* control = covered_->control();
    e2d::Node* cover = e2d::Node::create();
    covered_->addChild(cover);
    CWindowBase::hideSceneUnder(cover);
    EXPECT_FALSE(control->isVisible());
    EXPECT_FALSE(covered_->count()->isVisible()) << "as under a picture over the whole screen";
    control->setVisible(false);
    cover->removeFromParent();
    EXPECT_TRUE(covered_->count()->isVisible());
    EXPECT_FALSE(control->isVisible()) << "its owner hid it meanwhile";
    EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
}

// The one rule, the same for every ground: what each window kind hides of the scene (a control
// round a panel, a button spoken of, a count under a picture) and of a window below it.
TEST_F(CWindowBaseTest, EachKindOfWindowHidesWhatTheGroundNamesForIt)
{
    using Cover = CWindowBase::Cover;
    const struct
    {
        const char* name;
        Cover cover;
        bool speaks;
        bool control, spoken, count, windowBelow; // hidden
    } cases[] = {
        {"a panel", Cover::Panel, false, true, true, false, true},
        {"a panel that speaks of the screen (a tutorial)", Cover::Panel, true, true, false, false, true},
        {"a picture over the whole screen (a talk)", Cover::WholeScreen, false, true, true, true, true},
        {"an event's talk, speaking of the screen", Cover::WholeScreen, true, false, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Alone over the screen, then over a window below it.
        PlainWindow* window = open(covered_, c.cover, c.speaks);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(covered_->control()->isConcealed(), c.control);
        EXPECT_EQ(covered_->spoken()->isConcealed(), c.spoken);
        EXPECT_EQ(covered_->count()->isConcealed(), c.count);
        window->removeFromParent();
        PlainWindow* below = open(covered_);
        ASSERT_NE(below, nullptr);
        e2d::Node* inside = e2d::Node::create();
        below->addChild(inside);
        window = open(inside, c.cover, c.speaks);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getHiddenNodes().contains(below->part()), c.windowBelow) << "a window it stands inside";
        EXPECT_FALSE(below->getHiddenNodes().contains(window->part())) << "no window hides one above it";
        below->removeFromParent();
        EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty());
    }
}

// "Above" is drawn later, for hiding and for the back key alike: a window added with a lower z
// than one beside it stands under it, and the top window shown takes the key.
TEST_F(CWindowBaseTest, AboveMeansDrawnLaterForHidingAndForTheBackKey)
{
    PlainWindow* upper = PlainWindow::create();
    PlainWindow* lower = PlainWindow::create();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    covered_->addChildAtZOrder(upper, 2);
    covered_->addChildAtZOrder(lower, 1); // added later, drawn first
    EXPECT_FALSE(lower->getHiddenNodes().contains(upper->part())) << "added later, but drawn under it";

    ASSERT_TRUE(CWindowBase::takeBackKey(covered_));
    EXPECT_EQ(upper->backKeys, 1);
    EXPECT_EQ(lower->backKeys, 0);
    upper->setVisible(false); // not shown: the key goes to the one under it
    ASSERT_TRUE(CWindowBase::takeBackKey(covered_));
    EXPECT_EQ(lower->backKeys, 1);
    upper->removeFromParent();
    lower->removeFromParent();
    EXPECT_FALSE(CWindowBase::takeBackKey(covered_)) << "no window shown";
}

// A talk's onFinish runs while the talk still stands: what its owner sets there is the wish the
// node shows as once the talk has gone.
TEST_F(CWindowBaseTest, ATalksOnFinishSetsTheWishThatShowsAfterIt)
{
    for (const bool wish : {false, true})
    {
        SCOPED_TRACE(wish ? "shown in onFinish" : "hidden in onFinish");
        e2d::Node* control = covered_->control();
        control->setVisible(!wish);
        CTalkWindow* talk = CTalkWindow::create();
        ASSERT_NE(talk, nullptr);
        covered_->addChild(talk);
        talk->setupMessage(0, CTalkWindow::MessageUnit("", "…", nullptr), [control, wish] {
            EXPECT_TRUE(control->isConcealed()) << "the talk still stands";
            control->setVisible(wish);
        });
        talk->show(false);
        talk->close(false);
        EXPECT_EQ(talk->getParent(), nullptr);
        EXPECT_FALSE(control->isConcealed());
        EXPECT_EQ(control->isVisible(), wish);
    }
}

} // namespace
