/*
 * Types names into the name window and checks what the field keeps, which name it yields and how
 * OK and the confirmation treat it. Text is limited while it is typed, by glyph and by length, and
 * is turned into the entered name when the edit ends, where a blank field gives the default. OK
 * then asks with that name, and the callback runs only once the player confirms. Tests let the
 * scale-in pass before typing or pressing OK, because OK is ignored until then.
 */
#include "Classes/scenes/story/StoryFixture.h"
#include "common/window/CMessageWindowLayer.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "platform/E2DEAGLView.h"
#include "platform/GLView.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/Layer.h"
#include "scene/WorldBox.h"
#include "text/Label.h"
#include "ui/EditBoxImpl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds the field in two ways: endEdit puts text into the box directly and ends the edit, while
// openTyping sends it as an SDL event, as real input would come.
class CNameEntryWindowTest : public StoryTest
{
protected:
    // A window in the scene, shown; decided counts the callback's runs.
    CNameEntryWindow* open(int* decided)
    {
        CNameEntryWindow* entry = CNameEntryWindow::create();
        if (entry == nullptr)
            return nullptr;
        scene_->addChild(entry);
        entry->show([decided] { ++*decided; });
        return entry;
    }
    // The field's text set as the keyboard would leave it, then the edit's end.
    static void endEdit(CNameEntryWindow* entry, const std::string& text)
    {
        entry->getLayer()->getEditBox()->setText(text.c_str());
        entry->getLayer()->editBoxReturn(entry->getLayer()->getEditBox());
    }
    // A window shown, its keyboard up and text in one insertion, as a key, a paste or an input
    // method's commit arrives; the keyboard stays up.
    CNameEntryWindow* openTyping(const char* text)
    {
        int decided = 0;
        CNameEntryWindow* entry = open(&decided);
        if (entry == nullptr)
            return nullptr;
        // Lets the scale-in finish before the keyboard is opened.
        advance(0.2f);
        entry->getLayer()->getEditBox()->getImpl()->openKeyboard();
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        // The event has a fixed text buffer; this copy stops at its size and always terminates the
        // string.
        SDL_strlcpy(typed.text.text, text, sizeof(typed.text.text));
        // Handed straight to the view instead of SDL's queue, so the text has reached the field
        // when this returns.
        director_->getOpenGLView()->getEAGLView()->handleEvents(&typed, 1);
        return entry;
    }
};

// Checks the end of an edit alone, with the name and the field compared separately: for three
// spaces the name becomes the default while the field keeps the spaces.
TEST_F(CNameEntryWindowTest, TheNameIsCutToSixCodePointsAndBadUtf8CountsAsEmpty)
{
    struct Case
    {
        const char* name;
        std::string typed;
        std::string name_;
        std::string field;
        bool logs;
    };
    // The emoji case shows the order of the steps. Its eight code points lose the emoji first, and
    // the seven left are cut to six, so 七 survives; cutting first would have left only five.
    const Case cases[] = {
        {"seven Chinese characters", "一二三四五六七", "一二三四五六", "一二三四五六", false},
        {"seven letters", "abcdefg", "abcdef", "abcdef", false},
        {"six stay", "abcdef", "abcdef", "abcdef", false},
        {"an emoji goes before the count", "一二三四五\xF0\x9F\x98\x80七八", "一二三四五七", "一二三四五七", false},
        {"spaces among letters are kept", " a b ", " a b ", " a b ", false},
        {"only spaces give the default", "   ", "午饭", "   ", false},
        {"ideographic spaces too", "\xE3\x80\x80\xE3\x80\x80", "午饭", "\xE3\x80\x80\xE3\x80\x80", false},
        {"not UTF-8", "\xff\xfe", "午饭", "", true},
        {"cleared", "", "午饭", "", false},
    };
    int decided = 0;
    CNameEntryWindow* entry = open(&decided);
    ASSERT_NE(entry, nullptr);
    // One window takes all the cases in turn, so each edit must also replace the name the previous
    // one left.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        endEdit(entry, c.typed);
        // The capture ends before the checks, so that the message of a failing one is still
        // printed.
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(entry->getLayer()->getEnteredName(), c.name_);
        EXPECT_EQ(std::string(entry->getLayer()->getEditBox()->getText()), c.field);
        EXPECT_EQ(out.find("not UTF-8") != std::string::npos, c.logs) << out;
    }
}

// What the field refuses as it is typed or pasted: a character the body font has no glyph for,
// which the confirmation and every later screen would leave out. The confirmation then shows the
// field's name whole.
TEST_F(CNameEntryWindowTest, TheFieldRefusesWhatTheFontCannotDrawAndBlankIsTheDefault)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* field;
        const char* confirmed;
    };
    // Refusal goes by character and not by insertion: the mixed case loses only its emoji and
    // keeps the four characters before it.
    const Case cases[] = {
        {"an emoji alone", "\xF0\x9F\x98\x80", "", "午饭"},
        {"katakana", "アイ", "アイ", "アイ"},
        {"a star", "★", "★", "★"},
        {"a letter the font lacks (Thai)", "\xE0\xB8\x81", "", "午饭"},
        {"only spaces", "   ", "   ", "午饭"},
        {"mixed", "Mi★ア\xF0\x9F\x98\x80", "Mi★ア", "Mi★ア"},
        {"an emoji inside a name", "小\xF0\x9F\x8C\xB3树", "小树", "小树"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that the field starts empty.
        CNameEntryWindow* entry = openTyping(c.typed);
        ASSERT_NE(entry, nullptr);
        e2d::ui::EditBox* box = entry->getLayer()->getEditBox();
        EXPECT_EQ(std::string(box->getText()), c.field);
        // The keyboard goes down before the name is read, since typed text becomes the name only
        // when the edit ends.
        box->getImpl()->closeKeyboard();
        EXPECT_EQ(entry->getLayer()->getEnteredName(), c.confirmed);
        // Captures the output while the confirmation is laid out and drawn, as a missing glyph is
        // reported there and not returned to the caller.
        testing::internal::CaptureStdout();
        entry->onOKButtonPushed();
        advance(0.5f);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back()->getPages().at(0),
                  std::string("就决定是『") + c.confirmed + "』吗？\n(※此后无法变更)");
        EXPECT_EQ(out.find("can't find letter definition"), std::string::npos) << out;
        // Both windows go, so the next case does not open on top of them.
        messages_.back()->removeFromParent();
        entry->removeFromParent();
    }
}

// The field has already taken the typed letters, but the name stays as saved until Return and the
// closing keyboard end the edit.
TEST_F(CNameEntryWindowTest, TypedTextCountsOnlyWhenTheEditEnds)
{
    CNameEntryWindow* entry = openTyping("abcdefg");
    ASSERT_NE(entry, nullptr);
    e2d::ui::EditBox* box = entry->getLayer()->getEditBox();
    // Still the saved name while the keyboard is up.
    EXPECT_EQ(entry->getLayer()->getEnteredName(), "午饭");
    SDL_Event done{};
    done.type = SDL_KEYDOWN;
    done.key.keysym.sym = SDLK_RETURN;
    director_->getOpenGLView()->getEAGLView()->handleEvents(&done, 1);
    box->getImpl()->closeKeyboard();
    EXPECT_EQ(entry->getLayer()->getEnteredName(), "abcdef");
    EXPECT_EQ(std::string(box->getText()), "abcdef");
}

// The field stops at six characters whatever arrives at once, and the length note says so while
// it is full; the note under the field names what an empty field gives.
TEST_F(CNameEntryWindowTest, TheFieldStopsAtSixAndTheNotesSaySo)
{
    int decided = 0;
    CNameEntryWindow* entry = open(&decided);
    ASSERT_NE(entry, nullptr);
    advance(0.2f);
    CNameEntryWindowLayer* layer = entry->getLayer();
    ASSERT_NE(layer->getDefaultNote(), nullptr);
    EXPECT_EQ(layer->getDefaultNote()->getString(), "不填写时为『午饭』");
    e2d::Label* note = layer->getLimitNote();
    ASSERT_NE(note, nullptr);
    // The resting colour is read from the label, so the steps only check that a full field changes
    // it.
    const e2d::Color3B calm = note->getColor();
    e2d::ui::EditBox* box = layer->getEditBox();
    box->getImpl()->openKeyboard();
    auto type = [this](const char* text) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        SDL_strlcpy(typed.text.text, text, sizeof(typed.text.text));
        director_->getOpenGLView()->getEAGLView()->handleEvents(&typed, 1);
    };
    struct Step
    {
        const char* typed; // null: a backspace
        const char* field;
        bool full;
    };
    // The last step inserts five characters where one place is free: 六 goes in and the other four
    // are dropped. A backspace takes a whole character, not one of its three bytes, and calms the
    // note again.
    const Step steps[] = {
        {"一二三四五", "一二三四五", false},
        {"六", "一二三四五六", true},
        {"L", "一二三四五六", true},
        {nullptr, "一二三四五", false},
        {"六七八九十", "一二三四五六", true},
    };
    box->setText("");
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.field);
        if (step.typed == nullptr)
        {
            SDL_Event back{};
            back.type = SDL_KEYDOWN;
            back.key.keysym.sym = SDLK_BACKSPACE;
            director_->getOpenGLView()->getEAGLView()->handleEvents(&back, 1);
        }
        else
        {
            type(step.typed);
        }
        EXPECT_EQ(std::string(box->getText()), step.field);
        EXPECT_EQ(note->getColor() != calm, step.full);
    }
    // Ten characters committed at once into an empty field keep their first six.
    box->setText("");
    // Ten characters of three bytes make 30, which with the terminator still fits SDL2's 32-byte
    // text buffer, so the cut to six is the field's own.
    type("甲乙丙丁戊己庚辛壬癸");
    EXPECT_EQ(std::string(box->getText()), "甲乙丙丁戊己");
    box->getImpl()->closeKeyboard();
    EXPECT_EQ(layer->getEnteredName(), "甲乙丙丁戊己");
}

TEST_F(CNameEntryWindowTest, OkDuringTheScaleInIsIgnoredAndConfirmingWithoutTypingKeepsTheSavedName)
{
    // Saved before the window opens, so a name other than the default can be recognised in the
    // confirmation.
    CSavedataUtility::getSavedataUser()->setName("老板");
    int decided = 0;
    CNameEntryWindow* entry = open(&decided);
    ASSERT_NE(entry, nullptr);
    // The window leaves the scene at the end and its parent is read after that; without this extra
    // reference it could already be freed.
    entry->retain();
    EXPECT_FALSE(entry->getLayer()->getClippingNode()->isVisible());
    entry->onOKButtonPushed();
    EXPECT_TRUE(messages_.empty());
    advance(0.2f);
    EXPECT_TRUE(entry->getLayer()->getClippingNode()->isVisible());
    // The field starts empty although a name is saved; that name still counts as the entered one
    // while no edit has been made.
    EXPECT_EQ(std::string(entry->getLayer()->getEditBox()->getText()), "");

    // Cancel keeps the window and the name.
    entry->onOKButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0]->getTitle(), "确认");
    EXPECT_EQ(messages_[0]->getPages().at(0), "就决定是『老板』吗？\n(※此后无法变更)");
    messages_[0]->onCancelButtonPushed();
    advance(0.3f);
    EXPECT_EQ(entry->getParent(), scene_);
    EXPECT_EQ(decided, 0);

    confirmName(entry);
    // One run in all, so the cancelled round before added none.
    EXPECT_EQ(decided, 1);
    EXPECT_EQ(CSavedataUtility::getSavedataUser()->getName(), "老板");
    advance(0.3f);
    EXPECT_EQ(entry->getParent(), nullptr);
    entry->release();
}

// The confirmation's panel must reach at least as far as the name window's on all four sides, or
// parts of the window below would show around it.
TEST_F(CNameEntryWindowTest, TheConfirmationHidesTheNameWindowWhole)
{
    int decided = 0;
    CNameEntryWindow* entry = open(&decided);
    ASSERT_NE(entry, nullptr);
    advance(0.2f);
    entry->onOKButtonPushed();
    ASSERT_EQ(messages_.size(), 1u);
    advance(0.2f);
    // The panels sit under different parents, so their boxes are compared in world space.
    const e2d::Rect under = e2d::worldBox(entry->getLayer()->getWindowLayer());
    const e2d::Rect over = e2d::worldBox(messages_[0]->getLayer()->getPanel());
    EXPECT_LE(over.getMinX(), under.getMinX());
    EXPECT_GE(over.getMaxX(), under.getMaxX());
    EXPECT_LE(over.getMinY(), under.getMinY());
    EXPECT_GE(over.getMaxY(), under.getMaxY());
}

} // namespace
