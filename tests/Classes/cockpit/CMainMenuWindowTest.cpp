/*
 * Drives the cockpit's main menu with touches and hand-stepped frames in a running cockpit scene,
 * and checks what each button leads to. Several tests swap the openers for recorders, so a tap
 * adds a kind to a list instead of opening something. The tests that keep the standard openers
 * look for the result among the window node's children, the observed message windows or the
 * running scene. Openers, help site provider and show observer are static and outlive a test, so
 * the teardown puts them back.
 */
#include "cockpit/CMainMenuWindow.h"

#include "Classes/cockpit/CockpitFixture.h"
#include "app/PlatformBridge.h"
#include "cockpit/CMainMenuWindowLayer.h"
#include "cockpit/food/CCookMenu.h"
#include "common/window/CMessageWindow.h"
#include "core/Log.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUser.h"
#include "extension/ControlButton.h"
#include "scene/Layer.h"
#include "scenes/home/CStatusScene.h"
#include "scenes/home/CUpgradeWindow.h"
#include "scenes/shop/CChefScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = CMainMenuWindow::ButtonKind;

// Both the recorders and the button test walk this list. A kind left out would keep its standard
// opener while the others are recorded, so a new kind has to be added here by hand.
const Kind kAllKinds[] = {Kind::CookMenu, Kind::Chef,    Kind::Book,   Kind::Achievement, Kind::Status,
                          Kind::Help,     Kind::Ranking, Kind::Config, Kind::Information, Kind::Upgrade};

// The helpers fill the shared state: openMenu sets scene_, the recorders append to opened_, and
// the show observer appends to messages_. Tests only read these, or clear opened_ between taps.
class CMainMenuWindowTest : public CockpitTest
{
protected:
    void SetUp() override
    {
        CockpitTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        // The pointers are stored without a retain, so an entry is good only while its window is
        // still held by the scene.
        CMessageWindow::setShowObserver([this](CMessageWindow* window) { messages_.push_back(window); });
    }

    void TearDown() override
    {
        // The recorders and the observer capture the fixture object, which is destroyed after each
        // test. Left installed, they would be called with a dangling pointer by the next test that
        // opens something.
        CMainMenuWindow::resetOpeners();
        CMainMenuWindow::setHelpSiteProvider(nullptr);
        CMessageWindow::setShowObserver(nullptr);
        CockpitTest::TearDown();
    }

    // A menu opened in a running cockpit scene, as the scenes open it; shown when asked.
    CMainMenuWindow* openMenu(bool waitForOpening = true)
    {
        scene_ = runCockpitScene();
        if (scene_ == nullptr)
            return nullptr;
        CMainMenuWindow* menu = CMainMenuWindow::create();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr)
            return nullptr;
        // The owner is set before the menu is shown; the recorders later compare it with scene_.
        menu->setOwnerScene(scene_);
        scene_->getCockpit()->getWindowNode()->addChild(menu);
        menu->show();
        // Twelve frames carry the menu past its opening. Without them the caller gets it still
        // opening, with its input off.
        if (waitForOpening)
            frames(12);
        return menu;
    }

    void recordEveryOpener()
    {
        for (const Kind kind : kAllKinds)
        {
            // The kind is captured by value, because the loop variable is gone when the tap comes.
            // scene_ is read through the captured fixture at the time of the tap.
            CMainMenuWindow::setOpener(kind, [this, kind](CMainMenuWindow& menu) {
                opened_.push_back(kind);
                EXPECT_EQ(menu.getOwnerScene(), scene_);
            });
        }
    }

    // The world centre of the menu button with the kind's tag.
    e2d::Vec2 buttonAt(CMainMenuWindow* menu, Kind kind)
    {
        // Buttons are direct children of the panel, tagged with the numeric value of their kind.
        e2d::Node* button = menu->getLayer()->getPanel()->getChildByTag(static_cast<int>(kind));
        EXPECT_NE(button, nullptr) << "no button with tag " << static_cast<int>(kind);
        // ASSERT cannot be used in a function that returns a value, so the missing button is
        // handled by hand. The point returned lies far off the screen, where the tap that follows
        // cannot hit another button by chance.
        if (button == nullptr)
            return e2d::Vec2(-1000, -1000);
        const e2d::Size& size = button->getContentSize();
        return button->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
    }

    // A menu that has closed has no parent any more. A test that asks this after a close must
    // retain the menu first, or the pointer may be dead.
    bool isOpen(CMainMenuWindow* menu) const { return menu->getParent() != nullptr; }

    ProbeScene* scene_ = nullptr;
    std::vector<Kind> opened_;
    std::vector<CMessageWindow*> messages_;
};

TEST_F(CMainMenuWindowTest, EachButtonRunsTheOpenerOfItsTag)
{
    // The upgrade balloon is locked at rank 1 and open from rank 2, so a higher rank is needed for
    // its button to answer in the loop.
    user()->setRank(3);
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    recordEveryOpener();
    // Checked first, so that a menu still opening is not mistaken for ten broken openers.
    ASSERT_TRUE(menu->getLayer()->isInputEnabled());
    for (const Kind kind : kAllKinds)
    {
        SCOPED_TRACE(static_cast<int>(kind));
        opened_.clear();
        tap(buttonAt(menu, kind));
        // Comparing the whole list catches a wrong opener as well as a second one run by the same
        // tap.
        EXPECT_EQ(opened_, std::vector<Kind>{kind});
        EXPECT_TRUE(isOpen(menu)) << "the menu stays open under what it opened";
    }
}

TEST_F(CMainMenuWindowTest, TapsDuringTheOpeningAreIgnored)
{
    CMainMenuWindow* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    recordEveryOpener();
    frame();
    // One frame after show the opening is still under way, so the taps below arrive while input is
    // off.
    EXPECT_FALSE(menu->getLayer()->isInputEnabled());
    tap(buttonAt(menu, Kind::Status));
    tap(buttonAt(menu, Kind::Book));
    // The bottom centre of the screen, outside the panel: the same point closes the menu once it
    // is open.
    tap(e2d::Vec2(320, 30));
    EXPECT_TRUE(opened_.empty());
    // Enough frames for a close started by one of the taps to have finished, so the check on the
    // parent would notice it.
    frames(12);
    EXPECT_TRUE(isOpen(menu)) << "an outside tap while opening does not close";
    EXPECT_TRUE(menu->getLayer()->getCloseButton()->isVisible());
}

TEST_F(CMainMenuWindowTest, InsideIsSwallowedOutsideCloses)
{
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    recordEveryOpener();
    e2d::Layer* panel = menu->getLayer()->getPanel();
    // An empty spot of the panel, below the buttons.
    tap(panel->convertToWorldSpace(e2d::Vec2(280, 20)));
    // A close takes several frames, so an immediate check would pass even if the tap had started
    // one.
    frames(12);
    EXPECT_TRUE(isOpen(menu));
    EXPECT_TRUE(opened_.empty());

    // Leaving the parent drops the reference the scene holds. This one keeps the menu alive for
    // the checks after the close, and the release at the end balances it.
    menu->retain();
    tap(e2d::Vec2(320, 30));
    // Input goes off with the tap itself, before any frame is stepped, so the next tap already
    // falls into the closing.
    EXPECT_FALSE(menu->getLayer()->isInputEnabled());
    tap(buttonAt(menu, Kind::Book));
    EXPECT_TRUE(opened_.empty()) << "nothing opens while the menu closes";
    frames(12);
    EXPECT_FALSE(isOpen(menu));
    menu->release();
}

TEST_F(CMainMenuWindowTest, TheCloseButtonSlidesInAndCloses)
{
    CMainMenuWindow* menu = openMenu(false);
    ASSERT_NE(menu, nullptr);
    e2d::extension::ControlButton* close = menu->getLayer()->getCloseButton();
    // Read before any frame has been stepped, while the button is still at its resting place. Read
    // later, it would be some point along the slide.
    const e2d::Vec2 home = close->getPosition();
    EXPECT_FALSE(close->isVisible());
    // After 8 frames the button is in view but still on its way; after 18 it must stand exactly at
    // home.
    frames(8);
    EXPECT_TRUE(close->isVisible());
    EXPECT_LT(close->getPositionX(), home.x) << "sliding in from the left";
    frames(10);
    EXPECT_EQ(close->getPosition(), home);

    menu->retain();
    tap(close->convertToWorldSpace(e2d::Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2)));
    // Three frames stop partway through the closing, while the menu still has its button to look
    // at; ten more finish it.
    frames(3);
    EXPECT_LT(close->getPositionX(), home.x) << "sliding out to the left while the panel shrinks";
    frames(10);
    EXPECT_FALSE(isOpen(menu));
    menu->release();
}

TEST_F(CMainMenuWindowTest, ATapOnTheLockedBalloonsCoverOpensNothing)
{
    user()->setRank(1);
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    recordEveryOpener();
    // The lookup goes by tag and ignores visibility, so it still gives the place of the hidden
    // balloon button, where the cover now stands.
    tap(buttonAt(menu, Kind::Upgrade));
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(isOpen(menu)) << "the tap lands on the panel";
}

TEST_F(CMainMenuWindowTest, TheBalloonIsLockedUntilUpgradesOpenAndItsNewMarkClearsOnce)
{
    struct Case
    {
        const char* name;
        std::uint32_t rank;
        bool newMark;
        bool enabled;
        bool newShown;
    };
    // Being locked wins over the new mark: the first case has the mark set in the savedata and
    // still must not show it.
    const Case cases[] = {
        {"locked", 1, true, false, false},
        {"unlocked, new", 2, true, true, true},
        {"unlocked, seen", 2, false, true, false},
    };
    // The menu tapped at the end is made at rank 2, before the loop changes the rank, so its
    // balloon is unlocked.
    user()->setRank(2);
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        user()->setRank(c.rank);
        // Rank and mark are written before the window is created, since the checks below follow
        // without show or a single frame.
        CSavedataUtility::getSavedataConfig()->setNew(2, c.newMark);
        CMainMenuWindow* other = CMainMenuWindow::create();
        ASSERT_NE(other, nullptr);
        // As every window is: added to the scene, and gone with its actions when removed.
        scene_->addChild(other);
        CMainMenuWindowLayer* layer = other->getLayer();
        EXPECT_EQ(layer->getBalloonButton()->isEnabled(), c.enabled);
        EXPECT_EQ(layer->getBalloonButton()->isVisible(), c.enabled)
            << "the cover stands in its place, none of it around";
        EXPECT_EQ(layer->getBalloonCover()->isVisible(), !c.enabled);
        EXPECT_EQ(layer->getBalloonNew()->isVisible(), c.newShown);
        // Taken away so that no leftover window lies over the menu that is tapped after the loop.
        other->removeFromParent();
    }

    user()->setRank(2);
    CSavedataUtility::getSavedataConfig()->setNew(2, true);
    recordEveryOpener();
    // This menu was made before the mark was set again, so the sign is shown by hand to give the
    // tap something to hide.
    menu->getLayer()->getBalloonNew()->setVisible(true);
    tap(buttonAt(menu, Kind::Upgrade));
    EXPECT_EQ(opened_, std::vector<Kind>{Kind::Upgrade});
    EXPECT_FALSE(menu->getLayer()->getBalloonNew()->isVisible());
    EXPECT_FALSE(CSavedataUtility::getSavedataConfig()->isNew(2));
    // Another button leaves the mark alone.
    CSavedataUtility::getSavedataConfig()->setNew(2, true);
    tap(buttonAt(menu, Kind::Book));
    EXPECT_TRUE(CSavedataUtility::getSavedataConfig()->isNew(2));
}

TEST_F(CMainMenuWindowTest, TheStandardOpeners)
{
    user()->setRank(3);
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    e2d::Node* windows = scene_->getCockpit()->getWindowNode();

    tap(buttonAt(menu, Kind::CookMenu));
    CCookMenu* cookMenu = nullptr;
    CUpgradeWindow* upgrades = nullptr;
    // The main menu is a child of the same node, so the type is what tells the opened window
    // apart.
    for (e2d::Node* child : windows->getChildren())
    {
        if (auto* found = dynamic_cast<CCookMenu*>(child))
            cookMenu = found;
    }
    ASSERT_NE(cookMenu, nullptr) << "under the cockpit's window node";
    EXPECT_EQ(cookMenu->getKind(), CCookMenu::Kind::Eat);
    EXPECT_EQ(cookMenu->getCategory(), 1u) << "no category stands for the first shop";
    EXPECT_EQ(cookMenu->getOwnerScene(), scene_);
    EXPECT_TRUE(cookMenu->getLayer()->isVisible()) << "sliding in";
    // The main menu stays under it, out of sight, and shows again once it has gone.
    EXPECT_EQ(menu->getParent(), windows);
    EXPECT_FALSE(menu->isVisible());
    frames(2);
    EXPECT_FALSE(menu->isVisible());
    // The menu covers the screen; it goes so the main menu can be tapped again.
    cookMenu->removeFromParent();
    EXPECT_TRUE(menu->isVisible()) << "as the cook menu leaves";
    tap(buttonAt(menu, Kind::Upgrade));
    for (e2d::Node* child : windows->getChildren())
    {
        if (auto* found = dynamic_cast<CUpgradeWindow*>(child))
            upgrades = found;
    }
    ASSERT_NE(upgrades, nullptr);
    EXPECT_TRUE(upgrades->isShown());
    upgrades->removeFromParent(); // the upgrade window takes every touch while open
    EXPECT_TRUE(menu->isVisible());

    // Not signed in to the leaderboard: a notice.
    tap(buttonAt(menu, Kind::Ranking));
    // The list is not cleared in this test, so the index is the order of appearance: 0 the ranking
    // notice, 1 the help confirmation, 2 the notice that pages are off.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0]->getTitle(), "通知");
    EXPECT_EQ(messages_[0]->getPages(), std::vector<std::string>{"登录至GameCenter之后能够参加排行榜！"});
    EXPECT_FALSE(menu->isVisible()) << "out of sight under the notice";
    messages_[0]->removeFromParent(); // the notice is modal
    EXPECT_TRUE(menu->isVisible());

    // The help page, from the configured site.
    CMainMenuWindow::setHelpSiteProvider([] { return std::string("https://help.example.org/"); });
    tap(buttonAt(menu, Kind::Help));
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1]->getTitle(), "确认");
    EXPECT_EQ(messages_[1]->getActionButtonTitle(), "观看帮助");
    // Emptied just before the push, so the list of opened addresses is expected to hold this one
    // page alone.
    clearAdRecord();
    messages_[1]->onActionButtonPushed();
    // The site given above ends in a slash, yet only one stands before "entry". The next test
    // gives a site without the slash and expects the same form.
    EXPECT_EQ(getOpenedUrls(), std::vector<std::string>{"https://help.example.org/entry/arbor_help"});
    // Opening pages is off in the tests' settings, and the player is told so.
    ASSERT_EQ(messages_.size(), 3u);
    EXPECT_EQ(messages_[2]->getPages(), std::vector<std::string>{"打开网页的功能已关闭。"});
    // The newest message goes first. The menu returns only when the last window over it has gone,
    // not with the first one removed.
    messages_[2]->removeFromParent();
    EXPECT_FALSE(menu->isVisible()) << "the confirmation still stands over it";
    messages_[1]->removeFromParent();
    EXPECT_TRUE(menu->isVisible());

    // The chef scene, page 1 in the chef view, through the default fade.
    tap(buttonAt(menu, Kind::Chef));
    // Long enough for the fade to end, after which the director reports the new scene. The menu
    // and scene_ are not used from here on, as their scene has been replaced.
    frames(30);
    auto* chef = dynamic_cast<CChefScene*>(director_->getRunningScene());
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(chef->getChef().getShopCategory(), 1u);
    EXPECT_EQ(chef->getKind(), CChefScene::Kind::Chef);
}

TEST_F(CMainMenuWindowTest, WithoutAHelpSiteThePageIsNotOpened)
{
    EXPECT_EQ(CMainMenuWindow::getHelpPageAddress(), "");
    CMainMenuWindow::setHelpSiteProvider([] { return std::string("https://h.example"); });
    EXPECT_EQ(CMainMenuWindow::getHelpPageAddress(), "https://h.example/entry/arbor_help");
    CMainMenuWindow::setHelpSiteProvider([] { return std::string(); });
    EXPECT_EQ(CMainMenuWindow::getHelpPageAddress(), "");

    // The default (no services settings): the help button still answers, on screen, and a
    // scripted run that pushes it goes on (information, no problem line).
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tap(buttonAt(menu, Kind::Help));
    ASSERT_EQ(messages_.size(), 1u);
    clearAdRecord();
    // Taken before the push and compared after it, so a single problem line logged on the way
    // would fail the test.
    const unsigned long problems = e2d::logProblemCount();
    messages_[0]->onActionButtonPushed();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1]->getTitle(), "通知");
    EXPECT_EQ(messages_[1]->getPages(), std::vector<std::string>{"此页面目前无法显示。"});
    EXPECT_TRUE(getOpenedUrls().empty());
    EXPECT_EQ(e2d::logProblemCount(), problems);
}

TEST_F(CMainMenuWindowTest, StatusSceneReplacesTheOwner)
{
    CMainMenuWindow* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    tap(buttonAt(menu, Kind::Status));
    // The owner scene is replaced through a transition, so the running scene is asked for only
    // after it has had time to end.
    frames(30);
    auto* status = dynamic_cast<CStatusScene*>(director_->getRunningScene());
    ASSERT_NE(status, nullptr);
    EXPECT_NE(status->getCockpit(), nullptr);
}

} // namespace
