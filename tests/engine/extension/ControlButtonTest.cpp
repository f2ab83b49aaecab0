/*
 * Drives a ControlButton with touches sent through the view and checks the events it sends, its
 * state and what it displays. The button and the listener lying below it write to one log, so a
 * single list shows who received a touch and in which order. The fixture replaces the director's
 * clock with its own time, which tick moves forward before running a frame, so the zoom can be
 * followed step by step. Sizes, titles, fonts and colours are set and read on the button directly.
 */
#include "extension/ControlButton.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "platform/GLView.h"
#include "scene/Scene.h"
#include "scene/SpriteFrame.h"
#include "support/SpriteFixture.h"
#include "text/Label.h"
#include "text/LabelProtocol.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

using extension::Control;
using extension::ControlButton;
using EventType = Control::EventType;
using State = Control::State;
using Log = std::vector<std::string>;

// A title of a fixed size, so the button's sizes are exact.
class TitleProbe : public Node, public LabelProtocol
{
public:
    static TitleProbe* create(const Size& size)
    {
        auto* label = new (std::nothrow) TitleProbe();
        label->setContentSize(size);
        label->autorelease();
        return label;
    }
    // Stores the text and leaves the content size alone, so changing a title does not alter the
    // sizes the tests expect.
    void setString(const std::string& text) override { text_ = text; }
    const std::string& getString() const override { return text_; }

private:
    std::string text_;
};

class TestButton : public ControlButton
{
public:
    static TestButton* create(Node* label, ui::Scale9Sprite* background)
    {
        auto* button = new (std::nothrow) TestButton();
        // An ASSERT macro returns without a value and would not compile in a function that returns
        // a pointer, so a failed init is reported and the function goes on.
        EXPECT_TRUE(button->initWithLabelAndBackgroundSprite(label, background));
        button->autorelease();
        return button;
    }
};

class EventRecorder : public Ref
{
public:
    explicit EventRecorder(Log* log) : log_(log) {}
    void onEvent(Ref* /*sender*/, EventType event)
    {
        // The keys are single bits, and at() throws for a value that is not listed. An event
        // therefore has to arrive on its own, not combined with others.
        static const std::map<int, const char*> kNames = {
            {1, "down"},       {2, "drag inside"}, {4, "drag outside"}, {8, "drag enter"},      {16, "drag exit"},
            {32, "up inside"}, {64, "up outside"}, {128, "cancel"},     {256, "value changed"},
        };
        log_->push_back(kNames.at(static_cast<int>(event)));
    }

private:
    // Borrowed from the fixture, which must keep the log alive as long as events can arrive.
    Log* log_;
};

// The button, 116 x 24 around a 100 x 20 title, stands centred on (320, 480): x 262..378,
// y 468..492. Below it lies a node whose listener claims any touch that reaches it.
constexpr float kIn = 320.0f;
// A second point on the same side lets a move stay inside or outside. That separates "drag inside"
// and "drag outside" from the events for crossing the edge.
constexpr float kIn2 = 330.0f;
constexpr float kOut = 500.0f;
constexpr float kOut2 = 510.0f;

class ControlButtonTest : public SpriteFixture
{
public:
    void SetUp() override
    {
        // The clock is installed before the base fixture starts, so the time read from then on is
        // the test's own.
        now_ = {1000, 0};
        Director::setWallClock([this](Director::WallTime& out) {
            out = now_;
            return true;
        });
        SpriteFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // code below would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        scene_ = Scene::create();
        director_->runWithScene(scene_);
        director_->mainLoop();

        Node* below = Node::create();
        // Added before the button, so the button lies on top and is offered a touch first. The
        // listener logs "below" when the button has declined.
        scene_->addChild(below);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            log_.push_back("below");
            return true;
        };
        director_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

        normalBackground_ = background();
        button_ = TestButton::create(TitleProbe::create(Size(100, 20)), normalBackground_);
        button_->setPosition(Vec2(320, 480));
        scene_->addChild(button_);
        // 511 is 1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 + 256, the nine events in the recorder's
        // table, so one registration covers them all.
        button_->addTargetWithActionForControlEvents(&recorder_, static_cast<Control::Handler>(&EventRecorder::onEvent),
                                                     static_cast<EventType>(511));
        director_->mainLoop();
    }

    void TearDown() override
    {
        SpriteFixture::TearDown();
        // The clock's lambda captures this fixture and must not stay installed after it is gone.
        // It is removed last, so the base TearDown still runs on test time.
        Director::setWallClock({});
    }

    // Makes a new sprite on each call, so tests can tell by pointer which background is shown.
    ui::Scale9Sprite* background()
    {
        return ui::Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::createWithTexture(makeTexture(30, 30), Rect(0, 0, 30, 30)));
    }

    // Moves the clock and runs one frame. The step is rounded to whole microseconds and carried
    // into the seconds: from 1000 s and 990000 µs, a step of 0.02 gives a total of 1001010000 µs,
    // stored as 1001 s and 10000 µs.
    void tick(double seconds)
    {
        const auto micros = static_cast<int64_t>(std::llround(seconds * 1e6));
        const int64_t total = now_.seconds * 1000000 + now_.microseconds + micros;
        now_ = {total / 1000000, total % 1000000};
        director_->mainLoop();
    }

    // A touch in window points (origin bottom left), sent as the view would.
    void touch(const std::string& phase, float x, float y = 480.0f)
    {
        GLView* view = director_->getOpenGLView();
        // The id stays the same across calls, so begin, move and end belong to one finger.
        const intptr_t ids[] = {1};
        const float xs[] = {x};
        // The view counts y downwards from the top, so the value is flipped within a height of
        // 960; a y of 100 is sent as 860.
        const float ys[] = {960.0f - y};
        if (phase == "begin")
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == "move")
            view->handleTouchesMove(1, ids, xs, ys);
        else if (phase == "end")
            view->handleTouchesEnd(1, ids, xs, ys);
        else
            view->handleTouchesCancel(1, ids, xs, ys);
    }

    // Read by the installed clock and changed by SetUp and tick; it stands still between ticks.
    Director::WallTime now_;
    Log log_;
    EventRecorder recorder_{&log_};
    Scene* scene_ = nullptr;
    TestButton* button_ = nullptr;
    ui::Scale9Sprite* normalBackground_ = nullptr;
};

TEST_F(ControlButtonTest, TouchSequencesSendTheirEventsAndEndNormal)
{
    struct Step
    {
        const char* phase;
        float x;
        // Runs just before this step's touch, which lets a case disable the button in the middle
        // of a press.
        std::function<void(ControlButtonTest&)> before = nullptr;
    };
    struct Case
    {
        const char* name;
        // Runs once on the fresh button before the first touch; null means that nothing is to be
        // prepared.
        std::function<void(ControlButtonTest&)> setUp;
        std::vector<Step> steps;
        Log expected;
        State finalState;
    };
    const auto disable = [](ControlButtonTest& t) { t.button_->setEnabled(false); };
    // In the longest case 320 presses, 500 crosses the edge, 510 stays out, 320 comes back, 330
    // stays in, and the release there counts as inside. A touch that begins outside belongs to the
    // listener below for its whole life, so moving it over the button sends nothing. Disabling
    // during a press silences the rest of that press, the cancel included.
    const std::vector<Case> cases = {
        {"press and release inside", nullptr, {{"begin", kIn}, {"end", kIn}}, {"down", "up inside"}, State::NORMAL},
        {"drag out and release",
         nullptr,
         {{"begin", kIn}, {"move", kOut}, {"end", kOut}},
         {"down", "drag exit", "up outside"},
         State::NORMAL},
        {"out, out, in, in, release",
         nullptr,
         {{"begin", kIn}, {"move", kOut}, {"move", kOut2}, {"move", kIn}, {"move", kIn2}, {"end", kIn2}},
         {"down", "drag exit", "drag outside", "drag enter", "drag inside", "up inside"},
         State::NORMAL},
        {"cancelled", nullptr, {{"begin", kIn}, {"cancel", kIn}}, {"down", "cancel"}, State::NORMAL},
        {"begins outside: the listener below takes it",
         nullptr,
         {{"begin", kOut}, {"move", kIn}, {"end", kIn}},
         {"below"},
         State::NORMAL},
        {"disabled: the listener below takes it", disable, {{"begin", kIn}, {"end", kIn}}, {"below"}, State::DISABLED},
        {"under a hidden parent: the listener below takes it",
         [](ControlButtonTest& t) {
             Node* parent = Node::create();
             t.scene_->addChild(parent);
             // Removal drops the scene's reference, so this one keeps the button alive until the
             // new parent holds it. Removing without cleanup keeps its listeners for the touches
             // that follow.
             t.button_->retain();
             t.button_->removeFromParentAndCleanup(false);
             parent->addChild(t.button_);
             t.button_->release();
             // The button's own visible flag stays set, so refusing the touch depends on looking
             // at its ancestors.
             parent->setVisible(false);
         },
         {{"begin", kIn}, {"end", kIn}},
         {"below"},
         State::NORMAL},
        {"disabled during the press: the release sends nothing",
         nullptr,
         {{"begin", kIn}, {"move", kIn2, disable}, {"end", kIn}},
         {"down"},
         State::DISABLED},
        {"disabled during the press, then cancelled",
         nullptr,
         {{"begin", kIn}, {"cancel", kIn, disable}},
         {"down"},
         State::DISABLED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case needs a new button. Ending the current set-up first keeps the calls paired,
        // because the framework ran SetUp before the test and will run TearDown after it. The log
        // is a member that survives this, so it is emptied in between.
        TearDown();
        log_.clear();
        SetUp();
        // DISABLED gets its own sprite, so the background check after the steps can tell the two
        // final states apart. It must be set after SetUp, which replaces the button.
        ui::Scale9Sprite* disabledBackground = background();
        button_->setBackgroundSpriteForState(disabledBackground, State::DISABLED);
        if (c.setUp)
            c.setUp(*this);
        for (const Step& step : c.steps)
        {
            if (step.before)
                step.before(*this);
            touch(step.phase, step.x);
        }
        EXPECT_EQ(log_, c.expected);
        EXPECT_EQ(button_->getState(), c.finalState);
        // However the touch ended, no trace of the press may remain.
        EXPECT_FALSE(button_->isHighlighted());
        EXPECT_FALSE(button_->isPushed());
        EXPECT_EQ(button_->getBackgroundSprite(),
                  c.finalState == State::DISABLED ? disabledBackground : normalBackground_);
    }
}

TEST_F(ControlButtonTest, HoldingShowsTheHighlightedEntries)
{
    // The entries are stored while the button is still NORMAL, and the press below is what brings
    // them up.
    ui::Scale9Sprite* highlighted = background();
    button_->setBackgroundSpriteForState(highlighted, State::HIGH_LIGHTED);
    button_->setTitleForState("held", State::HIGH_LIGHTED);
    button_->setTitleColorForState(Color3B(255, 0, 0), State::HIGH_LIGHTED);
    button_->setTitleForState("idle", State::NORMAL);
    touch("begin", kIn);
    EXPECT_EQ(button_->getState(), State::HIGH_LIGHTED);
    EXPECT_EQ(button_->getBackgroundSprite(), highlighted);
    EXPECT_TRUE(highlighted->isVisible());
    EXPECT_FALSE(normalBackground_->isVisible());
    EXPECT_EQ(button_->getCurrentTitle(), "held");
    EXPECT_EQ(button_->getTitleLabel()->getColor(), Color3B(255, 0, 0));
    // The finger is still down, but outside the button the NORMAL entries return.
    touch("move", kOut);
    EXPECT_EQ(button_->getBackgroundSprite(), normalBackground_);
    EXPECT_EQ(button_->getCurrentTitle(), "idle");
    touch("end", kOut);

    // "" falls back to the NORMAL title.
    button_->setTitleForState("", State::HIGH_LIGHTED);
    EXPECT_EQ(button_->getTitleForState(State::HIGH_LIGHTED), "idle");
    // Only NORMAL entries: every state shows them.
    EXPECT_EQ(button_->getTitleLabelForState(State::DISABLED), button_->getTitleLabelForState(State::NORMAL));
    EXPECT_EQ(button_->getBackgroundSpriteForState(State::DISABLED), normalBackground_);
    // No test code set a colour for NORMAL here, so the answer is the default white.
    EXPECT_EQ(button_->getTitleColorForState(State::DISABLED), Color3B::WHITE);
}

TEST_F(ControlButtonTest, ATitleChangeOutsideTheCurrentStateWaitsForThatState)
{
    // HIGH_LIGHTED has no label of its own, so both states write to this one and its text shows
    // which title is in force.
    auto* label = static_cast<TitleProbe*>(button_->getTitleLabel());
    button_->setTitleForState("plain", State::NORMAL);
    EXPECT_EQ(label->getString(), "plain");
    // The button is NORMAL at this point, so the text is kept for later and the label does not
    // change until the press.
    button_->setTitleForState("pressed", State::HIGH_LIGHTED);
    EXPECT_EQ(label->getString(), "plain");
    touch("begin", kIn);
    EXPECT_EQ(label->getString(), "pressed");
    touch("end", kIn);
}

TEST_F(ControlButtonTest, SizesAroundTheTitleOrToThePreferredSize)
{
    // The default margins add 8 on each side and 2 above and below: 100 + 16 = 116 and 20 + 4 =
    // 24. The title sits at the centre, (58, 12).
    EXPECT_EQ(button_->getBackgroundSprite()->getContentSize().width, 116.0f);
    EXPECT_EQ(button_->getBackgroundSprite()->getContentSize().height, 24.0f);
    EXPECT_EQ(button_->getContentSize().width, 116.0f);
    EXPECT_EQ(button_->getContentSize().height, 24.0f);
    EXPECT_EQ(button_->getTitleLabel()->getPosition(), Vec2(58, 12));

    // A preferred width replaces title and margins together. The 0 leaves the height to the title,
    // whose 20 is taken without margins.
    button_->setPreferredSize(Size(200, 0));
    EXPECT_EQ(button_->getBackgroundSprite()->getContentSize().width, 200.0f);
    EXPECT_EQ(button_->getBackgroundSprite()->getContentSize().height, 20.0f);
    EXPECT_EQ(button_->getContentSize().width, 200.0f);
    EXPECT_EQ(button_->getContentSize().height, 20.0f);

    // With no preferred size the margins count again: 100 + 2 * 4 = 108 and 20 + 2 * 10 = 40.
    button_->setPreferredSize(Size::ZERO);
    button_->setMargins(4, 10);
    EXPECT_EQ(button_->getContentSize().width, 108.0f);
    EXPECT_EQ(button_->getContentSize().height, 40.0f);
}

TEST_F(ControlButtonTest, ZoomsWhileHeldUnlessSelected)
{
    ASSERT_TRUE(button_->getZoomOnTouchDown());
    EXPECT_FLOAT_EQ(button_->getScaleRatio(), 1.1f);
    touch("begin", kIn);
    // The press starts an action and does not set the scale at once, so frames have to pass before
    // the scale can be checked.
    ASSERT_NE(button_->getActionByTag(ControlButton::kZoomActionTag), nullptr);
    // Four steps of 0.02 s, 0.08 s in all, are enough for the zoom to reach its end value.
    for (int i = 0; i < 4; ++i)
        tick(0.02);
    EXPECT_NEAR(button_->getScale(), 1.1f, 1e-4f);
    touch("end", kIn);
    for (int i = 0; i < 4; ++i)
        tick(0.02);
    EXPECT_NEAR(button_->getScale(), 1.0f, 1e-4f);
    EXPECT_EQ(log_, (Log{"down", "up inside"}));

    // A selected button still takes the press but must not zoom. The frames are needed here as
    // well, since a zoom would not show without time passing.
    button_->setSelected(true);
    touch("begin", kIn);
    for (int i = 0; i < 4; ++i)
        tick(0.02);
    EXPECT_NEAR(button_->getScale(), 1.0f, 1e-4f);
    touch("end", kIn);
}

TEST_F(ControlButtonTest, DisablingShowsTheDisabledEntriesAndRefusesTouches)
{
    ui::Scale9Sprite* disabled = background();
    button_->setBackgroundSpriteForState(disabled, State::DISABLED);
    button_->setEnabled(false);
    EXPECT_EQ(button_->getBackgroundSprite(), disabled);
    // The button declines the touch, so the listener below logs the begin. It has no handler for
    // the end, hence a single entry.
    touch("begin", kIn);
    touch("end", kIn);
    EXPECT_EQ(log_, (Log{"below"}));
    button_->setEnabled(true);
    EXPECT_EQ(button_->getBackgroundSprite(), normalBackground_);
}

TEST_F(ControlButtonTest, OpacityAndColourReachEveryStatesEntries)
{
    ui::Scale9Sprite* disabled = background();
    button_->setBackgroundSpriteForState(disabled, State::DISABLED);
    button_->setOpacity(90);
    button_->setColor(Color3B(1, 2, 3));
    // This background is not on display while the button is NORMAL, so the opacity has to reach
    // stored entries and not just the visible ones.
    EXPECT_EQ(disabled->getOpacity(), 90);
    EXPECT_EQ(normalBackground_->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(button_->getTitleLabel()->getOpacity(), 90);
}

TEST_F(ControlButtonTest, SystemFontTitlesAnswerTheirFont)
{
    ControlButton* button = ControlButton::create("OK", "DejaVu Sans", 20);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(dynamic_cast<Label*>(button->getTitleLabel()), nullptr);
    EXPECT_EQ(button->getTitleTTFForState(State::NORMAL), "DejaVu Sans");
    // HIGH_LIGHTED has no label of its own and answers with the NORMAL label's size.
    EXPECT_EQ(button->getTitleTTFSizeForState(State::HIGH_LIGHTED), 20.0f);
    // Gives DISABLED a label of its own. It shows the button's "OK", but the size of 20 is not
    // taken over and comes out as 12.
    button->setTitleTTFForState("DejaVu Serif", State::DISABLED);
    EXPECT_EQ(button->getTitleTTFForState(State::DISABLED), "DejaVu Serif");
    EXPECT_EQ(button->getTitleTTFSizeForState(State::DISABLED), 12.0f);
    EXPECT_EQ(static_cast<Label*>(button->getTitleLabelForState(State::DISABLED))->getString(), "OK");
    // A probe title is no system-font label.
    EXPECT_EQ(button_->getTitleTTFForState(State::NORMAL), "");
    EXPECT_EQ(button_->getTitleTTFSizeForState(State::NORMAL), 0.0f);

    // A button made without arguments still has a system-font title, so it can name a font.
    ControlButton* plain = ControlButton::create();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTitleTTFForState(State::NORMAL), "Helvetica");
}

} // namespace
} // namespace e2d::test
