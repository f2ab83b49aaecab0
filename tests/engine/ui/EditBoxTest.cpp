/*
 * Drives a text edit box with hand-made SDL events and touches, then checks its text, the
 * delegate's calls, the soft keyboard's records and the frames of field and view. The first
 * fixture puts boxes at known corners of a running scene; a batch of events goes into the platform
 * view, reaches the field being edited, and a probe writes down what the box reports. Keyboard
 * records are static, so they are reset around tests and between cases that count them. A second
 * fixture builds a new view per case to check the field's position under other scales and
 * viewports.
 */
#include "ui/EditBox.h"

#include "UiFixture.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DEAGLView.h"
#include "platform/EditBoxImplLinux.h"
#include "platform/EditBoxTextField.h"
#include "platform/GLViewImpl.h"
#include "platform/KeyboardNotificationCenter.h"
#include "support/GLTest.h"
#include "support/MathPrinters.h"
#include "text/Label.h"
#include "ui/EditBoxImpl.h"
#include "ui/Scale9Sprite.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2d::test {
namespace {

using ui::EditBox;
using ui::EditBoxImplLinux;

// Records what an edit box tells its delegate: "begin", "changed:<text>", "end", "return".
class EditProbe : public ui::EditBoxDelegate
{
public:
    // Kept in call order, so comparing the whole vector checks the order of the calls and that no
    // extra one came.
    std::vector<std::string> events;
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { events.push_back("changed:" + text); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
};

// SDL2's text field holds 32 bytes, and SDL_strlcpy cuts what does not fit, perhaps inside a
// character. The longest text typed here, ten Chinese characters, takes 30 bytes and its
// terminator.
SDL_Event textInput(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

// An empty text is how SDL reports that a composition is over. The buffer has the same 32-byte
// limit as the one for typed text.
SDL_Event textEditing(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, text, sizeof(event.edit.text));
    return event;
}

// Sets only the key code and the modifiers, the two values the tests vary: Ctrl+V is SDLK_v with
// KMOD_LCTRL or KMOD_RCTRL.
SDL_Event keyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    return event;
}

// Openings and closings both leave a record, told apart by the open flag, so this counts just the
// openings since the last reset.
int openCount()
{
    int opens = 0;
    for (const SoftKeyboard::Record& record : SoftKeyboard::getRecords())
        opens += record.open ? 1 : 0;
    return opens;
}

// An edit box in the running scene on the headless 640 x 960 view (content scale 1, design
// scale 1): the keyboard stand-in covers the bottom 432 points.
class EditBoxTest : public UiFixture
{
protected:
    void SetUp() override
    {
        // The records outlive a test, so they are emptied before the scene can add new ones.
        SoftKeyboard::reset();
        UiFixture::SetUp();
    }

    void TearDown() override
    {
        // The scene goes first: a box still being edited closes the keyboard as it leaves the
        // stage, and the record of that would otherwise be left for the next test.
        UiFixture::TearDown();
        SoftKeyboard::reset();
    }

    // A 300 x 60 box with its bottom left corner at (x, y).
    EditBox* addBox(float x, float y, EditProbe* probe)
    {
        EditBox* box = EditBox::create(Size(300, 60), ui::Scale9Sprite::create());
        // ASSERT_NE cannot be used in a function that returns a value, so a failure is noted here
        // and the callers assert on the returned pointer.
        EXPECT_NE(box, nullptr);
        if (!box)
            return nullptr;
        // With the anchor at the bottom left the position is the box's corner, which the expected
        // frames and overlaps in the tests are worked out from.
        box->setAnchorPoint(Vec2(0, 0));
        box->setPosition(Vec2(x, y));
        box->setDelegate(probe);
        scene_->addChild(box);
        return box;
    }

    // The cast is unchecked: it holds only for boxes whose implementation is the Linux one. A box
    // without an implementation gives null.
    static EditBoxImplLinux* impl(EditBox* box) { return static_cast<EditBoxImplLinux*>(box->getImpl()); }

    E2DEAGLView* view() const { return director_->getOpenGLView()->getEAGLView(); }

    // One poll of SDL events.
    void poll(const std::vector<SDL_Event>& events) { view()->handleEvents(events.data(), events.size()); }

    // A touch straight into the platform view, in its pixels from the top left.
    void viewTouch(const std::string& phase, float x, float y)
    {
        // Begin and end carry the same touch id, so the view can pair them. A phase other than
        // "begin" is sent as an end; there is no move or cancel here.
        const intptr_t ids[] = {7};
        const float xs[] = {x};
        const float ys[] = {y};
        if (phase == "begin")
            view()->touchesBegan(1, ids, xs, ys);
        else
            view()->touchesEnded(1, ids, xs, ys);
    }

    // A member rather than a local, so it still lives when TearDown takes down a box that is being
    // edited and the delegate is called once more.
    EditProbe probe_;
};

// Each case opens a new box, feeds it one or more polls and compares text and calls. The typed
// text of one poll counts as a single insertion that is taken or refused whole: 4 + 4 characters
// against a maximum of 7 leave nothing, while 3 + 2 fit and give one change call. A refused
// insertion gives no call at all.
TEST_F(EditBoxTest, TypingKeepsToTheMaximumInUtf16Units)
{
    struct Case
    {
        const char* name;
        // Negative means setMaxLength is not called, which leaves the box without a limit.
        int maxLength;
        // One inner vector is one poll. Splitting the same events over two polls makes two
        // insertions, which can end differently.
        std::vector<std::vector<SDL_Event>> polls;
        std::string text;
        std::vector<std::string> events;
        // Whether the invalid UTF-8 message must appear on standard output.
        bool logs;
    };
    // In the surrogate case "abcde" takes 5 units and the emoji 2, which fills the 7, so the
    // following "x" is refused. Backspace removes one whole character, three bytes for a Chinese
    // one. The control character literal is split before its "c" because a hex escape would
    // otherwise take that letter as a further digit.
    const Case cases[] = {
        {"an eighth character at 7 is refused",
         7,
         {{textInput("abcdefg")}, {textInput("h")}},
         "abcdefg",
         {"changed:abcdefg"},
         false},
        {"two Chinese characters in one commit", 7, {{textInput("中文")}}, "中文", {"changed:中文"}, false},
        {"eight Chinese characters into 7 are refused whole", 7, {{textInput("一二三四五六七八")}}, "", {}, false},
        {"also when SDL splits the commit", 7, {{textInput("一二三四"), textInput("五六七八")}}, "", {}, false},
        {"a split commit that fits is one insertion",
         7,
         {{textInput("一二三"), textInput("四五")}},
         "一二三四五",
         {"changed:一二三四五"},
         false},
        {"a surrogate pair counts 2",
         7,
         {{textInput("abcde")}, {textInput("\xF0\x9F\x98\x80")}, {textInput("x")}},
         "abcde\xF0\x9F\x98\x80",
         {"changed:abcde", "changed:abcde\xF0\x9F\x98\x80"},
         false},
        {"backspace after 中文 leaves 中",
         7,
         {{textInput("中文")}, {keyDown(SDLK_BACKSPACE)}},
         "中",
         {"changed:中文", "changed:中"},
         false},
        {"backspace on empty text is silent", 7, {{keyDown(SDLK_BACKSPACE)}}, "", {}, false},
        {"invalid UTF-8 is dropped", 7, {{textInput("a\xFF")}}, "", {}, true},
        {"control characters are removed",
         -1,
         {{textInput("a\tb\x7F"
                     "c")}},
         "abc",
         {"changed:abc"},
         false},
        {"no maximum",
         -1,
         {{textInput("一二三四五六七八九十")}},
         "一二三四五六七八九十",
         {"changed:一二三四五六七八九十"},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditProbe probe;
        EditBox* box = addBox(100, 600, &probe);
        ASSERT_NE(box, nullptr);
        if (c.maxLength >= 0)
            box->setMaxLength(c.maxLength);
        box->getImpl()->openKeyboard();
        // Opening the keyboard has already reported "begin"; dropping it leaves only the calls
        // caused by typing.
        probe.events.clear();
        testing::internal::CaptureStdout();
        for (const std::vector<SDL_Event>& events : c.polls)
            poll(events);
        // The capture ends before the checks, so their failure messages are not swallowed by it.
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(probe.events, c.events);
        // Compares both ways: a message in a case that expects none fails too.
        EXPECT_EQ(output.find("invalid UTF-8") != std::string::npos, c.logs) << output;
        // The probe is local to this round, and ending an edit calls the delegate, so the edit has
        // to end before the probe goes.
        box->getImpl()->closeKeyboard();
        box->removeFromParent();
    }
}

// An input method may clear its composition before the commit, after it, or in an earlier poll.
// All three orders must end with the character typed once and nothing marked.
TEST_F(EditBoxTest, CompositionShowsUntilTheCommitAndIsNeverTypedTwice)
{
    struct Case
    {
        const char* name;
        // The third case holds just the empty composition; the loop then sends the character in a
        // poll of its own.
        std::vector<SDL_Event> commit;
    };
    const Case cases[] = {
        {"empty composition after the commit", {textInput("中"), textEditing("")}},
        {"empty composition before the commit", {textEditing(""), textInput("中")}},
        {"in separate polls, empty first", {textEditing("")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditProbe probe;
        EditBox* box = addBox(100, 600, &probe);
        ASSERT_NE(box, nullptr);
        box->getImpl()->openKeyboard();
        ui::EditBoxTextField* field = impl(box)->getTextField();
        poll({textEditing("zhong")});
        EXPECT_EQ(field->getMarkedText(), "zhong");
        poll({textEditing("中")});
        EXPECT_EQ(field->getMarkedText(), "中");
        // Marked text belongs to the field alone until it is committed: the box's text stays
        // empty, and the delegate hears nothing.
        EXPECT_STREQ(box->getText(), "");
        poll(c.commit);
        // A size of 1 picks out the case that has not sent its text yet.
        if (c.commit.size() == 1)
            poll({textInput("中")});
        EXPECT_STREQ(box->getText(), "中");
        EXPECT_EQ(field->getMarkedText(), "");
        // A single change call shows that neither the two composition steps nor the clearing
        // counted as typing.
        EXPECT_EQ(probe.events, (std::vector<std::string>{"begin", "changed:中"}));
        box->getImpl()->closeKeyboard();
        box->removeFromParent();
    }
}

// All three events arrive in one poll and are taken in order: "ab" is inserted, "zhong" is only
// marked, and Return throws the marked text away instead of committing it. The delegate hears of
// the end before the return.
TEST_F(EditBoxTest, ReturnDuringACompositionDropsItAndEnds)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->getImpl()->openKeyboard();
    poll({textInput("ab"), textEditing("zhong"), keyDown(SDLK_RETURN)});
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(impl(box)->getTextField()->getMarkedText(), "");
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"begin", "changed:ab", "end", "return"}));
    EXPECT_FALSE(box->getImpl()->isEditing());
}

TEST_F(EditBoxTest, ExtendedCompositionIsHeldWhole)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->getImpl()->openKeyboard();
    // Longer than a plain editing event holds.
    std::string longText = "zhonghuarenmingongheguo zhongyangrenminzhengfu";
    // The text is 46 bytes, where a plain editing event holds 31 and a terminator. This event
    // carries a pointer instead, here into longText, so the string has to outlive the poll and the
    // handler must not free it.
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = longText.data();
    poll({event});
    EXPECT_EQ(impl(box)->getTextField()->getMarkedText(), longText);
    EXPECT_STREQ(box->getText(), "");
}

// Follows the hand-over between the labels and the field: while editing, the field shows and the
// placeholder is hidden; afterwards the field is hidden and the text label shows what was typed.
TEST_F(EditBoxTest, ReturnEndsEditingBeforeTheTextLabelShows)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->setPlaceHolder("名字");
    EditBoxImplLinux* linux = impl(box);
    EXPECT_TRUE(linux->getPlaceholderLabel()->isVisible());
    box->getImpl()->openKeyboard();
    EXPECT_TRUE(box->getImpl()->isEditing());
    EXPECT_FALSE(linux->getPlaceholderLabel()->isVisible());
    EXPECT_FALSE(linux->getTextField()->isHidden());
    EXPECT_TRUE(view()->isFirstResponder());

    // The keypad's Enter has to end the edit just as the main Return key does.
    poll({textInput("ab"), keyDown(SDLK_KP_ENTER)});
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"begin", "changed:ab", "end", "return"}));
    EXPECT_FALSE(box->getImpl()->isEditing());
    EXPECT_TRUE(linux->getTextField()->isHidden());
    EXPECT_TRUE(linux->getTextLabel()->isVisible());
    EXPECT_EQ(linux->getTextLabel()->getString(), "ab");
    EXPECT_FALSE(linux->getPlaceholderLabel()->isVisible());
    // The view gives up text input with the edit, which is why the "c" typed below changes
    // nothing.
    EXPECT_FALSE(view()->isFirstResponder());
    // One record for the opening and one for the closing. The size is asserted because the next
    // line indexes the second.
    ASSERT_EQ(SoftKeyboard::getRecords().size(), 2u);
    EXPECT_FALSE(SoftKeyboard::getRecords()[1].open);
    // Typing after the end reaches nobody.
    poll({textInput("c")});
    EXPECT_STREQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, OnlyATouchEndingInsideOpensTheKeyboard)
{
    struct Step
    {
        const char* phase;
        Vec2 point;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int opens;
    };
    // The box spans x 100 to 400 and y 600 to 660 in design units, so only the first point hits
    // it.
    const Vec2 inside(250, 630);
    const Vec2 outside(250, 300);
    const Case cases[] = {
        {"ends inside", {{"begin", inside}, {"end", inside}}, 1},
        {"cancelled", {{"begin", inside}, {"cancel", inside}}, 0},
        {"moved off and ended outside", {{"begin", inside}, {"move", outside}, {"end", outside}}, 0},
        {"begins outside", {{"begin", outside}, {"end", outside}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The records of the case before would otherwise be added to this count.
        SoftKeyboard::reset();
        EditBox* box = addBox(100, 600, &probe_);
        ASSERT_NE(box, nullptr);
        for (const Step& step : c.steps)
            touch(step.phase, step.point);
        EXPECT_EQ(openCount(), c.opens);
        EXPECT_EQ(box->getImpl()->isEditing(), c.opens == 1);
        // After the first case the box is still being edited; removing it ends that, so the next
        // case starts with the keyboard down.
        box->removeFromParent();
    }
}

// The first tap goes through the scene and opens the keyboard. Later touches go into the platform
// view, which looks at the edited field's rectangle first and ends the edit when the touch begins
// outside it.
TEST_F(EditBoxTest, ATouchOnTheEditedFieldKeepsItAndATouchElsewhereEndsIt)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    touch("begin", Vec2(250, 630));
    touch("end", Vec2(250, 630));
    ASSERT_TRUE(box->getImpl()->isEditing());
    // The rectangle is measured from the top, so its y is 960 - (600 + 60) = 300.
    EXPECT_TRUE(sameRect(view()->getTextInputRect(), Rect(100, 300, 300, 60))) << view()->getTextInputRect().origin.y;

    // The view's pixels from the top left: the box spans y 300 to 360.
    viewTouch("begin", 250, 330);
    viewTouch("end", 250, 330);
    EXPECT_TRUE(box->getImpl()->isEditing());
    // Still a single opening: the tap inside the field did not close the keyboard and open it
    // again.
    EXPECT_EQ(openCount(), 1);

    viewTouch("begin", 250, 100);
    // Checked before the touch ends: the beginning alone is enough to close.
    EXPECT_FALSE(box->getImpl()->isEditing());
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"begin", "end", "return"}));
    EXPECT_FALSE(SoftKeyboard::isShown());
    // Completes the touch, so the view is not left holding one that never ended.
    viewTouch("end", 250, 100);
}

// The overlap is the keyboard's top less the box's lowered bottom: for a bottom of 300 it is 432 -
// (300 - 4) = 136, and the view moves up by that much. At 436 the difference is exactly 0, and at
// 437 it is -1, which counts as none.
TEST_F(EditBoxTest, KeyboardOverlapSlidesTheViewAndHideNegatesTheLast)
{
    struct Case
    {
        const char* name;
        float boxBottom;
        float adjust;     // the box's remembered overlap after the show
        float slideWhile; // the view's frame y while the keyboard is up
    };
    // The keyboard's top is at 432; the box counts 4 points lower than it is.
    const Case cases[] = {
        {"clear of the keyboard", 437, 0, 0},
        {"touching after the 4-point margin", 436, 0, 0},
        {"overlapping", 300, 136, -136},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EditBox* box = addBox(100, c.boxBottom, &probe_);
        ASSERT_NE(box, nullptr);
        box->getImpl()->openKeyboard();
        EXPECT_FLOAT_EQ(box->getAdjustHeight(), c.adjust);
        // Read without a tick in between: the frame takes its final value as soon as the keyboard
        // opens.
        EXPECT_FLOAT_EQ(view()->getFrame().origin.y, c.slideWhile);
        box->getImpl()->closeKeyboard();
        // The hide moves the view back by the remembered overlap: -136 + 136 = 0.
        EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);
        box->removeFromParent();
    }
}

// A show that does not overlap must leave the remembered height alone. If it were set to 0, the
// hide would have nothing to undo and the view would stay at -136.
TEST_F(EditBoxTest, AClearShowKeepsTheLastOverlapForTheHide)
{
    EditBox* box = addBox(100, 300, &probe_);
    ASSERT_NE(box, nullptr);
    box->getImpl()->openKeyboard();
    ASSERT_FLOAT_EQ(box->getAdjustHeight(), 136);
    // A taller keyboard frame posted again would not change the overlap of a clear show.
    IMEKeyboardNotificationInfo clear;
    // This keyboard's top is at 100, well below the box's lowered bottom of 296, so there is no
    // overlap.
    clear.end = Rect(0, 0, 640, 100);
    clear.duration = 0.25f;
    // Called on the box directly, so the soft keyboard's own state and records do not change.
    box->keyboardWillShow(clear);
    EXPECT_FLOAT_EQ(box->getAdjustHeight(), 136);
    box->getImpl()->closeKeyboard();
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);
}

TEST_F(EditBoxTest, ASecondBoxTappedWhileTheKeyboardIsUpGetsItsSlide)
{
    // This probe is gone before TearDown runs, so the low box must be out of its edit when the
    // test ends.
    EditProbe lowProbe;
    EditBox* high = addBox(100, 700, &probe_);
    EditBox* low = addBox(100, 300, &lowProbe);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    high->getImpl()->openKeyboard();
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);

    // Opened while the keyboard stays up: the high box ends, the will-show comes again from a
    // zero-delay timer (the scheduler's first step only starts its clock) and the low box slides.
    low->getImpl()->openKeyboard();
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"begin", "end", "return"}));
    EXPECT_EQ(lowProbe.events, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(SoftKeyboard::isShown());
    // The keyboard passes from one box to the other without being closed, so no second opening is
    // recorded.
    EXPECT_EQ(openCount(), 1);
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);
    // The first tick only starts the timer's clock and the second fires it; with one tick the view
    // would still be at 0.
    tick(1.0 / 60);
    tick(1.0 / 60);
    // The same slide as for a box opened alone: 432 - (300 - 4) = 136.
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, -136);

    // Typing reaches the low box only.
    poll({textInput("x")});
    EXPECT_STREQ(low->getText(), "x");
    EXPECT_STREQ(high->getText(), "");

    // A tap on the high box through the view: the low box ends, the high one opens.
    lowProbe.events.clear();
    // The high box spans 960 - 760 = 200 to 960 - 700 = 260 from the top, so 220 hits it. It is
    // outside the low box's field, so the beginning closes that edit and the end opens this one.
    viewTouch("begin", 250, 220);
    viewTouch("end", 250, 220);
    EXPECT_EQ(lowProbe.events, (std::vector<std::string>{"end", "return"}));
    EXPECT_TRUE(high->getImpl()->isEditing());
    // The high box lies clear of the keyboard, so the slide made for the low one is undone and no
    // new one follows.
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);
    high->getImpl()->closeKeyboard();
}

// Only the parent moves. The box's own position stays the same, so the field learns of the change
// through the box's repeating update and not at once.
TEST_F(EditBoxTest, TheFieldFollowsAMovedParentEveryTenthOfASecond)
{
    Node* holder = Node::create();
    scene_->addChild(holder);
    EditBox* box = EditBox::create(Size(300, 60), ui::Scale9Sprite::create());
    ASSERT_NE(box, nullptr);
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(100, 600));
    holder->addChild(box);
    ui::EditBoxTextField* field = impl(box)->getTextField();
    // The field is already in place before any tick: 960 - (600 + 60) = 300.
    EXPECT_FLOAT_EQ(field->getFrame().origin.y, 300);
    holder->setPosition(Vec2(0, -100));
    tick(0.05);
    // Half an interval has passed at most, so the old place is still held.
    EXPECT_FLOAT_EQ(field->getFrame().origin.y, 300);
    tick(0.1);
    // The box's bottom is now at 600 - 100 = 500, which gives 960 - (500 + 60) = 400.
    EXPECT_FLOAT_EQ(field->getFrame().origin.y, 400);
}

// Removing the box during an edit has to do all that a normal close does: call the delegate, hide
// the keyboard, give up text input and undo the slide. At y 300 the view had moved by -136.
TEST_F(EditBoxTest, LeavingTheStageClosesTheKeyboard)
{
    EditBox* box = addBox(100, 300, &probe_);
    ASSERT_NE(box, nullptr);
    box->getImpl()->openKeyboard();
    box->removeFromParent();
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"begin", "end", "return"}));
    EXPECT_FALSE(SoftKeyboard::isShown());
    EXPECT_FALSE(view()->isFirstResponder());
    EXPECT_FLOAT_EQ(view()->getFrame().origin.y, 0);
}

// The settings are read from the record made when the keyboard opens, so mode, flags and return
// type are set before that. PASSWORD turns the first bool on and SENSITIVE turns the second off;
// the capitals flags change only the capitalization. NUMERIC and DECIMAL share one keyboard.
TEST_F(EditBoxTest, ModeFlagAndReturnTypePickTheKeyboard)
{
    using Type = KeyboardSettings::Type;
    using Caps = KeyboardSettings::Capitalization;
    using Key = KeyboardSettings::ReturnKey;
    struct Case
    {
        const char* name;
        EditBox::InputMode mode;
        std::vector<EditBox::InputFlag> flags;
        EditBox::KeyboardReturnType returnType;
        KeyboardSettings settings;
    };
    const Case cases[] = {
        {"single line",
         EditBox::InputMode::SINGLE_LINE,
         {},
         EditBox::KeyboardReturnType::DEFAULT,
         {Type::DEFAULT, false, true, Caps::SENTENCES, Key::DEFAULT}},
        {"e-mail, password, done",
         EditBox::InputMode::EMAIL_ADDRESS,
         {EditBox::InputFlag::PASSWORD},
         EditBox::KeyboardReturnType::DONE,
         {Type::EMAIL_ADDRESS, true, true, Caps::SENTENCES, Key::DONE}},
        {"numeric, sensitive, send",
         EditBox::InputMode::NUMERIC,
         {EditBox::InputFlag::SENSITIVE},
         EditBox::KeyboardReturnType::SEND,
         {Type::DECIMAL_PAD, false, false, Caps::SENTENCES, Key::SEND}},
        {"phone, words, search",
         EditBox::InputMode::PHONE_NUMBER,
         {EditBox::InputFlag::INITIAL_CAPS_WORD},
         EditBox::KeyboardReturnType::SEARCH,
         {Type::PHONE_PAD, false, true, Caps::WORDS, Key::SEARCH}},
        {"URL, all capitals, go",
         EditBox::InputMode::URL,
         {EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS},
         EditBox::KeyboardReturnType::GO,
         {Type::URL, false, true, Caps::ALL_CHARACTERS, Key::GO}},
        {"decimal; flags add up",
         EditBox::InputMode::DECIMAL,
         {EditBox::InputFlag::PASSWORD, EditBox::InputFlag::INITIAL_CAPS_SENTENCE},
         EditBox::KeyboardReturnType::DEFAULT,
         {Type::DECIMAL_PAD, true, true, Caps::SENTENCES, Key::DEFAULT}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SoftKeyboard::reset();
        EditBox* box = addBox(100, 600, &probe_);
        ASSERT_NE(box, nullptr);
        box->setInputMode(c.mode);
        // Flags are given one at a time and must add up: the last case keeps PASSWORD after a
        // capitals flag follows it.
        for (EditBox::InputFlag flag : c.flags)
            box->setInputFlag(flag);
        box->setReturnType(c.returnType);
        // The return type shows in the keyboard's settings and not in this getter, which stays at
        // DEFAULT whatever was set.
        EXPECT_EQ(box->getReturnType(), EditBox::KeyboardReturnType::DEFAULT);
        box->getImpl()->openKeyboard();
        // Asserted because the next line reads the first record; the reset above makes it this
        // case's own.
        ASSERT_EQ(SoftKeyboard::getRecords().size(), 1u);
        EXPECT_TRUE(SoftKeyboard::getRecords()[0].settings == c.settings);
        // The mode picks the keyboard only: typed text is not filtered.
        poll({textInput("a1@")});
        EXPECT_STREQ(box->getText(), "a1@");
        box->getImpl()->closeKeyboard();
        box->removeFromParent();
    }
    // A new box: the implementation got ANY, the box keeps SINGLE_LINE.
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getInputMode(), EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(impl(box)->getTextField()->getKeyboardSettings().type, Type::DEFAULT);
}

TEST_F(EditBoxTest, PastingTheClipboardIsOneInsertion)
{
    // The clipboard needs SDL's video; its dummy driver keeps the text in memory.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // SDL picks its video driver during this call, so the hint has to be set before it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->setMaxLength(7);
    box->getImpl()->openKeyboard();
    probe_.events.clear();
    ASSERT_EQ(SDL_SetClipboardText("一二三四五六七八"), 0);
    // Eight characters against a maximum of 7: the paste is refused whole, as typed text is, and
    // not cut to fit.
    poll({keyDown(SDLK_v, KMOD_LCTRL)});
    EXPECT_STREQ(box->getText(), "");
    ASSERT_EQ(SDL_SetClipboardText("中文\nab"), 0);
    // The line break is removed first, which leaves 4 units, and the rest arrives as one change.
    // Either Ctrl key works.
    poll({keyDown(SDLK_v, KMOD_RCTRL)});
    poll({keyDown(SDLK_v)}); // without Ctrl: nothing
    EXPECT_STREQ(box->getText(), "中文ab");
    EXPECT_EQ(probe_.events, (std::vector<std::string>{"changed:中文ab"}));
    box->getImpl()->closeKeyboard();
    // Balances the SDL_InitSubSystem above. The hint is then reset, so later tests do not get the
    // dummy driver.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST_F(EditBoxTest, NullTextPlaceholderAndFontNameAreIgnored)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->setText("keep");
    box->setPlaceHolder("hint");
    box->setFont("", 20);
    // The capture starts after the valid calls, so the output holds only what the null ones print.
    testing::internal::CaptureStdout();
    box->setText(nullptr);
    box->setPlaceHolder(nullptr);
    box->setFont(nullptr, 30);
    box->setPlaceholderFont(nullptr, 30);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(box->getText(), "keep");
    EXPECT_EQ(box->getPlaceHolder(), "hint");
    // The size stays at 20 and does not become 30: a null name drops the whole call, not just the
    // name.
    EXPECT_FLOAT_EQ(impl(box)->getTextLabel()->getSystemFontSize(), 20);
    EXPECT_NE(output.find("setText: null text ignored"), std::string::npos) << output;
    EXPECT_NE(output.find("setPlaceHolder: null text ignored"), std::string::npos) << output;
    EXPECT_NE(output.find("setFont: null font name ignored"), std::string::npos) << output;
    EXPECT_NE(output.find("setPlaceholderFont: null font name ignored"), std::string::npos) << output;
}

TEST_F(EditBoxTest, InactiveTextShowsMarksPerCharacterAndIsCutToTheBox)
{
    EditBox* secret = addBox(100, 600, &probe_);
    ASSERT_NE(secret, nullptr);
    secret->setInputFlag(EditBox::InputFlag::PASSWORD);
    secret->setText("密码");
    Label* label = impl(secret)->getTextLabel();
    // One U+25CF mark for each character, not for each byte: the two characters are six bytes long
    // in UTF-8 but give two marks.
    EXPECT_EQ(label->getString(), "\xE2\x97\x8F\xE2\x97\x8F");
    EXPECT_TRUE(label->isVisible());
    // While edited the field shows marks too, and the text stays whole.
    secret->getImpl()->openKeyboard();
    poll({textInput("字")});
    // The marks are only for show; getText returns the real text during the edit and after it.
    EXPECT_STREQ(secret->getText(), "密码字");
    secret->getImpl()->closeKeyboard();
    EXPECT_EQ(label->getString(), "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F");

    EditBox* narrow = EditBox::create(Size(100, 40), ui::Scale9Sprite::create());
    ASSERT_NE(narrow, nullptr);
    scene_->addChild(narrow);
    narrow->setText("a text far wider than the box");
    Label* narrowLabel = impl(narrow)->getTextLabel();
    // The label is 10 units narrower than the 100-unit box however long the text is.
    EXPECT_FLOAT_EQ(narrowLabel->getDimensions().width, 90);

    // Text holding U+FFFC comes back without it.
    narrow->setText("a\xEF\xBF\xBC"
                    "b");
    // The literal above is in two parts because "b" is a hex digit and would be read into the
    // escape before it.
    EXPECT_STREQ(narrow->getText(), "ab");
}

TEST_F(EditBoxTest, GetTextWithoutAnImplementationIsEmpty)
{
    class BareEditBox : public EditBox
    {
    public:
        BareEditBox() = default;
    };
    // Made with new and not with create, so no implementation is attached and getText has to do
    // without one.
    auto* bare = new BareEditBox();
    EXPECT_EQ(bare->getImpl(), nullptr);
    EXPECT_STREQ(bare->getText(), "");
    // The object was never put into the autorelease pool, so the test itself gives back the
    // reference that new left it with.
    bare->release();
}

TEST_F(EditBoxTest, ABoxHoldingChineseDrawsInkInItsLabel)
{
    EditBox* box = addBox(100, 600, &probe_);
    ASSERT_NE(box, nullptr);
    box->setFontColor(Color3B(255, 0, 0));
    box->setText("中文");
    // Setting the text draws nothing by itself; this tick renders the frame that is read below.
    tick(1.0 / 60);
    // Red ink inside the box: x 100 to 400, y 600 to 660 (the frame is read bottom up).
    const std::vector<uint8_t> pixels = context()->readPixels();
    const int width = context()->getWidth();
    int red = 0;
    int redOutside = 0;
    // The scan reaches past the box on all sides, so ink that spills over its edge is found and
    // counted apart.
    for (int y = 560; y < 700; ++y)
        for (int x = 90; x < 420; ++x)
        {
            // Four bytes per pixel, row after row: the pixel at (100, 600) starts at (600 * 640 +
            // 100) * 4 = 1536400. Rows run upwards as design units do, so y needs no flipping.
            const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            // Counts clearly red pixels only; the fainter ones on the smoothed edges of the glyphs
            // count on neither side.
            if (p[0] > 150 && p[1] < 80 && p[2] < 80)
                (x >= 100 && x <= 400 && y >= 600 && y <= 660 ? red : redOutside) += 1;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(redOutside, 0);
}

// The field's frame in the view's points: ((x * scaleX + vx) / s, (H - ((y + h) * scaleY + vy)) / s).
class EditBoxPositionTest : public GLTest
{
protected:
    // GLTest::TearDown comes last because what the director and the pool let go of may own GL
    // objects, which need the context to be freed. Running the purge here also covers a case that
    // an assertion left early.
    void TearDown() override
    {
        Director::getInstance()->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        resetDeviceProfile();
        GLViewImpl::resetFormats();
        SoftKeyboard::reset();
        GLTest::TearDown();
    }
};

// Each case checks the field's frame and the rectangle given for text input. Plain: y = 960 - (200
// + 60) = 700. Design scale 2: x = 100 * 2 = 200 and y = 960 - 260 * 2 = 440. Letterbox: 800 of
// the 960 rows are used, the viewport starts at (960 - 800) / 2 = 80, and y = 960 - (260 + 80) =
// 620. Content scale 2 halves the plain frame: 50, 350, 150, 30.
TEST_F(EditBoxPositionTest, TheFieldSitsOverTheBoxByThePositionFormula)
{
    struct Case
    {
        const char* name;
        float scale; // points to pixels
        Size design;
        ResolutionPolicy policy;
        Rect frame;
    };
    // The box: 300 x 60 design units with its bottom left corner at (100, 200).
    const Case cases[] = {
        {"design is the surface", 1, Size(640, 960), ResolutionPolicy::FIXED_WIDTH, Rect(100, 700, 300, 60)},
        {"design scale 2", 1, Size(320, 480), ResolutionPolicy::FIXED_WIDTH, Rect(200, 440, 600, 120)},
        {"viewport origin 80", 1, Size(640, 800), ResolutionPolicy::LETTERBOX, Rect(100, 620, 300, 60)},
        {"content scale 2", 2, Size(640, 960), ResolutionPolicy::FIXED_WIDTH, Rect(50, 350, 150, 30)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DeviceProfile profile;
        profile.pixelWidth = 640;
        profile.pixelHeight = 960;
        profile.scale = c.scale;
        // The view is created from a name alone, so the size and scale of the case have to be in
        // the profile before that.
        setDeviceProfile(profile);
        GLViewImpl* view = GLViewImpl::create("test");
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
        view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // One loop runs before the box is added, so the box joins a scene that is already running.
        Director::getInstance()->mainLoop();
        EditBox* box = EditBox::create(Size(300, 60), ui::Scale9Sprite::create());
        ASSERT_NE(box, nullptr);
        box->setAnchorPoint(Vec2(0, 0));
        box->setPosition(Vec2(100, 200));
        scene->addChild(box);
        auto* linux = static_cast<EditBoxImplLinux*>(box->getImpl());
        EXPECT_TRUE(sameRect(linux->getTextField()->getFrame(), c.frame));
        box->getImpl()->openKeyboard();
        EXPECT_TRUE(sameRect(view->getEAGLView()->getTextInputRect(), c.frame));
        box->getImpl()->closeKeyboard();
        // The director is a singleton, so it drops this view and scene before the next case gives
        // it others. Clearing the pool then releases what was only waiting there.
        Director::getInstance()->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

} // namespace
} // namespace e2d::test
