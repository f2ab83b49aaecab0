/*
 * Draws small hand-built scenes and compares the faults ScreenCheck finds in them, and the
 * verdicts ScreenVerdicts reaches over many frames, with expected lists. A still scene goes
 * through faults(), which draws one frame, shortens each fault to a kind and a name, and keeps its
 * full text in lines_. A moving scene goes through verdicts(), which advances a fake clock frame
 * by frame until no fault is held or a frame limit is reached. Lists are compared whole and in
 * order, so an extra fault fails a case just as a missing one does.
 */
#include "ScreenCheck.h"

#include "engine/text/TextFixture.h"
#include "extension/ScrollView.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ClippingRectangleNode.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "text/Label.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

constexpr Color4B kCream(0xff, 0xf6, 0xe3, 0xff);
constexpr Color4B kBrown(0x5a, 0x3a, 0x20, 0xff);

// Fixture for checks of a single drawn frame, and the base of ScreenVerdictsTest. The director's
// running scene carries over between the cases of a loop, so faults() replaces it after the first.
class ScreenCheckTest : public TextFixture
{
protected:
    // A cream screen; its labels are added by each test.
    Scene* screen()
    {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::createWithColor(kCream));
        return scene;
    }

    static Label* label(Node* parent, const std::string& name, const std::string& text, Vec2 at, Color4B colour = kBrown,
                        int size = 24)
    {
        Label* label = Label::createWithTTF(text, kMicroHei, size);
        label->setName(name);
        label->setTextColor(colour);
        // With the anchor at the lower left corner, the text's box begins at the given point, so
        // extents can be worked out by hand: three full-width glyphs of size 24 at x 300 reach
        // about x 372.
        label->setAnchorPoint(Vec2());
        label->setPosition(at);
        parent->addChild(label);
        return label;
    }

    // The faults of the scene once drawn, as "KIND NAME" (the path's last step), "pending KIND NAME"
    // for one excused until its screen is mended.
    std::vector<std::string> faults(Scene* scene, ScreenCheck& check)
    {
        if (director_->getRunningScene() == nullptr)
            director_->runWithScene(scene);
        else if (director_->getRunningScene() != scene)
            director_->replaceScene(scene);
        // One turn of the loop brings the new scene on and draws it; the check judges what was
        // drawn, so it has to come after.
        director_->mainLoop();
        std::vector<std::string> found;
        for (const ScreenCheck::Fault& fault : check.check(director_))
        {
            // Takes what follows the last slash: "Scene/Label:cost" gives "Label:cost". A path
            // without a slash is kept whole, since npos + 1 wraps to 0.
            found.push_back((fault.pending ? "pending " : "") + fault.kind + " " +
                            fault.path.substr(fault.path.rfind('/') + 1));
            lines_.push_back(fault.line());
        }
        return found;
    }

    std::vector<std::string> faults(Scene* scene)
    {
        ScreenCheck check;
        return faults(scene, check);
    }

    // The full text of each fault. Calls to faults() append and never clear, so a test that reads
    // it by index clears it first.
    std::vector<std::string> lines_;
};

using Faults = std::vector<std::string>;

TEST_F(ScreenCheckTest, ReadableLabelsInsideTheFramePass)
{
    Scene* scene = screen();
    label(scene, "title", "料理 No.12", Vec2(40, 800));
    // A label the layout makes smaller than the floor keeps to its own size.
    label(scene, "note", "小字", Vec2(40, 700), kBrown, 12);
    EXPECT_EQ(faults(scene), Faults());
}

TEST_F(ScreenCheckTest, EachFaultIsNamedWithItsFigures)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene*)> build;
        Faults expected;
        // A fragment to find in the fault's full text; "contrast 1.0" also matches a ratio with
        // more digits, such as 1.07.
        const char* figures;
    };
    // Each scene breaks one rule only. In the last, 22 points at scale 0.6 give 13.2 and a fault,
    // while the unscaled 12 point note of the test above passes.
    const Case cases[] = {
        {"past the left frame", [](Scene* s) { label(s, "back", "返回", Vec2(5, 100)); }, {"inside Label:back"},
         "drawn at x "},
        {"past the top of the screen", [](Scene* s) { label(s, "top", "标题", Vec2(300, 950)); }, {"inside Label:top"},
         "past the frame"},
        {"white on cream",
         [](Scene* s) { label(s, "cost", "- 1", Vec2(300, 500), Color4B(255, 255, 255, 255), 32); },
         {"readable Label:cost"}, "contrast 1.0"},
        {"half under a panel drawn after it",
         [](Scene* s) {
             // Three glyphs span about x 300 to 372 and the panel starts at 336, so it hides the
             // right half.
             label(s, "sign", "肉料理", Vec2(300, 500));
             auto* panel = LayerColor::createWithColorAndSize(Color4B(0x30, 0x80, 0x30, 255), 200, 60);
             panel->setPosition(Vec2(336, 490));
             s->addChild(panel);
         },
         {"shown Label:sign"}, "% of it shows"},
        {"scaled down from 22 points",
         [](Scene* s) { label(s, "text", "这道料理的介绍", Vec2(100, 500), kBrown, 22)->setScale(0.6f); },
         {"small Label:text"}, "13.2 points high"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        lines_.clear();
        Scene* scene = screen();
        c.build(scene);
        EXPECT_EQ(faults(scene), c.expected);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(c.figures), std::string::npos) << lines_[0];
    }
}

TEST_F(ScreenCheckTest, OutlinedTextReadsByItsOutline)
{
    // The ground fills the screen, the body fills the glyphs and the ring is their outline. The
    // first case passes on its dark ring although the body is close to the ground, the second on
    // its pale body, and the third fails because all three colours are pale.
    struct Case
    {
        const char* what;
        Color4B ground;
        Color4B body;
        Color4B ring;
        int size;
        Faults expected;
    };
    const Color4B white(255, 255, 255, 255);
    const Color4B cream(0xfe, 0xfa, 0xf0, 255);
    const Case cases[] = {
        {"white digits ringed in brown on cream", kCream, white, Color4B(0x40, 0x20, 0x10, 255), 32, {}},
        // Thin digits: the ring is most of the pixels, and it is close to the ground.
        {"small cream digits ringed on a mid brown bar", Color4B(0x88, 0x5d, 0x37, 255), cream,
         Color4B(0x3b, 0x2a, 0x20, 255), 14, {}},
        {"a pale ring round pale text on cream", kCream, Color4B(0xf0, 0xe8, 0xd8, 255), Color4B(0xe8, 0xe0, 0xd0, 255),
         32, {"readable Label:count"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::createWithColor(c.ground));
        Label* outlined = label(scene, "count", "20/20", Vec2(300, 500), c.body, c.size);
        outlined->enableOutline(c.ring, 2);
        EXPECT_EQ(faults(scene), c.expected);
    }
}

TEST_F(ScreenCheckTest, ClipsCutOrHideTheirLabels)
{
    Scene* scene = screen();
    // A fixed box that cuts a label: a fault; one its label lies wholly outside: not drawn.
    auto* box = ClippingRectangleNode::create(Rect(100, 100, 200, 100));
    scene->addChild(box);
    // The box shows x 100 to 300. Five glyphs from x 250 run to about 370, so this label is cut at
    // 300, while the one at (400, 400) has no part inside.
    label(box, "cut", "被切掉的字", Vec2(250, 150));
    label(box, "away", "看不见", Vec2(400, 400));
    // A list's window that scrolls: a row half scrolled in is the list's own cut.
    auto* list = extension::ScrollView::create(Size(300, 100));
    list->setPosition(Vec2(100, 600));
    list->setDirection(extension::ScrollView::Direction::VERTICAL);
    // Content 400 high in a window 100 high leaves room to scroll. The row starts at 85 and is
    // about 24 high, so the window's top edge at 100 cuts it, yet no fault is expected.
    list->setContentSize(Size(300, 400));
    scene->addChild(list);
    label(list->getContainer(), "row", "半行", Vec2(20, 85));
    EXPECT_EQ(faults(scene), Faults({"inside Label:cut"}));
}

TEST_F(ScreenCheckTest, WhatIsHiddenWhollyIsBehindWhatIsHiddenInPartIsAFault)
{
    Scene* scene = screen();
    label(scene, "behind", "进货", Vec2(300, 500));
    label(scene, "peeking", "进货", Vec2(100, 300));
    Node* window = Node::create();
    window->setName("window");
    scene->addChild(window);
    auto* panel = LayerColor::createWithColorAndSize(Color4B(0xf2, 0x8a, 0x2e, 255), 200, 100);
    panel->setPosition(Vec2(280, 470));
    window->addChild(panel);
    // Spans x 110 to 140 over a label of about 100 to 148, so a strip shows at each side. The
    // panel above covers the whole of "behind", which therefore raises nothing.
    auto* close = LayerColor::createWithColorAndSize(Color4B(0xea, 0x6a, 0x55, 255), 30, 60);
    close->setPosition(Vec2(110, 290));
    window->addChild(close);
    EXPECT_EQ(faults(scene), Faults({"shown Label:peeking"}));
}

// A label whose glyphs lie on another's: the chef's long name over 「亲密度」.
TEST_F(ScreenCheckTest, LabelsWhoseGlyphsMeetOverlap)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene*)> build;
        Faults expected;
    };
    const Case cases[] = {
        {"a long name run over the label beside it",
         [](Scene* s) {
             // Five glyphs of 32 from x 56 reach about 216, past the caption's start at 170. The
             // fault is charged to the caption, the later drawn of the two, and its text names the
             // other.
             label(s, "name", "布凯贾尔尼", Vec2(56, 700), kBrown, 32);
             label(s, "caption", "亲密度", Vec2(170, 700));
         },
         {"overlap Label:caption"}},
        {"boxes that touch, glyphs apart",
         [](Scene* s) {
             Label* name = label(s, "name", "尤卡丽", Vec2(56, 700), kBrown, 32);
             label(s, "caption", "亲密度", Vec2(56 + name->getContentSize().width, 700));
         },
         {}},
        {"lines of one text block that touch",
         [](Scene* s) {
             Label* first = label(s, "first", "青花鱼", Vec2(56, 700));
             label(s, "second", "背上有花纹", Vec2(56, 700 - first->getContentSize().height));
         },
         {}},
        // The window's label meets the scene's label only where the window hides it.
        {"a window's label over a label the window covers in part",
         [](Scene* s) {
             label(s, "behind", "进货进货进货", Vec2(100, 500));
             auto* panel = LayerColor::createWithColorAndSize(Color4B(0xf2, 0x8a, 0x2e, 255), 80, 60);
             panel->setPosition(Vec2(230, 480));
             s->addChild(panel);
             // Positions count from the panel's corner, so this label starts at x 240, while
             // "behind" ends near 244. The few points they share lie under the panel, which starts
             // at 230, so no overlap is expected.
             label(panel, "onPanel", "关闭", Vec2(10, 20));
         },
         {"shown Label:behind"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        lines_.clear();
        Scene* scene = screen();
        c.build(scene);
        EXPECT_EQ(faults(scene), c.expected);
    }
    // The figures: how many pixels meet, and the label met, by its path and text.
    ASSERT_FALSE(lines_.empty());
    // The loop leaves the text of its last case here, so the first is built again on its own.
    // cases[0] has to stay the long name case, as the strings below quote its labels.
    lines_.clear();
    Scene* scene = screen();
    cases[0].build(scene);
    faults(scene);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("overlap: Scene/Label:caption \"亲密度\": "), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find(" of its glyph pixels (within x "), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("meet those of Scene/Label:name \"布凯贾尔尼\""), std::string::npos) << lines_[0];
}

TEST_F(ScreenCheckTest, ExceptionsExcuseTheirKindAndPathOnly)
{
    ScreenCheck check;
    std::string error;
    // A rule is an optional "pending", a kind, a path pattern, "--" and a reason. A plain rule
    // drops the fault, while a pending one keeps it, marked. The second label named "disabled"
    // below is still reported, because its fault is of kind inside and the rule covers readable.
    ASSERT_TRUE(check.setExceptions("# faded on purpose\n"
                                    "readable */Label:disabled -- a disabled button's label, faded on purpose\n"
                                    "pending readable */Label:mending -- pale until its screen is mended\n"
                                    "overlap */Label:stamp -- a stamp set over the text on purpose\n",
                                    &error))
        << error;
    Scene* scene = screen();
    label(scene, "disabled", "开放", Vec2(300, 500), Color4B(0xf0, 0xe8, 0xd8, 255));
    label(scene, "other", "开放", Vec2(300, 300), Color4B(0xf0, 0xe8, 0xd8, 255));
    label(scene, "disabled", "开放", Vec2(2, 100));
    label(scene, "mending", "饱腹中", Vec2(300, 700), Color4B(0xf0, 0xe8, 0xd8, 255));
    label(scene, "sold", "售完", Vec2(300, 850));
    // The text under it runs from x 300 to about 348, so some 10 points are shared; the overlap is
    // charged to the stamp, drawn later, and its rule excuses it.
    label(scene, "stamp", "售完", Vec2(338, 850));
    EXPECT_EQ(faults(scene, check),
              Faults({"readable Label:other", "inside Label:disabled", "pending readable Label:mending"}));

    for (const char* bad : {"readable */Label:x", "readable */Label:x --", "faint */Label:x -- why",
                            "readable */Label:x because", "pending */Label:x -- why"})
    {
        EXPECT_FALSE(check.setExceptions(std::string("# a comment\n") + bad + "\n", &error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST_F(ScreenCheckTest, BuiltInExceptionsRead)
{
    ScreenCheck check;
    std::string error;
    EXPECT_TRUE(check.setExceptions(ScreenCheck::builtInExceptions(), &error)) << error;
}

// The verdicts at rest, frame by frame on a fake clock of 1/60 s a frame.
class ScreenVerdictsTest : public ScreenCheckTest
{
protected:
    void SetUp() override
    {
        // In microseconds, so time starts at 1000 s. The clock is installed before the base
        // SetUp() so that set-up already reads fake time.
        now_ = 1000000000;
        Director::setWallClock([this](Director::WallTime& out) {
            out.seconds = static_cast<decltype(out.seconds)>(now_ / 1000000);
            out.microseconds = static_cast<decltype(out.microseconds)>(now_ % 1000000);
            return true;
        });
        ScreenCheckTest::SetUp();
    }

    void TearDown() override
    {
        ScreenCheckTest::TearDown();
        // The installed lambda holds this fixture's address, so it must be dropped before the
        // fixture is destroyed.
        Director::setWallClock({});
    }

    // Every verdict from a look at the scene's second frame (motion is seen against the first) to
    // the last held fault judged, as "KIND NAME"; how many frames that took in *frames.
    Faults verdicts(Scene* scene, long* frames)
    {
        if (director_->getRunningScene() == nullptr)
            director_->runWithScene(scene);
        else
            director_->replaceScene(scene);
        ScreenCheck check;
        ScreenVerdicts verdicts(&check);
        Faults found;
        auto note = [&found](const std::vector<ScreenVerdicts::Verdict>& list) {
            for (const ScreenVerdicts::Verdict& verdict : list)
                found.push_back(verdict.fault.kind + " " +
                                verdict.fault.path.substr(verdict.fault.path.rfind('/') + 1));
        };
        long frame = 0;
        director_->mainLoop();
        note(verdicts.step(director_, frame));
        now_ += 16667;
        director_->mainLoop();
        note(verdicts.look(director_, "test", ++frame));
        // The limit of twice the bound keeps a fault that is never judged from looping forever.
        // The caller then sees a frame count above kBoundFrames + 1 and fails; the 1 is there
        // because the look comes at frame 1.
        while (!verdicts.held().empty() && frame < 2 * ScreenVerdicts::kBoundFrames)
        {
            now_ += 16667;
            director_->mainLoop();
            note(verdicts.step(director_, ++frame));
        }
        *frames = frame;
        return found;
    }

    std::int64_t now_ = 0;
};

// A node moved by its own update(), as a banner or a list's glide is, not by an action: from one
// place to another at a steady pace, then still.
class Glide : public Node
{
public:
    static Glide* create(Vec2 from, Vec2 to, float seconds)
    {
        auto* glide = new Glide();
        glide->init();
        glide->autorelease();
        glide->from_ = from;
        glide->to_ = to;
        glide->seconds_ = seconds;
        glide->setPosition(from);
        glide->scheduleUpdate();
        return glide;
    }

    void update(float dt) override
    {
        // The clamp makes the last step land exactly on to_, after about 30 updates for 0.5 s.
        // Later updates set the same position again, so a glide at rest is still being updated.
        // seconds_ must be above zero, as it divides below.
        elapsed_ = std::min(seconds_, elapsed_ + dt);
        setPosition(from_ + (to_ - from_) * (elapsed_ / seconds_));
    }

private:
    Vec2 from_;
    Vec2 to_;
    float seconds_ = 1.0f;
    float elapsed_ = 0.0f;
};

TEST_F(ScreenVerdictsTest, WhatStandsAtRestIsAFaultWhatPassesIsNot)
{
    struct Case
    {
        const char* what;
        std::function<void(Scene*)> build;
        Faults expected;
    };
    const Case cases[] = {
        {"a readable label popping in",
         [](Scene* s) {
             Label* popping = label(s, "bubble", "你好", Vec2(300, 500));
             // At 0.2 the 24 point text is 4.8 points high, a size fault if it stayed so; after
             // 0.3 s, about 18 frames, it has its full size.
             popping->setScale(0.2f);
             popping->runAction(ScaleTo::create(0.3f, 1.0f));
         },
         {}},
        {"a label coloured as its ground, at rest",
         [](Scene* s) { label(s, "price", "100G", Vec2(300, 500), kCream); },
         {"readable Label:price"}},
        {"a label coloured as its ground popping in: its size passes, its colour stands",
         [](Scene* s) {
             Label* popping = label(s, "price", "100G", Vec2(300, 500), kCream);
             popping->setScale(0.2f);
             popping->runAction(ScaleTo::create(0.3f, 1.0f));
         },
         {"readable Label:price"}},
        {"a banner passing over a label, then gone",
         [](Scene* s) {
             label(s, "line", "任务达成", Vec2(300, 500));
             // Over the lower third of it.
             auto* banner = LayerColor::createWithColorAndSize(Color4B(0x30, 0x80, 0x30, 255), 640, 40);
             banner->setPosition(Vec2(0, 470));
             s->addChild(banner);
             banner->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(true), nullptr));
         },
         {}},
        {"a label bobbing forever, past the frame at the top of its bob only",
         [](Scene* s) {
             // Bobs between y 920 and 880 once a second, so it is inside the frame for part of
             // each cycle. The next case bobs as far but keeps to x 2, past the left frame
             // throughout.
             Label* arrow = label(s, "arrow", "这里", Vec2(300, 920));
             arrow->runAction(RepeatForever::create(
                 Sequence::create(MoveBy::create(0.5f, Vec2(0, -40)), MoveBy::create(0.5f, Vec2(0, 40)), nullptr)));
         },
         {}},
        {"a label bobbing forever, past the frame all through its bob",
         [](Scene* s) {
             Label* arrow = label(s, "arrow", "这里", Vec2(2, 500));
             arrow->runAction(RepeatForever::create(
                 Sequence::create(MoveBy::create(0.5f, Vec2(0, -40)), MoveBy::create(0.5f, Vec2(0, 40)), nullptr)));
         },
         {"inside Label:arrow"}},
        {"a label slid in by update() from past the frame, at rest inside it",
         [](Scene* s) {
             Glide* glide = Glide::create(Vec2(-60, 500), Vec2(300, 500), 0.5f);
             label(glide, "line", "任务达成", Vec2());
             s->addChild(glide);
         },
         {}},
        {"a label slid by update() that comes to rest still past the frame",
         [](Scene* s) {
             // Ends at x -10, so the fault outlasts the movement: motion may delay a verdict but
             // must not cancel it.
             Glide* glide = Glide::create(Vec2(-60, 500), Vec2(-10, 500), 0.5f);
             label(glide, "line", "任务达成", Vec2());
             s->addChild(glide);
         },
         {"inside Label:line"}},
        {"a panel slid by update() over a label and off the screen",
         [](Scene* s) {
             label(s, "line", "任务达成", Vec2(300, 500));
             Glide* glide = Glide::create(Vec2(250, 470), Vec2(700, 470), 0.5f);
             glide->addChild(LayerColor::createWithColorAndSize(Color4B(0x30, 0x80, 0x30, 255), 200, 40));
             s->addChild(glide);
         },
         {}},
        {"a label slid by update() across another and off the screen",
         [](Scene* s) {
             label(s, "line", "任务达成", Vec2(300, 500));
             Glide* glide = Glide::create(Vec2(280, 500), Vec2(700, 500), 0.5f);
             label(glide, "name", "布凯贾尔尼", Vec2());
             s->addChild(glide);
         },
         {}},
        // The label met moves, the fault's own label stands still: held all the same.
        {"a label slid by update() under another, at rest under it",
         [](Scene* s) {
             Label* name = label(s, "name", "布凯贾尔尼", Vec2(300, 500));
             // Drawn over the glide, which comes to rest over its last few points.
             name->setLocalZOrder(1);
             // The name's right end. The other label starts 6 points inside it and stops 16
             // inside, so they overlap from first to last. The fault is charged to the name, which
             // its z order draws later.
             const float end = 300 + name->getContentSize().width;
             Glide* glide = Glide::create(Vec2(end - 6, 500), Vec2(end - 16, 500), 0.5f);
             label(glide, "line", "任务达成", Vec2());
             s->addChild(glide);
         },
         {"overlap Label:name"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene* scene = screen();
        c.build(scene);
        long frames = 0;
        EXPECT_EQ(verdicts(scene, &frames), c.expected);
        // Every held fault is judged within the bound.
        EXPECT_LE(frames, ScreenVerdicts::kBoundFrames + 1);
    }
}

} // namespace
} // namespace e2d::test
