#include "Classes/scenes/shop/ShopSceneFixture.h"
#include "common/window/CMessageWindow.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "data/CSavedataUser.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/event/CMessageLogWindow.h"
#include "scenes/quest/select/CDungeonSelectLayer.h"
#include "scenes/quest/select/CDungeonSelectScene.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/story/CNameEntryWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The screens where a visible 返回, 取消 or close button closes, each past the opening tutorial.
class BackKeyTest : public ShopSceneTest
{
protected:
    void SetUp() override
    {
        ShopSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* atlas : {"characterAtlas.plist", "questAtlas.plist"})
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        for (std::uint32_t t = 1; t <= CSavedataUser::kTutorialCount; ++t)
            user()->setTutorialShown(t, true);
    }

    // The back key released, as the view sends Escape on.
    static void pressEscape()
    {
        e2d::EventKeyboard released(e2d::EventKeyboard::KeyCode::KEY_BACK, false);
        e2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&released);
    }

    void TearDown() override
    {
        for (e2d::Ref* kept : kept_)
            kept->release();
        kept_.clear();
        ShopSceneTest::TearDown();
    }

    // Held until the test ends: the screens' checks look at what has gone.
    void keep(e2d::Ref* ref)
    {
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

    std::vector<e2d::Ref*> kept_;
};

// Escape does what the screen's visible 返回, 取消 or close button does, and nothing before.
TEST_F(BackKeyTest, EscapeActsAsTheVisibleCloseOnEachScreen)
{
    // Each opens its screen and says whether it has closed as its button would close it.
    const struct
    {
        const char* name;
        std::function<std::function<bool()>()> open;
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
             return [scene, layer] {
                 return layer->getSelectedSlot() == -1 && !layer->getDishWindow().getRoot()->isVisible() &&
                        scene->isRunning();
             };
         }},
        {"the trip select (返回)",
         [this]() -> std::function<bool()> {
             CDungeonSelectScene* scene = CDungeonSelectScene::create();
             if (scene == nullptr)
                 return nullptr;
             keep(scene);
             enter(scene);
             frames(60);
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
             const std::size_t before = messages_.size();
             entry->onOKButtonPushed();
             if (messages_.size() != before + 1)
                 return nullptr;
             CMessageWindow* confirmation = messages_.back();
             keep(confirmation);
             keep(entry);
             frames(20);
             return [entry, confirmation] {
                 return confirmation->getParent() == nullptr && entry->getParent() != nullptr;
             };
         }},
        {"the LOG (its close button)",
         [this]() -> std::function<bool()> {
             ProbeScene* scene = probe();
             CMessageLogWindow* log = CMessageLogWindow::create();
             if (scene == nullptr || log == nullptr)
                 return nullptr;
             keep(log);
             log->setup({{"勇者", "一"}});
             scene->addChild(log);
             log->show();
             frames(10);
             return [scene, log] { return log->getParent() != scene; };
         }},
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        const std::function<bool()> closed = screen.open();
        ASSERT_TRUE(closed);
        frames(2);
        ASSERT_FALSE(closed()) << "open until the key";
        pressEscape();
        for (int i = 0; i < 600 && !closed(); ++i)
            frame();
        EXPECT_TRUE(closed());
    }
}

} // namespace
