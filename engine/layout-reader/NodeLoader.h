/*
 * Declares the loader base that turns a stored layout record into a live node, together with the
 * small structs and helpers its properties need. A property passes through two virtual steps: a
 * parsePropType method takes the value from the LytReader, then the onHandlePropType method of the
 * same type applies it by name. A subclass overrides createNode and the handlers for names its
 * node class knows, and calls the base handler for other names. Custom properties are collected in
 * the loader itself, not in the node, and are read back through the two getters.
 */
#pragma once

#include "core/Color.h"
#include "core/Ref.h"
#include "core/Value.h"
#include "layout-reader/LytSelectorResolver.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"

#include <string>
#include <vector>

namespace e2d {
// Forward declarations are enough here because these classes appear only as pointers; the value
// types passed or returned whole are included above instead.
class Animation;
class Node;
class SpriteFrame;
class Texture2D;
} // namespace e2d

namespace layoutreader {

class LytReader;

// A resolved menu handler and the object it runs on (not retained: the target is the layout's
// root or owner, which outlives its nodes).
struct BlockData
{
    // Null until a handler is resolved, so a default-built block has neither a handler nor a
    // target.
    SEL_MenuHandler selMenuHandler = nullptr;
    // A borrowed pointer: copying a BlockData changes no reference count, and whoever stores one
    // must not outlive the target.
    e2d::Ref* target = nullptr;
};

// A resolved control handler, its target and the control events it hears.
struct BlockControlData
{
    // A separate type from the menu handler, which is why control blocks have their own struct,
    // parser and handler method.
    SEL_Control selControlHandler = nullptr;
    e2d::Ref* target = nullptr;
    // Starts at zero, so a default-built block names no control events.
    uint32_t controlEvents = 0;
};

// The resolution scale stored scaled values are multiplied by.
constexpr float kLytResolutionScale = 1.0f;

// The absolute point of a stored position by its position type, in the container's size; an
// unknown type gives (0, 0). Percentages are of the container.
e2d::Vec2 getAbsolutePosition(const e2d::Vec2& point, int positionType, const e2d::Size& containerSize,
                              const std::string& propertyName);
// Scales the node by x, y (times the resolution scale when the type is 1).
void setRelativeScale(e2d::Node* node, float scaleX, float scaleY, int scaleType, const std::string& propertyName);

// Base of every node loader: creates a node for a record and applies the record's properties,
// one parser (reads the value) and one handler (applies it by name) per property type.
// Subclasses take the names their node class knows and pass the rest to their base.
class NodeLoader : public e2d::Ref
{
public:
    // Static, so it isn't dispatched: a subclass declares its own loader() that hides this one, as
    // ParticleSystemQuadLoader does. NodeLoaderLibrary retains the result when it is registered.
    static NodeLoader* loader();

    // The step that makes the node. A subclass that only needs another node class overrides
    // createNode and leaves this alone.
    virtual e2d::Node* loadNode(e2d::Node* parent, LytReader* reader);
    // False when the stream went wrong; the node is then to be dropped.
    virtual bool parseProperties(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // Gives the loader's own map, not a copy, so changes made through the reference are seen by
    // later readers. The library keeps one loader per class name, so the map isn't tied to one
    // node: copy the values that must stay with a particular node.
    virtual e2d::ValueMap& getCustomProperties() { return customProperties_; }
    // The names of the custom properties in the order they first came.
    const std::vector<std::string>& getCustomPropertyOrder() const { return customOrder_; }

protected:
    // The node class chosen here must match what the subclass's handlers cast to. They use
    // static_cast with no check at run time, so an override that returns another class breaks
    // them.
    virtual e2d::Node* createNode(e2d::Node* parent, LytReader* reader);

    // Gets the property name besides the reader; getAbsolutePosition takes a name too, next to the
    // point, position type and container size.
    virtual e2d::Vec2 parsePropTypePosition(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                            const std::string& name);
    virtual e2d::Vec2 parsePropTypePoint(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // Gives the same Vec2 as the plain point, but as a property type of its own it goes to a
    // handler of its own, so a subclass can take one and pass on the other.
    virtual e2d::Vec2 parsePropTypePointLock(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual e2d::Size parsePropTypeSize(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // The two scale factors come back as x and y of one Vec2.
    virtual e2d::Vec2 parsePropTypeScaleLock(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                             const std::string& name);
    virtual float parsePropTypeFloat(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual float parsePropTypeDegrees(e2d::Node* node, e2d::Node* parent, LytReader* reader, const std::string& name);
    virtual float parsePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual int parsePropTypeInteger(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // An integer that picks one of a set of choices rather than an amount;
    // ParticleSystemQuadLoader takes its emitter mode this way.
    virtual int parsePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // Packs two floats in one Vec2: x is the value, y its variance. A life of 5 with variance 2
    // travels as (5, 2).
    virtual e2d::Vec2 parsePropTypeFloatVar(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual bool parsePropTypeCheck(e2d::Node* node, e2d::Node* parent, LytReader* reader, const std::string& name);
    // Returns a plain pointer without handing over ownership in the signature; a node that keeps
    // the frame has to hold its own reference.
    virtual e2d::SpriteFrame* parsePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                                       const std::string& name);
    virtual e2d::Animation* parsePropTypeAnimation(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual e2d::Texture2D* parsePropTypeTexture(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual uint8_t parsePropTypeByte(e2d::Node* node, e2d::Node* parent, LytReader* reader, const std::string& name);
    virtual e2d::Color3B parsePropTypeColor3(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                             const std::string& name);
    // Returns nothing because it has two results, written through the references: the colour and
    // how far it may vary.
    virtual void parsePropTypeColor4FVar(e2d::Node* node, e2d::Node* parent, LytReader* reader, e2d::Color4F& color,
                                         e2d::Color4F& variance);
    // Both flags are results, written through the references, so the caller supplies two
    // variables.
    virtual void parsePropTypeFlip(e2d::Node* node, e2d::Node* parent, LytReader* reader, bool& flipX, bool& flipY);
    virtual e2d::BlendFunc parsePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual std::string parsePropTypeFntFile(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual std::string parsePropTypeString(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual std::string parsePropTypeText(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    virtual std::string parsePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // Null when nothing resolved (or in deferred-binding mode).
    virtual bool parsePropTypeBlock(e2d::Node* node, e2d::Node* parent, LytReader* reader, BlockData& block);
    // The handler, target and events are written into the caller's block, and the bool is the
    // outcome.
    virtual bool parsePropTypeBlockControl(e2d::Node* node, e2d::Node* parent, LytReader* reader,
                                           BlockControlData& block);
    // The nested layout's root, or null when it could not be read.
    virtual e2d::Node* parsePropTypeLytFile(e2d::Node* node, e2d::Node* parent, LytReader* reader);
    // Two separate floats in x and y. The Vec2 looks like that of FloatVar, but here y is a second
    // value, not a variance.
    virtual e2d::Vec2 parsePropTypeFloatXY(e2d::Node* node, e2d::Node* parent, LytReader* reader);

    // Receives the value the matching parser returned. As in the other handlers, an override
    // compares the name and passes names it doesn't know to its base, or those properties would be
    // lost.
    virtual void onHandlePropTypePosition(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                          const e2d::Vec2& position, LytReader* reader);
    virtual void onHandlePropTypePoint(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                       const e2d::Vec2& point, LytReader* reader);
    virtual void onHandlePropTypePointLock(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                           const e2d::Vec2& point, LytReader* reader);
    virtual void onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                      const e2d::Size& size, LytReader* reader);
    virtual void onHandlePropTypeScaleLock(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                           const e2d::Vec2& scale, LytReader* reader);
    virtual void onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                       LytReader* reader);
    virtual void onHandlePropTypeDegrees(e2d::Node* node, e2d::Node* parent, const std::string& name, float degrees,
                                         LytReader* reader);
    virtual void onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                            LytReader* reader);
    virtual void onHandlePropTypeInteger(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                         LytReader* reader);
    // The value is still a raw integer. An override that turns it into an enum should check the
    // range first, as the emitterMode case does.
    virtual void onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                                LytReader* reader);
    // (value, variance)
    virtual void onHandlePropTypeFloatVar(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                          const e2d::Vec2& value, LytReader* reader);
    virtual void onHandlePropTypeFloatXY(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                         const e2d::Vec2& value, LytReader* reader);
    virtual void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool check,
                                       LytReader* reader);
    virtual void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                             e2d::SpriteFrame* spriteFrame, LytReader* reader);
    virtual void onHandlePropTypeAnimation(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                           e2d::Animation* animation, LytReader* reader);
    // The texture can be null, so an override has to test it before use.
    virtual void onHandlePropTypeTexture(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                         e2d::Texture2D* texture, LytReader* reader);
    virtual void onHandlePropTypeByte(e2d::Node* node, e2d::Node* parent, const std::string& name, uint8_t value,
                                      LytReader* reader);
    virtual void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                        const e2d::Color3B& color, LytReader* reader);
    // Colour and variance arrive together, so an override sets both under one name.
    virtual void onHandlePropTypeColor4FVar(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                            const e2d::Color4F& color, const e2d::Color4F& variance, LytReader* reader);
    virtual void onHandlePropTypeFlip(e2d::Node* node, e2d::Node* parent, const std::string& name, bool flipX,
                                      bool flipY, LytReader* reader);
    virtual void onHandlePropTypeBlendFunc(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                           const e2d::BlendFunc& blendFunc, LytReader* reader);
    // This and the next three handlers all carry plain text; keeping them apart by property type
    // tells a subclass whether it holds a font file, a string, a text or a font name.
    virtual void onHandlePropTypeFntFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                         const std::string& fntFile, LytReader* reader);
    virtual void onHandlePropTypeString(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                        const std::string& text, LytReader* reader);
    virtual void onHandlePropTypeText(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                      const std::string& text, LytReader* reader);
    virtual void onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                         const std::string& fontTTF, LytReader* reader);
    // block is null when nothing resolved.
    virtual void onHandlePropTypeBlock(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                       const BlockData* block, LytReader* reader);
    // Takes the block by reference, unlike the menu version with its pointer, so there is no null
    // block to test for here.
    virtual void onHandlePropTypeBlockControl(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                              const BlockControlData& block, LytReader* reader);
    // The node is null when the nested layout could not be read, so an override must test it
    // before adding or keeping it.
    virtual void onHandlePropTypeLytFile(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                         e2d::Node* fileNode, LytReader* reader);

    // "Unexpected property: '%s'!"
    static void unexpectedProperty(const std::string& name);
    // Goes with the map and the order list, which have to change together: a name belongs in both.
    void setCustomProperty(const std::string& name, const e2d::Value& value);

    // Holds the values by name; the sequence of the names is kept in customOrder_.
    e2d::ValueMap customProperties_;
    // Each name stands once, at its first place: names coming as a, b, a leave a, b.
    std::vector<std::string> customOrder_;
};

} // namespace layoutreader
