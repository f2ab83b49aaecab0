/*
 * Checks how the node loaders apply properties: which names and types each class takes, how
 * positions and sizes resolve against the parent, and what is recorded for animation. Each test
 * encodes a small document, reads it through the fixture and inspects the resulting node or the
 * captured log. Acceptance is judged by the absence of "Unexpected property" in that log, so other
 * messages, for example about resources that do not exist, do not fail those tests. A table of
 * classes with their base and own names drives the broad acceptance test, and sampleValue supplies
 * a value of the matching kind for each entry.
 */
#include "layout-reader/NodeLoader.h"

#include "layout-reader/LytAnimationManager.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytReader.h"
#include "scene/Sprite.h"
#include "support/LytReaderFixture.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace layoutreader;
using namespace arbor::test;
using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;

namespace {

using NodeLoaderTest = LytReaderFixture;

// The child of a 640 x 960 root carrying the properties.
e2d::Node* childOf(e2d::Node* root)
{
    // Gives null for a missing root and also for any child count other than one, so callers need a
    // single null check to catch both kinds of failure.
    return root && root->getChildrenCount() == 1 ? root->getChildren().at(0) : nullptr;
}

// The parent's size has type 0 and is taken as stored, which gives the child a fixed 640 x 960
// area whatever container the read itself uses.
LytDocument inParent(LytNodeRecord child)
{
    return document(node("Node", {prop("contentSize", P::Size, LytTypedPoint{640, 960, 0})}, {std::move(child)}));
}

} // namespace

TEST_F(NodeLoaderTest, PositionsAndSizesResolveAgainstTheParent)
{
    struct Case
    {
        const char* name;
        LytTypedPoint stored;
        e2d::Vec2 position;
        e2d::Size size;
    };
    // The same stored numbers go through both rules, and each name gives the position rule before
    // the size rule. For {50, 25, 1} the position counts down from the top, 960 - 25 = 935, while
    // the size is a percentage, 320 x 240. Percentages of position lose their fraction: 33.3% of
    // 640 is 213.12 and becomes 213. Results outside the 32-bit integer range stop at its limits,
    // whereas a width that is not a percentage keeps its float value.
    const Case cases[] = {
        {"bottom-left", {50, 25, 0}, {50, 25}, {50, 25}},
        {"top-left / percent", {50, 25, 1}, {50, 935}, {320, 240}},
        {"top-right / container minus", {10, 20, 2}, {630, 940}, {630, 940}},
        {"bottom-right / horizontal percent", {10, 20, 3}, {630, 20}, {64, 20}},
        {"percent / vertical percent", {50, 25, 4}, {320, 240}, {50, 240}},
        {"scaled", {7, 8, 5}, {7, 8}, {7, 8}},
        {"percent truncates", {33.3f, 33.3f, 4}, {213, 319}, {33.3f, 319}},
        {"huge percent clamps", {1e30f, -1e30f, 4}, {2147483647.0f, -2147483648.0f}, {1e30f, -2147483648.0f}},
        {"unknown position type", {7, 8, 6}, {0, 0}, {7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* root = nullptr;
        const std::string log = logOf([&] {
            // One record sets both properties, so position and size are resolved in the same read
            // and against the same parent.
            root = read(inParent(
                node("Node", {prop("position", P::Position, c.stored), prop("contentSize", P::Size, c.stored)})));
        });
        e2d::Node* child = childOf(root);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getPosition(), c.position);
        EXPECT_TRUE(sameSize(child->getContentSize(), c.size));
        EXPECT_EQ(log.find("Unexpected"), std::string::npos) << log;
        // Type 6 is outside the known position types: the position falls back to 0, 0, the size is
        // kept as stored, and the log has to mention the type.
        if (c.stored.type == 6)
        {
            EXPECT_NE(log.find("Unknown Lyt type."), std::string::npos);
        }
    }
}

// The last argument of prop is the platform. Value 2 is skipped here and value 1 is taken, as
// rotation staying 0 and tag becoming 4 show. Position and scale are exceptions that take effect
// even when marked for the skipped platform.
TEST_F(NodeLoaderTest, SkippedPlatformStillMovesAndScalesTheNode)
{
    e2d::Node* child = childOf(
        read(inParent(node("Node", {prop("position", P::Position, LytTypedPoint{5, 6, 0}, 2),
                                    prop("scale", P::ScaleLock, LytTypedPoint{2, 3, 1}, 2),
                                    prop("rotation", P::Degrees, 9.0f, 2), prop("tag", P::Integer, int32_t(4), 1)}))));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getPosition(), e2d::Vec2(5, 6));
    EXPECT_FLOAT_EQ(child->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(child->getScaleY(), 3.0f);
    EXPECT_FLOAT_EQ(child->getRotation(), 0.0f);
    EXPECT_EQ(child->getTag(), 4);
}

// Every name and type the layout compiler lets through for the loaders built so far.
TEST_F(NodeLoaderTest, EveryNameTheCompilerAcceptsIsTaken)
{
    // Shared by the three nodes read below, so the root, the sprite and the nested layout each
    // have to accept the full common list.
    const std::vector<LytPropertyRecord> common = {
        prop("position", P::Position, LytTypedPoint{1, 2, 0}),
        prop("anchorPoint", P::Point, LytPoint{0.5f, 0.5f}),
        prop("contentSize", P::Size, LytTypedPoint{3, 4, 0}),
        prop("scale", P::ScaleLock, LytTypedPoint{1, 1, 0}),
        prop("skew", P::FloatXY, LytPoint{1, 2}),
        prop("rotation", P::Degrees, 1.0f),
        prop("rotationX", P::Degrees, 2.0f),
        prop("rotationY", P::Degrees, 3.0f),
        prop("tag", P::Integer, int32_t(5)),
        prop("visible", P::Check, true),
        prop("ignoreAnchorPointForPosition", P::Check, false),
    };
    // Starts from a copy of the common list, because a sprite must take those names as well as its
    // own.
    std::vector<LytPropertyRecord> sprite = common;
    sprite.push_back(prop("displayFrame", P::SpriteFrame, LytNamePair{"", "none.png"}));
    sprite.push_back(prop("flip", P::Flip, LytFlip{true, false}));
    sprite.push_back(prop("color", P::Color3, LytColor3{1, 2, 3}));
    sprite.push_back(prop("opacity", P::Byte, uint8_t(4)));
    sprite.push_back(prop("blendFunc", P::BlendFunc, LytBlendFunc{1, 0x0303}));
    // The nested file has to exist before the read, since the LytFile node below is replaced by
    // its content.
    write(resources_, "leaf.lyti", document(node("Node")));
    std::vector<LytPropertyRecord> file = common;
    file.push_back(prop("lytFile", P::LytFile, std::string("leaf")));

    const std::string log = logOf([&] {
        e2d::Node* root = read(document(node("Node", common, {node("Sprite", sprite), node("LytFile", file)})));
        // Inside the lambda a failed ASSERT leaves the lambda and not the test, so the log check
        // after it still runs.
        ASSERT_NE(root, nullptr);
        auto* s = dynamic_cast<e2d::Sprite*>(root->getChildren().at(0));
        ASSERT_NE(s, nullptr);
        // Reading a few values back guards against a handler that accepts a name but drops its
        // value.
        EXPECT_TRUE(s->isFlippedX());
        EXPECT_EQ(s->getOpacity(), 4);
        EXPECT_EQ(s->getBlendFunc().dst, 0x0303u);
    });
    EXPECT_EQ(log.find("Unexpected property"), std::string::npos) << log;
}

namespace {

// A value of the type, as the compiler would write one.
LytValue sampleValue(P type)
{
    switch (type)
    {
    case P::Check:
        return true;
    case P::Byte:
        return uint8_t(9);
    case P::Color3:
        return LytColor3{1, 2, 3};
    case P::BlendFunc:
        return LytBlendFunc{1, 0x0303};
    case P::Point:
    // Both types store a pair of floats, so a FloatVar such as life uses the same value struct as
    // a Point.
    case P::FloatVar:
        return LytPoint{1, 2};
    case P::Size:
        return LytTypedPoint{3, 4, 0};
    case P::SpriteFrame:
        return LytNamePair{"", "none.png"};
    case P::Block:
        return LytSelector{"onNothing", 1, 0};
    case P::BlockControl:
        return LytSelector{"onNothing", 1, 1};
    case P::FloatScale:
        return LytScaledFloat{10, 0};
    case P::IntegerLabeled:
        return int32_t(1);
    case P::Integer:
        return int32_t(5);
    case P::Float:
        return 1.0f;
    case P::Color4FVar:
        return LytColor4FVar{{1, 1, 1, 1}, {0, 0, 0, 0}};
    case P::FntFile:
        return std::string("none.fnt");
    case P::Texture:
        return std::string("none.png");
    // Covers the types stored as text, such as String, Text, FontTTF and LytFile. Position,
    // Degrees and the other types of the common list have no case and would wrongly end up here,
    // so a table entry with a new non-text type needs its own case first.
    default:
        return std::string("text");
    }
}

// The names each landed engine loader takes beyond its base's, as the layout compiler accepts
// them (class, base, names with types).
struct CompilerTable
{
    const char* className;
    const char* base;
    std::vector<std::pair<const char*, P>> names;
};

// Built on the first call and kept for the rest of the run, so the returned reference stays valid
// for both loops that walk it.
const std::vector<CompilerTable>& compilerTables()
{
    static const std::vector<CompilerTable> tables = {
        {"Layer",
         "Node",
         {{"isTouchEnabled", P::Check},
          {"isAccelerometerEnabled", P::Check},
          {"isMouseEnabled", P::Check},
          {"isKeyboardEnabled", P::Check}}},
        {"LayerColor", "Layer", {{"color", P::Color3}, {"opacity", P::Byte}, {"blendFunc", P::BlendFunc}}},
        {"LayerGradient",
         "Layer",
         {{"startColor", P::Color3},
          {"endColor", P::Color3},
          {"startOpacity", P::Byte},
          {"endOpacity", P::Byte},
          {"blendFunc", P::BlendFunc},
          {"vector", P::Point}}},
        {"Menu", "Layer", {}},
        {"MenuItemImage",
         "Node",
         {{"normalSpriteFrame", P::SpriteFrame},
          {"selectedSpriteFrame", P::SpriteFrame},
          {"disabledSpriteFrame", P::SpriteFrame},
          {"isEnabled", P::Check},
          {"block", P::Block}}},
        {"LabelBMFont",
         "Node",
         {{"color", P::Color3},
          {"opacity", P::Byte},
          {"blendFunc", P::BlendFunc},
          {"fntFile", P::FntFile},
          {"string", P::Text}}},
        {"LabelTTF",
         "Node",
         {{"color", P::Color3},
          {"opacity", P::Byte},
          {"blendFunc", P::BlendFunc},
          {"fontName", P::FontTTF},
          {"string", P::Text},
          {"fontSize", P::FloatScale},
          {"horizontalAlignment", P::IntegerLabeled},
          {"verticalAlignment", P::IntegerLabeled},
          {"dimensions", P::Size}}},
        {"Scale9Sprite",
         "Node",
         {{"spriteFrame", P::SpriteFrame},
          {"color", P::Color3},
          {"opacity", P::Byte},
          {"blendFunc", P::BlendFunc},
          {"preferedSize", P::Size},
          {"insetLeft", P::Float},
          {"insetTop", P::Float},
          {"insetRight", P::Float},
          {"insetBottom", P::Float}}},
        {"ScrollView",
         "Node",
         {{"clipsToBounds", P::Check},
          {"bounces", P::Check},
          {"container", P::LytFile},
          {"scale", P::Float},
          {"direction", P::IntegerLabeled}}},
        {"ControlButton",
         "Node",
         {{"zoomOnTouchDown", P::Check},
          {"enabled", P::Check},
          {"selected", P::Check},
          {"title|1", P::String},
          {"title|2", P::String},
          {"title|3", P::String},
          {"titleTTF|1", P::FontTTF},
          {"titleTTF|2", P::FontTTF},
          {"titleTTF|3", P::FontTTF},
          {"titleTTFSize|1", P::FloatScale},
          {"titleTTFSize|2", P::FloatScale},
          {"titleTTFSize|3", P::FloatScale},
          {"labelAnchorPoint", P::Point},
          {"preferedSize", P::Size},
          {"backgroundSpriteFrame|1", P::SpriteFrame},
          {"backgroundSpriteFrame|2", P::SpriteFrame},
          {"backgroundSpriteFrame|3", P::SpriteFrame},
          {"titleColor|1", P::Color3},
          {"titleColor|2", P::Color3},
          {"titleColor|3", P::Color3},
          {"e2dControl", P::BlockControl}}},
        {"ParticleSystemQuad",
         "Node",
         {{"emitterMode", P::IntegerLabeled},
          {"posVar", P::Point},
          {"gravity", P::Point},
          {"emissionRate", P::Float},
          {"duration", P::Float},
          {"totalParticles", P::Integer},
          {"life", P::FloatVar},
          {"startSize", P::FloatVar},
          {"endSize", P::FloatVar},
          {"startSpin", P::FloatVar},
          {"endSpin", P::FloatVar},
          {"angle", P::FloatVar},
          {"speed", P::FloatVar},
          {"tangentialAccel", P::FloatVar},
          {"radialAccel", P::FloatVar},
          {"startRadius", P::FloatVar},
          {"endRadius", P::FloatVar},
          {"rotatePerSecond", P::FloatVar},
          {"startColor", P::Color4FVar},
          {"endColor", P::Color4FVar},
          {"blendFunc", P::BlendFunc},
          {"texture", P::Texture}}},
    };
    return tables;
}

} // namespace

TEST_F(NodeLoaderTest, EveryNameTheCompilerAcceptsForTheEngineLoadersIsTaken)
{
    const std::vector<LytPropertyRecord> common = {
        prop("position", P::Position, LytTypedPoint{1, 2, 0}),
        prop("anchorPoint", P::Point, LytPoint{0.5f, 0.5f}),
        prop("contentSize", P::Size, LytTypedPoint{3, 4, 0}),
        prop("scale", P::ScaleLock, LytTypedPoint{1, 1, 0}),
        prop("rotation", P::Degrees, 1.0f),
        prop("tag", P::Integer, int32_t(5)),
        prop("visible", P::Check, true),
    };
    for (const CompilerTable& table : compilerTables())
    {
        SCOPED_TRACE(table.className);
        std::vector<LytPropertyRecord> props = common;
        // A class takes its base's names too.
        for (const CompilerTable& base : compilerTables())
        {
            // Looks up one level only. Menu gets the names of Layer this way, but a class placed
            // under LayerColor would miss those of Layer. The std::string makes this a comparison
            // of text and not of pointers.
            if (std::string(base.className) == table.base)
            {
                for (const auto& [name, type] : base.names)
                    props.push_back(prop(name, type, sampleValue(type)));
            }
        }
        // Own names come last and may repeat a common one with another type: ScrollView receives
        // scale as a ScaleLock and again as a Float, and both must be taken.
        for (const auto& [name, type] : table.names)
            props.push_back(prop(name, type, sampleValue(type)));
        const std::string log = logOf([&] {
            e2d::Node* root = read(document(node("Node", {}, {node(table.className, props)})));
            ASSERT_NE(root, nullptr);
            // A class without a loader would be skipped without an "Unexpected property" line, so
            // the log check alone could pass with nothing tested. The child count rules that out.
            EXPECT_EQ(root->getChildrenCount(), 1u);
        });
        EXPECT_EQ(log.find("Unexpected property"), std::string::npos) << log;
    }
}

// Several of these names are valid on other classes, such as fntFile on LabelBMFont or life on
// ParticleSystemQuad. A plain Node has no handler for them, so each must be logged by name.
TEST_F(NodeLoaderTest, NamesNoHandlerTakesAreLoggedAndDropped)
{
    struct Case
    {
        LytPropertyRecord property;
    };
    const Case cases[] = {
        {prop("fntFile", P::FntFile, std::string("a.fnt"))}, {prop("color", P::Color3, LytColor3{})},
        {prop("nope", P::Position, LytTypedPoint{})},        {prop("life", P::FloatVar, LytPoint{})},
        {prop("title", P::Text, std::string("x"))},          {prop("block", P::Block, LytSelector{"onX", 1, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.property.name);
        // The node must still be returned: an unhandled name costs the property, not the read. An
        // unknown type code, in contrast, ends the read.
        const std::string log = logOf([&] { EXPECT_NE(read(document(node("Node", {c.property}))), nullptr); });
        EXPECT_NE(log.find("Unexpected property: '" + c.property.name + "'!"), std::string::npos) << log;
    }
}

// Base values are kept just for properties that have a timeline. Scale and rotation are set on the
// sprite but not animated, so they must leave nothing in the manager.
TEST_F(NodeLoaderTest, AnimatedPropertiesRecordTheirBaseValues)
{
    LytNodeRecord child =
        node("Sprite", {prop("position", P::Position, LytTypedPoint{10, 20, 1}),
                        prop("scale", P::ScaleLock, LytTypedPoint{2, 2, 1}), prop("opacity", P::Byte, uint8_t(7)),
                        prop("displayFrame", P::SpriteFrame, LytNamePair{"", ""}), prop("rotation", P::Degrees, 4.0f)});
    animate(child, 0, "position", P::Position, {key(0, LytPoint{0, 0})});
    animate(child, 0, "opacity", P::Byte, {key(0, uint8_t(1))});
    animate(child, 0, "displayFrame", P::SpriteFrame, {key(0, LytNamePair{})});
    // The test owns this reader because the recorded values are reached through its animation
    // manager, and it is released after the last lookup.
    auto* reader = new LytReader(NodeLoaderLibrary::getInstance());
    e2d::Node* root = reader->readNodeGraphFromData(encode(document(node("Node", {}, {child}), {sequence(0, "s", 1)})),
                                                    nullptr, e2d::Size(640, 960));
    ASSERT_NE(root, nullptr);
    e2d::Node* sprite = root->getChildren().at(0);
    LytAnimationManager* manager = reader->getAnimationManager();
    // The entry holds the stored form and not the resolved position: the third element is the
    // position type, here 1, so the numbers can be resolved against the parent later.
    const e2d::Value& position = manager->getBaseValue(sprite, "position");
    ASSERT_EQ(position.getType(), e2d::Value::Type::VECTOR);
    EXPECT_FLOAT_EQ(position.asValueVector()[0].asFloat(), 10.0f);
    EXPECT_EQ(position.asValueVector()[2].asInt(), 1);
    // The 7 comes from the sprite's own property. The keyframe at time 0 holds 1, so reading 1
    // here would mean the timeline had overwritten the base value.
    EXPECT_EQ(manager->getBaseValue(sprite, "opacity").asByte(), 7);
    EXPECT_TRUE(manager->getBaseValue(sprite, "scale").isNull());    // not animated
    EXPECT_TRUE(manager->getBaseValue(sprite, "rotation").isNull()); // not animated
    EXPECT_EQ(manager->getObject(sprite, "displayFrame"), nullptr);  // empty frame name records nothing
    reader->release();
}
