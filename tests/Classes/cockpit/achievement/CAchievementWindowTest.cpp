/*
 * Checks the achievement window: its progress text, the lists behind its tabs, the cells, and how
 * it opens and closes. Tests write the savedata first and open a window afterwards, then read the
 * lists and labels from its layer. Lists and cells are checked without showing the window; the
 * last two tests show it and step frames, because the tutorial message and the closing touch
 * depend on the opening having ended.
 */
#include "cockpit/achievement/CAchievementWindow.h"

#include "Classes/common/GameSceneFixture.h"
#include "cockpit/achievement/CAchievementCell.h"
#include "data/CSavedataUser.h"
#include "common/layer/CCustomLoaders.h"
#include "common/window/CMessageWindow.h"
#include "data/CDatabase.h"
#include "data/CSavedataAchievement.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Shares one running scene per test, to which openWindow adds each window. A test may open
// several, so that a later one starts from changed savedata.
class CAchievementWindowTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        // The loaders have to be registered before the first window is created, as the custom
        // layout classes are built through them.
        registerCustomLytLoaders();
        scene_ = ProbeScene::create("home");
        runScene(scene_);
    }

    // A window set up with the list of every achievement, in the running scene, not yet shown.
    CAchievementWindow* openWindow()
    {
        CAchievementWindow* window = CAchievementWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        // Setup fills the list, while show is left to the caller, so tests of the contents need no
        // animation.
        window->setup();
        scene_->addChild(window);
        return window;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static std::vector<std::uint32_t> listedIds(const CAchievementWindowLayer* layer)
    {
        std::vector<std::uint32_t> ids;
        for (const CAchievementData& data : layer->getAchievements())
            ids.push_back(data.id);
        return ids;
    }
    static bool contains(const std::vector<std::uint32_t>& ids, std::uint32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Writes only to the savedata and tells no window, so it is called before the window that
    // should count it is opened.
    static void clear(std::uint32_t id) { CSavedataUtility::getSavedataAchievement()->setCleared(id, true); }

    // A touch in design points, origin bottom left, sent as the view would.
    void tap(float x, float y)
    {
        touchAt(Touch::Begin, e2d::Vec2(x, y));
        touchAt(Touch::End, e2d::Vec2(x, y));
    }

    ProbeScene* scene_ = nullptr;
};

TEST_F(CAchievementWindowTest, ProgressCountsSecretAchievementsOnlyOnceCleared)
{
    // Achievement 101 is the table's one secret.
    CAchievementWindow* fresh = openWindow();
    ASSERT_NE(fresh, nullptr);
    CAchievementWindowLayer* layer = fresh->getLayer();
    // The table has 101 entries. The one uncleared secret is left out of both the total and the
    // list, which gives 100.
    EXPECT_EQ(layer->getProgressLabel()->getString(), "0/100");
    EXPECT_EQ(layer->getAchievements().size(), 100u);
    EXPECT_FALSE(contains(listedIds(layer), 101));
    layer->setup(CAchievementWindowLayer::kKindCleared);
    EXPECT_TRUE(layer->getAchievements().empty());
    EXPECT_EQ(layer->getTableView()->getCellsInUseCount(), 0);

    // Clearing the secret brings it into the count: 2 cleared, and 101 - 0 = 101 in all.
    clear(101);
    clear(56);
    CAchievementWindow* later = openWindow();
    ASSERT_NE(later, nullptr);
    layer = later->getLayer();
    EXPECT_EQ(layer->getProgressLabel()->getString(), "2/101");
    EXPECT_EQ(layer->getAchievements().size(), 101u);
    layer->setup(CAchievementWindowLayer::kKindCleared);
    // 101 was cleared before 56, yet the list has them by id and not in the order of clearing.
    EXPECT_EQ(listedIds(layer), (std::vector<std::uint32_t>{56, 101}));
    layer->setup(CAchievementWindowLayer::kKindUncleared);
    // 101 entries less the two cleared ones.
    EXPECT_EQ(layer->getAchievements().size(), 99u);
    // The tabs are numbered 1 to 3. A kind outside them gives an empty list and does not fall back
    // to all achievements.
    layer->setup(4);
    EXPECT_TRUE(layer->getAchievements().empty());
}

TEST_F(CAchievementWindowTest, TheTotalNeverWrapsBelowZero)
{
    // The secrets are the uncleared ones, which are taken off the units to get the total shown.
    struct Case
    {
        std::uint32_t cleared, units, secrets;
        const char* text;
    };
    // In the last case 1 - 3 in unsigned 32-bit arithmetic would be 4294967294, so the total has
    // to stop at 0.
    const Case cases[] = {
        {0, 101, 1, "0/100"},
        {2, 101, 0, "2/101"},
        {0, 0, 0, "0/0"},
        // A save with fewer achievements than the table's uncleared secrets.
        {0, 1, 3, "0/0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CAchievementWindowLayer::progressText(c.cleared, c.units, c.secrets), c.text);
    }
}

TEST_F(CAchievementWindowTest, TheCurrentTabIsDisabledAndATabPressListsItsKind)
{
    clear(1);
    CAchievementWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    CAchievementWindowLayer* layer = window->getLayer();
    // Gives null when the tag is missing or is no ControlButton, which is why all three tabs are
    // asserted before the loop uses them.
    auto tab = [layer](int tag) {
        return dynamic_cast<e2d::extension::ControlButton*>(layer->getTabNode()->getChildByTag(tag));
    };
    for (int tag = 1; tag <= 3; ++tag)
        ASSERT_NE(tab(tag), nullptr) << tag;
    struct Case
    {
        std::uint32_t kind;
        std::size_t listed;
    };
    // With one achievement cleared, kind 2 lists 1, kind 3 lists the other 99 of the 100 visible,
    // and kind 1 lists all 100. Kind 1 comes last because the window opens with that list, so each
    // press changes the tab.
    const Case cases[] = {{2, 1}, {3, 99}, {1, 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The handler gets only the button and the event, so the kind has to come from the button,
        // whose tag is the kind's number.
        layer->onKindButtonPushed(tab(static_cast<int>(c.kind)), e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
        EXPECT_EQ(layer->getAchievements().size(), c.listed);
        // Exactly one tab is disabled at a time: the press must also enable the tab that was
        // current before.
        for (std::uint32_t tag = 1; tag <= 3; ++tag)
            EXPECT_EQ(tab(static_cast<int>(tag))->isEnabled(), tag != c.kind) << tag;
    }
}

TEST_F(CAchievementWindowTest, AnUnclearedAchievementShowsItsProgressOnlyWithDisplayKindTwo)
{
    // Achievement 56 asks for 100 visitors, so these 37 should appear as "37/100".
    shop()->addVisitorCount(2, 37);
    clear(2);
    CAchievementWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Expected titles and descriptions are read from the table, so a change of wording there does
    // not break the test.
    const CDatabaseAchievement* table = CDatabase::getAchievementDatabase();
    struct Case
    {
        std::uint32_t id; // 56: kind 2, type 14, 100 visitors; 1: kind 1; 2: cleared
        bool iconShown;
        std::string name;
        std::string text;
        std::string progress;
        bool covered;
    };
    // The order matters because the cell is reused: the second case must lose the progress text of
    // the first, and the third must lose the cover and gain the icon.
    const Case cases[] = {
        {56, false, "???", table->getDataWithID(56).description, "37/100", true},
        {1, false, "???", "?????", "", true},
        {2, true, table->getDataWithID(2).title, table->getDataWithID(2).description, "", false},
    };
    CAchievementCell* cell = CAchievementCell::create();
    ASSERT_NE(cell, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The same cell, as the table reuses them.
        cell->setup(table->getDataWithID(c.id));
        CAchievementNode* node = cell->getNode();
        EXPECT_EQ(cell->getData().id, c.id);
        EXPECT_EQ(node->getOwner(), cell);
        EXPECT_EQ(node->getIcon()->isVisible(), c.iconShown);
        EXPECT_EQ(node->getNameLabel()->getString(), c.name);
        EXPECT_EQ(node->getTextLabel()->getString(), c.text);
        EXPECT_EQ(node->getProgressLabel()->getString(), c.progress);
        EXPECT_EQ(node->getCover()->isVisible(), c.covered);
    }
}

// The first-time tutorial's message stands over the list: no row peeks out under its lower edge,
// and the list shows again once the message is read.
TEST_F(CAchievementWindowTest, TheListGoesOutOfSightUnderTheTutorialMessage)
{
    // Marked as not yet shown, so that opening the window brings up its tutorial message.
    CSavedataUtility::getSavedataUser()->setTutorialShown(30, false);
    std::vector<CMessageWindow*> messages;
    CMessageWindow::setShowObserver([&messages](CMessageWindow* message) { messages.push_back(message); });
    CAchievementWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    frames(30);
    // The observer refers to the local vector, so it is taken out as soon as the message has been
    // caught.
    CMessageWindow::setShowObserver(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    const e2d::Node* list = window->getLayer()->getTableView();
    EXPECT_FALSE(list->isVisible());
    // Stands for the player reading the message and dismissing it.
    messages[0]->onCancelButtonPushed();
    frames(30);
    EXPECT_TRUE(list->isVisible());
}

TEST_F(CAchievementWindowTest, ATouchOutsideThePanelClosesTheWindowOnlyOnceItHasOpened)
{
    // The window's first-time tutorial is a modal message that would take the taps.
    CSavedataUtility::getSavedataUser()->setTutorialShown(30, true);
    CAchievementWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    CAchievementWindowLayer* layer = window->getLayer();
    window->show();
    EXPECT_FALSE(layer->getCloseButton()->isVisible());
    // Counted before the first tap and compared after the last. The expected difference of one
    // also shows that neither the early tap nor the one on the panel made a sound.
    const std::size_t sounds = CArborSound::getInstance()->getQueuedSeIds().size();

    tap(320, 50); // below the panel, while it opens
    frames(2);
    // The early tap must neither close the window nor be kept for later; input is still off at
    // this point.
    EXPECT_EQ(window->getParent(), scene_);
    EXPECT_FALSE(layer->isInputEnabled());

    frames(12);
    ASSERT_TRUE(layer->isInputEnabled());
    EXPECT_TRUE(layer->getCloseButton()->isVisible());
    // The panel has reached its full size, so the taps below meet it where it finally stands.
    EXPECT_FLOAT_EQ(layer->getWindowLayer()->getScale(), 1.0f);

    tap(320, 480); // on the panel: taken by it
    frames(2);
    EXPECT_TRUE(layer->isInputEnabled());
    EXPECT_EQ(window->getParent(), scene_);

    // Closing takes the window out of the scene, which drops the scene's reference. Without this
    // one, asking for the parent afterwards could read a destroyed window.
    window->retain();
    tap(320, 50);
    EXPECT_FALSE(layer->isInputEnabled());
    EXPECT_EQ(CArborSound::getInstance()->getQueuedSeIds().size(), sounds + 1) << "the click";
    frames(12);
    EXPECT_EQ(window->getParent(), nullptr);
    window->release();
}

} // namespace
