/*
 * Runs short scripts made of rows through the event screen and checks when rows run, what they
 * show and how the script ends. The fixture's play builds a screen from rows and starts it; the
 * program counter then tells how many rows have been begun, and stepping frames moves the waits
 * along. A row either lets the next one run at once or holds it back for a time or a tap, and
 * after the last row a timed finish calls back and takes the screen out of its scene. The stage,
 * sprite and picture parts are also tested by themselves.
 */
#include "Classes/scenes/event/EventFixture.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/CMovableCharacter.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "scenes/event/CEventCharacterPicture.h"
#include "scenes/event/CEventDotCharacter.h"
#include "scenes/event/CEventSprite.h"
#include "scenes/event/CEventStage.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// advance adds a half before the cast so that it rounds to whole frames: 0.45 seconds times 60 may
// come out just under 27 as a float, and must still give 27 frames.
class CEventScreenTest : public EventTest
{
protected:
    // Frames until the seconds have passed on the Director's clock.
    void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

// When the row after each command runs: at once, or after the command's wait.
TEST_F(CEventScreenTest, EachCodeRunsTheNextRowAtOnceOrAfterItsWait)
{
    struct Case
    {
        const char* name;
        CEventData row;
        float seconds; // < 0: at once; else the row after runs after this long
    };
    // Codes 12 and 13 are left to tests of their own, since a sprite's move depends on its kind
    // and a message waits for a tap. The walk covers its 250 points in 1.0 second, and two jumps
    // take 0.4, or 0.2 each.
    const Case cases[] = {
        {"1 fade in", eventRow(1, "0.5"), -1},
        {"2 fade out", eventRow(2, "0.5", "黒"), 0.5f},
        {"3 background", eventRow(3, ""), -1},
        {"4 pan", eventRow(4, "1", "0", "100"), -1},
        {"5 put", eventRow(5, "尤卡丽", "100", "100", "下"), -1},
        {"6 speed", eventRow(6, "尤卡丽", "2"), -1},
        {"7 walk 250 points", eventRow(7, "尤卡丽", "250", "0"), 1.0f},
        {"8 two jumps", eventRow(8, "尤卡丽", "ジャンプ", "2"), 0.4f},
        {"9 emotion", eventRow(9, "尤卡丽", "気付く"), -1},
        {"9 emotion waited for", eventRow(9, "尤卡丽", "楽しい", "ウェイト"), 0.75f},
        {"10 legend fruit", eventRow(10, "伝説の実1_0"), -1},
        {"11 sprite", eventRow(11, "button_close.png", "10", "10", "1"), -1},
        {"14 hide", eventRow(14), -1},
        {"15 wait", eventRow(15, "0.5"), 0.5f},
        {"16 music", eventRow(16, "アーバー", "0", "0"), -1},
        {"17 sound", eventRow(17, "0"), -1},
        {"18 special", eventRow(18, "x"), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second row sets a speed, which takes no time, so the counter reaches 2 as soon as
        // the first row lets the script go on.
        CEventScreen* screen = play({c.row, eventRow(6, "芬涅尔", "1")});
        ASSERT_NE(screen, nullptr);
        if (c.seconds < 0)
        {
            EXPECT_EQ(screen->getProgramCounter(), 2u);
            continue;
        }
        EXPECT_EQ(screen->getProgramCounter(), 1u);
        // The wait is bracketed by three frames on either side: for the walk of 1.0 second the
        // counter must still be 1 after 57 frames and be 2 after 63.
        advance(c.seconds - 0.05f);
        EXPECT_EQ(screen->getProgramCounter(), 1u);
        advance(0.1f);
        EXPECT_EQ(screen->getProgramCounter(), 2u);
    }
}

TEST_F(CEventScreenTest, AMessageWaitsForTheTapAndTheRowAfterRunsOnTheNextFrame)
{
    CEventScreen* screen = play({eventRow(13, "店主", "", "", "你好"), eventRow(6, "芬涅尔", "1")});
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapMessage(screen));
    // The hook only asked; the script goes on once the window's close has returned.
    EXPECT_EQ(screen->getProgramCounter(), 1u);
    // A nonzero serial marks a continuation that has been asked for and has not run yet.
    EXPECT_NE(screen->getPendingSerial(), 0u);
    frame();
    EXPECT_EQ(screen->getProgramCounter(), 2u);
}

TEST_F(CEventScreenTest, AThousandInstantRowsRunInOneCall)
{
    // The test steps no frames of its own between play and the check, so the counter shows that
    // instant rows don't cost a frame each. They name the same character, who must be made once
    // and then reused.
    std::vector<CEventData> rows(1000, eventRow(6, "尤卡丽", "1"));
    CEventScreen* screen = play(rows);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getProgramCounter(), 1000u);
    EXPECT_EQ(screen->getCharacters()->getUnits().size(), 1u);
}

TEST_F(CEventScreenTest, BranchZeroRunsEveryRowAndBranchThreeRunsRowsZeroAndThree)
{
    // Each row puts a different chef, so the chefs made tell which rows ran.
    const std::vector<CEventData> rows = {
        eventRow(5, "尤卡丽", "10", "10", "", 0), eventRow(5, "芬涅尔", "10", "10", "", 1),
        eventRow(5, "玛裘拉姆", "10", "10", "", 2), eventRow(5, "布凯贾尔尼", "10", "10", "", 3),
        eventRow(5, "三叶", "10", "10", "", 4)};
    struct Case
    {
        std::uint32_t branch;
        std::vector<std::uint32_t> ids;
    };
    // The last argument of a row is its branch. Branch 0 lets all five rows run; branch 3 takes
    // the common row 0 and its own row 3, which put the chefs with ids 1 and 4.
    for (const Case& c : {Case{0, {1, 2, 3, 4, 5}}, Case{3, {1, 4}}})
    {
        SCOPED_TRACE(c.branch);
        CEventScreen* screen = play(rows, c.branch);
        ASSERT_NE(screen, nullptr);
        std::vector<std::uint32_t> made;
        for (const CEventDotCharacter::Unit& unit : screen->getCharacters()->getUnits())
            made.push_back(unit.id);
        // Comparing the whole list checks the order of the units as well as which were made.
        EXPECT_EQ(made, c.ids);
    }
}

TEST_F(CEventScreenTest, MessagesReuseTheWindowWithoutAnimationAndAHideOpensANewOne)
{
    CEventScreen* screen = play({eventRow(13, "A", "", "", "一"), eventRow(13, "B", "", "", "二"), eventRow(14),
                                 eventRow(13, "C", "", "", "三")});
    ASSERT_NE(screen, nullptr);
    CTalkWindow* first = screen->getTalkWindow();
    ASSERT_NE(first, nullptr);
    // The pointer is used after the window has left the scene, so the test holds a reference until
    // the release at the end. That also keeps the address occupied; otherwise a new window could
    // be placed there and the comparison with third would prove nothing.
    first->retain();
    EXPECT_FLOAT_EQ(first->getLayer()->getPanel()->getScale(), 0.0f) << "the first message pops in";
    ASSERT_TRUE(tapMessage(screen));
    frame();
    EXPECT_EQ(screen->getTalkWindow(), first);
    EXPECT_FLOAT_EQ(first->getLayer()->getPanel()->getScale(), 1.0f) << "the second one comes without animation";
    EXPECT_EQ(first->getLayer()->getNameLabel()->getString(), "B");
    // This tap leads through two rows in a single frame: the hide takes no time, so the third
    // message opens while the first window may still be closing.
    ASSERT_TRUE(tapMessage(screen));
    frame();
    CTalkWindow* third = screen->getTalkWindow();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_FLOAT_EQ(third->getLayer()->getPanel()->getScale(), 0.0f) << "after a hide the window opens anew";
    // 12 frames are enough for the old window's closing to end and for it to leave its parent.
    advance(0.2f);
    EXPECT_EQ(first->getParent(), nullptr) << "the hidden window has gone";
    first->release();
}

TEST_F(CEventScreenTest, AHideOrTheFinishRightAfterAMessageEndsTheScriptOnce)
{
    // With the hide, one more row follows the message; without it, the finish follows directly.
    // Either way a second tap on the same window must not move the script on again or bring a
    // second callback.
    for (const bool hide : {true, false})
    {
        SCOPED_TRACE(hide ? "hide" : "finish");
        // The counter belongs to the fixture and is shared by both rounds, so it has to start
        // again from 0.
        finishes_ = 0;
        std::vector<CEventData> rows = {eventRow(13, "A", "", "", "一")};
        if (hide)
            rows.push_back(eventRow(14));
        CEventScreen* screen = play(rows);
        ASSERT_TRUE(tapMessage(screen));
        // A second tap in the same frame is ignored by the window; the stale continuation by the screen.
        push(screen->getTalkWindow());
        // One second outlasts the 0.3 second finish of a script without a background, so a second
        // callback would show up in the count.
        advance(1.0f);
        EXPECT_EQ(finishes_, 1);
        EXPECT_FALSE(inScene(screen));
        EXPECT_EQ(screen->getTalkWindow(), nullptr);
    }
}

TEST_F(CEventScreenTest, AChefMessageShowsHerPictureAndTheHeroRemovesIt)
{
    CSavedataUtility::getSavedataUser()->setName("勇者");
    CEventScreen* screen = play({eventRow(13, "尤卡丽", "右", "喜", "欢迎"), eventRow(13, "主人公", "", "", "嗯")});
    ASSERT_NE(screen, nullptr);
    // A reference, so that the later checks read the slots as they are then and not as they were
    // after the first message.
    const auto& slots = screen->getPictures()->getSlots();
    EXPECT_EQ(slots[0].id, 1u);
    EXPECT_EQ(slots[0].position, CEventCharacterPicture::CharacterPosition::Right);
    EXPECT_TRUE(slots[0].sprite->isVisible());
    EXPECT_FALSE(slots[0].sprite->isFlippedX());
    advance(0.3f);
    // Once slid in, the picture rests 180 points right of the middle of the 640-point screen, at x
    // 500.
    EXPECT_FLOAT_EQ(slots[0].sprite->getPositionX(), 320.0f + 180.0f);
    ASSERT_TRUE(tapMessage(screen));
    frame();
    EXPECT_EQ(screen->getTalkWindow()->getLayer()->getNameLabel()->getString(), "勇者");
    // The hero's message brings no picture and sends the chef's away. When the slide is over the
    // slot's id is 0, which marks it as free.
    advance(0.3f);
    EXPECT_EQ(slots[0].id, 0u);
    EXPECT_FALSE(slots[0].sprite->isVisible());
}

TEST_F(CEventScreenTest, NamesAndTextsAreSubstitutedOnlyInTheScriptsText)
{
    // The player's name contains a tag on purpose. If tags were replaced in the finished text,
    // name included, this one would turn into the amount too.
    CSavedataUtility::getSavedataUser()->setName("龙<norm>");
    // Names are looked up whole: 龙 alone is exchanged for 玛裘拉姆, but 龙胆, which begins with it,
    // stays. A search and replace inside the name would change both.
    EXPECT_EQ(CEventScreen::speakerName("龙胆"), "龙胆") << "chef 6's name is not chef 3's";
    EXPECT_EQ(CEventScreen::speakerName("龙"), "玛裘拉姆");
    EXPECT_EQ(CEventScreen::speakerName("真朱莉"), "朱莉");
    EXPECT_EQ(CEventScreen::speakerName("主人公"), "龙<norm>") << "a player's name shows as typed";
    EXPECT_EQ(CEventScreen::messageText("目标<norm>！"), "目标5,000,000G！");

    CEventScreen* screen =
        play({eventRow(13, "主人公", "", "", "我是<username>，目标<norm>"), eventRow(13, "龙", "", "", "好")});
    ASSERT_TRUE(tapMessage(screen));
    frame();
    // The log keeps names and texts after substitution, with one entry for each message shown so
    // far.
    ASSERT_EQ(screen->messageLog.size(), 2u);
    EXPECT_EQ(screen->messageLog[0].name, "龙<norm>");
    EXPECT_EQ(screen->messageLog[0].text, "我是龙<norm>，目标5,000,000G");
    EXPECT_EQ(screen->messageLog[1].name, "玛裘拉姆");
    EXPECT_EQ(screen->messageLog[1].text, "好");
}

TEST_F(CEventScreenTest, WalkingCharactersTurnWalkJumpPoseAndShowEmotions)
{
    CEventScreen* screen = play({eventRow(5, "尤卡丽", "100", "200", "下"), eventRow(5, "尤卡丽", "0", "0", "右"),
                                 eventRow(7, "尤卡丽", "0", "0", "左"), eventRow(8, "尤卡丽", "決めポーズ", "0"),
                                 eventRow(9, "尤卡丽", "ぐしゃぐしゃ")});
    ASSERT_NE(screen, nullptr);
    // (0, 0) only turns; the move to (0, 0) turns and goes on at once; pose 0 plays for good.
    EXPECT_EQ(screen->getProgramCounter(), 5u);
    CMovableCharacter* chef = screen->getCharacters()->getCharacter(1);
    // The position comes from the first row alone, since neither pair of zeros moves the chef. The
    // direction goes from down to right with the second row and to left with the third.
    EXPECT_EQ(chef->getPosition(), e2d::Vec2(100.0f, 200.0f));
    EXPECT_EQ(chef->getDirection(), CCharacter::Direction::Left);
    EXPECT_EQ(chef->getChildrenCount(), 3u) << "body, shadow and the emotion icon";
    advance(0.2f);
    // The draw order is the negative of the height, -200 at y 200, so a character lower on the
    // screen is drawn in front. It is checked after some frames, to leave time for it to be
    // updated.
    EXPECT_EQ(screen->getCharacters()->getCharacterNode(1)->getLocalZOrder(), -200);
}

TEST_F(CEventScreenTest, SpriteMovesTakeTheirKindsTime)
{
    struct Case
    {
        const char* kind;
        float seconds;
    };
    // Each kind carries the sprite over the same 300 points, from x 100 to 400, so the time
    // differs by the kind alone.
    for (const Case& c : {Case{"アウト", 1.0f}, Case{"リニア", 3.0f}, Case{"ジャンプ", 0.5f}})
    {
        SCOPED_TRACE(c.kind);
        CEventScreen* screen = play({eventRow(11, "button_close.png", "100", "100", "1"),
                                     eventRow(12, "button_close.png", "400", "100", c.kind), eventRow(14)});
        ASSERT_NE(screen, nullptr);
        advance(c.seconds - 0.05f);
        // The counter is 2 while the sprite is under way, as the put and the move have both begun;
        // 3 means that the hide after them has run, and the sprite must then be at its goal.
        EXPECT_EQ(screen->getProgramCounter(), 2u);
        advance(0.1f);
        EXPECT_EQ(screen->getProgramCounter(), 3u);
        EXPECT_EQ(screen->getSprites()->getSprite("button_close.png")->getPosition(), e2d::Vec2(400.0f, 100.0f));
    }
}

TEST_F(CEventScreenTest, ACarRidesOnItsShadowAndTheBirdFlaps)
{
    e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
    e2d::SpriteFrame* open = cache->getSpriteFrameByName("button_close.png");
    e2d::SpriteFrame* shut = cache->getSpriteFrameByName("icon_egg.png");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(shut, nullptr);
    // Sprites are found by frame name, so two frames that are already loaded are registered under
    // the names of the car, its shadow and the bird. The bird's two must differ, or
    // isFrameDisplayed could not tell one from the other.
    cache->addSpriteFrame(open, "car_4.png");
    cache->addSpriteFrame(open, "car_0_shadow.png");
    cache->addSpriteFrame(open, "bonus_chara_11_2_0.png");
    cache->addSpriteFrame(shut, "bonus_chara_11_2_1.png");
    CEventSprite* sprites = CEventSprite::create();
    ASSERT_NE(sprites, nullptr);
    scene_->addChild(sprites);
    e2d::Sprite* car = sprites->getSprite("car_4.png");
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->getChildByTag(CEventSprite::kCarBodyTag), nullptr) << "the unit's sprite is the shadow";
    // An anchor of (0, 0) places the body by its lower left corner within the shadow, its parent.
    EXPECT_EQ(car->getChildByTag(CEventSprite::kCarBodyTag)->getAnchorPoint(), e2d::Vec2(0.0f, 0.0f));
    e2d::Sprite* bird = sprites->getSprite("小鳥");
    ASSERT_NE(bird, nullptr);
    EXPECT_TRUE(bird->isFrameDisplayed(open));
    // The flap is sampled at 0, 0.3 and 0.55 seconds and must read open, shut and open, so the
    // animation returns to its first image and doesn't stop at the second.
    advance(0.3f);
    EXPECT_TRUE(bird->isFrameDisplayed(shut));
    advance(0.25f);
    EXPECT_TRUE(bird->isFrameDisplayed(open));
    // The number after the underscore goes up by one and the one before it stays: 5_1 becomes 5_2
    // and 12_0 becomes 12_1. The 12 also checks that the first number may have two digits.
    EXPECT_EQ(CEventSprite::imageNameOf("伝説の実5_1"), "legend_stuff_5_2.png");
    EXPECT_EQ(CEventSprite::imageNameOf("伝説の実12_0"), "legend_stuff_12_1.png");
}

TEST_F(CEventScreenTest, ABackgroundIsTiledUpTheScreenAndAFailedOneIsNot)
{
    // The 1136-point title image on a 2000-point screen: drawn twice, as a 960-point image is on
    // a 1136-point screen.
    director_->getOpenGLView()->setFrameSize(640.0f, 2000.0f);
    // FIXED_WIDTH keeps 640 points across and lets the height follow the frame, so at a scale of 1
    // the screen is 2000 points high. One image reaches 1136 and a second 2272, so a single copy
    // is enough.
    director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
    CEventStage* stage = CEventStage::create();
    ASSERT_NE(stage, nullptr);
    ASSERT_TRUE(stage->change("title_bg.png"));
    EXPECT_TRUE(stage->getBackground()->isVisible());
    ASSERT_EQ(stage->getBackground()->getChildrenCount(), 1u) << "one copy above the image";
    // The copy is a child of the background, so its place is counted from the image's own lower
    // left corner and not from the screen's.
    EXPECT_EQ(stage->getBackground()->getChildren().at(0)->getPosition(), e2d::Vec2(0.0f, 1136.0f));
    // A failed load has no height: it is hidden, never tiled.
    EXPECT_FALSE(stage->change("no_such_background.png"));
    EXPECT_FALSE(stage->getBackground()->isVisible());
    // The copy made for the good image has to go as well, not just the image itself.
    EXPECT_EQ(stage->getBackground()->getChildrenCount(), 0u);
}

TEST_F(CEventScreenTest, PicturesKeepTheirSlotsAndSlideFromTheirSides)
{
    CEventCharacterPicture* pictures = CEventCharacterPicture::create();
    ASSERT_NE(pictures, nullptr);
    scene_->addChild(pictures);
    CMainCharacterData yukari;
    yukari.id = 1;
    CMainCharacterData fennel;
    fennel.id = 2;
    using Pos = CEventCharacterPicture::CharacterPosition;
    const auto& slots = pictures->getSlots();
    // Finds the slot that holds a character, or null. The result points into the live slots and is
    // looked up again for each check, since a slot can pass to another character. The cast gives
    // both returns one type, as a lambda with a deduced return type needs.
    auto slotOf = [&](std::uint32_t id) {
        for (const auto& slot : slots)
            if (slot.id == id)
                return &slot;
        return static_cast<const CEventCharacterPicture::Unit*>(nullptr);
    };

    ASSERT_TRUE(pictures->showCharacter(yukari, "通常", Pos::Right));
    advance(0.3f);
    // Fennel takes the right: Yukari goes at once, Fennel slides in from the right edge.
    ASSERT_TRUE(pictures->showCharacter(fennel, "喜", Pos::Right));
    EXPECT_EQ(slotOf(1), nullptr);
    ASSERT_NE(slotOf(2), nullptr);
    // The slide starts 300 points outside the right edge, at x 940, and ends at 500.
    EXPECT_FLOAT_EQ(slotOf(2)->sprite->getPositionX(), 640.0f + 300.0f);
    advance(0.3f);
    // Again on the right: only the expression changes.
    ASSERT_TRUE(pictures->showCharacter(fennel, "怒", Pos::Right));
    // Still at 500 right after the call: a character who keeps her side isn't slid in again.
    EXPECT_FLOAT_EQ(slotOf(2)->sprite->getPositionX(), 500.0f);
    // Yukari centred after the left slides in from the left.
    ASSERT_TRUE(pictures->showCharacter(yukari, "", Pos::Left));
    EXPECT_TRUE(slotOf(1)->sprite->isFlippedX());
    advance(0.3f);
    pictures->hideCharacters();
    advance(0.3f);
    // Hiding must not lose her last side: the centre has none of its own, so the slide takes its
    // start from there, 300 points outside the left edge.
    ASSERT_TRUE(pictures->showCharacter(yukari, "", Pos::Centre));
    EXPECT_FLOAT_EQ(slotOf(1)->sprite->getPositionX(), -300.0f);
    // Outside the tables: nothing shown.
    EXPECT_FALSE(pictures->showCharacter(fennel, "笑", Pos::Right));
    EXPECT_FALSE(pictures->showCharacter(fennel, "通常", Pos::None));
}

TEST_F(CEventScreenTest, TheFinishTakesItsFormsTimeAndCallsBackOnce)
{
    struct Case
    {
        const char* name;
        std::vector<CEventData> rows;
        bool dim;
        float seconds;
    };
    // A script without a background ends in 0.3 seconds. Dimming brings that to 0.4, and a
    // background row leads to the longer finish of 1.5.
    const Case cases[] = {
        {"empty script", {}, false, 0.3f},
        {"dimmed tutorial", {}, true, 0.4f},
        {"with a background", {eventRow(3, "")}, false, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        finishes_ = 0;
        // The screen is made here without being started, because dimOnPlay has to be set before
        // play is called.
        CEventScreen* screen = screenWith(c.rows);
        ASSERT_NE(screen, nullptr);
        screen->dimOnPlay = c.dim;
        screen->play([this] { ++finishes_; });
        if (c.dim)
        {
            // Darkened to 64 before the first row, then faded back by the short finish.
            int darkest = 0;
            // The overlay is sampled on each of 12 frames, or 0.2 seconds, and the peak is kept,
            // because the fade back may already have begun when the loop ends.
            for (int i = 0; i < 12; ++i)
            {
                frame();
                darkest = std::max<int>(darkest, screen->getStage()->getOverlay()->getOpacity());
            }
            EXPECT_EQ(darkest, CEventScreen::kDimOpacity);
        }
        // The loop has used up 0.2 of the dimmed case's 0.4 seconds, so 0.25 is taken off in place
        // of 0.05: 12 + 9 frames make 0.35 seconds. Each case is thus checked 0.05 seconds before
        // its end and again 0.05 after it.
        advance(c.seconds - (c.dim ? 0.25f : 0.05f));
        EXPECT_EQ(finishes_, 0);
        EXPECT_TRUE(inScene(screen));
        advance(0.1f);
        EXPECT_EQ(finishes_, 1);
        EXPECT_FALSE(inScene(screen));
        advance(1.0f);
        EXPECT_EQ(finishes_, 1);
    }
}

TEST_F(CEventScreenTest, ASceneReplacedMidScriptRunsNothingAfter)
{
    CEventScreen* screen = play({eventRow(15, "0.5"), eventRow(16, "アーバー", "0", "0"), eventRow(15, "0.5")});
    ASSERT_NE(screen, nullptr);
    // The scene goes while the first wait is still running. Two waits of 0.5 and a 0.3 second
    // finish would be over after 1.3 seconds, so 2.0 is long enough to reveal a row or callback
    // that ran after all.
    director_->replaceScene(ProbeScene::create("next"));
    advance(2.0f);
    EXPECT_EQ(screen->getProgramCounter(), 1u);
    EXPECT_EQ(finishes_, 0);
}

TEST_F(CEventScreenTest, ABadRowIsLoggedAndTheScriptGoesOn)
{
    struct Case
    {
        const char* name;
        CEventData row;
        const char* log;
    };
    // Codes 0 and 19 lie just outside the commands 1 to 18. NaN has a row of its own because it
    // compares false with every number, so a test for below zero alone would let it pass as a
    // duration.
    const Case cases[] = {
        {"code 0", eventRow(0), "code 0 is not a command"},
        {"code 19", eventRow(19), "code 19 is not a command"},
        {"unknown character", eventRow(5, "路人", "1", "1"), "unknown character \"路人\""},
        {"empty character", eventRow(7, "", "1", "1"), "unknown character \"\""},
        {"wait abc", eventRow(15, "abc"), "\"abc\" is not a number"},
        {"wait nan", eventRow(15, "nan"), "\"nan\" is not a number"},
        {"wait -1", eventRow(15, "-1"), "\"-1\" is a negative duration"},
        {"missing frame", eventRow(11, "no_such_frame.png", "1", "1", "1"), "no frame \"no_such_frame.png\""},
        {"missing walker", eventRow(5, "尤卡丽", "1", "1"), "no walking frames for character 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The comparison goes through std::string because the field is a char pointer, and == on
        // two pointers would compare addresses. After the reset the cache holds only what is
        // loaded again, so character 1 has no walking frames.
        if (std::string(c.name) == "missing walker")
        {
            // Last: the characters' atlas goes.
            e2d::SpriteFrameCache::destroyInstance();
            e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
        }
        finishes_ = 0;
        // The bad row sits between two hides: it is row 2 counted from 1, and a counter of 3 shows
        // that the script went past it. The capture ends before the first ASSERT, which could
        // otherwise leave the test with the output still redirected.
        testing::internal::CaptureStdout();
        CEventScreen* screen = play({eventRow(14), c.row, eventRow(14)});
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(screen, nullptr);
        EXPECT_NE(out.find("CEventScreen: [event 900 row 2] "), std::string::npos) << out;
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        EXPECT_EQ(screen->getProgramCounter(), 3u);
        advance(0.4f);
        EXPECT_EQ(finishes_, 1);
    }
}

TEST_F(CEventScreenTest, CheckRowPassesGoodRowsAndKeepsAChefMessagesText)
{
    // checkRow returns its complaint as text, and an empty string for a row that has none.
    EXPECT_EQ(CEventScreen::checkRow(eventRow(2, "0.5", "黒")), "");
    EXPECT_EQ(CEventScreen::checkRow(eventRow(15, "")), "") << "an empty number reads 0";
    EXPECT_EQ(CEventScreen::checkRow(eventRow(13, "无名", "上", "？", "文")), "") << "no picture to check";
    EXPECT_NE(CEventScreen::checkRow(eventRow(13, "尤卡丽", "上", "喜", "文")), "");
    EXPECT_NE(CEventScreen::checkRow(eventRow(2, "0.5", "")), "") << "the colour table has no empty keyword";
    // 1e9999 is written like a number but exceeds the range of a double. Below it, 43 is outside
    // the sounds a row may name, and 2.5 is no whole count of jumps.
    EXPECT_NE(CEventScreen::checkRow(eventRow(15, "1e9999")), "");
    EXPECT_NE(CEventScreen::checkRow(eventRow(17, "43")), "");
    EXPECT_NE(CEventScreen::checkRow(eventRow(8, "尤卡丽", "ジャンプ", "2.5")), "");

    // The bad picture keyword is logged; the message shows all the same.
    CEventScreen* screen = play({eventRow(13, "尤卡丽", "上", "喜", "文")});
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getTalkWindow(), nullptr);
    // An id of 0 means that the slot stayed free: the keyword that failed costs the picture and
    // not the message.
    EXPECT_EQ(screen->getPictures()->getSlots()[0].id, 0u);
    EXPECT_EQ(screen->messageLog.size(), 1u);
}

TEST_F(CEventScreenTest, TheScreenSwallowsEveryTouch)
{
    int below = 0;
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](e2d::Touch*, e2d::Event*) {
        ++below;
        return true;
    };
    // With scene graph priority, nodes drawn on top hear a touch first. The listener hangs on
    // scene_, below the screen, so its count stays 0 only if the screen keeps the touch to itself.
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    // A wait of 5 seconds keeps the script from finishing, and the screen in place, during the
    // tap.
    CEventScreen* screen = play({eventRow(15, "5")});
    ASSERT_NE(screen, nullptr);
    tap(e2d::Vec2(320.0f, 480.0f));
    EXPECT_EQ(below, 0);
}

} // namespace
