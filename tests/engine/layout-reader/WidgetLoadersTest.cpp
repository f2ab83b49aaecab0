/*
 * Builds small layout documents in memory, reads them through the layout reader and checks the
 * nine-slice sprites, scroll views and control buttons that come out. Tests of a single widget
 * hand its record to readChild, which wraps it in a 640 x 960 root, captures the log and returns
 * the typed child or null. The handler test registers a root class of its own instead, because the
 * root is what resolves handler names and records the calls. Images and nested layouts have to be
 * written before the read that refers to them.
 */
#include "core/Log.h"
#include "extension/ControlButton.h"
#include "extension/ScrollView.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "math/Rect.h"
#include "scene/Sprite.h"
#include "support/LytReaderFixture.h"
#include "support/MathPrinters.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace layoutreader;
using namespace arbor::test;
using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;
using e2d::extension::Control;
using e2d::extension::ControlButton;
using e2d::extension::ScrollView;
using e2d::ui::Scale9Sprite;

namespace {

// A root that resolves the control handler "onTap" and records what it is called with.
class CControlRoot : public e2d::Node, public LytSelectorResolver
{
public:
    // Sets a size in code, since the handler test's root record stores none. The autorelease
    // leaves the creating reference to the pool, so callers must not release the result.
    static CControlRoot* create()
    {
        auto* root = new CControlRoot();
        root->init();
        root->setContentSize(e2d::Size(640, 960));
        root->autorelease();
        return root;
    }
    // This root offers no menu item handlers; null means the name does not resolve.
    SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    SEL_Control onResolveLytControlSelector(e2d::Ref*, const std::string& name) override
    {
        // The cast turns a member pointer of this class into one of the base that SEL_Control
        // names, so the result may be called only on an object that really is a CControlRoot.
        // Other names, such as "onNothing", give null, which the reader logs as resolving to
        // nothing.
        return name == "onTap" ? static_cast<SEL_Control>(&CControlRoot::onTap) : nullptr;
    }
    void onTap(e2d::Ref* sender, e2d::extension::Control::EventType event)
    {
        // The event is kept as a number so that it compares directly with the one stored in the
        // layout. The sender is a plain pointer, held without taking a reference.
        calls.emplace_back(sender, static_cast<uint32_t>(event));
    }

    std::vector<std::pair<e2d::Ref*, uint32_t>> calls;
};

class CControlRootLoader : public NodeLoader
{
protected:
    // Makes the concrete class, which lets the handler test cast the root of the tree back and
    // look at its recorded calls.
    e2d::Node* createNode(e2d::Node*, LytReader*) override { return CControlRoot::create(); }
};

class WidgetLoadersTest : public LytReaderFixture
{
protected:
    // The single child of a 640 x 960 root, with everything logged while reading; a record
    // never logs an unexpected property.
    template <typename T> T* readChild(LytNodeRecord child, std::string* log = nullptr)
    {
        e2d::Node* root = nullptr;
        // The record is moved into the document inside the lambda, so the lambda can do its work
        // only once. The root's size is what a child's percentages are taken of: 50 percent of its
        // height is 480.
        const std::string text = logOf([&] {
            root = read(
                document(node("Node", {prop("contentSize", P::Size, LytTypedPoint{640, 960, 0})}, {std::move(child)})));
        });
        // Handed out before the early return below, so a caller can search the log even when no
        // child comes back.
        if (log)
            *log = text;
        // A non-fatal check, because gtest's ASSERT macros need a function that returns void.
        EXPECT_EQ(text.find("Unexpected property"), std::string::npos) << text;
        if (!root || root->getChildrenCount() != 1)
            return nullptr;
        // The cast gives null when the loader made another class, so callers assert the result
        // before they use it.
        return dynamic_cast<T*>(root->getChildren().at(0));
    }
};

} // namespace

TEST_F(WidgetLoadersTest, TheWidgetClassesHaveLoaders)
{
    for (const char* name : {"Scale9Sprite", "ScrollView", "ControlButton"})
    {
        SCOPED_TRACE(name);
        const std::string log = logOf([&] {
            // The Layer placed after the widget has to arrive too, so the count of 2 fails if
            // either is dropped. A failing ASSERT_NE leaves just this lambda, and the log check
            // below still runs.
            e2d::Node* root = read(document(node("Node", {}, {node(name), node("Layer")})));
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getChildrenCount(), 2u);
        });
        EXPECT_EQ(log.find("no corresponding node loader"), std::string::npos) << log;
    }
}

TEST_F(WidgetLoadersTest, Scale9SpriteTakesItsFrameSizeAndInsets)
{
    writePng("panel.png", 30, 30);
    struct Case
    {
        const char* name;
        std::vector<LytPropertyRecord> insets;
        float left, top, right, bottom; // the insets the sprite keeps
        e2d::Rect centre;               // the texture rectangle of its centre slice
    };
    // With no insets the centre is the middle third of the 30 x 30 image, from 10 to 20 on both
    // axes. A left inset of 5 alone leaves 30 - 5 = 25 in width and the full 30 in height. With
    // all four, the centre starts at (3, 4) and measures 30 - 3 - 5 = 22 by 30 - 4 - 6 = 20.
    const Case cases[] = {
        {"no insets: the default thirds", {}, 0, 0, 0, 0, e2d::Rect(10, 10, 10, 10)},
        // The frame's zero insets leave the others 0, so a single later inset never slices a
        // negative centre.
        {"left only", {prop("insetLeft", P::Float, 5.0f)}, 5, 0, 0, 0, e2d::Rect(5, 0, 25, 30)},
        {"all four",
         {prop("insetLeft", P::Float, 3.0f), prop("insetTop", P::Float, 4.0f), prop("insetRight", P::Float, 5.0f),
          prop("insetBottom", P::Float, 6.0f)},
         3,
         4,
         5,
         6,
         e2d::Rect(3, 4, 22, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The 7 x 7 content size differs from both the image and the preferred size, so using it
        // by mistake would show in the size check.
        std::vector<LytPropertyRecord> props = {
            prop("contentSize", P::Size, LytTypedPoint{7, 7, 0}),
            prop("spriteFrame", P::SpriteFrame, LytNamePair{"", "panel.png"}),
            prop("color", P::Color3, LytColor3{10, 20, 30}),
            prop("opacity", P::Byte, uint8_t(40)),
            prop("blendFunc", P::BlendFunc, LytBlendFunc{1, 0x0303}),
            prop("preferedSize", P::Size, LytTypedPoint{100, 50, 0}),
        };
        // Appended last, so the record holds the insets after the frame and the preferred size,
        // and the checks cover insets that arrive late.
        props.insert(props.end(), c.insets.begin(), c.insets.end());
        auto* sprite = readChild<Scale9Sprite>(node("Scale9Sprite", props));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getAnchorPoint(), e2d::Vec2(0, 0));
        // The original size comes from the image, not from the 100 x 50 it is stretched to.
        EXPECT_TRUE(sameSize(sprite->getOriginalSize(), e2d::Size(30, 30)));
        // Only the preferred size sizes it, and the insets keep that size; the stored content
        // size is ignored.
        EXPECT_TRUE(sameSize(sprite->getContentSize(), e2d::Size(100, 50)));
        EXPECT_EQ(sprite->getColor(), e2d::Color3B(10, 20, 30));
        EXPECT_EQ(sprite->getOpacity(), 40);
        EXPECT_FLOAT_EQ(sprite->getInsetLeft(), c.left);
        EXPECT_FLOAT_EQ(sprite->getInsetTop(), c.top);
        EXPECT_FLOAT_EQ(sprite->getInsetRight(), c.right);
        EXPECT_FLOAT_EQ(sprite->getInsetBottom(), c.bottom);
        // The getters above show what the sprite stores; the centre slice shows that the insets
        // also reached the slicing.
        e2d::Sprite* centre = sprite->getSlice(e2d::ui::kCentre);
        ASSERT_NE(centre, nullptr);
        const e2d::Rect rect = centre->getTextureRect();
        EXPECT_TRUE(sameRect(rect, c.centre))
            << rect.origin.x << "," << rect.origin.y << " " << rect.size.width << "x" << rect.size.height;
    }
}

TEST_F(WidgetLoadersTest, Scale9SpriteKeepsItsFrameWhenNoneIsFoundAndClampsAPercentSize)
{
    // The preferred size is stored as type 1, a percentage of the parent. 50 percent of 960 is
    // 480, while 1e30 percent of 640 is far beyond the integer range and is held at 2147483647.
    auto* sprite = readChild<Scale9Sprite>(
        node("Scale9Sprite", {prop("spriteFrame", P::SpriteFrame, LytNamePair{"", "missing.png"}),
                              prop("preferedSize", P::Size, LytTypedPoint{1e30f, 50, 1})}));
    ASSERT_NE(sprite, nullptr);
    // No image was written under this name, and the sprite still comes back, without an inner
    // sprite.
    EXPECT_EQ(sprite->getSprite(), nullptr);
    EXPECT_TRUE(sameSize(sprite->getPreferredSize(), e2d::Size(2147483647.0f, 480)));
}

TEST_F(WidgetLoadersTest, ScrollViewTakesViewSizeSwitchesDirectionAndANestedContainer)
{
    // The tag of 42 identifies this layout when it turns up as the view's container. The record
    // below names it "list", without the extension.
    write(resources_, "list.lyti",
          document(node("Layer", {prop("contentSize", P::Size, LytTypedPoint{300, 600, 0}),
                                  prop("tag", P::Integer, int32_t(42))})));
    // Both switches and the direction are stored as the opposite of, or different from, the
    // defaults that the next test checks, so a property that was skipped would fail here.
    auto* view = readChild<ScrollView>(node(
        "ScrollView", {prop("contentSize", P::Size, LytTypedPoint{200, 100, 0}), prop("clipsToBounds", P::Check, false),
                       prop("bounces", P::Check, false), prop("container", P::LytFile, std::string("list")),
                       prop("scale", P::Float, 2.0f), prop("direction", P::IntegerLabeled, int32_t(1))}));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(sameSize(view->getViewSize(), e2d::Size(200, 100)));
    EXPECT_FALSE(view->isClippingToBounds());
    EXPECT_FALSE(view->isBounceable());
    // The scale of 2 stays out of the scroll limits checked below, which come from the unscaled
    // sizes: 200 - 300 = -100 and 100 - 600 = -500.
    EXPECT_FLOAT_EQ(view->getScale(), 2.0f);
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::VERTICAL);
    ASSERT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getContainer()->getTag(), 42);
    EXPECT_EQ(view->getContainer()->getParent(), view);
    // The stored content size is the view's; the content is the container's own size.
    EXPECT_TRUE(sameSize(view->getContentSize(), e2d::Size(300, 600)));
    // The new container's extent bounds the scrolling.
    EXPECT_EQ(view->minContainerOffset(), e2d::Vec2(-100, -500));
}

TEST_F(WidgetLoadersTest, ScrollViewKeepsItsDefaultsForAMissingContainerAndABadDirection)
{
    std::string log;
    // A rejected direction leaves the view on its default, so the test needs the log to see that
    // the bad value was noticed.
    auto* view = readChild<ScrollView>(node("ScrollView", {prop("container", P::LytFile, std::string("missing")),
                                                           prop("direction", P::IntegerLabeled, int32_t(3))}),
                                       &log);
    ASSERT_NE(view, nullptr);
    // The view still has a container although the named layout does not exist, so code that
    // reaches through it keeps working.
    EXPECT_NE(view->getContainer(), nullptr);
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::BOTH);
    EXPECT_NE(log.find("direction 3 is out of range"), std::string::npos) << log;
    EXPECT_TRUE(view->isClippingToBounds());
    EXPECT_TRUE(view->isBounceable());
}

TEST_F(WidgetLoadersTest, ControlButtonPerStatePropertiesSelectStatesOneTwoAndFour)
{
    writePng("up.png", 20, 10);
    writePng("down.png", 22, 12);
    struct Case
    {
        const char* suffix;
        Control::State state;
        const char* title;
        const char* font;
        float size;
        LytColor3 color;
        const char* frame; // null: no background frame for this state
    };
    // The suffix |3 selects DISABLED. The values differ from row to row, so a property that lands
    // on the wrong state is noticed, and the last row names an image that was not written.
    const Case cases[] = {
        {"|1", Control::State::NORMAL, "play", "Sans", 14, {1, 2, 3}, "up.png"},
        {"|2", Control::State::HIGH_LIGHTED, "PLAY", "Serif", 16, {4, 5, 6}, "down.png"},
        {"|3", Control::State::DISABLED, "wait", "Mono", 18, {7, 8, 9}, "missing.png"},
    };
    std::vector<LytPropertyRecord> props;
    for (const Case& c : cases)
    {
        // The suffix is joined to each property name, so the first row yields "title|1",
        // "titleTTF|1" and so on.
        const std::string s = c.suffix;
        props.push_back(prop("title" + s, P::String, std::string(c.title)));
        props.push_back(prop("titleTTF" + s, P::FontTTF, std::string(c.font)));
        // Scale type 0 leaves the number as it is: 14 stored reads back as 14.
        props.push_back(prop("titleTTFSize" + s, P::FloatScale, LytScaledFloat{c.size, 0}));
        props.push_back(prop("titleColor" + s, P::Color3, c.color));
        props.push_back(prop("backgroundSpriteFrame" + s, P::SpriteFrame, LytNamePair{"", c.frame}));
    }
    // Not a state: a string becomes a custom property like any other.
    props.push_back(prop("title|4", P::String, std::string("x")));
    // Since readChild fails on a logged unexpected property, getting through it also shows that
    // "title|4" was accepted.
    auto* button = readChild<ControlButton>(node("ControlButton", props));
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(button->getTitleForState(c.state), c.title);
        EXPECT_EQ(button->getTitleTTFForState(c.state), c.font);
        EXPECT_FLOAT_EQ(button->getTitleTTFSizeForState(c.state), c.size);
        EXPECT_EQ(button->getTitleColorForState(c.state), e2d::Color3B(c.color.r, c.color.g, c.color.b));
    }
    Scale9Sprite* normal = button->getBackgroundSpriteForState(Control::State::NORMAL);
    Scale9Sprite* high = button->getBackgroundSpriteForState(Control::State::HIGH_LIGHTED);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(high, nullptr);
    // The two images differ in size, so the original size tells which one a state received.
    EXPECT_TRUE(sameSize(normal->getOriginalSize(), e2d::Size(20, 10)));
    EXPECT_TRUE(sameSize(high->getOriginalSize(), e2d::Size(22, 12)));
    // A frame not found leaves the disabled state on the normal background.
    Scale9Sprite* disabled = button->getBackgroundSpriteForState(Control::State::DISABLED);
    // Either answer is accepted: no sprite at all, or the normal state's sprite handed out as the
    // fallback.
    EXPECT_TRUE(disabled == nullptr || disabled == normal);
}

TEST_F(WidgetLoadersTest, ControlButtonGivesBackTheTitleColoursItsLayoutLeft)
{
    const e2d::Color3B brown(150, 80, 30);
    const e2d::Color3B pressed(20, 30, 40);
    const e2d::Color3B tint(90, 52, 28);
    // The layout colours just the first two states, which leaves DISABLED to fall back on brown.
    auto* button =
        readChild<ControlButton>(node("ControlButton", {prop("titleColor|1", P::Color3, LytColor3{150, 80, 30}),
                                                        prop("titleColor|2", P::Color3, LytColor3{20, 30, 40})}));
    ASSERT_NE(button, nullptr);
    // An owner tints every state, the normal one first: a state the layout left to fall back on
    // the normal colour goes back to the layout's, not to the tint the normal state has now.
    for (Control::State state : {Control::State::NORMAL, Control::State::HIGH_LIGHTED, Control::State::DISABLED})
        button->setTitleColorForState(tint, state);
    const struct
    {
        Control::State state;
        e2d::Color3B layout;
    } cases[] = {
        {Control::State::DISABLED, brown}, {Control::State::HIGH_LIGHTED, pressed}, {Control::State::NORMAL, brown}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.state));
        // Seeing the tint before each restore shows that the restores already done changed no
        // state but their own.
        EXPECT_EQ(button->getTitleColorForState(c.state), tint);
        button->restoreLayoutTitleColorForState(c.state);
        EXPECT_EQ(button->getTitleColorForState(c.state), c.layout);
    }
    // The shown title follows at once.
    EXPECT_EQ(button->getCurrentTitleColor(), brown);

    // A button made in code has no layout's colours: a restore keeps what it shows.
    ControlButton* made = ControlButton::create();
    ASSERT_NE(made, nullptr);
    // Only the normal state is set, so the tint that DISABLED reports below reaches it by
    // fallback.
    made->setTitleColorForState(tint, Control::State::NORMAL);
    made->restoreLayoutTitleColorForState(Control::State::DISABLED);
    EXPECT_EQ(made->getTitleColorForState(Control::State::DISABLED), tint);
}

TEST_F(WidgetLoadersTest, ControlButtonTakesItsSwitchesAnchorAndPreferredSize)
{
    // The label anchor (0.25, 0.75) and the button anchor (0, 1) differ, so mixing up the two
    // properties would be seen. Enabled is off while selected is on, and both have to survive
    // together.
    auto* button = readChild<ControlButton>(
        node("ControlButton",
             {prop("zoomOnTouchDown", P::Check, true), prop("enabled", P::Check, false),
              prop("selected", P::Check, true), prop("labelAnchorPoint", P::Point, LytPoint{0.25f, 0.75f}),
              prop("anchorPoint", P::Point, LytPoint{0.0f, 1.0f}), prop("title|1", P::String, std::string("go")),
              prop("preferedSize", P::Size, LytTypedPoint{120, 40, 0}),
              prop("position", P::Position, LytTypedPoint{5, 6, 0})}));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->getZoomOnTouchDown());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->getLabelAnchorPoint(), e2d::Vec2(0.25f, 0.75f));
    EXPECT_EQ(button->getAnchorPoint(), e2d::Vec2(0.0f, 1.0f));
    EXPECT_TRUE(sameSize(button->getPreferredSize(), e2d::Size(120, 40)));
    EXPECT_EQ(button->getPosition(), e2d::Vec2(5, 6));
}

TEST_F(WidgetLoadersTest, ControlButtonHandlerRunsOnItsTargetOnlyWhenResolved)
{
    // The default loaders are needed besides the custom one, because the tree also holds control
    // buttons.
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultNodeLoaders();
    auto* loader = new CControlRootLoader();
    loader->autorelease();
    // The name has to match the class in the root's record below, or the reader finds no loader
    // for it.
    library->registerNodeLoader("CControlRoot", loader);

    // Converted once and used both in the record and in the check of the recorded call, so the two
    // cannot drift apart.
    const uint32_t upInside = static_cast<uint32_t>(Control::EventType::TOUCH_UP_INSIDE);
    const auto button = [&](const std::string& handler) {
        return node("ControlButton", {prop("e2dControl", P::BlockControl, LytSelector{handler, 1, upInside})});
    };
    e2d::Node* tree = nullptr;
    const std::string log = logOf([&] {
        // Read directly rather than through readChild, whose plain Node root has no handlers to
        // resolve.
        tree = read(document(node("CControlRoot", {}, {button("onTap"), button("onNothing")})), library);
    });
    EXPECT_EQ(log.find("Unexpected property"), std::string::npos) << log;
    EXPECT_NE(log.find("\"onNothing\" resolves to nothing"), std::string::npos) << log;
    auto* root = dynamic_cast<CControlRoot*>(tree);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    // Children follow the order of the records, so the button with "onTap" comes first.
    auto* bound = dynamic_cast<ControlButton*>(root->getChildren().at(0));
    auto* unbound = dynamic_cast<ControlButton*>(root->getChildren().at(1));
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(unbound, nullptr);

    bound->sendActionsForControlEvents(Control::EventType::TOUCH_DOWN); // not an event it hears
    EXPECT_TRUE(root->calls.empty());
    bound->sendActionsForControlEvents(Control::EventType::TOUCH_UP_INSIDE);
    ASSERT_EQ(root->calls.size(), 1u);
    // The handler receives the button itself as the sender, along with the event that fired.
    EXPECT_EQ(root->calls[0].first, bound);
    EXPECT_EQ(root->calls[0].second, upInside);
    // With no handler resolved, sending the event does nothing, and the count stays at 1 from the
    // call before.
    unbound->sendActionsForControlEvents(Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(root->calls.size(), 1u);
}
