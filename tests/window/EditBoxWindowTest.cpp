// The edit box's text input through a real SDL window's event queue. This binary runs under a
// virtual X server (xvfb-run).

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/E2DEAGLView.h"
#include "platform/EditBoxImplLinux.h"
#include "platform/EditBoxTextField.h"
#include "platform/GLViewImpl.h"
#include "platform/KeyboardNotificationCenter.h"
#include "scene/Scene.h"
#include "ui/EditBox.h"
#include "ui/Scale9Sprite.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2d::Director;

// Keeps the texts in the order they were reported, so a test can check how many reports came as
// well as what they said. Returns are ignored.
class ReturnProbe : public e2d::ui::EditBoxDelegate
{
public:
    std::vector<std::string> changes;
    void editBoxTextChanged(e2d::ui::EditBox*, const std::string& text) override { changes.push_back(text); }
    void editBoxReturn(e2d::ui::EditBox*) override {}
};

class EditBoxWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the view is created and put back in TearDown: the setting is static and would
        // outlast this fixture.
        e2d::E2DEAGLView::setUsesWindow(true);
        view_ = e2d::GLViewImpl::create("edit box window test");
        ASSERT_NE(view_, nullptr) << "no window: these tests need an X server (run them through xvfb-run)";
        Director* director = Director::getInstance();
        director->setOpenGLView(view_);
        director->setProjection(Director::Projection::_2D);
        view_->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        e2d::Scene* scene = e2d::Scene::create();
        director->runWithScene(scene);
        view_->getEAGLView()->layoutIfNeeded();
        box_ = e2d::ui::EditBox::create(e2d::Size(300, 60), e2d::ui::Scale9Sprite::create());
        ASSERT_NE(box_, nullptr);
        box_->setAnchorPoint(e2d::Vec2(0, 0));
        box_->setPosition(e2d::Vec2(100, 600));
        box_->setDelegate(&probe_);
        scene->addChild(box_);
        // Pumping first moves what the window system has pending into SDL's queue, and the flush
        // then empties it. Flushing alone would leave late start-up events for the test's first
        // poll.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override
    {
        // The Director is purged only while it still holds a view.
        if (Director::getInstance()->getOpenGLView())
            Director::getInstance()->purgeDirector();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        e2d::E2DEAGLView::setUsesWindow(false);
        e2d::SoftKeyboard::reset();
    }

    static SDL_Event textInput(const char* text)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        return event;
    }

    void deliver(std::vector<SDL_Event> events)
    {
        // Everything is queued before the single poll, so the whole list counts as one poll. A
        // failed ASSERT leaves only this function, not the test that called it.
        for (SDL_Event& event : events)
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        view_->pollEvents();
    }

    e2d::GLViewImpl* view_ = nullptr;
    e2d::ui::EditBox* box_ = nullptr;
    ReturnProbe probe_;
};

TEST_F(EditBoxWindowTest, OnePollIsOneInsertionAndExtendedCompositionsAreHeld)
{
    // Seven makes the two polls below differ: 4 + 4 = 8 characters are refused as a whole, 3 + 2 =
    // 5 go in. Inserted event by event, the first four characters would have fitted.
    box_->setMaxLength(7);
    box_->getImpl()->openKeyboard();
    EXPECT_TRUE(SDL_IsTextInputActive());
    auto* field = static_cast<e2d::ui::EditBoxImplLinux*>(box_->getImpl())->getTextField();

    // SDL allocates the extended text; the view frees it after the poll (a leak would show).
    SDL_Event composition{};
    composition.type = SDL_TEXTEDITING_EXT;
    // These 33 bytes do not fit the 32-byte array of a plain SDL_TEXTEDITING event, which is why
    // the extended type is used.
    composition.editExt.text = SDL_strdup("zhonghuarenmingongheguo zhongyang");
    deliver({composition});
    EXPECT_EQ(field->getMarkedText(), "zhonghuarenmingongheguo zhongyang");

    deliver({textInput("一二三四"), textInput("五六七八")});
    EXPECT_STREQ(box_->getText(), "");
    // The composition ends even though its text was refused.
    EXPECT_EQ(field->getMarkedText(), "");
    deliver({textInput("一二三"), textInput("四五")});
    EXPECT_STREQ(box_->getText(), "一二三四五");
    // One entry for two events: the accepted poll reports once, and the refused one before it
    // reported nothing.
    EXPECT_EQ(probe_.changes, (std::vector<std::string>{"一二三四五"}));
    box_->getImpl()->closeKeyboard();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace
