/*
 * Builds small layout records in memory, reads them into scene nodes and checks the nodes through
 * their getters. Tests of a single node go through readChild, which wraps the record in a plain
 * root, reads it and also fails if the reader logged an unexpected property. The menu item test
 * reads its own tree with its own loader library, because the handler name has to be looked up on
 * a root that can resolve it. Wrong input, such as a missing image or an out-of-range number, must
 * still give a node, with a default in place and in some cases a log line.
 */
#include "core/AutoreleasePool.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "scene/Menu.h"
#include "scene/MenuItemImage.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "support/LytReaderFixture.h"
#include "support/MathPrinters.h"
#include "text/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace layoutreader;
using namespace arbor::test;
using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;

namespace {

// The GL blend factors as stored.
constexpr uint32_t kOne = 1;
constexpr uint32_t kSrcAlpha = 0x0302;
constexpr uint32_t kOneMinusSrcAlpha = 0x0303;

// A root that resolves the menu handler "onPlay" and records the senders it gets.
class CMenuRoot : public e2d::Node, public LytSelectorResolver
{
public:
    // Creates the node in two phases and autoreleases it, so the caller gets a pointer it does not
    // own and has to retain it to keep it past the pool's next clearing.
    static CMenuRoot* create()
    {
        auto* root = new CMenuRoot();
        root->init();
        root->autorelease();
        return root;
    }
    // The cast turns a pointer to a member of CMenuRoot into the general handler type, which is
    // then called on the root as a Ref. Any name other than "onPlay" gives nullptr, and the test
    // uses that for its unresolved item.
    SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref*, const std::string& name) override
    {
        return name == "onPlay" ? static_cast<SEL_MenuHandler>(&CMenuRoot::onPlay) : nullptr;
    }
    SEL_Control onResolveLytControlSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    void onPlay(e2d::Ref* sender) { senders.push_back(sender); }

    // Senders in call order, held as bare pointers without a retain. They are compared by identity
    // only, while the tree that contains the items is still alive.
    std::vector<e2d::Ref*> senders;
};

// Replaces node creation alone, so the properties and children of the root are still handled by
// NodeLoader.
class CMenuRootLoader : public NodeLoader
{
protected:
    e2d::Node* createNode(e2d::Node*, LytReader*) override { return CMenuRoot::create(); }
};

// Adds the one-child reading step to the shared reader fixture. A test hands over a record and
// casts the returned node to the class it expects; a failed read and a node of the wrong class
// both show up as a null pointer.
class EngineNodeLoadersTest : public LytReaderFixture
{
protected:
    // The single child of a read root, with everything logged while reading.
    e2d::Node* readChild(LytNodeRecord child, std::string* log = nullptr)
    {
        e2d::Node* root = nullptr;
        // The tree leaves the lambda through the captured root, since logOf itself returns the
        // logged text.
        const std::string text = logOf([&] { root = read(document(node("Node", {}, {std::move(child)}))); });
        if (log)
            *log = text;
        // This makes each test that uses readChild also a test that its properties are known to
        // the loader, including those whose value is not read back, such as the mouse switch of
        // the layer.
        EXPECT_EQ(text.find("Unexpected property"), std::string::npos) << text;
        // Null stands for a failed read or a child count other than one. A dynamic_cast of null is
        // null again, so the caller's ASSERT_NE stops the test before anything is dereferenced.
        return root && root->getChildrenCount() == 1 ? root->getChildren().at(0) : nullptr;
    }
};

} // namespace

// Reads the three layer classes one after another. The numbers within a record differ from each
// other where a mix-up is possible, for example start colour 1, 2, 3 against end colour 4, 5, 6,
// so a value that lands in the wrong setter makes a check fail.
TEST_F(EngineNodeLoadersTest, LayersTakeTheirSwitchesColoursAndDirection)
{
    auto* layer = dynamic_cast<e2d::Layer*>(
        readChild(node("Layer", {prop("isTouchEnabled", P::Check, true), prop("isAccelerometerEnabled", P::Check, true),
                                 prop("isMouseEnabled", P::Check, true), prop("isKeyboardEnabled", P::Check, true)})));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled()); // taken and ignored

    auto* color = dynamic_cast<e2d::LayerColor*>(readChild(
        node("LayerColor", {prop("color", P::Color3, LytColor3{10, 20, 30}), prop("opacity", P::Byte, uint8_t(40)),
                            prop("blendFunc", P::BlendFunc, LytBlendFunc{kOne, kOneMinusSrcAlpha}),
                            prop("isTouchEnabled", P::Check, true)})));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->getColor(), e2d::Color3B(10, 20, 30));
    EXPECT_EQ(color->getOpacity(), 40);
    EXPECT_EQ(color->getBlendFunc().src, kOne);
    EXPECT_EQ(color->getBlendFunc().dst, kOneMinusSrcAlpha);
    EXPECT_TRUE(color->isTouchEnabled());

    auto* gradient = dynamic_cast<e2d::LayerGradient*>(readChild(
        node("LayerGradient",
             {prop("startColor", P::Color3, LytColor3{1, 2, 3}), prop("endColor", P::Color3, LytColor3{4, 5, 6}),
              prop("startOpacity", P::Byte, uint8_t(7)), prop("endOpacity", P::Byte, uint8_t(8)),
              prop("blendFunc", P::BlendFunc, LytBlendFunc{kSrcAlpha, kOne}), prop("vector", P::Point, LytPoint{1, 0}),
              prop("isAccelerometerEnabled", P::Check, true)})));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), e2d::Color3B(1, 2, 3));
    EXPECT_EQ(gradient->getEndColor(), e2d::Color3B(4, 5, 6));
    EXPECT_EQ(gradient->getStartOpacity(), 7);
    EXPECT_EQ(gradient->getEndOpacity(), 8);
    EXPECT_EQ(gradient->getBlendFunc().src, kSrcAlpha);
    EXPECT_EQ(gradient->getVector(), e2d::Vec2(1, 0));
    EXPECT_TRUE(gradient->isAccelerometerEnabled());
}

// A menu without a size in its record must come out as 0 x 0. The position is of type 0 and is
// therefore expected back unchanged, as (5, 6).
TEST_F(EngineNodeLoadersTest, MenuIsEmptySizedAndTakesWhatALayerTakes)
{
    auto* menu = dynamic_cast<e2d::Menu*>(readChild(
        node("Menu", {prop("isTouchEnabled", P::Check, true), prop("position", P::Position, LytTypedPoint{5, 6, 0})})));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(sameSize(menu->getContentSize(), e2d::Size(0, 0)));
    EXPECT_TRUE(menu->isTouchEnabled());
    EXPECT_EQ(menu->getPosition(), e2d::Vec2(5, 6));
}

TEST_F(EngineNodeLoadersTest, MenuItemImageTakesFoundFramesItsSwitchAndItsHandler)
{
    // The two images differ in size, so the content sizes checked below tell which file ended up
    // in which state: 8 x 4 for normal and 6 x 2 for selected.
    writePng("normal.png", 8, 4);
    writePng("selected.png", 6, 2);
    // The test needs its own library because the root class is its own. The default loaders are
    // still required for the Menu and MenuItemImage records inside that root.
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultNodeLoaders();
    auto* loader = new CMenuRootLoader();
    loader->autorelease();
    library->registerNodeLoader("CMenuRoot", loader);

    // Builds one item record. Its disabled frame names an image that is not written above, so both
    // items also go through the path of a frame that is not found.
    const auto item = [](const std::string& handler, bool enabled) {
        return node("MenuItemImage",
                    {prop("normalSpriteFrame", P::SpriteFrame, LytNamePair{"", "normal.png"}),
                     prop("selectedSpriteFrame", P::SpriteFrame, LytNamePair{"", "selected.png"}),
                     prop("disabledSpriteFrame", P::SpriteFrame, LytNamePair{"", "missing.png"}),
                     prop("isEnabled", P::Check, enabled), prop("block", P::Block, LytSelector{handler, 1, 0})});
    };
    std::string log;
    e2d::Node* tree = nullptr;
    // The menu root is the root of the document here, as it is the object that answers the lookup
    // of the handler names "onPlay" and "onNothing".
    log = logOf([&] {
        tree =
            read(document(node("CMenuRoot", {}, {node("Menu", {}, {item("onPlay", true), item("onNothing", false)})})),
                 library);
    });
    auto* root = dynamic_cast<CMenuRoot*>(tree);
    ASSERT_NE(root, nullptr);
    // Repeats the check from readChild, which this test does not use because it needs its own root
    // and library.
    EXPECT_EQ(log.find("Unexpected property"), std::string::npos) << log;
    // The children keep the order of the records: the item with the handler "onPlay" comes first
    // and the one with "onNothing" second.
    e2d::Node* menu = root->getChildren().at(0);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    auto* played = dynamic_cast<e2d::MenuItemImage*>(menu->getChildren().at(0));
    auto* unresolved = dynamic_cast<e2d::MenuItemImage*>(menu->getChildren().at(1));
    ASSERT_NE(played, nullptr);
    ASSERT_NE(unresolved, nullptr);

    auto* normal = dynamic_cast<e2d::Sprite*>(played->getNormalImage());
    auto* selected = dynamic_cast<e2d::Sprite*>(played->getSelectedImage());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(sameSize(normal->getContentSize(), e2d::Size(8, 4)));
    EXPECT_TRUE(sameSize(selected->getContentSize(), e2d::Size(6, 2)));
    EXPECT_EQ(played->getDisabledImage(), nullptr); // a frame not found changes nothing
    EXPECT_TRUE(played->isEnabled());
    EXPECT_FALSE(unresolved->isEnabled());

    // The callback runs inside this call, so the sender can be checked right after it. The sender
    // has to be the item itself, and it has to arrive exactly once.
    played->activate();
    EXPECT_EQ(root->senders, std::vector<e2d::Ref*>{played});
    // The item was read as disabled. Enabling it first makes sure that the missing callback, and
    // not the switch, is what keeps the sender count at one.
    unresolved->setEnabled(true);
    unresolved->activate(); // an unresolved handler leaves the item without a callback
    EXPECT_EQ(root->senders.size(), 1u);
}

// Each alignment arrives as a property of its own, yet both belong to one label. Reading them in
// both orders shows that setting one does not overwrite the other.
TEST_F(EngineNodeLoadersTest, LabelTTFTakesFontTextDimensionsAndAlignmentsInEitherOrder)
{
    // Builds a label record from the raw alignment numbers, so that out-of-range values can be
    // passed in as well. The flag only decides which of the two alignments is appended first; the
    // other properties stay the same and come before them.
    const auto label = [](int32_t h, int32_t v, bool horizontalFirst) {
        std::vector<LytPropertyRecord> props = {prop("fontName", P::FontTTF, std::string("Sans")),
                                                prop("fontSize", P::FloatScale, LytScaledFloat{12, 0}),
                                                prop("string", P::Text, std::string("Hi")),
                                                prop("dimensions", P::Size, LytTypedPoint{100, 40, 0}),
                                                prop("color", P::Color3, LytColor3{9, 8, 7}),
                                                prop("opacity", P::Byte, uint8_t(6)),
                                                prop("blendFunc", P::BlendFunc, LytBlendFunc{kOne, kOneMinusSrcAlpha})};
        LytPropertyRecord horizontal = prop("horizontalAlignment", P::IntegerLabeled, h);
        LytPropertyRecord vertical = prop("verticalAlignment", P::IntegerLabeled, v);
        props.push_back(horizontalFirst ? horizontal : vertical);
        props.push_back(horizontalFirst ? vertical : horizontal);
        return node("LabelTTF", props);
    };
    for (bool horizontalFirst : {true, false})
    {
        SCOPED_TRACE(horizontalFirst ? "horizontal first" : "vertical first");
        // Horizontal 1 has to become CENTER and vertical 2 has to become BOTTOM. Neither is the
        // value that the out-of-range case below falls back to, so an alignment that got lost
        // would be noticed.
        auto* l = dynamic_cast<e2d::Label*>(readChild(label(1, 2, horizontalFirst)));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(LabelTTFLoader::horizontalAlignment(l), e2d::TextHAlignment::CENTER);
        EXPECT_EQ(LabelTTFLoader::verticalAlignment(l), e2d::TextVAlignment::BOTTOM);
        EXPECT_EQ(l->getSystemFontName(), "Sans");
        EXPECT_FLOAT_EQ(l->getSystemFontSize(), 12.0f);
        EXPECT_EQ(l->getString(), "Hi");
        EXPECT_TRUE(sameSize(l->getDimensions(), e2d::Size(100, 40)));
        EXPECT_EQ(l->getColor(), e2d::Color3B(9, 8, 7));
        EXPECT_EQ(l->getOpacity(), 6);
    }

    std::string log;
    // One number lies above the accepted range and the other below it. The label must still be
    // created, with LEFT and TOP, and the log must name each property together with the rejected
    // number.
    auto* l = dynamic_cast<e2d::Label*>(readChild(label(3, -1, true), &log));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(LabelTTFLoader::horizontalAlignment(l), e2d::TextHAlignment::LEFT);
    EXPECT_EQ(LabelTTFLoader::verticalAlignment(l), e2d::TextVAlignment::TOP);
    EXPECT_NE(log.find("horizontalAlignment 3 is out of range"), std::string::npos) << log;
    EXPECT_NE(log.find("verticalAlignment -1 is out of range"), std::string::npos) << log;
}

TEST_F(EngineNodeLoadersTest, LabelBMFontTakesItsFontAndText)
{
    // The page image sits beside the font file, and the font file names it as plain "digits.png",
    // so it has to be looked up relative to the folder of the font file.
    writePng("fonts/digits.png", 64, 64);
    // The smallest font that can show the text: one 8 x 8 glyph with id 65, which is the letter A,
    // on a 64 x 64 page. A text with other letters would need more char lines and a matching
    // count.
    resources_.write("fonts/test.fnt", "info face=\"Arbor\" size=8\n"
                                       "common lineHeight=8 base=7 scaleW=64 scaleH=64 pages=1 packed=0\n"
                                       "page id=0 file=\"digits.png\"\n"
                                       "chars count=1\n"
                                       "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n");
    auto* l = dynamic_cast<e2d::Label*>(readChild(
        node("LabelBMFont",
             {prop("fntFile", P::FntFile, std::string("fonts/test.fnt")), prop("string", P::Text, std::string("AA")),
              prop("color", P::Color3, LytColor3{1, 2, 3}), prop("opacity", P::Byte, uint8_t(4)),
              prop("blendFunc", P::BlendFunc, LytBlendFunc{kOne, kOneMinusSrcAlpha})})));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLabelType(), e2d::Label::LabelType::BMFONT);
    EXPECT_EQ(l->getBMFontFilePath(), "fonts/test.fnt");
    EXPECT_EQ(l->getString(), "AA");
    EXPECT_EQ(l->getColor(), e2d::Color3B(1, 2, 3));
    EXPECT_EQ(l->getOpacity(), 4);
}

// Gives every emitter property in the record a value and reads it back. Mode 1 has to become
// RADIUS, and gravity, speed and the accelerations are still expected to be stored although that
// mode is set first.
TEST_F(EngineNodeLoadersTest, ParticleSystemTakesEveryEmitterSetting)
{
    writePng("spark.png", 4, 4);
    std::vector<LytPropertyRecord> props = {
        prop("emitterMode", P::IntegerLabeled, int32_t(1)),
        prop("posVar", P::Point, LytPoint{3, 4}),
        prop("gravity", P::Point, LytPoint{0, -10}),
        // Setting the total recomputes the emission rate, so the rate comes after it.
        prop("totalParticles", P::Integer, int32_t(50)),
        prop("emissionRate", P::Float, 25.0f),
        prop("duration", P::Float, 2.5f),
        prop("startColor", P::Color4FVar, LytColor4FVar{{0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f, 0.8f}}),
        prop("endColor", P::Color4FVar, LytColor4FVar{{1, 1, 1, 1}, {0, 0, 0, 0.5f}}),
        prop("texture", P::Texture, std::string("spark.png")),
    };
    // The order must match kPairs further down, because only the position links a name to its
    // getters. Entry n, counted from 1, gets the value n and the variance n + 0.5: "life" gets 1
    // and 1.5, "angle" 6 and 6.5, "rotatePerSecond" 12 and 12.5.
    const char* kVars[] = {"life",  "startSize",       "endSize",     "startSpin",   "endSpin",   "angle",
                           "speed", "tangentialAccel", "radialAccel", "startRadius", "endRadius", "rotatePerSecond"};
    float v = 1.0f;
    for (const char* name : kVars)
    {
        props.push_back(prop(name, P::FloatVar, LytPoint{v, v + 0.5f}));
        v += 1.0f;
    }
    auto* system = dynamic_cast<e2d::ParticleSystemQuad*>(readChild(node("ParticleSystemQuad", props)));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), e2d::ParticleSystem::Mode::RADIUS);
    EXPECT_EQ(system->getPosVar(), e2d::Vec2(3, 4));
    EXPECT_EQ(system->getGravity(), e2d::Vec2(0, -10));
    // The life value is read after the rate, so this also checks that setting the life leaves an
    // explicit rate alone.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 25.0f);
    EXPECT_FLOAT_EQ(system->getDuration(), 2.5f);
    EXPECT_EQ(system->getTotalParticles(), 50);
    // The first four numbers of a colour property are the value and the last four the variance.
    // One channel from each part is enough to notice if the two were swapped.
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.2f);
    EXPECT_FLOAT_EQ(system->getStartColorVar().a, 0.8f);
    EXPECT_FLOAT_EQ(system->getEndColorVar().a, 0.5f);
    ASSERT_NE(system->getTexture(), nullptr);
    // Nothing in the record sets a blend function, yet the system has to be additive here. The
    // test with the missing texture expects the opposite from the same getter.
    EXPECT_TRUE(system->isBlendAdditive());

    using S = e2d::ParticleSystem;
    // Holds the getters for a value and its variance as member pointers, so one loop can check all
    // the pairs.
    struct Pair
    {
        float (S::*get)() const;
        float (S::*getVar)() const;
    };
    // Same order as kVars. A row added, removed or moved in one table needs the same change in the
    // other, or the values no longer line up.
    const Pair kPairs[] = {
        {&S::getLife, &S::getLifeVar},
        {&S::getStartSize, &S::getStartSizeVar},
        {&S::getEndSize, &S::getEndSizeVar},
        {&S::getStartSpin, &S::getStartSpinVar},
        {&S::getEndSpin, &S::getEndSpinVar},
        {&S::getAngle, &S::getAngleVar},
        {&S::getSpeed, &S::getSpeedVar},
        {&S::getTangentialAccel, &S::getTangentialAccelVar},
        {&S::getRadialAccel, &S::getRadialAccelVar},
        {&S::getStartRadius, &S::getStartRadiusVar},
        {&S::getEndRadius, &S::getEndRadiusVar},
        {&S::getRotatePerSecond, &S::getRotatePerSecondVar},
    };
    v = 1.0f;
    for (const Pair& pair : kPairs)
    {
        // The trace prints the running value, which identifies the row: 6 in a failure message
        // means the angle.
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ((system->*pair.get)(), v);
        EXPECT_FLOAT_EQ((system->*pair.getVar)(), v + 0.5f);
        v += 1.0f;
    }
}

// Neither mistake may cost the node. Mode 2 is rejected with a log line and the system stays in
// GRAVITY mode, and the missing texture leaves the blending not additive.
TEST_F(EngineNodeLoadersTest, ParticleSystemIgnoresAMissingTextureAndAnUnknownMode)
{
    std::string log;
    auto* system = dynamic_cast<e2d::ParticleSystemQuad*>(
        readChild(node("ParticleSystemQuad", {prop("emitterMode", P::IntegerLabeled, int32_t(2)),
                                              prop("texture", P::Texture, std::string("missing.png"))}),
                  &log));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), e2d::ParticleSystem::Mode::GRAVITY);
    EXPECT_NE(log.find("emitterMode 2 is out of range"), std::string::npos) << log;
    EXPECT_FALSE(system->isBlendAdditive());
}
