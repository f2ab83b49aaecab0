/*
 * Loads small layouts written by each case and checks what comes back: bound members and handlers,
 * insets, fonts, button faces, text outlines and the life of a window. A case builds a tree of
 * node records, writes it to the fixture's resources, loads it with createFromLyt and inspects the
 * layer. The probe classes supply binding tables, which tie names in a layout to members and
 * handlers. Cases about the game's own look call registerCustomLytLoaders before they load, and
 * TearDown restores the standard loaders. Labels get their final font and outline on entering a
 * scene, so those cases run one and turn the main loop before reading them.
 */
#include "Classes/common/StandardLoaders.h"
#include "common/layer/CCustomLoaders.h"
#include "common/layer/CLytLayer.h"
#include "common/window/CWindowBase.h"
#include "common/window/CWindowLayer.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "extension/Control.h"
#include "extension/ControlButton.h"
#include "layout-reader/ControlButtonLoader.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/Scale9SpriteLoader.h"
#include "ui/Scale9Sprite.h"
#include "scene/Scene.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/BundleContent.h"
#include "support/LytReaderFixture.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <string>

namespace {

using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;
using layoutreader::LytScaledFloat;

// A layer binding one member of each kind and one handler.
class CProbeLytLayer : public CLytLayer<CProbeLytLayer>
{
public:
    static const CLytBindings<CProbeLytLayer>& lytBindings();

    // Counts its calls, so a case can tell that it comes once for the layer and not once for each
    // child: the binding case loads four children and expects 1.
    void onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*) override { ++loaded; }
    // Has the signature of a control selector, so the binding table can hand it out by name and a
    // case can call it through the pointer it gets back.
    void onOkPushed(e2d::Ref*, e2d::extension::Control::EventType) { ++pushed; }

    // The declared type decides which nodes a member accepts. mpIcon stops the program when given
    // a plain node, while mpAnyNode takes whatever comes, so cases load buttons and nine-slices
    // into it and cast them back.
    e2d::Label* mpTitleLabel = nullptr;
    e2d::Node* mpAnyNode = nullptr;
    e2d::Sprite* mpIcon = nullptr;
    int loaded = 0;
    int pushed = 0;
};

const CLytBindings<CProbeLytLayer>& CProbeLytLayer::lytBindings()
{
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid. Its path is the start of the message that the death case matches.
    static const CLytBindings<CProbeLytLayer> bindings{
        "tests/Classes/common/CProbeLytLayer",
        {LYT_MEMBER(CProbeLytLayer, mpTitleLabel), LYT_MEMBER(CProbeLytLayer, mpAnyNode),
         LYT_MEMBER(CProbeLytLayer, mpIcon)},
        {LYT_CONTROL_HANDLER(CProbeLytLayer, onOkPushed)},
        {}};
    return bindings;
}

// A window layer whose panel the layout names.
class CProbeWindowLayer : public CWindowLayer<CProbeWindowLayer>
{
public:
    // mpWindowLayer is inherited, not declared here. Binding it by name makes the layout's node of
    // that name the panel that the show animation scales.
    static const CLytBindings<CProbeWindowLayer>& lytBindings()
    {
        static const CLytBindings<CProbeWindowLayer> bindings{
            "tests/Classes/common/CProbeWindowLayer", {LYT_MEMBER(CProbeWindowLayer, mpWindowLayer)}, {}, {}};
        return bindings;
    }
    e2d::Node* panel() const { return mpWindowLayer; }
};

class CProbeWindow : public CWindowBase
{
public:
    // Returns null when init fails. The window is handed to autorelease only after init succeeds;
    // until then it has no other holder and can be deleted directly, which would leave a dangling
    // entry in the pool if done after autorelease.
    static CProbeWindow* create()
    {
        auto* window = new CProbeWindow();
        if (window->init())
        {
            window->autorelease();
            return window;
        }
        delete window;
        return nullptr;
    }
    // Loads the layer from the layout named CProbeWindow, so a case has to write that file before
    // it calls create. A layer that cannot be made fails init, and create then gives null.
    bool init() override
    {
        if (!CWindowBase::init())
            return false;
        layer = setupWindowLayer<CProbeWindowLayer>("CProbeWindow");
        return layer != nullptr;
    }
    // A plain pointer without a reference of its own. The window is the layer's parent and keeps
    // it alive, so it must not be used once the window has gone.
    CProbeWindowLayer* layer = nullptr;
};

// The text is the same for each label made here, and the case with two loads relies on it to see
// that the second label was left untouched.
LytNodeRecord labelRecord(const std::string& font, float size)
{
    return node("LabelTTF", {prop("fontName", P::FontTTF, font), prop("fontSize", P::FloatScale, LytScaledFloat{size, 0}),
                             prop("string", P::Text, std::string("食堂"))});
}

class CLytLayerTest : public arbor::test::LytReaderFixture
{
protected:
    // Runs even when a failed ASSERT has ended a case early, so custom loaders registered by one
    // case do not reach the next.
    void TearDown() override
    {
        // The shared library outlives the test.
        restoreStandardLytLoaders();
        LytReaderFixture::TearDown();
    }

    // The file and its root node share the name that createFromLyt is given. The children keep the
    // order of the list, which is what lets cases find them by index.
    void writeProbe(std::vector<LytNodeRecord> children)
    {
        write(resources_, "CProbeLytLayer.lyti", document(node("CProbeLytLayer", {}, std::move(children))));
    }

    // The bundle's fonts and their lookup beside the test's own layouts.
    void useGameFonts()
    {
        // Call it once per case and before loading a layout. Both filesystem calls throw when
        // their target already exists, so a second call in the same directory would end the case.
        const std::filesystem::path bundle = arbor::test::bundleRoot();
        std::filesystem::create_directory_symlink(bundle / "fonts", std::filesystem::path(resources_.path()) / "fonts");
        std::filesystem::copy_file(bundle / "filename_lookup.plist",
                                   std::filesystem::path(resources_.path()) / "filename_lookup.plist");
        // The dictionary is read by its bare name from the test's resources, so the copy above has
        // to be in place first.
        e2d::FileUtils::getInstance()->loadFilenameLookupDictionaryFromFile("filename_lookup.plist");
    }
};

TEST_F(CLytLayerTest, BindsKnownMembersAndHandlersByNameAndIgnoresTheRest)
{
    // The first three names are in the binding table, each with a node its member accepts. The
    // fourth is not, and must still load as a child without stopping anything.
    writeProbe({member(labelRecord("Sans", 20), "mpTitleLabel"), member(node("Sprite"), "mpAnyNode"),
                member(node("Sprite"), "mpIcon"), member(node("Node"), "mpUnknown")});
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    keep(layer);
    ASSERT_EQ(layer->getChildrenCount(), 4u);
    EXPECT_EQ(layer->mpTitleLabel, layer->getChildren().at(0));
    EXPECT_EQ(layer->mpAnyNode, layer->getChildren().at(1)); // a plain node member takes any node
    EXPECT_EQ(layer->mpIcon, layer->getChildren().at(2));
    // Scripts find a node by its member's name, bound or not.
    EXPECT_EQ(layer->mpIcon->getName(), "mpIcon");
    EXPECT_EQ(layer->getChildren().at(3)->getName(), "mpUnknown");
    EXPECT_EQ(layer->loaded, 1);
    // The layer is transparent and the window's size.
    EXPECT_EQ(layer->getOpacity(), 0);
    EXPECT_EQ(layer->getContentSize().width, e2d::Director::getInstance()->getWinSize().width);

    // The resolver gives back a pointer to member for a name in the table. Calling it through the
    // layer and reading the counter proves that it is the right handler, not just some non-null
    // one.
    layoutreader::SEL_Control handler = layer->onResolveLytControlSelector(layer, "onOkPushed");
    ASSERT_NE(handler, nullptr);
    (layer->*handler)(layer, e2d::extension::Control::EventType::TOUCH_UP_INSIDE);
    EXPECT_EQ(layer->pushed, 1);
    // Three ways to get null: a name that is not bound, a bound name asked for a target other than
    // the layer, and a control handler asked for as a menu item handler.
    EXPECT_EQ(layer->onResolveLytControlSelector(layer, "onNothing"), nullptr);
    EXPECT_EQ(layer->onResolveLytControlSelector(layer->mpAnyNode, "onOkPushed"), nullptr);
    EXPECT_EQ(layer->onResolveLytMenuItemSelector(layer, "onOkPushed"), nullptr);
    // For a target other than the layer the call returns true, and the null node offered for a
    // sprite member does not stop the program as a wrong node for the layer itself would.
    EXPECT_TRUE(layer->onAssignLytMemberVariable(layer->mpAnyNode, "mpIcon", nullptr));
}

TEST_F(CLytLayerTest, TwoLoadsOfOneLayoutAreIndependent)
{
    writeProbe({member(labelRecord("Sans", 20), "mpTitleLabel")});
    CProbeLytLayer* first = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    CProbeLytLayer* second = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    keep(first);
    keep(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->mpTitleLabel->getParent(), first);
    EXPECT_EQ(second->mpTitleLabel->getParent(), second);
    // Both labels start with the same text. Changing only the first shows that the loads share no
    // node.
    first->mpTitleLabel->setString("一");
    EXPECT_EQ(second->mpTitleLabel->getString(), "食堂");
}

TEST_F(CLytLayerTest, AMissingLayoutOrOneOfAnotherClassGivesNull)
{
    // No file of this name was written, and the load answers with null instead of stopping the
    // program.
    EXPECT_EQ(CProbeLytLayer::createFromLyt("CProbeMissing"), nullptr);
    // "CProbeWindow" belongs to the window layer once that has loaded it.
    write(resources_, "CProbeWindow.lyti", document(node("CProbeWindow")));
    ASSERT_NE(keep(CProbeWindowLayer::createFromLyt("CProbeWindow")), nullptr);
    // The file is there and loads, but its root is a window layer, which cannot be returned as a
    // probe layer.
    EXPECT_EQ(CProbeLytLayer::createFromLyt("CProbeWindow"), nullptr);
}

TEST_F(CLytLayerTest, ANineSliceInsetOfZeroKeepsTheInsetItHad)
{
    // Has to come before the load, because the loaders registered at that moment are the ones that
    // build the nodes.
    registerCustomLytLoaders();
    writePng("panel.png", 60, 60);
    const auto inset = [](const char* name, float value) { return prop(name, P::Float, value); };
    const auto frame = prop("spriteFrame", P::SpriteFrame, layoutreader::LytNamePair{"", "panel.png"});
    // A later 0 for an inset already set leaves it; a standard loader would reset it.
    writeProbe({member(node("Scale9Sprite", {frame, inset("insetLeft", 12), inset("insetTop", 9),
                                             inset("insetTop", 0), inset("insetLeft", 0), inset("insetRight", 7)}),
                       "mpAnyNode")});
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    keep(layer);
    auto* panel = dynamic_cast<e2d::ui::Scale9Sprite*>(layer->mpAnyNode);
    ASSERT_NE(panel, nullptr);
    // The properties apply in list order: left 12, top 9, top 0, left 0, right 7. Storing each
    // value as it came would end with 0, 0 and 7; skipping the zeros leaves 12, 9 and 7.
    EXPECT_EQ(panel->getInsetLeft(), 12.0f);
    EXPECT_EQ(panel->getInsetTop(), 9.0f);
    EXPECT_EQ(panel->getInsetRight(), 7.0f);
}

using CLytLayerDeathTest = CLytLayerTest;

// A suite whose name ends in DeathTest is run by GoogleTest ahead of the others, which is why this
// case goes through the alias of the fixture.
TEST_F(CLytLayerDeathTest, AMemberOfTheWrongClassStopsTheProgram)
{
    // In this style the child process starts the test program afresh and runs this case from its
    // beginning, so the layout is written again there before the fatal load.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writeProbe({member(node("Node"), "mpIcon")});
    // The load dies in the child process only. The pattern is matched against the child's error
    // output: the path from the binding table, a number, then the name of the member that refused
    // the node.
    EXPECT_DEATH(CProbeLytLayer::createFromLyt("CProbeLytLayer"),
                 "onAssignLytMemberVariable: tests/Classes/common/CProbeLytLayer:[0-9]+: mpIcon");
}

TEST_F(CLytLayerTest, LabelsTakeTheGameFontAtTheLayoutSizeWhenTheyEnter)
{
    useGameFonts();
    registerCustomLytLoaders();
    writeProbe({member(labelRecord("PixelMplus10-Regular.ttf", 28.6f), "mpTitleLabel"),
                member(labelRecord("HiraKakuProN-W6", 22), "mpAnyNode")});
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    auto* display = layer->mpTitleLabel;
    auto* body = dynamic_cast<e2d::Label*>(layer->mpAnyNode);
    ASSERT_NE(body, nullptr);
    // A system-font label until it enters the scene.
    EXPECT_EQ(display->getLabelType(), e2d::Label::LabelType::STRING_TEXTURE);

    // The scene takes the layer as a child before the main loop turns, and that keeps it alive
    // here without a call to keep.
    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(layer);
    director_->runWithScene(scene);
    // runWithScene only queues the scene. It enters during this turn of the loop, and that is when
    // the labels change from system font to font file.
    director_->mainLoop();

    struct Case
    {
        e2d::Label* label;
        const char* file;
        int size;
        float lineHeight;
    };
    // The font size is a whole number and the line height is not: 28.6 in the layout gives size
    // 28, cut rather than rounded to 29, while the line height stays 28.6 so that the text keeps
    // the layout's spacing.
    for (const Case& c : {Case{display, "AokaneStd-EB.otf", 28, 28.6f}, Case{body, "TsukuBRdGothicStd-D.otf", 22, 22.0f}})
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.label->getTTFConfig().fontFilePath, c.file);
        EXPECT_EQ(c.label->getTTFConfig().fontSize, c.size);
        EXPECT_EQ(c.label->getLabelType(), e2d::Label::LabelType::TTF);
        EXPECT_FLOAT_EQ(c.label->getLineHeight(), c.lineHeight);
    }
    EXPECT_STREQ(gameFontFileFor("PixelMplus10-Regular.ttf"), "AokaneStd-EB.otf");
    EXPECT_STREQ(gameFontFileFor(""), "TsukuBRdGothicStd-D.otf");
}

TEST_F(CLytLayerTest, AWindowOwnsItsLayerAndTakesInputOnlyBetweenItsAnimations)
{
    // Written before the window is created, since its init loads this layout.
    write(resources_, "CProbeWindow.lyti",
          document(node("CProbeWindow", {}, {member(node("Node"), "mpWindowLayer")})));
    e2d::Scene* scene = e2d::Scene::create();
    director_->runWithScene(scene);
    // The scene has to be the running one before the window joins it, as actions on nodes outside
    // a running scene do not advance.
    director_->mainLoop();
    CProbeWindow* window = CProbeWindow::create();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->layer, nullptr);
    scene->addChild(window);
    CProbeWindowLayer* layer = window->layer;
    EXPECT_EQ(layer->getOwner(), window);
    EXPECT_EQ(layer->getParent(), window);
    ASSERT_NE(layer->panel(), nullptr);

    layer->show();
    // Showing starts with the panel at scale 0 and input off. After the steps below the panel has
    // reached 1 and input is on.
    EXPECT_FALSE(layer->isInputEnabled());
    EXPECT_EQ(layer->panel()->getScale(), 0.0f);
    step(0.05f, 3);
    EXPECT_TRUE(layer->isInputEnabled());
    EXPECT_EQ(layer->panel()->getScale(), 1.0f);

    // Counted while the window is still a child. Once it has removed itself the window may be
    // freed, so the last check asks the scene and touches neither window nor layer.
    const size_t before = scene->getChildrenCount();
    layer->dismiss();
    EXPECT_FALSE(layer->isInputEnabled());
    // Dismissing turns input off at once, but the window stays in the scene until its closing
    // animation has run.
    EXPECT_EQ(window->getParent(), scene);
    step(0.05f, 3);
    EXPECT_EQ(scene->getChildrenCount(), before - 1) << "the window has removed itself";
}

} // namespace

TEST_F(CLytLayerTest, ButtonsTakeTheDisplayFontAndTintTheNormalFrameForTheOtherStates)
{
    useGameFonts();
    registerCustomLytLoaders();
    writePng("button.png", 40, 20);
    writePng("pressed.png", 40, 20);
    using State = e2d::extension::Control::State;
    // The number after the bar in a property name picks the state: 1 is normal, 2 highlighted and
    // 3 disabled.
    const auto frame = [](const char* name, const char* file) {
        return prop(name, P::SpriteFrame, layoutreader::LytNamePair{"", file});
    };
    const auto title = [](const char* name) { return prop(name, P::FontTTF, std::string("HiraKakuProN-W6")); };
    // The layout's own highlighted frame and fonts are ignored; a button without a normal frame keeps
    // the defaults for the other states.
    writeProbe({member(node("ControlButton", {prop("title|1", P::String, std::string("OK")), title("titleTTF|1"),
                                              title("titleTTF|2"), title("titleTTF|3"),
                                              prop("titleTTFSize|1", P::FloatScale, LytScaledFloat{24.8f, 0}),
                                              frame("backgroundSpriteFrame|1", "button.png"),
                                              frame("backgroundSpriteFrame|2", "pressed.png"),
                                              frame("backgroundSpriteFrame|3", "pressed.png")}),
                       "mpAnyNode"),
                node("ControlButton", {frame("backgroundSpriteFrame|2", "pressed.png")})});
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    auto* button = dynamic_cast<e2d::extension::ControlButton*>(layer->mpAnyNode);
    ASSERT_NE(button, nullptr);
    // Kept for comparison by pointer below: the other states must show this very frame, not the
    // one made from pressed.png.
    e2d::SpriteFrame* normalFrame = button->getBackgroundSpriteForState(State::NORMAL)->getSprite()->getSpriteFrame();
    ASSERT_NE(normalFrame, nullptr);
    EXPECT_EQ(button->getBackgroundSpriteForState(State::NORMAL)->getColor(), e2d::Color3B::WHITE);
    for (State state : {State::NORMAL, State::HIGH_LIGHTED, State::DISABLED})
    {
        SCOPED_TRACE(static_cast<int>(state));
        // The layout asks for HiraKakuProN-W6, which a plain label turns into
        // TsukuBRdGothicStd-D.otf. A button's title takes the display font instead, in all three
        // states.
        EXPECT_EQ(button->getTitleTTFForState(state), "AokaneStd-EB.otf");
        if (state == State::NORMAL)
            continue;
        // The colour belongs to the background, so this has to be a different object from the
        // normal one, which stays white, even though both show the same frame.
        e2d::ui::Scale9Sprite* background = button->getBackgroundSpriteForState(state);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getSprite()->getSpriteFrame(), normalFrame);
        EXPECT_EQ(background->getColor(), e2d::Color3B(180, 180, 180));
    }
    auto* bare = dynamic_cast<e2d::extension::ControlButton*>(layer->getChildren().at(1));
    ASSERT_NE(bare, nullptr);
    // This button was given a highlighted frame but no normal one. The same pointer for both
    // states shows that no background was made from pressed.png.
    EXPECT_EQ(bare->getBackgroundSpriteForState(State::HIGH_LIGHTED),
              bare->getBackgroundSpriteForState(State::NORMAL));

    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(layer);
    director_->runWithScene(scene);
    director_->mainLoop();
    auto* label = dynamic_cast<e2d::Label*>(button->getTitleLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "AokaneStd-EB.otf");
    EXPECT_EQ(label->getLabelType(), e2d::Label::LabelType::TTF);
    EXPECT_EQ(label->getString(), "OK");
}

TEST_F(CLytLayerTest, ADisabledStateTheLayoutDrawsGreyShowsThePaleDisabledFaceUntilKeptNormal)
{
    registerCustomLytLoaders();
    writePng("button.png", 40, 20);
    writePng("grey.png", 40, 20);
    writePng("off.png", 40, 20);
    // The atlas's grey and disabled faces, as the splash scene's atlases name them.
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    // The layout below names grey.png, the same picture that is cached here as button_gray.png.
    // The face expected in its place is the one cached as button_disabled.png.
    for (auto [file, name] : {std::pair{"grey.png", "button_gray.png"}, std::pair{"off.png", "button_disabled.png"}})
    {
        e2d::Texture2D* texture = director_->getTextureCache()->addImage(file);
        ASSERT_NE(texture, nullptr);
        frames->addSpriteFrame(e2d::SpriteFrame::createWithTexture(texture, e2d::Rect(0, 0, 40, 20)), name);
    }
    using State = e2d::extension::Control::State;
    const auto frame = [](const char* name, const char* file) {
        return prop(name, P::SpriteFrame, layoutreader::LytNamePair{"", file});
    };
    const auto white = prop("titleColor|3", P::Color3, layoutreader::LytColor3{255, 255, 255});
    // Grey asked for the disabled state (the layout's white title after it is ignored); a frame of
    // its own asked; nothing asked.
    writeProbe({member(node("ControlButton", {prop("title|1", P::String, std::string("GET")),
                                              frame("backgroundSpriteFrame|1", "button.png"),
                                              frame("backgroundSpriteFrame|3", "grey.png"), white}),
                       "mpAnyNode"),
                node("ControlButton", {frame("backgroundSpriteFrame|1", "button.png"),
                                       frame("backgroundSpriteFrame|3", "off.png"), white}),
                node("ControlButton", {frame("backgroundSpriteFrame|1", "button.png")})});
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    auto* greyed = dynamic_cast<e2d::extension::ControlButton*>(layer->mpAnyNode);
    auto* tinted = dynamic_cast<e2d::extension::ControlButton*>(layer->getChildren().at(1));
    auto* plain = dynamic_cast<e2d::extension::ControlButton*>(layer->getChildren().at(2));
    ASSERT_TRUE(greyed != nullptr && tinted != nullptr && plain != nullptr);
    // Compares frames instead of backgrounds, because two states may have separate backgrounds
    // that draw the same frame. The button must have a background for the state or for normal.
    const auto faceOf = [](e2d::extension::ControlButton* button, State state) {
        return button->getBackgroundSpriteForState(state)->getSprite()->getSpriteFrame();
    };

    // The current title colour follows the button's state, so the button is disabled before it is
    // read.
    greyed->setEnabled(false);
    EXPECT_EQ(faceOf(greyed, State::DISABLED), frames->getSpriteFrameByName("button_disabled.png"));
    EXPECT_EQ(greyed->getBackgroundSpriteForState(State::DISABLED)->getColor(), e2d::Color3B::WHITE);
    EXPECT_EQ(greyed->getCurrentTitleColor(), e2d::Color3B(107, 102, 95));
    // The button's own off.png is not used. It shows its normal frame darkened to 180, and its
    // title keeps the white that the layout asked for, unlike the grey one above.
    EXPECT_EQ(faceOf(tinted, State::DISABLED), faceOf(tinted, State::NORMAL));
    EXPECT_EQ(tinted->getBackgroundSpriteForState(State::DISABLED)->getColor(), e2d::Color3B(180, 180, 180));
    EXPECT_EQ(tinted->getTitleColorForState(State::DISABLED), e2d::Color3B::WHITE);
    // With no disabled frame in the layout nothing is added, and both states answer with the same
    // background.
    EXPECT_EQ(plain->getBackgroundSpriteForState(State::DISABLED), plain->getBackgroundSpriteForState(State::NORMAL));

    // A tutorial keeps each one's normal look while it is disabled.
    for (e2d::extension::ControlButton* button : {greyed, tinted, plain})
    {
        // The first button is already disabled at this point and the other two are still enabled,
        // so the call has to work from either state. For the first it also undoes the pale face
        // and the title colour 107, 102, 95.
        keepLookWhenDisabled(button);
        button->setEnabled(false);
        EXPECT_EQ(faceOf(button, State::DISABLED), faceOf(button, State::NORMAL));
        EXPECT_EQ(button->getBackgroundSpriteForState(State::DISABLED)->getColor(), e2d::Color3B::WHITE);
        EXPECT_EQ(button->getCurrentTitleColor(), button->getTitleColorForState(State::NORMAL));
    }
}

TEST_F(CLytLayerTest, LightTextTakesTheDarkOutlineWhenItEntersAndDarkTextNone)
{
    useGameFonts();
    registerCustomLytLoaders();
    writePng("button.png", 40, 20);
    const auto colour = [](const char* name, uint8_t r, uint8_t g, uint8_t b) {
        return prop(name, P::Color3, layoutreader::LytColor3{r, g, b});
    };
    struct Case
    {
        const char* name;
        e2d::Color3B text;
        bool outlined;
    };
    // The game's light text colours, and those just off them: the faces' own mid tones and the
    // browns stay plain.
    const Case cases[] = {{"white", e2d::Color3B(255, 255, 255), true},
                          {"cream", e2d::Color3B(255, 246, 227), true},
                          {"pale orange", e2d::Color3B(255, 200, 120), true},
                          {"grey face", e2d::Color3B(200, 191, 178), false},
                          {"orange face", e2d::Color3B(245, 148, 58), false},
                          {"panel orange", e2d::Color3B(180, 90, 0), false},
                          {"dark brown", e2d::Color3B(90, 52, 28), false}};
    // Each colour adds two children, a label and then a button, so case i is found at 2 * i and 2
    // * i + 1.
    std::vector<LytNodeRecord> children;
    for (const Case& c : cases)
    {
        LytNodeRecord label = labelRecord("PixelMplus10-Regular.ttf", 24);
        label.properties.push_back(colour("color", c.text.r, c.text.g, c.text.b));
        children.push_back(std::move(label));
        children.push_back(node("ControlButton", {prop("title|1", P::String, std::string("OK")),
                                                  prop("titleTTF|1", P::FontTTF, std::string("PixelMplus10-Regular.ttf")),
                                                  prop("titleTTFSize|1", P::FloatScale, LytScaledFloat{24, 0}),
                                                  colour("titleColor|1", c.text.r, c.text.g, c.text.b),
                                                  prop("backgroundSpriteFrame|1", P::SpriteFrame,
                                                       layoutreader::LytNamePair{"", "button.png"})}));
    }
    writeProbe(std::move(children));
    CProbeLytLayer* layer = CProbeLytLayer::createFromLyt("CProbeLytLayer");
    ASSERT_NE(layer, nullptr);
    e2d::Scene* scene = e2d::Scene::create();
    scene->addChild(layer);
    director_->runWithScene(scene);
    director_->mainLoop();

    using State = e2d::extension::Control::State;
    // A failed ASSERT in here leaves only this lambda, so the loop goes on to the next check.
    const auto expectOutline = [](e2d::Label* label, bool outlined) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLabelEffectType() == e2d::LabelEffect::OUTLINE, outlined);
        EXPECT_EQ(label->getTTFConfig().outlineSize, outlined ? 2 : 0);
        // The outline widens the glyphs, never the layout's line.
        EXPECT_FLOAT_EQ(label->getLineHeight(), 24.0f);
    };
    // A copy of the order at load. The loop takes each button out and adds it again, which moves
    // it to the end of the layer's children, so indexes into the live list would be wrong from the
    // second case on.
    const std::vector<e2d::Node*> made(layer->getChildren().begin(), layer->getChildren().end());
    ASSERT_EQ(made.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // The rule is asked directly as well, so a failure shows whether the choice of colour or
        // the drawing of the outline is at fault.
        EXPECT_EQ(isLightText(cases[i].text), cases[i].outlined);
        expectOutline(dynamic_cast<e2d::Label*>(made[2 * i]), cases[i].outlined);
        auto* button = dynamic_cast<e2d::extension::ControlButton*>(made[2 * i + 1]);
        ASSERT_NE(button, nullptr);
        // A title keeps its normal colour's outline through the other states' tints, entering again.
        button->setTitleColorForState(e2d::Color3B(107, 102, 95), State::DISABLED);
        // The title now shows 107, 102, 95 whatever its normal colour. A white title must still
        // have its outline of 2 and a dark brown one none, so the choice cannot rest on the colour
        // being shown.
        button->setEnabled(false);
        // The layer may hold the last reference, so the button is held while it has no parent.
        // Adding it back to the running layer makes it enter a second time.
        button->retain();
        button->removeFromParentAndCleanup(false);
        layer->addChild(button);
        button->release();
        expectOutline(dynamic_cast<e2d::Label*>(button->getTitleLabel()), cases[i].outlined);
    }
}
