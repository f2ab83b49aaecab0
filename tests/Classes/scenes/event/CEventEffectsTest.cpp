/*
 * Plays short event scripts on an event screen and checks when each effect lets the script go on
 * and what it leaves on the screen. Scripts are lists of rows made with eventRow(), and
 * playWithMarker() adds a last row, so that the program counter passing the effect can be seen.
 * Time moves only by advance(), which runs whole frames, so results can be checked at a chosen
 * moment of an animation. Positions, scales and visibility are then read from the screen's
 * characters, sprites, pictures and stage.
 */
#include "Classes/scenes/event/EventFixture.h"
#include "library/CMovableCharacter.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "scenes/event/CEventCharacterPicture.h"
#include "scenes/event/CEventDotCharacter.h"
#include "scenes/event/CEventSprite.h"
#include "scenes/event/CEventStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The counter holds the number of the row being played, counted from 1. It stays on an effect's
// row while the effect runs and moves to the marker's once it ends.
class CEventEffectsTest : public EventTest
{
protected:
    // Rounds to the nearest frame at 60 per second: 0.19 s is 11.4 frames and runs 11, 0.1 s runs
    // 6.
    void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Plays the rows followed by a marker row; the marker has run when the counter passes it.
    CEventScreen* playWithMarker(std::vector<CEventData> rows)
    {
        // The rows are taken by value, so the marker is not added to the caller's list and row
        // numbers counted there stay right.
        rows.push_back(eventRow(15, "100"));
        return play(rows);
    }
};

// Places a character facing down. Coordinates are texts because eventRow() takes its columns as
// texts.
CEventData put(const char* name, const char* x, const char* y)
{
    return eventRow(5, name, x, y, "下");
}

// When the row after each effect and verb runs, measured from the row itself.
TEST_F(CEventEffectsTest, EachEffectRunsTheNextRowWhenItsAnimationEnds)
{
    struct Case
    {
        const char* name;
        std::vector<CEventData> before; // rows that run at once
        CEventData row;
        float seconds; // 0: at once
    };
    // Effects on a character need it placed by a row before them, otherwise they are logged and
    // skipped. A time of 0 does not mean that nothing moves: the spin, for one, goes on while the
    // script does.
    const Case cases[] = {
        {"shake", {}, eventRow(18, "画面揺れ"), 0.0f},
        {"dragon comes", {}, eventRow(18, "ドラゴン出現"), 1.45f},
        {"spin", {put("轻浮的男人", "300", "400")}, eventRow(18, "チャラい男回転"), 0.0f},
        {"sturdy man backs off", {put("健壮的人", "300", "400")}, eventRow(18, "ごつい男後ずさり"), 1.0f},
        {"frivolous man leaves", {put("轻浮的男人", "300", "400")}, eventRow(18, "チャラい男退場"), 1.0f},
        {"weak Julie comes", {put("朱莉", "300", "400")}, eventRow(18, "弱ジュリィ登場"), 1.0f},
        {"weak Julie leaves", {put("朱莉", "300", "400")}, eventRow(18, "弱ジュリィ退場"), 1.0f},
        {"true Julie leaves", {put("真朱莉", "300", "400")}, eventRow(18, "弱ジュリィ退場", "真朱莉"), 1.0f},
        {"leaves fall", {}, eventRow(18, "世界樹落葉"), 0.0f},
        {"money out", {put("主人公", "300", "400")}, eventRow(18, "お金出す"), 0.3f},
        {"revival", {put("真朱莉", "300", "400")}, eventRow(18, "ジュリィ復活"), 4.0f},
        {"everyone jumps", {put("主人公", "300", "400")}, eventRow(18, "全員ジャンプ"), 0.5f},
        {"unknown effect", {}, eventRow(18, "花火"), 0.0f},
        {"take out", {put("朱莉", "200", "960")}, eventRow(10, "伝説の実3", "取り出す"), 0.24f},
        {"hero effect", {put("主人公", "300", "400")}, eventRow(10, "伝説の実3", "主人公エフェクト"), 0.0f},
        {"Julie effect", {put("朱莉", "300", "400")}, eventRow(10, "伝説の実3", "ジュリィエフェクト"), 0.0f},
        {"fruit 12 given back", {}, eventRow(10, "伝説の実12", "返す"), 3.0f},
        {"unknown verb", {}, eventRow(10, "伝説の実3", "食べる"), 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CEventData> rows = c.before;
        rows.push_back(c.row);
        // Taken before the marker is added: with one row before it the effect is row 2 and the
        // marker row 3.
        const auto effectRow = static_cast<std::uint32_t>(rows.size());
        CEventScreen* screen = playWithMarker(rows);
        ASSERT_NE(screen, nullptr);
        if (c.seconds == 0.0f)
        {
            EXPECT_EQ(screen->getProgramCounter(), effectRow + 1);
        }
        else
        {
            EXPECT_EQ(screen->getProgramCounter(), effectRow);
            // Brackets the end within 0.05 s on both sides: for 1.45 s the counter must still wait
            // at 1.40 s and have moved on at 1.50 s.
            advance(c.seconds - 0.05f);
            EXPECT_EQ(screen->getProgramCounter(), effectRow);
            advance(0.1f);
            EXPECT_EQ(screen->getProgramCounter(), effectRow + 1);
        }
        // Taken off so that the next case plays without this screen still running.
        screen->removeFromParent();
    }
}

// The spin turns the man every 0.15 s, which would end each pose before its count: a counted
// pose stops the spin and the script goes on once it is done.
TEST_F(CEventEffectsTest, ACountedPoseOfTheSpinningManEndsAndStopsTheSpin)
{
    CEventScreen* screen = playWithMarker(
        {put("轻浮的男人", "300", "400"), eventRow(18, "チャラい男回転"), eventRow(8, "轻浮的男人", "決めポーズ", "2")});
    ASSERT_NE(screen, nullptr);
    CMovableCharacter* man = screen->getCharacters()->getCharacter(201);
    ASSERT_NE(man, nullptr);
    // Placing and spinning take no time, so the script is already waiting at row 3, the counted
    // pose.
    EXPECT_EQ(screen->getProgramCounter(), 3u);
    advance(5.0f);
    EXPECT_EQ(screen->getProgramCounter(), 4u) << "the pose never ended";
    // No longer spinning: his facing holds.
    const CCharacter::Direction facing = man->getDirection();
    // Long enough for three turns of 0.15 s, so a spin still running would show.
    advance(0.5f);
    EXPECT_EQ(man->getDirection(), facing);
}

// A row that cannot be played must not stop the event. It writes one line naming the event, the
// row and the reason, and the marker runs without any wait.
TEST_F(CEventEffectsTest, RowsThatCannotPlayAreLoggedAndTheScriptGoesOn)
{
    struct Case
    {
        const char* name;
        CEventData row;
        const char* log;
    };
    const Case cases[] = {
        {"unknown effect", eventRow(18, "花火"), "unknown effect \"花火\""},
        {"dragon leaves when none shows", eventRow(18, "ドラゴン消滅"), "no dragon shows"},
        {"money handed before taken out", eventRow(18, "お金渡す"), "handed over before it was taken out"},
        {"a verb whose character never came", eventRow(10, "伝説の実3", "あげる"), "character 7 was never placed"},
        {"an effect whose character never came", eventRow(18, "チャラい男退場"), "character 201 was never placed"},
        {"unknown verb", eventRow(10, "伝説の実3", "食べる"), "unknown legend fruit verb \"食べる\""},
        {"not a fruit", eventRow(10, "伝説の実13", "取り出す"), "no frame \"伝説の実13_0\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        // The row under test comes second, which is why the log is expected to name row 2 and the
        // counter to stand at 3.
        CEventScreen* screen = playWithMarker({eventRow(14), c.row});
        // Fetched before the first assertion, because an early return would leave the output
        // captured for later tests.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(screen, nullptr);
        EXPECT_NE(out.find("CEventScreen: [event 900 row 2] "), std::string::npos) << out;
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        EXPECT_EQ(screen->getProgramCounter(), 3u);
        screen->removeFromParent();
    }
}

// The start depends on who holds the fruit. Beside Julie at (200, 960) it is 64 to the right and
// 48 down, so (264, 912), and rising 24 gives 936. Beside Orion at (400, 500) it is 48 to the left
// and 48 down, so (352, 452).
TEST_F(CEventEffectsTest, TheFruitIsTakenOutBesideJulieOrOrionAndRisesTwentyFourPoints)
{
    CEventScreen* screen = playWithMarker({put("朱莉", "200", "960"), eventRow(10, "伝説の実3", "取り出す")});
    ASSERT_NE(screen, nullptr);
    e2d::Sprite* fruit = screen->getSprites()->getSprite("伝説の実3_0");
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->getPosition(), e2d::Vec2(264.0f, 912.0f));
    EXPECT_FLOAT_EQ(fruit->getScale(), 2.0f);
    // The rise lasts 0.24 s, so the fruit has come to rest by now.
    advance(0.3f);
    EXPECT_EQ(fruit->getPosition(), e2d::Vec2(264.0f, 936.0f));

    CEventScreen* orion = playWithMarker({put("奥利昂", "400", "500"), eventRow(10, "伝説の実12", "取り出す")});
    ASSERT_NE(orion, nullptr);
    EXPECT_EQ(orion->getSprites()->getSprite("伝説の実12_0")->getPosition(), e2d::Vec2(352.0f, 452.0f));
}

// Frame 0 is the whole fruit, 1 the hero's half and 2 Julie's. Eaten parts shrink to scale 0 at
// the eater's place instead of being removed, so they can still be found by name.
TEST_F(CEventEffectsTest, ASplitFruitIsEatenHalfByHalfAndTheWholeStaysHidden)
{
    CEventScreen* screen =
        playWithMarker({put("朱莉", "200", "600"), put("主人公", "400", "600"), eventRow(10, "伝説の実5", "取り出す"),
                        eventRow(10, "伝説の実5", "分ける"), eventRow(10, "伝説の実5", "主人公食べる"),
                        eventRow(10, "伝説の実5", "ジュリィ食べる")});
    ASSERT_NE(screen, nullptr);
    advance(3.0f);
    // Six rows come before the marker, so 7 means that all of them have finished.
    EXPECT_EQ(screen->getProgramCounter(), 7u);
    CEventSprite* sprites = screen->getSprites();
    EXPECT_FLOAT_EQ(sprites->getSprite("伝説の実5_0")->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(sprites->getSprite("伝説の実5_1")->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(sprites->getSprite("伝説の実5_2")->getScale(), 0.0f);
    EXPECT_EQ(sprites->getSprite("伝説の実5_1")->getPosition(), e2d::Vec2(400.0f, 600.0f));
    EXPECT_EQ(sprites->getSprite("伝説の実5_2")->getPosition(), e2d::Vec2(200.0f, 600.0f));
}

// Giving back fruit 12 ends above the screen's middle wherever it started. Other fruits go to
// where a taken-out one rests beside Julie: from (200, 600) that is 64 to the right and 24 down,
// (264, 576).
TEST_F(CEventEffectsTest, FruitTwelveFliesOffTheTopAndOthersJumpBackToJulie)
{
    CEventScreen* screen =
        playWithMarker({eventRow(11, "伝説の実12_0", "100", "100", "2"), eventRow(10, "伝説の実12", "返す")});
    ASSERT_NE(screen, nullptr);
    advance(3.1f);
    e2d::Sprite* fruit = screen->getSprites()->getSprite("伝説の実12_0");
    EXPECT_EQ(fruit->getPosition(), e2d::Vec2(320.0f, 1080.0f));
    EXPECT_FLOAT_EQ(fruit->getScale(), 0.0f);

    // The verb's row names only the fruit, while the sprite shown is its frame 1, so the effect
    // has to find the part that is on the screen.
    CEventScreen* other = playWithMarker(
        {put("朱莉", "200", "600"), eventRow(11, "伝説の実4_1", "300", "300", "2"), eventRow(10, "伝説の実4", "返す")});
    ASSERT_NE(other, nullptr);
    advance(0.6f);
    EXPECT_EQ(other->getSprites()->getSprite("伝説の実4_1")->getPosition(), e2d::Vec2(264.0f, 576.0f));
}

TEST_F(CEventEffectsTest, TheDragonComesAndGoesLeavingNoSprite)
{
    CEventScreen* screen = playWithMarker({eventRow(18, "ドラゴン出現"), eventRow(18, "ドラゴン消滅")});
    ASSERT_NE(screen, nullptr);
    CEventCharacterPicture* pictures = screen->getPictures();
    // Counted while the dragon is coming, so its sprite is included. That is why the end expects
    // one child fewer.
    const std::size_t before = pictures->getChildrenCount();
    advance(1.5f);
    // At 1.5 s the coming, 1.45 s long, is over and the leaving has begun: the sprite is still a
    // child but can no longer be found by its tag.
    e2d::Node* dragon = pictures->getChildByTag(100);
    ASSERT_EQ(pictures->getChildrenCount(), before);
    EXPECT_EQ(dragon, nullptr);
    advance(1.6f);
    EXPECT_EQ(screen->getProgramCounter(), 3u);
    EXPECT_EQ(pictures->getChildrenCount(), before - 1);
}

TEST_F(CEventEffectsTest, EveryoneButFenelJumpsAndTheRevivalClearsTheLeaves)
{
    std::vector<CEventData> rows;
    const char* const names[] = {"尤卡丽", "芬涅尔", "玛裘拉姆", "布凯贾尔尼", "三叶", "龙胆", "主人公"};
    for (const char* name : names)
        rows.push_back(put(name, "300", "400"));
    rows.push_back(eventRow(18, "全員ジャンプ"));
    CEventScreen* screen = playWithMarker(rows);
    ASSERT_NE(screen, nullptr);
    // The jump lasts 0.5 s, so this catches the characters in the air, above the 400 they stand
    // at.
    advance(0.15f);
    for (const CEventDotCharacter::Unit& unit : screen->getCharacters()->getUnits())
    {
        SCOPED_TRACE(unit.id);
        // Id 2 is Fenel, who stays on the ground.
        if (unit.id == 2)
            EXPECT_FLOAT_EQ(unit.character->getPositionY(), 400.0f);
        else
            EXPECT_GT(unit.character->getPositionY(), 400.0f);
    }

    CEventScreen* revival =
        playWithMarker({put("真朱莉", "300", "400"), eventRow(18, "世界樹落葉"), eventRow(18, "ジュリィ復活")});
    ASSERT_NE(revival, nullptr);
    e2d::Node* julie = revival->getCharacters()->getCharacterNode(9);
    // The revival starts by hiding her. The falling leaves take no script time, so it is already
    // running when play returns.
    EXPECT_FALSE(julie->isVisible());
    EXPECT_NE(revival->getStage()->getChildByTag(101), nullptr);
    // About halfway through the 4 s of the revival, when she is shown again, the leaves are gone
    // and the overlay is white.
    advance(2.1f);
    EXPECT_TRUE(julie->isVisible());
    EXPECT_EQ(revival->getStage()->getChildByTag(101), nullptr);
    EXPECT_EQ(revival->getStage()->getOverlay()->getColor(), e2d::Color3B(255, 255, 255));
    // The particles have no name or tag to ask for, so they are looked for among her siblings by
    // type and by their z order far behind her.
    bool recovering = false;
    for (e2d::Node* child : julie->getParent()->getChildren())
        recovering |= dynamic_cast<e2d::ParticleSystemQuad*>(child) != nullptr && child->getLocalZOrder() == -2048;
    EXPECT_TRUE(recovering);
}

} // namespace
