/*
 * Opens the dish detail window in a running scene and checks which page, button, texts and
 * pictures it shows, and how it closes and shares. A test first prepares the player's data (dish
 * obtained, ingredients stocked, a dish placed for sale), then opens the window through openDetail
 * and reads the result from its layer. Page contents are reached by child tags from the layer's
 * page node, so a layout that renumbers its tags breaks these lookups. Rounds of a looped test
 * share the scene and the player's data, so state that would leak from one round to the next is
 * reset inside the loop.
 */
#include "cockpit/food/CFoodDetailWindow.h"

#include "Classes/cockpit/food/CookMenuFixture.h"
#include "app/PlatformBridge.h"
#include "core/FileUtils.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataShop.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "renderer/Texture2D.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

namespace {

using DetailKind = CFoodDetailWindow::Kind;
using Page = CFoodDetailWindowLayer::Page;

class CFoodDetailWindowTest : public CookMenuTest
{
protected:
    // The order is fixed: setup gives the window its dish and kind before it joins the scene, and
    // settle lets the opening finish before a test reads it. The null check is an EXPECT with a
    // return, since gtest's ASSERT macros cannot be used in a function that returns a value;
    // callers therefore assert on the result themselves.
    CFoodDetailWindow* openDetail(const CFoodData& food, DetailKind kind)
    {
        CFoodDetailWindow* window = CFoodDetailWindow::create();
        EXPECT_NE(window, nullptr);
        if (window == nullptr)
            return nullptr;
        window->setup(food, kind);
        scene_->addChild(window);
        window->show();
        settle();
        return window;
    }
    // The two fours are different things: the first is the tag of a page under the page node, the
    // second the tag of the gauge within that page. Inside the gauge, child 1 is the bar, whose
    // horizontal scale is the filled share, and child 2 is the label.
    static e2d::Node* gauge(CFoodDetailWindow* window)
    {
        return window->getLayer()->getPageNode()->getChildByTag(4)->getChildByTag(4);
    }
    static std::string gaugeText(CFoodDetailWindow* window)
    {
        return dynamic_cast<e2d::Label*>(gauge(window)->getChildByTag(2))->getString();
    }
    static float gaugeScale(CFoodDetailWindow* window) { return gauge(window)->getChildByTag(1)->getScaleX(); }
};

TEST_F(CFoodDetailWindowTest, EachKindOpensItsFirstPageAndActionTitle)
{
    obtain(102);
    stockIngredients(dish(102), 1);
    struct Case
    {
        DetailKind kind;
        Page page;
        const char* title;
        bool action;
    };
    // One portion of ingredients is stocked above, so a missing button comes from the kind and not
    // from an empty stock. The last row passes a kind by number and expects what Book gets: the
    // recipe page and no action.
    const Case cases[] = {
        // Making from here would only spend the ingredients: the button is not offered.
        {DetailKind::Cook, Page::Recipe, "", false},
        {DetailKind::Sell, Page::Info, "出售", true},
        {DetailKind::Eat, Page::Info, "吃", true},
        {DetailKind::Take, Page::Taste, "拿走", true},
        {DetailKind::Give, Page::Text, "赠与", true},
        {DetailKind::Book, Page::Recipe, "", false},
        {static_cast<DetailKind>(8), Page::Recipe, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<unsigned>(c.kind));
        CFoodDetailWindow* window = openDetail(dish(102), c.kind);
        ASSERT_NE(window, nullptr);
        CFoodDetailWindowLayer* layer = window->getLayer();
        EXPECT_EQ(layer->getShownPage(), c.page);
        EXPECT_EQ(layer->getActionButton1()->isVisible(), c.action);
        // The title is compared only where the button is offered; for the other kinds the table's
        // empty string is a filler and is not checked.
        if (c.action)
        {
            EXPECT_EQ(layer->getActionButton1()->getTitleForState(e2d::extension::Control::State::NORMAL), c.title);
        }
        EXPECT_FALSE(layer->getActionButton2()->isVisible());
        window->removeFromParent();
    }
}

// The dish text takes the body font at the layout's size (22, as the other pages' lines), not the
// font's default size.
TEST_F(CFoodDetailWindowTest, TheTextPageDrawsAtItsLayoutSize)
{
    obtain(102);
    CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Give);
    ASSERT_NE(window, nullptr);
    auto* text = dynamic_cast<e2d::Label*>(window->getLayer()->getPageNode()->getChildByTag(2)->getChildByTag(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTTFConfig().fontFilePath, "TsukuBRdGothicStd-D.otf");
    EXPECT_EQ(text->getTTFConfig().fontSize, 22);
    EXPECT_FALSE(text->getString().empty());
}

// Every page stays drawn behind the one in front; the recipe page's pictures, not filled before it
// is opened, must not show their layout stand-ins past its edge.
TEST_F(CFoodDetailWindowTest, TheRecipePicturesShowNothingUntilThePageIsFilled)
{
    obtain(102);
    CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Give);
    ASSERT_NE(window, nullptr);
    CFoodDetailWindowLayer* layer = window->getLayer();
    // The visibility checks below mean something only while the recipe page is still unfilled. If
    // opening with Give ever filled it, this stops the test instead of letting it judge real
    // pictures.
    ASSERT_EQ(layer->getFillCount(Page::Recipe), 0);
    e2d::Node* recipe = layer->getPageNode()->getChildByTag(static_cast<int>(Page::Recipe));
    for (int panel = 1; panel <= 3; ++panel)
    {
        SCOPED_TRACE(panel);
        EXPECT_FALSE(recipe->getChildByTag(panel)->getChildByTag(2)->isVisible());
    }
}

// The recipe page: the base ingredient's panel reads its price, a gathered ingredient's the
// player's stock marked as a count, in the red font when there is none.
TEST_F(CFoodDetailWindowTest, TheRecipeReadsThePriceOfTheBaseAndTheStockOfAGatheredIngredient)
{
    obtain(102);
    for (std::uint32_t have : {99u, 0u})
    {
        SCOPED_TRACE(have);
        // Takes away the whole stock first, so that the amount stocked next is exactly the one
        // under test. Without this the second round would still hold the 99 of the first and could
        // never show "x0".
        stuffs()->subStock(dish(102).stuffIds.first, stuffs()->getStock(dish(102).stuffIds.first));
        stockIngredients(dish(102), have);
        CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Book);
        ASSERT_NE(window, nullptr);
        e2d::Node* recipe = window->getLayer()->getPageNode()->getChildByTag(static_cast<int>(Page::Recipe));
        // Child 4 of a panel is its number label: the price on panel 1 (the base), the stock on
        // panel 2 (the first gathered ingredient).
        const auto count = [recipe](int panel) {
            return dynamic_cast<e2d::Label*>(recipe->getChildByTag(panel)->getChildByTag(4));
        };
        EXPECT_EQ(count(1)->getString(), "0G");
        EXPECT_EQ(count(2)->getString(), "x" + std::to_string(have));
        // Compares two truths, so it checks both directions: the red font must be used at a stock
        // of 0 and must not be used at 99.
        EXPECT_EQ(count(2)->getBMFontFilePath() == "norascii8x8r.fnt", have == 0);
        window->removeFromParent();
    }
}

// The rarity node stands under the centred name: the stars shown are centred on it, whatever
// their number.
TEST_F(CFoodDetailWindowTest, TheRarityStarsAreCentredUnderTheName)
{
    CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Book);
    ASSERT_NE(window, nullptr);
    CFoodDetailWindowLayer* layer = window->getLayer();
    EXPECT_FLOAT_EQ(layer->getRareNode()->getPositionX(), layer->getNameLabel()->getPositionX());
    for (std::uint32_t rarity : {1u, 2u, 5u})
    {
        SCOPED_TRACE(rarity);
        // The rarity is changed on a copy of the table's row, and the same open window is set up
        // again with it. This also checks that stars left from a higher or lower rarity do not
        // stay behind: going from 1 to 2 to 5, the visible ones must match the new number.
        CFoodData shown = dish(102);
        shown.rarity = rarity;
        window->setup(shown, DetailKind::Book);
        std::vector<float> xs;
        for (e2d::Node* star : layer->getRareNode()->getChildren())
        {
            if (star->isVisible())
                xs.push_back(star->getPositionX());
        }
        // Must stay an ASSERT ahead of the lines below, because front and back on an empty vector
        // are undefined.
        ASSERT_EQ(xs.size(), rarity);
        std::sort(xs.begin(), xs.end());
        // The children need not be in screen order, hence the sort. Mirrored ends and a step of 30
        // fix every position: one star at 0, two at -15 and 15, five at -60, -30, 0, 30 and 60.
        EXPECT_FLOAT_EQ(xs.front(), -xs.back());
        for (std::size_t i = 1; i < xs.size(); ++i)
            EXPECT_FLOAT_EQ(xs[i] - xs[i - 1], 30.0f);
    }
}

TEST_F(CFoodDetailWindowTest, PagesAreFilledOncePerSetup)
{
    obtain(102);
    CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Sell);
    ASSERT_NE(window, nullptr);
    CFoodDetailWindowLayer* layer = window->getLayer();
    EXPECT_EQ(layer->getFillCount(Page::Info), 1);
    EXPECT_EQ(layer->getFillCount(Page::Recipe), 1) << "the layer's own setup asks for the recipe first";
    // Goes to Taste, back to Info and to Taste again. The counts stay at 1 because a page already
    // filled for this setup is only brought to the front.
    layer->changePage(dish(102), Page::Taste);
    layer->changePage(dish(102), Page::Info);
    layer->changePage(dish(102), Page::Taste);
    EXPECT_EQ(layer->getFillCount(Page::Taste), 1);
    EXPECT_EQ(layer->getFillCount(Page::Info), 1);
    // A new setup forgets what was filled, even for the same dish: Taste drops to 0 until someone
    // opens it, while Info is back at 1 because it is the page Sell opens on.
    window->setup(dish(102), DetailKind::Sell);
    EXPECT_EQ(layer->getFillCount(Page::Taste), 0);
    EXPECT_EQ(layer->getFillCount(Page::Info), 1);
    // A dish of one ingredient hides the second panel.
    e2d::Node* recipe = layer->getPageNode()->getChildByTag(1);
    EXPECT_TRUE(recipe->getChildByTag(2)->isVisible());
    EXPECT_FALSE(recipe->getChildByTag(3)->isVisible());
}

TEST_F(CFoodDetailWindowTest, AnIngredientPictureNotDrawnIsLoggedAndHidden)
{
    obtain(102);
    const CNeoStuffData stuff = CDatabase::getNeoStuffDatabase()->getDataWithID(dish(102).stuffIds.first);
    const std::string name = stuff.getImageFileName();
    // This fixture loads no ingredient atlas: the picture is missing.
    ASSERT_EQ(e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name), nullptr);
    // The capture has to start before the window opens, since the message is written while the
    // recipe page is being filled. It is ended right after, ahead of the first ASSERT, so a
    // failure there cannot leave stdout captured for later tests.
    testing::internal::CaptureStdout();
    CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Cook);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getLayer()->getShownPage(), Page::Recipe);
    e2d::Node* panel = window->getLayer()->getPageNode()->getChildByTag(1)->getChildByTag(2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->getChildByTag(2)->isVisible()) << "no stale picture in its place";
    EXPECT_EQ(dynamic_cast<e2d::Label*>(panel->getChildByTag(3))->getString(), stuff.name);
    EXPECT_NE(log.find("no frame or image named " + name), std::string::npos) << log;
}

// The pictures come in more than one size (the ingredients 128 points, the question mark 64):
// each sits in its panel's round window, 104 points across, never over the panel's edge or its
// name.
TEST_F(CFoodDetailWindowTest, EveryIngredientPictureSitsInsideItsPanel)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    for (const auto& [name, side] : {std::pair<const char*, int>{"basic_stuff_9.png", 128}, {"neo_stuff_12.png", 128},
                                     {"icon_question.png", 64}})
    {
        // Four bytes per pixel for RGBA8888, so 65536 bytes for a side of 128 and 16384 for 64.
        // The frames are plain white, as only their size matters to this test.
        const std::vector<unsigned char> pixels(static_cast<std::size_t>(side * side * 4), 255);
        auto* texture = new e2d::Texture2D();
        texture->autorelease();
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<std::int64_t>(pixels.size()),
                                          e2d::Texture2D::PixelFormat::RGBA8888, side, side,
                                          e2d::Size(static_cast<float>(side), static_cast<float>(side))));
        cache->addSpriteFrame(e2d::SpriteFrame::createWithTexture(
                                  texture, e2d::Rect(0.0f, 0.0f, static_cast<float>(side), static_cast<float>(side))),
                              name);
    }
    // The test relies on the category's first row being the rainbow dish. The ASSERT below catches
    // a reordered table before the expected sizes are applied to the wrong dish.
    const std::uint32_t rainbow = CDatabase::getFoodDatabase()->getDataWithShopCategory(3).front().id;
    ASSERT_TRUE(dish(rainbow).isRainbow());
    struct Case
    {
        const char* name;
        std::uint32_t dish;
        float side; // the picture's largest side on screen
    };
    // 岩盐烤鸡: chicken with rock salt, and the meat shop's rainbow dish.
    const Case cases[] = {{"rock-salt chicken", 301, 96.0f}, {"rainbow", rainbow, 48.0f}};
    // Both expected sides are three quarters of the picture's own: 128 becomes 96 and 64 becomes
    // 48. Tags 1 and 2 are the base's panel and the first gathered ingredient's.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        obtain(c.dish);
        CFoodDetailWindow* window = openDetail(dish(c.dish), DetailKind::Book);
        ASSERT_NE(window, nullptr);
        e2d::Node* recipe = window->getLayer()->getPageNode()->getChildByTag(1);
        for (int tag = 1; tag <= 2; ++tag)
        {
            SCOPED_TRACE(tag);
            e2d::Node* panel = recipe->getChildByTag(tag);
            ASSERT_TRUE(panel->isVisible());
            e2d::Node* picture = panel->getChildByTag(2);
            ASSERT_TRUE(picture->isVisible());
            // The window's centre is 28 points above the panel's.
            const e2d::Rect window_(-52.0f, 28.0f - 52.0f, 104.0f, 104.0f);
            // The box is in the panel's coordinates, as is the window rectangle, which runs from
            // (-52, -24) to (52, 80). A 96-point picture centred in it spans -48 to 48 and -20 to
            // 76, leaving 4 points on each side; at its full 128 points it would stick out. Two
            // opposite corners are enough, since both shapes are upright rectangles.
            const e2d::Rect box = picture->getBoundingBox();
            EXPECT_FLOAT_EQ(std::max(box.size.width, box.size.height), c.side);
            EXPECT_TRUE(window_.containsPoint(box.origin) &&
                        window_.containsPoint(e2d::Vec2(box.getMaxX(), box.getMaxY())))
                << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
        }
        window->removeFromParent();
    }
    // The chicken is priced as the table has it (nothing: the meat shop's first basic ingredient).
    CFoodDetailWindow* window = openDetail(dish(301), DetailKind::Book);
    ASSERT_NE(window, nullptr);
    const CBasicStuffData chicken = CDatabase::getBasicStuffDatabase()->getDataWithID(dish(301).baseStuffId);
    // The name pins which row the dish points to, while the price is taken from the table, so a
    // change of price alone does not break this test.
    EXPECT_EQ(chicken.name, "鸡腿肉");
    e2d::Node* base = window->getLayer()->getPageNode()->getChildByTag(1)->getChildByTag(1);
    EXPECT_EQ(dynamic_cast<e2d::Label*>(base->getChildByTag(4))->getString(), std::to_string(chicken.price) + "G");
}

TEST_F(CFoodDetailWindowTest, TheBonusGaugeNeverShowsTheFullTargetBeforeTheBonus)
{
    obtain(102);
    struct Case
    {
        const char* name;
        std::uint32_t target;
        std::uint32_t eaten;
        bool bonus;
        const char* text;
        float scale;
    };
    // Until the bonus is taken the count stops one short of the target: 4 eaten of 4 reads "3/4"
    // with the bar at 0.75. A target of 0 has to be handled apart, as there is no number below it
    // in an unsigned type and no share to divide; it reads "0/0" with an empty bar.
    const Case cases[] = {
        {"half", 4, 2, false, "2/4", 0.5f},
        {"at the target without the bonus", 4, 4, false, "3/4", 0.75f},
        {"no target", 0, 0, false, "0/0", 0.0f},
        {"bonus taken", 4, 4, true, "COMPLETE", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The unit exists because the dish was obtained above; findUnit's result is used without a
        // check.
        foods()->findUnit(102)->eatCount = c.eaten;
        foods()->setBonusObtained(102, c.bonus);
        CFoodData food = dish(102);
        // The target belongs to the dish data and not to the player's, so it is set on a copy that
        // is handed to the window.
        food.quota = c.target;
        CFoodDetailWindow* window = openDetail(food, DetailKind::Eat);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(gaugeText(window), c.text);
        EXPECT_FLOAT_EQ(gaugeScale(window), c.scale);
        window->removeFromParent();
    }
}

TEST_F(CFoodDetailWindowTest, ADishOnSaleCannotBeSoldAgainNorOneWithNothingAtHand)
{
    obtain(102);
    obtain(103);
    stockIngredients(dish(102), 1);
    stockIngredients(dish(103), 1);
    // Dish 103 has ingredients just like 102, so being on sale is the only difference between
    // them. It blocks Sell but not Eat. Dish 104 is obtained without ingredients, which disables
    // Eat as well.
    place(1, 0, 103);
    EXPECT_TRUE(openDetail(dish(102), DetailKind::Sell)->getLayer()->getActionButton1()->isEnabled());
    EXPECT_FALSE(openDetail(dish(103), DetailKind::Sell)->getLayer()->getActionButton1()->isEnabled());
    EXPECT_TRUE(openDetail(dish(103), DetailKind::Eat)->getLayer()->getActionButton1()->isEnabled());
    obtain(104);
    EXPECT_FALSE(openDetail(dish(104), DetailKind::Eat)->getLayer()->getActionButton1()->isEnabled());
}

// The sell tutorial's step holds the window (its close disabled, the hint on the first action):
// a touch outside does nothing then, and closes the window otherwise.
TEST_F(CFoodDetailWindowTest, OutsideTouchesCloseUnlessATutorialsStepHoldsTheWindow)
{
    obtain(102);
    for (const bool held : {true, false})
    {
        SCOPED_TRACE(held ? "held" : "free");
        CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Sell);
        ASSERT_NE(window, nullptr);
        // The tap may close the window and drop the scene's reference to it. This one keeps the
        // pointer valid for getParent, and the release at the end of the round gives it back.
        window->retain();
        if (held)
            window->getLayer()->tutorialControl(12);
        tap(320, 20);
        settle();
        EXPECT_EQ(window->getParent() != nullptr, held);
        // The held window is still open here. It is closed by hand, after the arrow is put away,
        // so that the next round's tap meets only its own window.
        if (held)
        {
            CBaseScene::getRunningBaseScene()->hideTutorialArrow();
            window->close();
        }
        settle();
        window->release();
    }
}

TEST_F(CFoodDetailWindowTest, ShareNamesTheDishAndSendsOnlyAFreshPicture)
{
    struct Case
    {
        const char* name;
        const char* message;
        bool pictureSaved;
        const char* text;
    };
    const Case cases[] = {
        {"named twice", "<foodname>好吃！<foodname>", true, "野莓果酱面包好吃！野莓果酱面包"},
        {"no name in it", "来吃吧", true, "来吃吧"},
        {"no picture written", "<foodname>", false, "野莓果酱面包"},
    };
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + "screenshot.jpg";
    obtain(102);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rounds must not see one another's shares: the checks below expect none right after
        // the button is pushed and exactly one at the end.
        clearAdRecord();
        // An older picture lies there: it must never go out with this share.
        std::ofstream(path) << "old";
        CSavedataUtility::getSavedataConfig()->setShareMessage(c.message);
        CFoodDetailWindow* window = openDetail(dish(102), DetailKind::Cook);
        ASSERT_NE(window, nullptr);
        if (c.pictureSaved)
        {
            // The handler is called directly, without a touch. It only starts the share; the
            // frames run by settle write the picture, compose the share and bring the button back.
            window->getLayer()->onTwitterButtonPushed(nullptr, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
            EXPECT_FALSE(window->getLayer()->getTwitterButton()->isVisible()) << "hidden for the picture";
            EXPECT_TRUE(getComposedShares().empty()) << "the picture is written with the next frame";
            settle();
            EXPECT_TRUE(window->getLayer()->getTwitterButton()->isVisible());
        }
        else
        {
            // Shared at once, before any frame has written the new picture.
            shareScreenshot(nullptr, c.message, dish(102).name, nullptr);
        }
        ASSERT_EQ(getComposedShares().size(), 1u);
        EXPECT_EQ(getComposedShares()[0].text, c.text);
        if (c.pictureSaved)
        {
            EXPECT_EQ(getComposedShares()[0].imagePath, path);
            // The file held "old" before the push, so other contents prove that this share wrote
            // the picture it sends. In the round without a picture the old file is still there,
            // yet the share must carry an empty path.
            EXPECT_NE(files->getStringFromFile(path), "old");
        }
        else
        {
            EXPECT_EQ(getComposedShares()[0].imagePath, "");
        }
        window->removeFromParent();
    }
}

} // namespace
