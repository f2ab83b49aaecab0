/*
 * Drives a Menu with touches sent through the GL view and compares the log of what its items were
 * told: selected, unselected and callback lines. The fixture puts two overlapping items in a menu
 * on a running scene; touch() converts window points and forwards one phase. Tests also check the
 * menu's state and selected item, since a finished, cancelled or interrupted touch has to bring
 * the menu back to Waiting. Item tests cover which of the normal, selected and disabled images
 * shows.
 */
#include "scene/Menu.h"

#include "core/Director.h"
#include "platform/GLView.h"
#include "scene/MenuItemImage.h"
#include "scene/MenuItemSprite.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using Log = std::vector<std::string>;

// A sprite item that records what the menu does to it.
class ProbeItem : public MenuItemSprite
{
public:
    // Name and log are set before the sprite is attached, and the item ends up in the autorelease
    // pool. Its callback keeps a bare pointer to the item, so it can run only while the item
    // lives.
    static ProbeItem* create(const std::string& name, Log* log, Texture2D* texture)
    {
        auto* item = new ProbeItem();
        item->name_ = name;
        item->log_ = log;
        EXPECT_TRUE(item->initWithNormalSprite(Sprite::createWithTexture(texture), nullptr, nullptr,
                                               [item](Ref*) { item->log_->push_back(item->name_ + ".callback"); }));
        item->autorelease();
        return item;
    }
    // Logs before the base call, so a line marks the moment the menu calls in.
    void selected() override
    {
        log_->push_back(name_ + ".selected");
        MenuItemSprite::selected();
    }
    void unselected() override
    {
        log_->push_back(name_ + ".unselected");
        MenuItemSprite::unselected();
    }

private:
    std::string name_;
    Log* log_ = nullptr;
};

// The menu sits with its origin at the window's centre (320, 480). Item A covers x 190..250,
// item B (added later, so on top) x 230..290, both y 450..510.
constexpr float kOnA = 200.0f;
// Inside the shared strip x 230..250, where both items are hit.
constexpr float kOnBoth = 240.0f;
constexpr float kOnB = 280.0f;
// Right of both items, whose last edge is at 290.
constexpr float kOff = 500.0f;

// Members are public because the case table's lambdas reach them through a MenuTest&, which
// protected access would not allow from a derived test class.
class MenuTest : public SpriteFixture
{
public:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        if (HasFatalFailure())
            return;
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        // One frame is drawn before the menu is added, so the menu enters a scene that is already
        // on stage.
        director_->drawScene();
        Texture2D* texture = makeTexture(60, 60);
        a_ = ProbeItem::create("A", &log_, texture);
        b_ = ProbeItem::create("B", &log_, texture);
        // The items are 60 wide and centred on their position: 320 - 100 = 220 gives 190..250 for
        // A, and 320 - 60 = 260 gives 230..290 for B.
        a_->setPosition(Vec2(-100, 0));
        b_->setPosition(Vec2(-60, 0));
        // The null ends the variable argument list.
        menu_ = Menu::createWithItems(a_, b_, nullptr);
        scene_->addChild(menu_);
    }

    // A touch in window points (origin bottom left), sent as the view would.
    void touch(const char* phase, float x, float y = 480.0f)
    {
        GLView* view = director_->getOpenGLView();
        // One fixed id for all phases, so that a move or end belongs to the touch begun before it.
        const intptr_t ids[] = {1};
        const float xs[] = {x};
        // The view counts y from the top: window point 480 stays 480, while 580 is sent as 380.
        const float ys[] = {960.0f - y};
        // Any phase other than begin, move and end is sent as a cancel.
        const std::string p = phase;
        if (p == "begin")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (p == "move")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (p == "end")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }

    Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    ProbeItem* a_ = nullptr;
    ProbeItem* b_ = nullptr;
    Log log_;
};

TEST_F(MenuTest, TouchesSelectMoveAndActivateItems)
{
    struct Step
    {
        const char* phase;
        float x;
    };
    struct Case
    {
        const char* name;
        // Runs after the fixture is set up and before the first touch; null leaves the default
        // menu as it is.
        std::function<void(MenuTest&)> setUp;
        std::vector<Step> steps;
        Log expected;
    };
    const std::vector<Case> cases = {
        {"overlap: the later item takes it",
         nullptr,
         {{"begin", kOnBoth}, {"end", kOnBoth}},
         {"B.selected", "B.unselected", "B.callback"}},
        {"A to B",
         nullptr,
         {{"begin", kOnA}, {"move", kOnB}, {"end", kOnB}},
         {"A.selected", "A.unselected", "B.selected", "B.unselected", "B.callback"}},
        {"moving off every item",
         nullptr,
         {{"begin", kOnA}, {"move", kOff}, {"end", kOff}},
         {"A.selected", "A.unselected"}},
        {"moving off and back",
         nullptr,
         {{"begin", kOnA}, {"move", kOff}, {"move", kOnA}, {"end", kOnA}},
         {"A.selected", "A.unselected", "A.selected", "A.unselected", "A.callback"}},
        {"a touch on no item", nullptr, {{"begin", kOff}, {"end", kOnA}}, {}},
        {"disabled item", [](MenuTest& t) { t.a_->setEnabled(false); }, {{"begin", kOnA}, {"end", kOnA}}, {}},
        {"disabled menu", [](MenuTest& t) { t.menu_->setEnabled(false); }, {{"begin", kOnA}, {"end", kOnA}}, {}},
        {"invisible parent",
         [](MenuTest& t) {
             Node* parent = Node::create();
             t.scene_->addChild(parent);
             // The extra reference keeps the menu alive between leaving the scene and joining the
             // new parent, which then holds it.
             t.menu_->retain();
             t.menu_->removeFromParentAndCleanup(false);
             parent->addChild(t.menu_);
             t.menu_->release();
             parent->setVisible(false);
         },
         {{"begin", kOnA}, {"end", kOnA}},
         {}},
        {"cancelled", nullptr, {{"begin", kOnA}, {"cancel", kOnA}}, {"A.selected", "A.unselected"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp for the first case, so each round takes the old stage down
        // first, and gtest's own TearDown ends the last one. The log is a member that survives
        // this, so it is cleared in between, before the new items exist.
        TearDown();
        log_.clear();
        SetUp();
        if (c.setUp)
            c.setUp(*this);
        for (const Step& step : c.steps)
            touch(step.phase, step.x);
        EXPECT_EQ(log_, c.expected);
        // Holds for each case, including those where no item took the touch.
        EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    }
}

TEST_F(MenuTest, LeavingTheStageWhileHeldUnselectsAndWaits)
{
    touch("begin", kOnA);
    EXPECT_EQ(menu_->getState(), Menu::State::TrackingTouch);
    // Keeps the menu alive while it has no parent; released once the scene holds it again.
    menu_->retain();
    menu_->removeFromParentAndCleanup(false);
    // Leaving the stage drops the selection without activating the item: no callback line.
    EXPECT_EQ(log_, (Log{"A.selected", "A.unselected"}));
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
    // The old touch ends while the menu is off stage; the touch after the menu's return must begin
    // from a clean state.
    touch("end", kOnA);
    scene_->addChild(menu_);
    menu_->release();
    log_.clear();
    touch("begin", kOnB);
    touch("end", kOnB);
    EXPECT_EQ(log_, (Log{"B.selected", "B.unselected", "B.callback"}));
}

TEST_F(MenuTest, CallbacksMayRemoveTheMenuOrTheirOwnItem)
{
    // Only the stage holds the menu and the menu its items: under ASan a premature free shows.
    b_->setCallback([this](Ref*) { menu_->removeFromParentAndCleanup(true); });
    touch("begin", kOnB);
    touch("end", kOnB);
    EXPECT_EQ(menu_->getParent(), nullptr);

    // The first half removed the menu, so the second needs a fresh stage.
    TearDown();
    SetUp();
    a_->setCallback([this](Ref*) { a_->removeFromParentAndCleanup(true); });
    touch("begin", kOnA);
    touch("end", kOnA);
    // Item B stays in the menu, and no pointer to the removed item is left as the selection.
    EXPECT_EQ(menu_->getChildrenCount(), 1);
    EXPECT_EQ(menu_->getSelectedItem(), nullptr);
}

TEST_F(MenuTest, SpriteItemImages)
{
    Texture2D* texture = makeTexture(40, 20);
    Sprite* normal = Sprite::createWithTexture(texture);
    Sprite* selected = Sprite::createWithTexture(texture);
    MenuItemSprite* item = MenuItemSprite::create(normal, selected);
    ASSERT_NE(item, nullptr);
    // The item takes its size from the normal image.
    EXPECT_EQ(item->getContentSize().width, 40.0f);
    // The image is anchored at its corner so that it fills the item from the item's own origin.
    EXPECT_EQ(normal->getAnchorPoint().x, 0.0f);
    // The images are children with fixed tags: 1 for normal, 2 for selected.
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);

    // Setting the normal image as the selected one changes nothing.
    item->setSelectedImage(normal);
    // The normal sprite is already a child of the item; taking it again would give one sprite two
    // roles.
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(item->getChildrenCount(), 2);

    item->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    item->unselected();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // Disabled without a disabled image: the normal image shows, and the menu does not hit it.
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
    item->setPosition(Vec2(100, 100));
    menu_->addChild(item);
    // The menu's origin is at (320, 480), so an item at (100, 100) is centred on (420, 580).
    touch("begin", 420.0f, 580.0f);
    EXPECT_EQ(menu_->getState(), Menu::State::Waiting);

    // With a disabled image, that image shows instead.
    Sprite* disabled = Sprite::createWithTexture(texture);
    // The item is disabled at this point, so the new image replaces the normal one at once,
    // without another setEnabled call.
    item->setDisabledImage(disabled);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
}

TEST_F(MenuTest, ImageItemsWithoutImagesKeepTheirSize)
{
    MenuItemImage* item = MenuItemImage::create();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getChildrenCount(), 0);
    EXPECT_TRUE(item->isEnabled());
    // With no image to measure, the size stays zero.
    EXPECT_EQ(item->getContentSize().width, 0.0f);
    // The two texts differ in the case of "Tag" and are compared literally.
    EXPECT_EQ(menu_->getDescription(), "<Menu | Tag = -1>");
    EXPECT_EQ(item->getDescription(), "<MenuItem | tag = -1>");
}

} // namespace
} // namespace e2d::test
