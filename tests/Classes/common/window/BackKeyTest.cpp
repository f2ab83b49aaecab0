/*
 * Drives a table of screens through a single loop: a row's opener builds its screen and hands back
 * a predicate, the loop checks that the predicate is still false, sends the key, steps frames and
 * compares the predicate with the row's expected outcome. The fixture's helpers build those
 * screens from game scenes or from a bare probe scene, and report failure with a null that turns
 * into an empty predicate. Rows share one fixture, so saved data, recorded message boxes and
 * retained objects carry over from one row to the next.
 */
#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "cockpit/food/CCookMenu.h"
#include "common/tutorial/CTutorialArrow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CMessageWindowLayer.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "data/CDatabase.h"
#include "data/CDatabaseStory.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/event/CMessageLogWindow.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/CStatusScene.h"
#include "scenes/quest/select/CDungeonSelectLayer.h"
#include "scenes/quest/select/CDungeonSelectScene.h"
#include "scenes/shop/CChefScene.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/story/CNameEntryWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The screens where a visible 返回, 取消 or close button closes, past the opening tutorial unless a
// row takes a tutorial back to show it.
class BackKeyTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        // A fatal assertion in the base only leaves the base's SetUp, so it has to be tested here
        // before its user data is touched.
        if (HasFatalFailure())
            return;
        for (const char* atlas : {"characterAtlas.plist", "questAtlas.plist", "eventAtlas.plist", "homeAtlas.plist"})
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        // Tutorial numbers start at 1 and include kTutorialCount. With all of them marked,
        // openMenu can bring a single one back by clearing its flag.
        for (std::uint32_t t = 1; t <= CSavedataUser::kTutorialCount; ++t)
            user()->setTutorialShown(t, true);
        // Nothing else to show on the square: its stories played, its rank told.
        user()->setNotifiedRank(user()->getRank());
        // Stays set until openNotificationBox clears it, so that its own checkNotification call is
        // what raises the question.
        user()->setNotificationAsked(true);
        // At rank 3, for example, stories of ranks up to 3 are marked as played and one of rank 4
        // is left alone.
        for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
            if (story.rank <= user()->getRank())
                rules()->getStory()->setPlayed(story.id, true);
    }

    // The back key released, as the view sends Escape on.
    static void pressEscape()
    {
        // The false marks a release, not a press. The event lives on the stack, so it must be
        // handled before dispatchEvent returns.
        e2d::EventKeyboard released(e2d::EventKeyboard::KeyCode::KEY_BACK, false);
        e2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    }

    void TearDown() override
    {
        // One release for each retain made in keep, done while the base fixture is still standing.
        for (e2d::Ref* kept : kept_)
            kept->release();
        kept_.clear();
        ShopSceneTest::TearDown();
    }

    // Held until the test ends: the screens' checks look at what has gone.
    void keep(e2d::Ref* ref)
    {
        // The predicates call getParent or isRunning after the key has taken a screen away;
        // without this reference they could read a destroyed object.
        ref->retain();
        kept_.push_back(ref);
    }

    // Runs scene in place of the one running.
    void enter(e2d::Scene* scene)
    {
        director_->replaceScene(scene);
        frames(2);
    }

    // A plain game scene running.
    ProbeScene* probe()
    {
        ProbeScene* scene = ProbeScene::create("probe");
        if (scene != nullptr)
            enter(scene);
        return scene;
    }

    // A scene of the game running, past its entry.
    template <class Scene> Scene* enterScene(Scene* scene)
    {
        if (scene == nullptr)
            return nullptr;
        // Retained before it runs, because a closing scene is replaced and the director then lets
        // go of it. The null test above lets callers pass the result of create() directly.
        keep(scene);
        enter(scene);
        frames(60);
        return scene;
    }

    // A LOG window standing over a plain scene.
    CMessageLogWindow* openLog()
    {
        // The probe runs its frames first, so none passes between the creation of the log and the
        // keep that holds it.
        ProbeScene* scene = probe();
        CMessageLogWindow* log = CMessageLogWindow::create();
        if (scene == nullptr || log == nullptr)
            return nullptr;
        keep(log);
        log->setup({{"勇者", "一"}});
        scene->addChild(log);
        log->show();
        frames(10);
        return log;
    }

    // The square asking about notifications, its box at the first of its pages.
    CMessageWindow* openNotificationBox()
    {
        CHomeScene* home = enterScene(CHomeScene::create());
        if (home == nullptr)
            return nullptr;
        // Cleared only after the scene's entry frames have run, just ahead of the explicit check
        // below.
        user()->setNotificationAsked(false);
        const std::size_t before = messages_.size();
        // The check runs first and the count is read after it, so exactly one new box must have
        // come from this call: with 4 boxes before, only 5 passes. The title then tells this box
        // from another.
        if (!home->checkNotification() || messages_.size() != before + 1 || messages_.back()->getTitle() != "关于通知")
            return nullptr;
        keep(messages_.back());
        frames(20);
        return messages_.back();
    }

    // A develop menu over a plain scene; with a tutorial, that tutorial's event read, its hint
    // shown after it.
    CCookMenu* openMenu(std::uint32_t tutorial = 0)
    {
        // SetUp marked every tutorial as shown, so the chosen one has to be unmarked before the
        // menu is built and shown. Zero stands for no tutorial.
        if (tutorial != 0)
            user()->setTutorialShown(tutorial, false);
        ProbeScene* scene = probe();
        CCookMenu* menu = CCookMenu::create();
        if (scene == nullptr || menu == nullptr)
            return nullptr;
        keep(menu);
        menu->setOwnerScene(scene);
        menu->setup(CCookMenu::Kind::Develop, 1);
        scene->addChild(menu);
        menu->show();
        frames(20);
        if (tutorial == 0)
            return menu;
        CEventScreen* event = nullptr;
        // Keeps the first child that is an event screen; the cast gives null for the menu and
        // other children, and later children no longer change the result once one is found.
        for (e2d::Node* child : scene->getChildren())
            event = event != nullptr ? event : dynamic_cast<CEventScreen*>(child);
        if (event == nullptr)
            return nullptr;
        keep(event);
        event->finish();
        // Finishing does not have to detach the event at once, so frames are stepped until it has
        // left. The bound of 600 turns an event that never leaves into a null result instead of an
        // endless loop.
        for (int i = 0; i < 600 && event->getParent() != nullptr; ++i)
            frame();
        frames(20);
        return event->getParent() == nullptr ? menu : nullptr;
    }

    // Holds one reference per entry, across all rows, until TearDown.
    std::vector<e2d::Ref*> kept_;
};

// Escape does what the screen's visible, enabled 返回, 取消 or close button does, and nothing while
// that button is hidden or disabled, or while a tutorial's hint waits for another control.
TEST_F(BackKeyTest, EscapeActsAsTheVisibleCloseOnEachScreen)
{
    // Each opens its screen and says whether it has closed as its button would close it; Escape
    // closes it or leaves it standing.
    const struct
    {
        const char* name;
        // Returns the predicate, or nullptr when the screen could not be brought to the wanted
        // state; nullptr becomes an empty function, which the loop rejects before calling it.
        std::function<std::function<bool()>()> open;
        // True unless a row ends with an explicit false, which marks a screen that must withstand
        // the key.
        bool closes = true;
    } screens[] = {
        {"the shop's dish panel (a tap beside it)",
         [this]() -> std::function<bool()> {
             const CFoodData food = stockedFood(1, 0, 10);
             place(1, 0, food.id);
             CShopScene* scene = enterShop();
             if (scene == nullptr)
                 return nullptr;
             CShopLayer* layer = scene->getLayer();
             layer->pushDish(0);
             // A slot of -1 means no dish is selected. The scene must also still be running, so a
             // key that left the shop altogether would not count as closing the panel.
             return [scene, layer] {
                 return layer->getSelectedSlot() == -1 && !layer->getDishWindow().getRoot()->isVisible() &&
                        scene->isRunning();
             };
         }},
        {"the trip select (返回)",
         [this]() -> std::function<bool()> {
             CDungeonSelectScene* scene = enterScene(CDungeonSelectScene::create());
             if (scene == nullptr)
                 return nullptr;
             return [scene] { return !scene->isRunning(); };
         }},
        {"the name confirmation (取消)",
         [this]() -> std::function<bool()> {
             if (probe() == nullptr)
                 return nullptr;
             CNameEntryWindow* entry = CNameEntryWindow::create();
             if (entry == nullptr)
                 return nullptr;
             director_->getRunningScene()->addChild(entry);
             entry->show(nullptr);
             frames(20);
             // Counted before the button so that the box at the back of the list is known to be
             // the one the button raised.
             const std::size_t before = messages_.size();
             entry->onOKButtonPushed();
             if (messages_.size() != before + 1)
                 return nullptr;
             CMessageWindow* confirmation = messages_.back();
             keep(confirmation);
             keep(entry);
             frames(20);
             // The entry window has to stay: a confirmation that took it along would not count as
             // cancelled.
             return [entry, confirmation] {
                 return confirmation->getParent() == nullptr && entry->getParent() != nullptr;
             };
         }},
        {"the LOG (its close button)",
         [this]() -> std::function<bool()> {
             CMessageLogWindow* log = openLog();
             if (log == nullptr)
                 return nullptr;
             // Captured only to compare addresses and never dereferenced by the predicate, so it
             // needs no keep.
             e2d::Node* scene = log->getParent();
             return [scene, log] { return log->getParent() != scene; };
         }},
        {"the chef notebook (返回)",
         [this]() -> std::function<bool()> {
             CChefScene* scene = CChefScene::create();
             if (scene == nullptr)
                 return nullptr;
             // Done between creation and entry, which is why this row checks for null itself
             // before handing the scene to enterScene.
             scene->setup(1, CChefScene::Kind::Chef);
             enterScene(scene);
             return [scene] { return !scene->isRunning(); };
         }},
        {"the status scene (返回)",
         [this]() -> std::function<bool()> {
             CStatusScene* scene = enterScene(CStatusScene::create());
             if (scene == nullptr)
                 return nullptr;
             return [scene] { return !scene->isRunning(); };
         }},
        {"the notification box after its pages (取消)",
         [this]() -> std::function<bool()> {
             CMessageWindow* box = openNotificationBox();
             if (box == nullptr)
                 return nullptr;
             // Turns pages until the index reaches the page count: with three pages and an index
             // of 1, two turns are made. Only then is 取消 there for the key to act on.
             while (box->getPageIndex() < box->getPages().size())
                 box->getLayer()->showNextPage();
             frames(20);
             // Accepting could remove the box as well, so the setting must also be off to show
             // that the key acted as 取消.
             return [box] {
                 return box->getParent() == nullptr && !CSavedataUtility::getSavedataConfig()->isSellsNotification();
             };
         }},
        {"the notification box before its last page (取消 not yet shown)",
         [this]() -> std::function<bool()> {
             CMessageWindow* box = openNotificationBox();
             if (box == nullptr)
                 return nullptr;
             // The pages are left unturned here, so the box must still have its parent after the
             // key.
             return [box] { return box->getParent() == nullptr; };
         },
         false},
        {"the LOG with a hint waiting on the scene under it",
         [this]() -> std::function<bool()> {
             CMessageLogWindow* log = openLog();
             if (log == nullptr)
                 return nullptr;
             auto* scene = static_cast<ProbeScene*>(log->getParent());
             // A plain node that has nothing to do with the log: the hint waits on it, so the key
             // must not reach the log's close.
             e2d::Node* target = e2d::Node::create();
             target->setContentSize(e2d::Size(100.0f, 100.0f));
             scene->addChild(target);
             scene->showTutorialArrow(target);
             return [scene, log] { return log->getParent() != scene; };
         },
         false},
        {"the LOG with a hint waiting on its close",
         [this]() -> std::function<bool()> {
             CMessageLogWindow* log = openLog();
             if (log == nullptr)
                 return nullptr;
             auto* scene = static_cast<ProbeScene*>(log->getParent());
             // The counterpart of the row above: the hint now waits on the very control that the
             // key stands for, so the log does close.
             scene->showTutorialArrow(log->closeControl());
             return [scene, log] { return log->getParent() != scene; };
         }},
        {"the status scene with a hint waiting on its name",
         [this]() -> std::function<bool()> {
             CStatusScene* scene = enterScene(CStatusScene::create());
             if (scene == nullptr)
                 return nullptr;
             // The hint waits on a label instead of 返回, which keeps the scene running through the
             // key.
             scene->showTutorialArrow(scene->getLayer()->getNameLabel());
             return [scene] { return !scene->isRunning(); };
         },
         false},
        {"the cook menu in its first tutorial (✕ disabled)",
         [this]() -> std::function<bool()> {
             CCookMenu* menu = openMenu(3);
             // The row proves something only while the ✕ is disabled, so an enabled one fails the
             // opening.
             if (menu == nullptr || menu->closeControl()->isEnabled())
                 return nullptr;
             return [menu] { return menu->getParent() == nullptr; };
         },
         false},
        {"the cook menu in its tutorial on the ✕ (the hint on it)",
         [this]() -> std::function<bool()> {
             CCookMenu* menu = openMenu(9);
             if (menu == nullptr)
                 return nullptr;
             // The menu's parent is the probe scene from openMenu. Its arrow must already wait on
             // the ✕, otherwise closing would say nothing about a hint on that control.
             CTutorialArrow* arrow = static_cast<CBaseScene*>(menu->getParent())->getTutorialArrow();
             if (arrow == nullptr || arrow->getWaitTarget() != menu->closeControl())
                 return nullptr;
             return [menu] { return menu->getParent() == nullptr; };
         }},
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        const std::function<bool()> closed = screen.open();
        // An empty predicate means the opener failed. This stops the whole test, later rows
        // included, whereas the final EXPECT lets the loop go on.
        ASSERT_TRUE(closed);
        frames(2);
        // Without this, a predicate that was true from the start would pass a closing row with no
        // key at all.
        ASSERT_FALSE(closed()) << "open until the key";
        pressEscape();
        if (screen.closes)
        {
            // Stops at the first frame that finds the screen closed. After 600 frames without
            // that, the comparison below fails because false is not the expected true.
            for (int i = 0; i < 600 && !closed(); ++i)
                frame();
        }
        else
        {
            // Long past any closing animation.
            frames(60);
        }
        EXPECT_EQ(closed(), screen.closes);
    }
}

} // namespace
