/*
 * Turns a layout's JSON source into a LytDocument and a LytDocument back into JSON. On the way in,
 * Compiler reads the sequences first, then autoPlay, then the node tree, because later parts refer
 * to sequence ids collected earlier. Its methods return false on a problem and record the place
 * and message through one shared SourceError, so a chain of checks stops at the first failure. On
 * the way out, free functions walk the records and write names for codes through the same tables
 * the compiler reads. Nested layouts are reached through the caller's lookup.
 */
#include "LayoutSource.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

using layoutreader::LytAnimatedProperty;
using layoutreader::LytBlendFunc;
using layoutreader::LytCallbackKeyframe;
using layoutreader::LytColor3;
using layoutreader::LytColor4FVar;
using layoutreader::LytDocument;
using layoutreader::LytFlip;
using layoutreader::LytKeyframeRecord;
using layoutreader::LytNamePair;
using layoutreader::LytNodeRecord;
using layoutreader::LytNodeTimeline;
using layoutreader::LytPoint;
using layoutreader::LytPropertyRecord;
using layoutreader::LytScaledFloat;
using layoutreader::LytSelector;
using layoutreader::LytSequenceRecord;
using layoutreader::LytSoundKeyframe;
using layoutreader::LytTypedPoint;
using layoutreader::LytValue;
using layoutreader::PropertyType;

namespace lytc {

namespace {

// ---- names of stored codes ----

struct Named
{
    const char* name;
    uint32_t code;
};

// Codes for the third element of a position. Code 0 must stay the sensible default in this table
// and the next two, because typedPoint() stores 0 when the element is left out.
const std::vector<Named> kCorners = {{"bottomLeft", 0},  {"topLeft", 1}, {"topRight", 2},
                                     {"bottomRight", 3}, {"percent", 4}, {"scaled", 5}};
const std::vector<Named> kSizeTypes = {{"absolute", 0},          {"percent", 1},         {"relativeContainer", 2},
                                       {"horizontalPercent", 3}, {"verticalPercent", 4}, {"scaled", 5}};
// Shared by ScaleLock pairs and FloatScale numbers.
const std::vector<Named> kScaleTypes = {{"absolute", 0}, {"scaled", 1}};
// Used for selectors and callback keyframes. A node's member uses a narrower table in node(),
// which leaves out "none".
const std::vector<Named> kTargets = {{"none", 0}, {"root", 1}, {"owner", 2}};
const std::vector<Named> kEasings = {{"instant", 0},   {"linear", 1},    {"easeIn", 2},       {"easeOut", 3},
                                     {"easeInOut", 4}, {"elasticIn", 5}, {"elasticOut", 6},   {"elasticInOut", 7},
                                     {"bounceIn", 8},  {"bounceOut", 9}, {"bounceInOut", 10}, {"backIn", 11},
                                     {"backOut", 12},  {"backInOut", 13}};
// Each code is a single bit, because selector() ORs several events into one mask and eventsJson()
// takes the mask apart again. A new entry needs a bit of its own.
const std::vector<Named> kControlEvents = {{"TOUCH_DOWN", 1},        {"DRAG_INSIDE", 2},    {"DRAG_OUTSIDE", 4},
                                           {"DRAG_ENTER", 8},        {"DRAG_EXIT", 16},     {"TOUCH_UP_INSIDE", 32},
                                           {"TOUCH_UP_OUTSIDE", 64}, {"TOUCH_CANCEL", 128}, {"VALUE_CHANGED", 256}};
// The codes are OpenGL's own blend factor values, so a stored pair can be matched against GL
// constants directly.
const std::vector<Named> kBlendFactors = {{"GL_ZERO", 0},
                                          {"GL_ONE", 1},
                                          {"GL_SRC_COLOR", 0x0300},
                                          {"GL_ONE_MINUS_SRC_COLOR", 0x0301},
                                          {"GL_SRC_ALPHA", 0x0302},
                                          {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
                                          {"GL_DST_ALPHA", 0x0304},
                                          {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
                                          {"GL_DST_COLOR", 0x0306},
                                          {"GL_ONE_MINUS_DST_COLOR", 0x0307},
                                          {"GL_SRC_ALPHA_SATURATE", 0x0308},
                                          {"GL_CONSTANT_COLOR", 0x8001},
                                          {"GL_ONE_MINUS_CONSTANT_COLOR", 0x8002},
                                          {"GL_CONSTANT_ALPHA", 0x8003},
                                          {"GL_ONE_MINUS_CONSTANT_ALPHA", 0x8004}};

// Returns the first entry with the code, or null when the table has none, which callers must be
// ready for.
const char* nameOf(uint32_t code, const std::vector<Named>& table)
{
    for (const Named& entry : table)
    {
        if (entry.code == code)
        {
            return entry.name;
        }
    }
    return nullptr;
}

// An unnamed code is written as its number so that no information is lost: with kBlendFactors,
// 0x0302 gives "GL_SRC_ALPHA" while 0x0309 gives 777. The number is for the reader, as named()
// accepts only strings.
Json codeToJson(uint32_t code, const std::vector<Named>& table)
{
    const char* name = nameOf(code, table);
    return name ? Json(name) : Json(code);
}

// Builds the comma-separated list of choices for named()'s error message, so the message follows
// the table when an entry is added.
std::string listNames(const std::vector<Named>& table)
{
    std::string names;
    for (const Named& entry : table)
    {
        names += names.empty() ? "" : ", ";
        names += entry.name;
    }
    return names;
}

// ---- what each engine class's loader takes ----

using P = PropertyType;

// A property counts as known to a loader only when name and type both match an entry like this
// one.
struct Taken
{
    const char* name;
    PropertyType type;
};

// A loader's own properties plus the key of the loader it extends. The base must be a key of
// loaderTables(), since loaderTakes() looks it up there and ends its search when the key is not
// found.
struct LoaderTable
{
    const char* base; // null for the node loader itself
    std::vector<Taken> names;
};

// The keys double as the list of engine classes: node() treats a class found here as having its
// own loader and demands a "loader" key for any other. Adding a class here therefore changes both
// which properties pass and whether "loader" is allowed. The map is built on the first call and
// shared afterwards.
const std::map<std::string, LoaderTable>& loaderTables()
{
    static const std::map<std::string, LoaderTable> tables = {
        {"Node",
         {nullptr,
          {{"position", P::Position},
           {"anchorPoint", P::Point},
           {"contentSize", P::Size},
           {"scale", P::ScaleLock},
           {"skew", P::FloatXY},
           {"rotation", P::Degrees},
           {"rotationX", P::Degrees},
           {"rotationY", P::Degrees},
           {"tag", P::Integer},
           {"visible", P::Check},
           {"ignoreAnchorPointForPosition", P::Check}}}},
        {"Layer",
         {"Node",
          {{"isTouchEnabled", P::Check},
           {"isAccelerometerEnabled", P::Check},
           {"isMouseEnabled", P::Check},
           {"isKeyboardEnabled", P::Check}}}},
        {"LayerColor", {"Layer", {{"color", P::Color3}, {"opacity", P::Byte}, {"blendFunc", P::BlendFunc}}}},
        {"LayerGradient",
         {"Layer",
          {{"startColor", P::Color3},
           {"endColor", P::Color3},
           {"startOpacity", P::Byte},
           {"endOpacity", P::Byte},
           {"blendFunc", P::BlendFunc},
           {"vector", P::Point}}}},
        {"Menu", {"Layer", {}}},
        {"MenuItemImage",
         {"Node",
          {{"normalSpriteFrame", P::SpriteFrame},
           {"selectedSpriteFrame", P::SpriteFrame},
           {"disabledSpriteFrame", P::SpriteFrame},
           {"isEnabled", P::Check},
           {"block", P::Block}}}},
        {"ControlButton",
         {"Node",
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
           {"e2dControl", P::BlockControl}}}},
        {"Sprite",
         {"Node",
          {{"displayFrame", P::SpriteFrame},
           {"flip", P::Flip},
           {"color", P::Color3},
           {"opacity", P::Byte},
           {"blendFunc", P::BlendFunc}}}},
        {"LabelBMFont",
         {"Node",
          {{"color", P::Color3},
           {"opacity", P::Byte},
           {"blendFunc", P::BlendFunc},
           {"fntFile", P::FntFile},
           {"string", P::Text}}}},
        {"LabelTTF",
         {"Node",
          {{"color", P::Color3},
           {"opacity", P::Byte},
           {"blendFunc", P::BlendFunc},
           {"fontName", P::FontTTF},
           {"string", P::Text},
           {"fontSize", P::FloatScale},
           {"horizontalAlignment", P::IntegerLabeled},
           {"verticalAlignment", P::IntegerLabeled},
           {"dimensions", P::Size}}}},
        {"Scale9Sprite",
         {"Node",
          {{"spriteFrame", P::SpriteFrame},
           {"color", P::Color3},
           {"opacity", P::Byte},
           {"blendFunc", P::BlendFunc},
           {"preferedSize", P::Size},
           {"insetLeft", P::Float},
           {"insetTop", P::Float},
           {"insetRight", P::Float},
           {"insetBottom", P::Float}}}},
        {"ScrollView",
         {"Node",
          {{"clipsToBounds", P::Check},
           {"bounces", P::Check},
           {"container", P::LytFile},
           {"scale", P::Float},
           {"direction", P::IntegerLabeled}}}},
        {"LytFile", {"Node", {{"lytFile", P::LytFile}}}},
        {"ParticleSystemQuad",
         {"Node",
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
           {"texture", P::Texture}}}},
    };
    return tables;
}

// Searches the loader's own names, then those of each base up to "Node". A ControlButton with a
// Position "position" is not found in its own list, so the search moves to "Node" and succeeds
// there. Since the type is compared too, a ScrollView accepts "scale" both as Float, from its own
// list, and as ScaleLock, from "Node".
bool loaderTakes(const std::string& loader, const std::string& name, PropertyType type)
{
    const auto& tables = loaderTables();
    for (auto found = tables.find(loader); found != tables.end();)
    {
        for (const Taken& taken : found->second.names)
        {
            if (name == taken.name && type == taken.type)
            {
                return true;
            }
        }
        // A null base marks the end of the chain. The bases must not form a loop, or this search
        // would not finish.
        found = found->second.base ? tables.find(found->second.base) : tables.end();
    }
    return false;
}

// The node loader keeps names it does not know of these types as custom properties for the root.
bool customType(PropertyType type)
{
    return type == P::Integer || type == P::Check || type == P::Float || type == P::String;
}

// The properties a timeline can animate, with the type their keyframes are stored as.
const std::map<std::string, PropertyType>& animatable()
{
    static const std::map<std::string, PropertyType> names = {
        {"position", P::Position}, {"scale", P::ScaleLock},         {"skew", P::FloatXY}, {"rotation", P::Degrees},
        {"rotationX", P::Degrees}, {"rotationY", P::Degrees},       {"opacity", P::Byte}, {"color", P::Color3},
        {"visible", P::Check},     {"displayFrame", P::SpriteFrame}};
    return names;
}

// Falls back to the decimal number for a type without a name, so messages and JSON output still
// tell such types apart.
std::string typeName(PropertyType type)
{
    const char* name = layoutreader::propertyTypeName(type);
    return name ? name : std::to_string(static_cast<uint32_t>(type));
}

// Extends the path that error messages carry. at(at("/root/children", 2), "class") gives
// "/root/children/2/class"; the document itself is the empty string, which fail() shows as "/".
std::string at(const std::string& pointer, const std::string& key)
{
    return pointer + "/" + key;
}

std::string at(const std::string& pointer, size_t index)
{
    return pointer + "/" + std::to_string(index);
}

// One below the largest 32-bit value. This keeps 0xFFFFFFFF out of the sequence ids; it is what -1
// becomes when cast to uint32_t, and -1 has a meaning of its own in "chained" and "autoPlay".
constexpr int64_t kMaxUnsigned = 0xFFFFFFFE;
// Bounds values that are stored as int32_t.
constexpr int64_t kMaxSigned = 0x7FFFFFFF;

// ---- source to document ----

class Compiler
{
public:
    Compiler(const std::string& name, const LayoutLookup& lookup, SourceError& error)
        : name_(name), lookup_(lookup), error_(error)
    {
    }

    // The order matters: ids are gathered from the sequences before chained ids, autoPlay and the
    // node timelines are checked against them. On failure the document may be half filled;
    // compileLayout() clears it.
    bool compile(const Json& source, LytDocument& document)
    {
        if (!object(source, "", {"sequences", "autoPlay", "root"}))
        {
            return false;
        }
        document = LytDocument();
        if (source.contains("sequences") && !sequences(source["sequences"], "/sequences", document.sequences))
        {
            return false;
        }
        // Chained ids are checked in a second loop, once all ids are known, so a sequence may
        // chain to one listed after it, or to itself.
        for (const LytSequenceRecord& sequence : document.sequences)
        {
            sequenceIds_.insert(sequence.id);
        }
        for (size_t i = 0; i < document.sequences.size(); ++i)
        {
            const int32_t chained = document.sequences[i].chainedId;
            // -1 means that nothing is chained, so it is not looked up.
            if (chained != -1 && !sequenceIds_.count(static_cast<uint32_t>(chained)))
            {
                return fail(at(at("/sequences", i), "chained"), "no sequence has id " + std::to_string(chained));
            }
        }
        if (source.contains("autoPlay"))
        {
            int64_t autoPlay = -1;
            // The range read here is wider than the field can hold, so that an id is first looked
            // up as an id. With a sequence 3000000000 present, autoPlay 3000000000 passes the
            // lookup and is then refused as out of range, because the document stores it as
            // int32_t; without that sequence the message is that no such id exists.
            if (!integer(source["autoPlay"], "/autoPlay", -1, kMaxUnsigned, autoPlay))
            {
                return false;
            }
            if (autoPlay != -1 && !sequenceIds_.count(static_cast<uint32_t>(autoPlay)))
            {
                return fail("/autoPlay", "no sequence has id " + std::to_string(autoPlay));
            }
            if (autoPlay > kMaxSigned)
            {
                return fail("/autoPlay", "out of range");
            }
            document.autoPlaySequenceId = static_cast<int32_t>(autoPlay);
        }
        if (!source.contains("root"))
        {
            return fail("", "missing \"root\"");
        }
        // The root is depth 1, which node() uses both for the nesting limit and to recognise the
        // root.
        return node(source["root"], "/root", document.root, 1);
    }

private:
    // Keeps the first message only, so an outer caller that fails later cannot hide the precise
    // cause. It always returns false, which lets checks be written as "condition || fail(...)".
    bool fail(const std::string& pointer, const std::string& message)
    {
        if (error_.message.empty())
        {
            error_.pointer = pointer.empty() ? "/" : pointer;
            error_.message = message;
        }
        return false;
    }

    // ---- shapes ----

    bool object(const Json& value, const std::string& pointer, std::initializer_list<const char*> keys)
    {
        if (!value.is_object())
        {
            return fail(pointer, "expected an object");
        }
        for (const auto& item : value.items())
        {
            bool known = false;
            for (const char* key : keys)
            {
                known = known || item.key() == key;
            }
            if (!known)
            {
                return fail(at(pointer, item.key()), "unknown key \"" + item.key() + "\"");
            }
        }
        return true;
    }

    // Call it after object() has accepted the value: contains() is simply false on anything but an
    // object, and the message would then blame a missing key.
    bool required(const Json& value, const std::string& pointer, const char* key)
    {
        return value.contains(key) || fail(pointer, std::string("missing \"") + key + "\"");
    }

    // Size 0 stands for any length, the empty array included. Callers that index fixed elements
    // pass the size first, so value[0] and value[1] exist by the time they are read.
    bool array(const Json& value, const std::string& pointer, size_t size = 0)
    {
        if (!value.is_array())
        {
            return fail(pointer, size ? "expected an array of " + std::to_string(size) : "expected an array");
        }
        if (size && value.size() != size)
        {
            return fail(pointer, "expected an array of " + std::to_string(size));
        }
        return true;
    }

    // Reads as double and narrows, then tests both: 1e39 is finite as a double but not as a float
    // and is refused. Ordinary rounding is accepted, and whole numbers in JSON count as numbers
    // too.
    bool number(const Json& value, const std::string& pointer, float& out)
    {
        if (!value.is_number())
        {
            return fail(pointer, "expected a number");
        }
        const double wide = value.get<double>();
        out = static_cast<float>(wide);
        if (!std::isfinite(wide) || !std::isfinite(out))
        {
            return fail(pointer, "number out of single-precision range");
        }
        return true;
    }

    // Only JSON integers pass, so 3.0 is refused although its value is whole.
    bool integer(const Json& value, const std::string& pointer, int64_t min, int64_t max, int64_t& out)
    {
        if (!value.is_number_integer())
        {
            return fail(pointer, "expected a whole number");
        }
        // The JSON library stores non-negative literals as unsigned, and those are compared as
        // uint64_t so that a huge value cannot turn negative in a cast and slip under max. That
        // branch does not look at min, so min must be 0 or less, as it is for the callers here,
        // and max must not be negative.
        if (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(max)
                                       : (value.get<int64_t>() < min || value.get<int64_t>() > max))
        {
            return fail(pointer, "out of range " + std::to_string(min) + " to " + std::to_string(max));
        }
        out = value.get<int64_t>();
        return true;
    }

    bool unsignedValue(const Json& value, const std::string& pointer, uint32_t& out)
    {
        int64_t wide = 0;
        if (!integer(value, pointer, 0, kMaxUnsigned, wide))
        {
            return false;
        }
        out = static_cast<uint32_t>(wide);
        return true;
    }

    bool byte(const Json& value, const std::string& pointer, uint8_t& out)
    {
        int64_t wide = 0;
        if (!integer(value, pointer, 0, 255, wide))
        {
            return false;
        }
        out = static_cast<uint8_t>(wide);
        return true;
    }

    bool boolean(const Json& value, const std::string& pointer, bool& out)
    {
        if (!value.is_boolean())
        {
            return fail(pointer, "expected true or false");
        }
        out = value.get<bool>();
        return true;
    }

    // The length limit counts bytes, not characters: a letter that takes two bytes in UTF-8 counts
    // twice. Exactly 65,535 bytes still pass.
    bool text(const Json& value, const std::string& pointer, std::string& out)
    {
        if (!value.is_string())
        {
            return fail(pointer, "expected a string");
        }
        out = value.get<std::string>();
        if (out.find('\0') != std::string::npos)
        {
            return fail(pointer, "text holds a zero byte");
        }
        if (out.size() > 0xFFFF)
        {
            return fail(pointer, "text over 65,535 bytes");
        }
        return true;
    }

    // Matches the whole word, case included, and leaves out untouched when nothing matches. A
    // number is refused even if it is a valid code. "what" only fills the error message.
    bool named(const Json& value, const std::string& pointer, const std::vector<Named>& table, const char* what,
               uint32_t& out)
    {
        if (value.is_string())
        {
            for (const Named& entry : table)
            {
                if (value.get<std::string>() == entry.name)
                {
                    out = entry.code;
                    return true;
                }
            }
        }
        return fail(pointer, std::string("expected ") + what + ": one of " + listNames(table));
    }

    bool point(const Json& value, const std::string& pointer, LytPoint& out)
    {
        return array(value, pointer, 2) && number(value[0], at(pointer, 0), out.x) &&
               number(value[1], at(pointer, 1), out.y);
    }

    // Reads [x, y] or [x, y, word]. [50, 50, "percent"] stores type 4 when read with kCorners but
    // type 1 with kSizeTypes, so the table passed must fit the property type; valueJson() has to
    // pick the same one on the way back.
    bool typedPoint(const Json& value, const std::string& pointer, const std::vector<Named>& types, const char* what,
                    LytTypedPoint& out)
    {
        if (!value.is_array() || (value.size() != 2 && value.size() != 3))
        {
            return fail(pointer, std::string("expected [x, y] or [x, y, ") + what + "]");
        }
        // Set before the optional third element is read, so [10, 20] gets type 0: "bottomLeft" for
        // a position, "absolute" for a size or scale.
        out.type = 0;
        return number(value[0], at(pointer, 0), out.x) && number(value[1], at(pointer, 1), out.y) &&
               (value.size() == 2 || named(value[2], at(pointer, 2), types, what, out.type));
    }

    bool color3(const Json& value, const std::string& pointer, LytColor3& out)
    {
        return array(value, pointer, 3) && byte(value[0], at(pointer, 0), out.r) &&
               byte(value[1], at(pointer, 1), out.g) && byte(value[2], at(pointer, 2), out.b);
    }

    bool spriteFrame(const Json& value, const std::string& pointer, LytNamePair& out)
    {
        if (!object(value, pointer, {"sheet", "frame"}) || !required(value, pointer, "frame"))
        {
            return false;
        }
        // A missing "sheet" leaves the first name empty, so a frame without a sheet stores the
        // same pair as one with an empty sheet name.
        out.first.clear();
        return (!value.contains("sheet") || text(value["sheet"], at(pointer, "sheet"), out.first)) &&
               text(value["frame"], at(pointer, "frame"), out.second);
    }

    // Serves Block and BlockControl. "events" is an accepted and required key only for a control;
    // for a plain Block it is reported as unknown.
    bool selector(const Json& value, const std::string& pointer, bool control, LytSelector& out)
    {
        if (!(control ? object(value, pointer, {"selector", "target", "events"})
                      : object(value, pointer, {"selector", "target"})) ||
            !required(value, pointer, "selector") || !text(value["selector"], at(pointer, "selector"), out.name))
        {
            return false;
        }
        // Without "target" the selector goes to "root", code 1 in kTargets.
        out.target = 1;
        if (value.contains("target") &&
            !named(value["target"], at(pointer, "target"), kTargets, "a target", out.target))
        {
            return false;
        }
        out.events = 0;
        if (control)
        {
            if (!required(value, pointer, "events") || !array(value["events"], at(pointer, "events")))
            {
                return false;
            }
            for (size_t i = 0; i < value["events"].size(); ++i)
            {
                uint32_t event = 0;
                if (!named(value["events"][i], at(at(pointer, "events"), i), kControlEvents, "a control event", event))
                {
                    return false;
                }
                // ["TOUCH_DOWN", "TOUCH_UP_INSIDE"] gives 1 | 32 = 33. Naming an event twice
                // changes nothing, and an empty array leaves the mask at 0.
                out.events |= event;
            }
        }
        return true;
    }

    // Picks the JSON shape from the property type and stores the matching alternative of LytValue.
    // Later code depends on that pairing: property() takes a string out for LytFile, and
    // valueJson() chooses its output by the alternative held. Several cases assign out even when
    // the check failed, so out is meaningful only if true is returned.
    bool propertyValue(const Json& value, const std::string& pointer, PropertyType type, LytValue& out)
    {
        switch (type)
        {
        case P::Position:
        case P::Size:
        case P::ScaleLock:
        {
            LytTypedPoint typed;
            const bool ok = type == P::Position ? typedPoint(value, pointer, kCorners, "a corner", typed)
                            : type == P::Size   ? typedPoint(value, pointer, kSizeTypes, "a size type", typed)
                                                : typedPoint(value, pointer, kScaleTypes, "a scale type", typed);
            out = typed;
            return ok;
        }
        case P::Point:
        case P::PointLock:
        case P::FloatVar:
        case P::FloatXY:
        {
            LytPoint xy;
            const bool ok = point(value, pointer, xy);
            out = xy;
            return ok;
        }
        case P::Degrees:
        case P::Float:
        {
            float f = 0.0f;
            const bool ok = number(value, pointer, f);
            out = f;
            return ok;
        }
        case P::FloatScale:
        {
            LytScaledFloat scaled;
            bool ok;
            // Both 12 and [12, "scaled"] are accepted. The plain number sets only the value and
            // leaves the type as LytScaledFloat starts out.
            if (value.is_array())
            {
                ok = array(value, pointer, 2) && number(value[0], at(pointer, 0), scaled.value) &&
                     named(value[1], at(pointer, 1), kScaleTypes, "a scale type", scaled.type);
            }
            else
            {
                ok = number(value, pointer, scaled.value);
            }
            out = scaled;
            return ok;
        }
        case P::Integer:
        case P::IntegerLabeled:
        {
            int64_t wide = 0;
            // The range is symmetric, so -2147483648 is refused although an int32_t could hold it.
            const bool ok = integer(value, pointer, -kMaxSigned, kMaxSigned, wide);
            out = static_cast<int32_t>(wide);
            return ok;
        }
        case P::Check:
        {
            bool flag = false;
            const bool ok = boolean(value, pointer, flag);
            out = flag;
            return ok;
        }
        case P::SpriteFrame:
        {
            LytNamePair pair;
            const bool ok = spriteFrame(value, pointer, pair);
            out = pair;
            return ok;
        }
        case P::Animation:
        {
            LytNamePair pair;
            const bool ok = object(value, pointer, {"file", "name"}) && required(value, pointer, "file") &&
                            required(value, pointer, "name") && text(value["file"], at(pointer, "file"), pair.first) &&
                            text(value["name"], at(pointer, "name"), pair.second);
            out = pair;
            return ok;
        }
        case P::Texture:
        case P::FntFile:
        case P::Text:
        case P::FontTTF:
        case P::LytFile:
        case P::String:
        {
            std::string s;
            const bool ok = text(value, pointer, s);
            out = s;
            return ok;
        }
        case P::Byte:
        {
            uint8_t b = 0;
            const bool ok = byte(value, pointer, b);
            out = b;
            return ok;
        }
        case P::Color3:
        {
            LytColor3 color;
            const bool ok = color3(value, pointer, color);
            out = color;
            return ok;
        }
        case P::Color4FVar:
        {
            LytColor4FVar color;
            if (!object(value, pointer, {"color", "variance"}) || !required(value, pointer, "color"))
            {
                return false;
            }
            // "color" was required above, so only "variance" can be skipped here; it then stays as
            // LytColor4FVar starts out. Both hold four numbers, which are not limited to a range
            // such as 0 to 1.
            for (const char* key : {"color", "variance"})
            {
                if (!value.contains(key))
                {
                    continue;
                }
                const std::string where = at(pointer, key);
                if (!array(value[key], where, 4))
                {
                    return false;
                }
                auto& floats = std::strcmp(key, "color") == 0 ? color.color : color.variance;
                for (size_t i = 0; i < 4; ++i)
                {
                    if (!number(value[key][i], at(where, i), floats[i]))
                    {
                        return false;
                    }
                }
            }
            out = color;
            return true;
        }
        case P::Flip:
        {
            LytFlip flip;
            const bool ok = array(value, pointer, 2) && boolean(value[0], at(pointer, 0), flip.x) &&
                            boolean(value[1], at(pointer, 1), flip.y);
            out = flip;
            return ok;
        }
        case P::BlendFunc:
        {
            LytBlendFunc blend;
            const bool ok = array(value, pointer, 2) &&
                            named(value[0], at(pointer, 0), kBlendFactors, "a blend factor", blend.source) &&
                            named(value[1], at(pointer, 1), kBlendFactors, "a blend factor", blend.destination);
            out = blend;
            return ok;
        }
        case P::Block:
        case P::BlockControl:
        {
            LytSelector sel;
            const bool ok = selector(value, pointer, type == P::BlockControl, sel);
            out = sel;
            return ok;
        }
        }
        // Reached for a type with no case above. The switch has no default, so a type added to the
        // table of names must get a case here as well, or its values are refused.
        return fail(pointer, "unknown property type");
    }

    // Animated positions, scales and skews are stored as bare pairs, so [10, 20] is accepted but
    // [10, 20, "percent"] is not: the corner or scale type comes from the node's regular property.
    // Other types read the same in a keyframe as in a property.
    bool keyframeValue(const Json& value, const std::string& pointer, PropertyType type, LytValue& out)
    {
        switch (type)
        {
        case P::Position:
        case P::ScaleLock:
        case P::FloatXY:
        {
            LytPoint xy;
            const bool ok = point(value, pointer, xy);
            out = xy;
            return ok;
        }
        default:
            return propertyValue(value, pointer, type, out);
        }
    }

    // ---- records ----

    bool sequences(const Json& list, const std::string& pointer, std::vector<LytSequenceRecord>& out)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        std::set<uint32_t> ids;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Json& source = list[i];
            const std::string where = at(pointer, i);
            LytSequenceRecord sequence;
            if (!object(source, where, {"name", "id", "duration", "chained", "callbacks", "sounds"}) ||
                !required(source, where, "name") || !required(source, where, "id") ||
                !required(source, where, "duration") || !text(source["name"], at(where, "name"), sequence.name) ||
                !unsignedValue(source["id"], at(where, "id"), sequence.id) ||
                !number(source["duration"], at(where, "duration"), sequence.duration))
            {
                return false;
            }
            if (!ids.insert(sequence.id).second)
            {
                return fail(at(where, "id"), "duplicate sequence id " + std::to_string(sequence.id));
            }
            if (source.contains("chained"))
            {
                int64_t chained = -1;
                // The bound is kMaxSigned because chainedId is an int32_t. A sequence whose id
                // lies above 2147483647 can therefore exist but cannot be chained to.
                if (!integer(source["chained"], at(where, "chained"), -1, kMaxSigned, chained))
                {
                    return false;
                }
                sequence.chainedId = static_cast<int32_t>(chained);
            }
            if (source.contains("callbacks") && !callbacks(source["callbacks"], at(where, "callbacks"), sequence))
            {
                return false;
            }
            if (source.contains("sounds") && !sounds(source["sounds"], at(where, "sounds"), sequence))
            {
                return false;
            }
            out.push_back(sequence);
        }
        return true;
    }

    // Shared by callbacks, sounds and property keyframes. Equal times are allowed: 0, 0.5, 0.5
    // passes, while 0.5 followed by 0.4 fails. The times are not compared with the sequence's
    // duration.
    bool time(const Json& source, const std::string& pointer, float previous, float& out)
    {
        if (!required(source, pointer, "time") || !number(source["time"], at(pointer, "time"), out))
        {
            return false;
        }
        return out >= previous || fail(at(pointer, "time"), "keyframe time goes back");
    }

    bool callbacks(const Json& list, const std::string& pointer, LytSequenceRecord& sequence)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        // Minus infinity lets the first keyframe have any finite time, negative ones included.
        float previous = -INFINITY;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string where = at(pointer, i);
            LytCallbackKeyframe keyframe;
            if (!object(list[i], where, {"time", "name", "target"}) || !time(list[i], where, previous, keyframe.time) ||
                !required(list[i], where, "name") || !text(list[i]["name"], at(where, "name"), keyframe.name) ||
                (list[i].contains("target") &&
                 !named(list[i]["target"], at(where, "target"), kTargets, "a target", keyframe.target)))
            {
                return false;
            }
            // Moved forward only after the whole keyframe was accepted; the next call to time()
            // compares against it.
            previous = keyframe.time;
            sequence.callbacks.push_back(keyframe);
        }
        return true;
    }

    bool sounds(const Json& list, const std::string& pointer, LytSequenceRecord& sequence)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        // Sounds keep an order of their own, separate from the callbacks of the same sequence.
        float previous = -INFINITY;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Json& source = list[i];
            const std::string where = at(pointer, i);
            LytSoundKeyframe keyframe;
            if (!object(source, where, {"time", "file", "pitch", "pan", "gain"}) ||
                !time(source, where, previous, keyframe.time) || !required(source, where, "file") ||
                !text(source["file"], at(where, "file"), keyframe.file) ||
                (source.contains("pitch") && !number(source["pitch"], at(where, "pitch"), keyframe.pitch)) ||
                (source.contains("pan") && !number(source["pan"], at(where, "pan"), keyframe.pan)) ||
                (source.contains("gain") && !number(source["gain"], at(where, "gain"), keyframe.gain)))
            {
                return false;
            }
            previous = keyframe.time;
            sequence.sounds.push_back(keyframe);
        }
        return true;
    }

    // Fills one node record and recurses into its children. The parts are read in a fixed order
    // because later ones look into out: overrides need the "lytFile" property, and timelines need
    // the regular "position" or "scale", so the properties must be converted first.
    bool node(const Json& source, const std::string& pointer, LytNodeRecord& out, int depth)
    {
        // Tested before anything else, so the recursion ends at the limit however deep the source
        // goes. A node at exactly kMaxLytDepth is still accepted.
        if (depth > layoutreader::kMaxLytDepth)
        {
            return fail(pointer, "nodes nested deeper than " + std::to_string(layoutreader::kMaxLytDepth) + " levels");
        }
        if (!object(
                source, pointer,
                {"class", "loader", "member", "target", "properties", "extraProperties", "timelines", "children"}) ||
            !required(source, pointer, "class") || !text(source["class"], at(pointer, "class"), out.className))
        {
            return false;
        }
        if (out.className.empty())
        {
            return fail(at(pointer, "class"), "empty class name");
        }
        if (depth == 1 && out.className == "LytFile")
        {
            return fail(at(pointer, "class"), "a nested layout cannot be the root");
        }

        // From here on, loader is the key used for property checks: the class itself for an engine
        // class, or "Layer" or "Node" for any other. Either way it is a key of loaderTables().
        std::string loader = out.className;
        if (loaderTables().count(out.className))
        {
            if (source.contains("loader"))
            {
                return fail(at(pointer, "loader"), "an engine class has its own loader");
            }
        }
        else
        {
            if (!source.contains("loader"))
            {
                return fail(at(pointer, "class"), "\"" + out.className +
                                                      "\" is no engine class: give its loader, \"loader\": "
                                                      "\"Layer\" or \"Node\"");
            }
            if (!text(source["loader"], at(pointer, "loader"), loader))
            {
                return false;
            }
            if (loader != "Layer" && loader != "Node")
            {
                return fail(at(pointer, "loader"), "a game class's loader is \"Layer\" or \"Node\"");
            }
        }

        if (source.contains("member"))
        {
            // A member without "target" belongs to the root, code 1. The table below has no
            // "none", so a named member cannot end up with code 0, which nodeJson() reads as
            // having no member.
            out.memberTarget = 1;
            if (!text(source["member"], at(pointer, "member"), out.memberName) ||
                (source.contains("target") && !named(source["target"], at(pointer, "target"),
                                                     {{"root", 1}, {"owner", 2}}, "a member target", out.memberTarget)))
            {
                return false;
            }
            if (out.memberName.empty())
            {
                return fail(at(pointer, "member"), "empty member name");
            }
        }
        else if (source.contains("target"))
        {
            return fail(at(pointer, "target"), "a target without a member");
        }

        if (source.contains("properties") &&
            !properties(source["properties"], at(pointer, "properties"), loader, out.properties))
        {
            return false;
        }
        if (loader == "Scale9Sprite" && !insetsAfterFrame(out.properties, at(pointer, "properties")))
        {
            return false;
        }
        if (source.contains("extraProperties") &&
            !extraProperties(source["extraProperties"], at(pointer, "extraProperties"), loader, out))
        {
            return false;
        }
        if (source.contains("timelines") && !timelines(source["timelines"], at(pointer, "timelines"), out))
        {
            return false;
        }
        if (source.contains("children"))
        {
            const Json& children = source["children"];
            if (!array(children, at(pointer, "children")))
            {
                return false;
            }
            // Sized once before the loop, so the reference passed to each recursive call stays
            // valid while that child is filled in.
            out.children.resize(children.size());
            for (size_t i = 0; i < children.size(); ++i)
            {
                if (!node(children[i], at(at(pointer, "children"), i), out.children[i], depth + 1))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Reads one entry of "properties" or "extraProperties" without judging whether the node may
    // have it; that is left to taken() or declares(). The custom flag is not part of the record,
    // so it is handed back separately for that decision.
    bool property(const Json& source, const std::string& pointer, LytPropertyRecord& out, bool& custom)
    {
        if (!object(source, pointer, {"name", "type", "value", "platform", "custom"}) ||
            !required(source, pointer, "name") || !required(source, pointer, "type") ||
            !required(source, pointer, "value") || !text(source["name"], at(pointer, "name"), out.name))
        {
            return false;
        }
        // The type must be known before the value is read, because it decides which shape of value
        // is correct.
        if (!source["type"].is_string() ||
            !layoutreader::propertyTypeFromName(source["type"].get<std::string>().c_str(), &out.type))
        {
            return fail(at(pointer, "type"), "unknown property type");
        }
        if (source.contains("platform") && !byte(source["platform"], at(pointer, "platform"), out.platform))
        {
            return false;
        }
        custom = false;
        if (source.contains("custom") && !boolean(source["custom"], at(pointer, "custom"), custom))
        {
            return false;
        }
        if (!propertyValue(source["value"], at(pointer, "value"), out.type, out.value))
        {
            return false;
        }
        // Applies to any property of this type, such as a ScrollView's "container", not only to
        // "lytFile" on a nested layout node. The value was just stored as a string, so std::get
        // cannot throw here.
        if (out.type == P::LytFile)
        {
            return nestedLayout(std::get<std::string>(out.value), at(pointer, "value"));
        }
        return true;
    }

    // Makes "custom" agree with the loader in both directions. On a Sprite, "opacity" as Byte
    // passes without the flag and fails with it; an Integer "score" passes with the flag and fails
    // without it. A known name with another type counts as not taken, which is why typing mistakes
    // surface here as well.
    bool taken(const LytPropertyRecord& property, bool custom, const std::string& loader, const std::string& pointer)
    {
        const bool takes = loaderTakes(loader, property.name, property.type);
        if (custom)
        {
            if (takes)
            {
                return fail(at(pointer, "custom"), "the " + loader + " loader takes \"" + property.name + "\" itself");
            }
            if (!customType(property.type))
            {
                return fail(at(pointer, "custom"), "only Integer, Check, Float and String properties can be custom");
            }
            return true;
        }
        return takes ||
               fail(at(pointer, "name"), "the " + loader + " loader takes no " + typeName(property.type) + " \"" +
                                             property.name + "\" (a custom property needs \"custom\": true)");
    }

    bool properties(const Json& list, const std::string& pointer, const std::string& loader,
                    std::vector<LytPropertyRecord>& out)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        // Gives each entry its slot up front, so records keep the order of the source. That order
        // matters to insetsAfterFrame().
        out.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            bool custom = false;
            if (!property(list[i], at(pointer, i), out[i], custom) || !taken(out[i], custom, loader, at(pointer, i)))
            {
                return false;
            }
        }
        return true;
    }

    // Setting the frame resets the cap insets, so insets given before it are lost.
    bool insetsAfterFrame(const std::vector<LytPropertyRecord>& list, const std::string& pointer)
    {
        // Ends as the index of the last "spriteFrame", since a later one resets the insets again.
        // Without one it stays at list.size(), and then any inset is refused. So [spriteFrame,
        // insetLeft] passes, while [spriteFrame, insetLeft, spriteFrame] fails at index 1.
        size_t frame = list.size();
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i].name == "spriteFrame" && list[i].type == P::SpriteFrame)
            {
                frame = i;
            }
        }
        for (size_t i = 0; i < frame; ++i)
        {
            if (list[i].type == P::Float && list[i].name.compare(0, 5, "inset") == 0)
            {
                return fail(at(at(pointer, i), "name"), "nine-slice inset before \"spriteFrame\", which resets it");
            }
        }
        return true;
    }

    // On the root, extra properties declare what an embedding layout may override; on a nested
    // layout, they are the overrides and must name such a declaration.
    bool extraProperties(const Json& list, const std::string& pointer, const std::string& loader, LytNodeRecord& out)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        // Points into the JSON returned by lookup_. It is used throughout the loop below, where
        // property() may call lookup_ again, so the lookup must keep earlier results valid while
        // it serves later calls.
        const Json* nestedRoot = nullptr;
        if (out.className == "LytFile")
        {
            for (const LytPropertyRecord& property : out.properties)
            {
                if (property.name == "lytFile" && property.type == P::LytFile)
                {
                    const Json* nested = lookup_(nestedLayoutName(std::get<std::string>(property.value)));
                    nestedRoot =
                        nested && nested->is_object() && nested->contains("root") ? &(*nested)["root"] : nullptr;
                }
            }
            // An empty list is let through, as there is nothing to match against a declaration.
            if (!nestedRoot && !list.empty())
            {
                return fail(pointer, "overrides need a \"lytFile\" property naming the nested layout first");
            }
        }
        out.extraProperties.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            const std::string where = at(pointer, i);
            LytPropertyRecord& record = out.extraProperties[i];
            bool custom = false;
            if (!property(list[i], where, record, custom))
            {
                return false;
            }
            if (!nestedRoot)
            {
                if (!taken(record, custom, loader, where))
                {
                    return false;
                }
                continue;
            }
            if (!declares(*nestedRoot, record))
            {
                return fail(at(where, "name"), "the nested layout does not declare " + typeName(record.type) + " \"" +
                                                   record.name + "\" overridable");
            }
        }
        return true;
    }

    // Looks at the nested layout's raw source, which has not been checked by this Compiler, so
    // each shape is tested before use and entries that do not fit are skipped. Name and type must
    // both match: an Integer "score" does not cover a Float "score".
    static bool declares(const Json& root, const LytPropertyRecord& property)
    {
        if (!root.is_object() || !root.contains("extraProperties") || !root["extraProperties"].is_array())
        {
            return false;
        }
        for (const Json& declared : root["extraProperties"])
        {
            if (declared.is_object() && declared.value("name", Json()) == property.name &&
                declared.value("type", Json()) == typeName(property.type))
            {
                return true;
            }
        }
        return false;
    }

    // Checks that the layout named by a property exists and that following nested layouts never
    // leads back to this one. Names are compared after nestedLayoutName() has cut the ending, so
    // name_ has to be given in that form too.
    bool nestedLayout(const std::string& value, const std::string& pointer)
    {
        const std::string nested = nestedLayoutName(value);
        if (nested == name_)
        {
            return fail(pointer, "layout \"" + name_ + "\" nests itself");
        }
        if (!lookup_(nested))
        {
            return fail(pointer, "no layout \"" + nested + "\" to nest");
        }
        // Walk what the nested layouts nest in turn, to find a way back to this one.
        std::set<std::string> seen = {nested};
        // Each entry carries the path that led to it, for the message. Compiling A, where A nests
        // B, B nests C and C nests A, reports "A -> B -> C -> A".
        std::vector<std::pair<std::string, std::string>> pending = {{nested, name_ + " -> " + nested}};
        while (!pending.empty())
        {
            // Must be a copy and not a reference, because the entry is removed on the next line.
            const auto [current, chain] = pending.back();
            pending.pop_back();
            const Json* source = lookup_(current);
            // Only the directly nested layout has to exist here; a missing one further down is
            // passed over, since it cannot lead back.
            if (!source)
            {
                continue;
            }
            for (const std::string& next : nestedLayoutNames(*source))
            {
                if (next == name_)
                {
                    return fail(pointer, "layout \"" + name_ + "\" nests itself: " + chain + " -> " + next);
                }
                if (seen.insert(next).second)
                {
                    pending.push_back({next, chain + " -> " + next});
                }
            }
        }
        return true;
    }

    // A node may animate only in sequences the document defines, so any timeline fails when
    // "sequences" is absent or empty.
    bool timelines(const Json& list, const std::string& pointer, LytNodeRecord& out)
    {
        if (!array(list, pointer))
        {
            return false;
        }
        out.timelines.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Json& source = list[i];
            const std::string where = at(pointer, i);
            LytNodeTimeline& timeline = out.timelines[i];
            if (!object(source, where, {"sequence", "properties"}) || !required(source, where, "sequence") ||
                !required(source, where, "properties") ||
                !unsignedValue(source["sequence"], at(where, "sequence"), timeline.sequenceId))
            {
                return false;
            }
            // Relies on compile() having filled sequenceIds_ before it started on the root.
            if (!sequenceIds_.count(timeline.sequenceId))
            {
                return fail(at(where, "sequence"), "no sequence has id " + std::to_string(timeline.sequenceId));
            }
            const Json& animated = source["properties"];
            if (!array(animated, at(where, "properties")))
            {
                return false;
            }
            timeline.properties.resize(animated.size());
            for (size_t k = 0; k < animated.size(); ++k)
            {
                if (!animatedProperty(animated[k], at(at(where, "properties"), k), out, timeline.properties[k]))
                {
                    return false;
                }
            }
        }
        return true;
    }

    // The name alone fixes the stored type, through animatable(). The node is passed in to look up
    // its regular properties, which must already be converted.
    bool animatedProperty(const Json& source, const std::string& pointer, const LytNodeRecord& node,
                          LytAnimatedProperty& out)
    {
        if (!object(source, pointer, {"name", "type", "keyframes"}) || !required(source, pointer, "name") ||
            !required(source, pointer, "keyframes") || !text(source["name"], at(pointer, "name"), out.name))
        {
            return false;
        }
        const auto found = animatable().find(out.name);
        if (found == animatable().end())
        {
            return fail(at(pointer, "name"), "\"" + out.name + "\" cannot be animated");
        }
        out.type = found->second;
        if (source.contains("type"))
        {
            PropertyType given;
            if (!source["type"].is_string() ||
                !layoutreader::propertyTypeFromName(source["type"].get<std::string>().c_str(), &given))
            {
                return fail(at(pointer, "type"), "unknown property type");
            }
            if (given != out.type)
            {
                return fail(at(pointer, "type"), "\"" + out.name + "\" is animated as " + typeName(out.type));
            }
        }
        if (out.name == "position" || out.name == "scale")
        {
            // The timeline player takes the position or scale type from the regular property.
            bool base = false;
            for (const LytPropertyRecord& property : node.properties)
            {
                // The type has to match as well. A ScrollView's "scale" given as Float is no base
                // for animated "scale", which is a ScaleLock. Declarations in "extraProperties"
                // are not considered.
                base = base || (property.name == out.name && property.type == out.type);
            }
            if (!base)
            {
                return fail(at(pointer, "name"), "animated \"" + out.name + "\" needs a regular " + typeName(out.type) +
                                                     " \"" + out.name + "\" property giving its base type");
            }
        }
        const Json& keyframes = source["keyframes"];
        if (!array(keyframes, at(pointer, "keyframes")))
        {
            return false;
        }
        float previous = -INFINITY;
        out.keyframes.resize(keyframes.size());
        for (size_t i = 0; i < keyframes.size(); ++i)
        {
            const Json& frame = keyframes[i];
            const std::string where = at(at(pointer, "keyframes"), i);
            LytKeyframeRecord& keyframe = out.keyframes[i];
            if (!object(frame, where, {"time", "easing", "option", "value"}) ||
                !time(frame, where, previous, keyframe.time) ||
                (frame.contains("easing") &&
                 !named(frame["easing"], at(where, "easing"), kEasings, "an easing", keyframe.easing)))
            {
                return false;
            }
            previous = keyframe.time;
            // The easing has been read by now, so this decides on its final value. "option" is
            // required for easings that use one and refused for the rest, so it cannot be given
            // and then ignored.
            if (layoutreader::easingHasOption(keyframe.easing))
            {
                if (!required(frame, where, "option") || !number(frame["option"], at(where, "option"), keyframe.option))
                {
                    return false;
                }
            }
            else if (frame.contains("option"))
            {
                return fail(at(where, "option"), "this easing takes no option");
            }
            if (!required(frame, where, "value") ||
                !keyframeValue(frame["value"], at(where, "value"), out.type, keyframe.value))
            {
                return false;
            }
        }
        return true;
    }

    // The three references belong to the caller and must outlive the Compiler; compileLayout()
    // keeps it as a local for this reason.
    const std::string& name_;
    const LayoutLookup& lookup_;
    SourceError& error_;
    // Ids of the document's sequences, filled once by compile() and then only read.
    std::set<uint32_t> sequenceIds_;
};

// ---- document to source ----

Json pointJson(float x, float y)
{
    return Json::array({floatToJson(x), floatToJson(y)});
}

// Takes the mask apart bit by bit in table order. For 545 the result is ["TOUCH_DOWN",
// "TOUCH_UP_INSIDE", 512]: 1 and 32 are named and removed, and the rest is added as one number. A
// mask of 0 gives an empty array.
Json eventsJson(uint32_t events)
{
    Json names = Json::array();
    for (const Named& event : kControlEvents)
    {
        if (events & event.code)
        {
            names.push_back(event.name);
            events &= ~event.code;
        }
    }
    if (events)
    {
        names.push_back(events);
    }
    return names;
}

// Reverses propertyValue() and keyframeValue(), led by the alternative the value holds. The type
// is consulted only where one alternative serves several property types: typed points, name pairs
// and selectors. A position keyframe holds a LytPoint, so it comes out as [x, y], while the
// regular position comes out with its corner as a third element.
Json valueJson(const LytValue& value, PropertyType type)
{
    if (const auto* typed = std::get_if<LytTypedPoint>(&value))
    {
        // Must agree with the tables propertyValue() uses. Any type other than Position and Size
        // falls to the scale table, which fits ScaleLock.
        const auto& types = type == P::Position ? kCorners : type == P::Size ? kSizeTypes : kScaleTypes;
        return Json::array({floatToJson(typed->x), floatToJson(typed->y), codeToJson(typed->type, types)});
    }
    if (const auto* xy = std::get_if<LytPoint>(&value))
    {
        return pointJson(xy->x, xy->y);
    }
    if (const auto* f = std::get_if<float>(&value))
    {
        return floatToJson(*f);
    }
    if (const auto* scaled = std::get_if<LytScaledFloat>(&value))
    {
        return Json::array({floatToJson(scaled->value), codeToJson(scaled->type, kScaleTypes)});
    }
    if (const auto* i = std::get_if<int32_t>(&value))
    {
        return *i;
    }
    if (const auto* b = std::get_if<bool>(&value))
    {
        return *b;
    }
    if (const auto* pair = std::get_if<LytNamePair>(&value))
    {
        // Both kinds of pair are stored alike, so the type alone decides the key names: the first
        // string is the file of an animation or the sheet of a sprite frame.
        return type == P::Animation ? Json{{"file", pair->first}, {"name", pair->second}}
                                    : Json{{"sheet", pair->first}, {"frame", pair->second}};
    }
    if (const auto* s = std::get_if<std::string>(&value))
    {
        return *s;
    }
    if (const auto* byte = std::get_if<uint8_t>(&value))
    {
        return *byte;
    }
    if (const auto* color = std::get_if<LytColor3>(&value))
    {
        return Json::array({color->r, color->g, color->b});
    }
    if (const auto* color = std::get_if<LytColor4FVar>(&value))
    {
        Json rgba = Json::array();
        Json variance = Json::array();
        for (size_t i = 0; i < 4; ++i)
        {
            rgba.push_back(floatToJson(color->color[i]));
            variance.push_back(floatToJson(color->variance[i]));
        }
        return Json{{"color", rgba}, {"variance", variance}};
    }
    if (const auto* flip = std::get_if<LytFlip>(&value))
    {
        return Json::array({flip->x, flip->y});
    }
    if (const auto* blend = std::get_if<LytBlendFunc>(&value))
    {
        return Json::array({codeToJson(blend->source, kBlendFactors), codeToJson(blend->destination, kBlendFactors)});
    }
    if (const auto* sel = std::get_if<LytSelector>(&value))
    {
        Json out = {{"selector", sel->name}, {"target", codeToJson(sel->target, kTargets)}};
        // Events are written only for a control, matching selector(), which refuses the key on a
        // plain Block.
        if (type == P::BlockControl)
        {
            out["events"] = eventsJson(sel->events);
        }
        return out;
    }
    // An alternative without a branch above becomes JSON null.
    return nullptr;
}

Json propertiesJson(const std::vector<LytPropertyRecord>& list)
{
    Json out = Json::array();
    for (const LytPropertyRecord& property : list)
    {
        out.push_back({{"name", property.name},
                       {"type", typeName(property.type)},
                       {"value", valueJson(property.value, property.type)},
                       {"platform", property.platform}});
    }
    return out;
}

// Writes a node and, by recursion, its children. Empty lists are written as well, so each node has
// the same keys apart from "controller", "member" and "target". The deferred flag describes the
// whole document and is passed down unchanged.
Json nodeJson(const LytNodeRecord& node, bool deferred)
{
    Json out = {{"class", node.className}};
    if (deferred)
    {
        out["controller"] = node.controllerName;
    }
    // A target of 0 means that no member is bound; node() stores 1 or 2 when one is.
    if (node.memberTarget != 0)
    {
        out["member"] = node.memberName;
        out["target"] = codeToJson(node.memberTarget, kTargets);
    }
    out["properties"] = propertiesJson(node.properties);
    out["extraProperties"] = propertiesJson(node.extraProperties);
    Json timelines = Json::array();
    for (const LytNodeTimeline& timeline : node.timelines)
    {
        Json animated = Json::array();
        for (const LytAnimatedProperty& property : timeline.properties)
        {
            Json keyframes = Json::array();
            for (const LytKeyframeRecord& keyframe : property.keyframes)
            {
                Json frame = {{"time", floatToJson(keyframe.time)}, {"easing", codeToJson(keyframe.easing, kEasings)}};
                // Mirrors the rule in animatedProperty(), where an option on an easing that has
                // none is an error.
                if (layoutreader::easingHasOption(keyframe.easing))
                {
                    frame["option"] = floatToJson(keyframe.option);
                }
                // A value still at the variant's first alternative is left out instead of being
                // written as null.
                if (keyframe.value.index() != 0)
                {
                    frame["value"] = valueJson(keyframe.value, property.type);
                }
                keyframes.push_back(frame);
            }
            animated.push_back({{"name", property.name}, {"type", typeName(property.type)}, {"keyframes", keyframes}});
        }
        timelines.push_back({{"sequence", timeline.sequenceId}, {"properties", animated}});
    }
    out["timelines"] = timelines;
    Json children = Json::array();
    for (const LytNodeRecord& child : node.children)
    {
        children.push_back(nodeJson(child, deferred));
    }
    out["children"] = children;
    return out;
}

// Searches raw JSON at any depth for objects whose "type" is "LytFile" and whose "value" is a
// string. Because it depends on no other structure, it finds them among properties, overrides and
// children alike, and it copes with sources that have not been checked.
void collectNested(const Json& value, std::vector<std::string>& names)
{
    if (value.is_object())
    {
        const auto type = value.find("type");
        const auto nested = value.find("value");
        if (type != value.end() && *type == "LytFile" && nested != value.end() && nested->is_string())
        {
            names.push_back(nestedLayoutName(nested->get<std::string>()));
        }
    }
    if (value.is_structured())
    {
        // Iterating an object visits its values, so one loop serves arrays and objects. A matching
        // object is searched further too.
        for (const Json& item : value)
        {
            collectNested(item, names);
        }
    }
}

} // namespace

// Cuts from the last dot on: "panel.lyt" gives "panel", and "panel.v2.lyt" gives "panel.v2". A
// value without a dot is returned unchanged.
std::string nestedLayoutName(const std::string& value)
{
    const size_t dot = value.find_last_of('.');
    return dot == std::string::npos ? value : value.substr(0, dot);
}

// A layout nested twice is listed twice; nestedLayout() filters repeats with its own set.
std::vector<std::string> nestedLayoutNames(const Json& source)
{
    std::vector<std::string> names;
    collectNested(source, names);
    return names;
}

// Returns true with a complete document, or false with an empty one and the first error, so a
// caller never sees a half-built layout.
bool compileLayout(const Json& source, const std::string& name, const LayoutLookup& lookup, LytDocument& document,
                   SourceError& error)
{
    // Needed because Compiler::fail() writes only while the message is empty; a message left from
    // an earlier call would hide the new one.
    error = SourceError();
    Compiler compiler(name, lookup, error);
    if (!compiler.compile(source, document))
    {
        document = LytDocument();
        return false;
    }
    return true;
}

// Writes the fields out in full, including values the source could have left out, so the result
// shows exactly what the document holds. No check is made on the way, and codes without a name
// appear as numbers.
Json decompileLayout(const LytDocument& document)
{
    Json out = Json::object();
    if (document.deferredBinding)
    {
        out["deferredBinding"] = true;
    }
    Json sequences = Json::array();
    for (const LytSequenceRecord& sequence : document.sequences)
    {
        Json callbacks = Json::array();
        for (const LytCallbackKeyframe& keyframe : sequence.callbacks)
        {
            callbacks.push_back({{"time", floatToJson(keyframe.time)},
                                 {"name", keyframe.name},
                                 {"target", codeToJson(keyframe.target, kTargets)}});
        }
        Json sounds = Json::array();
        for (const LytSoundKeyframe& keyframe : sequence.sounds)
        {
            sounds.push_back({{"time", floatToJson(keyframe.time)},
                              {"file", keyframe.file},
                              {"pitch", floatToJson(keyframe.pitch)},
                              {"pan", floatToJson(keyframe.pan)},
                              {"gain", floatToJson(keyframe.gain)}});
        }
        sequences.push_back({{"name", sequence.name},
                             {"id", sequence.id},
                             {"duration", floatToJson(sequence.duration)},
                             {"chained", sequence.chainedId},
                             {"callbacks", callbacks},
                             {"sounds", sounds}});
    }
    out["sequences"] = sequences;
    out["autoPlay"] = document.autoPlaySequenceId;
    out["root"] = nodeJson(document.root, document.deferredBinding);
    return out;
}

// Produces a JSON number that reads well and still stands for the same float. Whole values become
// integers, so 3.0f is written as 3, which number() accepts again.
Json floatToJson(float value)
{
    if (!std::isfinite(value))
    {
        return nullptr; // JSON has no form for it
    }
    // The bound is 2 to the power 53; whole values below it fit int64_t with ease. Negative zero
    // is kept out because an integer would lose its sign; it goes through the loop below instead.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0f && !(value == 0.0f && std::signbit(value)))
    {
        return static_cast<int64_t>(value);
    }
    char text[32];
    // Tries ever more digits until the text reads back as the same float. 0.1f stops at one digit
    // and gives 0.1, where a direct conversion to double would give 0.10000000149011612. One third
    // needs eight digits, 0.33333334. Nine are enough for any float, so the loop always ends on a
    // text that matches.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
        {
            break;
        }
    }
    // Parsed as a double from the short text, not converted from the float, as that would bring
    // the extra digits back.
    return std::strtod(text, nullptr);
}

} // namespace lytc
