/*
 * Plays the opening letter frame by frame and checks its timing, its taps and how it hands over to
 * the rest of the story. The letter's layer reports when it waits for a tap, and a page turns only
 * then. After the last page, control goes to a talk window in the scene, then to a name entry
 * window under the letter's layer, and back to the letter, which shows the name, runs its callback
 * and leaves its parent.
 */
#include "Classes/scenes/story/StoryFixture.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "scene/Layer.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using COpeningLetterTest = StoryTest;

// The letter shown over the scene, with a callback that counts its runs.
COpeningLetter* showLetter(e2d::Node* parent, int* closes)
{
    COpeningLetter* letter = COpeningLetter::create();
    if (letter == nullptr)
        return nullptr;
    letter->setCallback([closes] { ++*closes; });
    parent->addChild(letter);
    letter->show();
    return letter;
}

TEST_F(COpeningLetterTest, PagesShowThreeTwoAndThreeLinesFadingInOneByOne)
{
    int closes = 0;
    COpeningLetter* letter = showLetter(scene_, &closes);
    ASSERT_NE(letter, nullptr);
    COpeningLetterLayer* layer = letter->getLayer();
    const float firstLine = COpeningLetterLayer::kSlideSeconds + COpeningLetter::kShownDelaySeconds;
    // A quarter second is half of the 0.5 s fade, so the first line's opacity must lie strictly
    // between 0 and 255 while the second line has not begun.
    advance(firstLine + 0.25f);
    ASSERT_TRUE(layer->getLine(0)->isVisible());
    EXPECT_GT(layer->getLine(0)->getOpacity(), 0);
    EXPECT_LT(layer->getLine(0)->getOpacity(), 255);
    EXPECT_FALSE(layer->getLine(1)->isVisible());
    // Each line: 0.5 s of fading, 1.0 s of rest; the prompt 1.0 s after the page's last line.
    advance(1.5f);
    EXPECT_TRUE(layer->getLine(1)->isVisible());
    advance(1.5f);
    EXPECT_TRUE(layer->getLine(2)->isVisible());
    // Counted from the first line's start, the clock stands at 3.25 s. The third line starts at
    // 3.0 and ends its rest at 4.5, and the prompt follows at 5.5, so 5.35 is just too early and
    // 5.55 just late enough.
    advance(2.1f);
    EXPECT_FALSE(layer->isWaitingForTap());
    advance(0.2f);
    EXPECT_TRUE(layer->isWaitingForTap());
    EXPECT_TRUE(layer->getNextLabel()->isVisible());
    EXPECT_FALSE(layer->getLine(3)->isVisible());

    const unsigned expected[] = {3, 2, 3};
    for (unsigned page = 0; page < 3; ++page)
    {
        SCOPED_TRACE(page);
        ASSERT_EQ(COpeningLetterLayer::pages()[page].size(), expected[page]);
    }
    tap(e2d::Vec2(320.0f, 480.0f));
    EXPECT_FALSE(layer->getNextLabel()->isVisible());
    // Page two needs 2 * 1.5 s for its two lines and 1.0 s for the prompt; the last 0.1 s is
    // slack.
    advance(0.5f + COpeningLetterLayer::kFadeSeconds + 2 * 1.5f + 1.1f);
    EXPECT_EQ(layer->getPageIndex(), 1u);
    EXPECT_TRUE(layer->isWaitingForTap());
    // Lines are numbered through all pages: 0 to 2, 3 and 4, 5 to 7. Only the second page's pair
    // may show now.
    for (int tag = 0; tag < 8; ++tag)
        EXPECT_EQ(layer->getLine(tag)->isVisible(), tag == 3 || tag == 4) << tag;
    // The funds target went into the line that names it.
    EXPECT_EQ(layer->getLine(4)->getString().find("<norm>"), std::string::npos);
    EXPECT_NE(layer->getLine(4)->getString().find("G"), std::string::npos);
    EXPECT_EQ(layer->getLine(3)->getLineHeight(), COpeningLetterLayer::kLineHeight);
    EXPECT_EQ(closes, 0);
}

TEST_F(COpeningLetterTest, TapsWhileLinesAppearOrOffThePanelDoNothingAndNeverReachBelow)
{
    int below = 0;
    auto* listener = e2d::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&below](e2d::Touch*, e2d::Event*) {
        ++below;
        return true;
    };
    // Scene graph priority offers a touch to the nodes in front first, so this listener on the
    // scene counts just the touches that the letter lets through.
    director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene_);
    int closes = 0;
    COpeningLetter* letter = showLetter(scene_, &closes);
    ASSERT_NE(letter, nullptr);
    COpeningLetterLayer* layer = letter->getLayer();
    advance(1.5f);
    tap(e2d::Vec2(320.0f, 480.0f));
    // The early tap must not be remembered: the prompt comes with the page index still 0. The cap
    // of 600 frames, ten seconds, keeps a stuck letter from hanging the test.
    for (int i = 0; i < 600 && !layer->isWaitingForTap(); ++i)
        frame();
    ASSERT_TRUE(layer->isWaitingForTap());
    EXPECT_EQ(layer->getPageIndex(), 0u);
    // Beside the panel (its left edge is at x = 40).
    tap(e2d::Vec2(20.0f, 480.0f));
    advance(0.5f);
    EXPECT_EQ(layer->getPageIndex(), 0u);
    EXPECT_TRUE(layer->isWaitingForTap());
    EXPECT_EQ(below, 0);
}

TEST_F(COpeningLetterTest, TheLastPageLeadsThroughTwoMessagesAndTheNameToTheSignatureAndClosesOnce)
{
    int closes = 0;
    COpeningLetter* letter = showLetter(scene_, &closes);
    ASSERT_NE(letter, nullptr);
    // The letter leaves its parent when it closes, so this reference keeps it readable for the
    // checks after that.
    letter->retain();
    turnPages(letter);
    CTalkWindow* talk = sceneTalkWindow();
    ASSERT_NE(talk, nullptr);
    ASSERT_EQ(talk->getUnits().size(), 2u);
    EXPECT_EQ(talk->getUnits()[0].name, "？？？");
    EXPECT_EQ(talk->getUnits()[0].text, "嗯，就是这样的吧？");
    EXPECT_EQ(talk->getUnits()[1].text, "啊，最后必须要写上自己的名字！");
    ASSERT_TRUE(tapThrough([this] { return sceneTalkWindow(); }));
    advance(0.2f);
    CNameEntryWindow* entry = nameEntryOf(letter);
    ASSERT_NE(entry, nullptr);
    entry->getLayer()->getEditBox()->setText("小树");
    entry->getLayer()->editBoxReturn(entry->getLayer()->getEditBox());
    confirmName(entry);
    EXPECT_EQ(CSavedataUtility::getSavedataUser()->getName(), "小树");
    advance(0.3f);
    EXPECT_EQ(nameEntryOf(letter), nullptr);
    EXPECT_EQ(letter->getLayer()->getNameLabel()->getString(), "小树");
    EXPECT_TRUE(letter->getLayer()->getNameLabel()->isVisible());
    // The name shows first and the callback waits: still 0 runs here, 1 run within the next 3 s.
    EXPECT_EQ(closes, 0);
    advance(3.0f);
    EXPECT_EQ(closes, 1);
    // A second close (a stray callback) never runs the script's next row again.
    letter->close();
    EXPECT_EQ(closes, 1);
    advance(0.5f);
    EXPECT_EQ(letter->getParent(), nullptr);
    letter->release();
}

TEST_F(COpeningLetterTest, TheWholeOpeningShowsTheTypedNameAfterTheLetterAndLogsTheLinesOverIt)
{
    // Read when the window opens.
    CSavedataUtility::getSavedataUser()->setName("%s%n<norm>");
    CEventScreen* screen =
        play({eventRow(2, "0.1", "黒"), eventRow(18, "手紙"), eventRow(13, "朱莉", "", "", "欢迎你，<username>！")});
    ASSERT_NE(screen, nullptr);
    advance(0.2f);
    // The letter hangs under the event screen here, not directly under the scene, while the hero's
    // two messages are still found among the scene's children.
    COpeningLetter* letter = nullptr;
    for (e2d::Node* child : screen->getChildren())
        if (auto* found = dynamic_cast<COpeningLetter*>(child))
            letter = found;
    ASSERT_NE(letter, nullptr);
    letter->retain();
    turnPages(letter);
    ASSERT_TRUE(tapThrough([this] { return sceneTalkWindow(); }));
    advance(0.2f);
    CNameEntryWindow* entry = nameEntryOf(letter);
    ASSERT_NE(entry, nullptr);
    // Confirmed untouched: the saved name, which would be a format or a mark, shows as it stands.
    confirmName(entry);
    EXPECT_EQ(messages_.back()->getPages().at(0), "就决定是『%s%n<norm>』吗？\n(※此后无法变更)");
    advance(3.5f);
    EXPECT_EQ(screen->getProgramCounter(), 3u);
    EXPECT_EQ(letter->getLayer()->getNameLabel()->getString(), "%s%n<norm>");
    // The log holds the hero's two lines over the letter, then the message after it.
    ASSERT_EQ(screen->messageLog.size(), 3u);
    EXPECT_EQ(screen->messageLog[0].name, "？？？");
    EXPECT_EQ(screen->messageLog[0].text, "嗯，就是这样的吧？");
    EXPECT_EQ(screen->messageLog[1].text, "啊，最后必须要写上自己的名字！");
    // The name is put in for <username> as plain text: neither its %s and %n nor the <norm> it
    // contains is expanded in turn.
    EXPECT_EQ(screen->messageLog.back().text, "欢迎你，%s%n<norm>！");
    letter->release();
}

} // namespace
