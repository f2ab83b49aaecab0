#include "common/window/CWindowBase.h"

#include "Classes/common/window/WindowFixture.h"
#include "common/CBaseScene.h"
#include "core/Director.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// A bare window: the base's hiding and nothing else.
class PlainWindow : public CWindowBase
{
public:
    static PlainWindow* create()
    {
        auto* window = new (std::nothrow) PlainWindow();
        if (window != nullptr && window->init())
        {
            window->autorelease();
            return window;
        }
        delete window;
        return nullptr;
    }
};

// A scene with one control that every window over its screen hides.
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
        return true;
    }
    std::vector<e2d::Node*> getNodesHiddenUnder(const CWindowBase& window) override
    {
        return standsOverScreen(window) ? std::vector<e2d::Node*>{control_} : std::vector<e2d::Node*>{};
    }
    e2d::Node* control() const { return control_; }

private:
    e2d::Node* control_ = nullptr;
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

    PlainWindow* open(e2d::Node* parent)
    {
        PlainWindow* window = PlainWindow::create();
        if (window != nullptr)
            parent->addChild(window);
        return window;
    }

    CoveredScene* covered_ = nullptr;
};

// What the owner sets while a window stands over its control is what shows once the window goes;
// nothing set keeps what it showed before.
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
        EXPECT_TRUE(CWindowBase::isHiddenUnderWindow(control));
        EXPECT_TRUE(window->getHiddenNodes().contains(control));
        if (c.set != Set::Nothing)
            CWindowBase::setVisibleUnderWindows(control, c.set == Set::Shown);
        EXPECT_FALSE(control->isVisible()) << "no peek out from under the window";
        EXPECT_EQ(CWindowBase::isWishedVisible(control), c.after);
        window->removeFromParent();
        EXPECT_EQ(control->isVisible(), c.after);
        EXPECT_FALSE(CWindowBase::isHiddenUnderWindow(control));
        EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());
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
        EXPECT_EQ(CWindowBase::getNodesHiddenUnderWindows(), std::vector<const e2d::Node*>{control});
        CWindowBase::setVisibleUnderWindows(control, false);
        CWindowBase::setVisibleUnderWindows(control, true);
        EXPECT_FALSE(control->isVisible());
        (lowerFirst ? upper : lower)->removeFromParent();
        EXPECT_TRUE(control->isVisible());
        EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());
    }
}

// A window that goes with its scene lets go of what it hid: no record stays behind for a node or a
// window that no longer exists, and a window in the next scene hides only what that scene names.
TEST_F(CWindowBaseTest, AWindowDestroyedWithItsSceneLeavesNothingBehind)
{
    PlainWindow* window = open(covered_);
    ASSERT_NE(window, nullptr);
    window->hideWhileOpen(window->getParent()->getChildren().front());
    ASSERT_FALSE(CWindowBase::getNodesHiddenUnderWindows().empty());

    ProbeScene* next = ProbeScene::create("next");
    ASSERT_NE(next, nullptr);
    director_->replaceScene(next);
    frames(3);
    ASSERT_EQ(director_->getRunningScene(), next);
    EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());

    e2d::Node* control = e2d::Node::create();
    next->addChild(control);
    PlainWindow* another = open(next);
    ASSERT_NE(another, nullptr);
    EXPECT_TRUE(control->isVisible()) << "the next scene names nothing to hide";
    EXPECT_TRUE(another->getHiddenNodes().empty());
    EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());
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
    EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());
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

// What covers the screen without being a window hides as a window does, while it stands.
TEST_F(CWindowBaseTest, ACoverThatIsNoWindowHidesWhileItStands)
{
    e2d::Node* control = covered_->control();
    e2d::Node* cover = e2d::Node::create();
    covered_->addChild(cover);
    CWindowBase::hideUnder({control}, cover);
    EXPECT_FALSE(control->isVisible());
    CWindowBase::setVisibleUnderWindows(control, false);
    cover->removeFromParent();
    EXPECT_FALSE(control->isVisible()) << "its owner hid it meanwhile";
    EXPECT_TRUE(CWindowBase::getNodesHiddenUnderWindows().empty());
}

} // namespace
