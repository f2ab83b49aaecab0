#pragma once

#include "layout-reader/LytFormat.h"
#include "layout-reader/LytInputStream.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace e2d {
class Data;
}

// A whole ".lyti" file as a tree of plain records with its strings resolved: what the layout
// compiler writes and what tests build their fixtures from. Floats compare bit for bit
// (-0.0 differs from 0.0, a NaN equals the same NaN), so a round trip is checked exactly.
namespace layoutreader {

class LytOutputStream;

struct LytPoint // Point, PointLock, FloatXY, FloatVar (value, variance); keyframes of Position, ScaleLock, FloatXY
{
    float x = 0.0f;
    float y = 0.0f;
};
struct LytTypedPoint // Position (type: PositionType), Size (SizeType), ScaleLock (ScaleType)
{
    float x = 0.0f;
    float y = 0.0f;
    uint32_t type = 0;
};
struct LytScaledFloat // FloatScale
{
    float value = 0.0f;
    uint32_t type = 0;
};
struct LytNamePair // SpriteFrame (sheet, frame), Animation (file, name)
{
    std::string first;
    std::string second;
};
struct LytColor3
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};
struct LytColor4FVar
{
    std::array<float, 4> color{};
    std::array<float, 4> variance{};
};
struct LytFlip
{
    bool x = false;
    bool y = false;
};
struct LytBlendFunc // OpenGL ES blend-factor constants, as stored
{
    uint32_t source = 0;
    uint32_t destination = 0;
};
struct LytSelector // Block and BlockControl; events only for BlockControl
{
    std::string name;
    uint32_t target = 0; // TargetType
    uint32_t events = 0; // control-event bit set
};

// A property or keyframe value. monostate: a keyframe of a type that stores none. float:
// Degrees, Float. int32_t: Integer, IntegerLabeled. std::string: Texture, FntFile, Text,
// FontTTF, LytFile, String.
using LytValue =
    std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string, LytPoint, LytTypedPoint, LytScaledFloat,
                 LytNamePair, LytColor3, LytColor4FVar, LytFlip, LytBlendFunc, LytSelector>;

// The value alternative (its index in LytValue) that a property of this type holds.
size_t propertyValueIndex(PropertyType type);
// The alternative a keyframe of a timeline of this type holds (0, monostate, when none).
size_t keyframeValueIndex(PropertyType type);

struct LytCallbackKeyframe
{
    float time = 0.0f;
    std::string name;
    uint32_t target = 1; // TargetType: 1 document root, 2 owner
};

struct LytSoundKeyframe
{
    float time = 0.0f;
    std::string file;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

struct LytSequenceRecord
{
    float duration = 0.0f;
    std::string name;
    uint32_t id = 0;
    int32_t chainedId = -1;
    std::vector<LytCallbackKeyframe> callbacks;
    std::vector<LytSoundKeyframe> sounds;
};

struct LytKeyframeRecord
{
    float time = 0.0f;
    uint32_t easing = static_cast<uint32_t>(EasingType::Linear);
    float option = 0.0f; // stored only for easings 2 to 7
    LytValue value;
};

struct LytAnimatedProperty
{
    std::string name;
    PropertyType type = PropertyType::Position;
    std::vector<LytKeyframeRecord> keyframes;
};

struct LytNodeTimeline // a node's properties animated by one sequence
{
    uint32_t sequenceId = 0;
    std::vector<LytAnimatedProperty> properties;
};

struct LytPropertyRecord
{
    PropertyType type = PropertyType::Position;
    std::string name;
    uint8_t platform = 0; // 0 and 1 apply on this device; others are read and skipped
    LytValue value;
};

struct LytNodeRecord
{
    std::string className;
    std::string controllerName; // only in deferred-binding files
    uint32_t memberTarget = 0;  // TargetType; 0 binds nothing
    std::string memberName;     // only when memberTarget is not 0
    std::vector<LytNodeTimeline> timelines;
    std::vector<LytPropertyRecord> properties;
    std::vector<LytPropertyRecord> extraProperties;
    std::vector<LytNodeRecord> children;
};

struct LytDocument
{
    bool deferredBinding = false;
    std::vector<LytSequenceRecord> sequences;
    int32_t autoPlaySequenceId = -1;
    LytNodeRecord root;
};

// Nesting deeper than this many node levels is refused, both ways.
constexpr int kMaxLytDepth = 256;

// The pieces of the stream, for a reader that walks it record by record; each leaves the first
// failure in the stream.

// Reads the header, checking the magic and the version ("WARNING! Incompatible lyti file
// version (file: %d reader: %d)"). Leaves the stream after the version.
bool readLytHeader(LytInputStream& in);
// The string table: a count, then that many strings.
bool readLytStringTable(LytInputStream& in, std::vector<std::string>& strings);
// One sequence record with its callback and sound keyframes.
LytSequenceRecord readLytSequence(LytInputStream& in, const std::vector<std::string>& strings);
// A property value of a known type; string-table indices are checked.
LytValue readLytPropertyValue(LytInputStream& in, PropertyType type, const std::vector<std::string>& strings);
// A keyframe of a timeline of the given type: time, easing, option when the easing has one, value.
LytKeyframeRecord readLytKeyframe(LytInputStream& in, PropertyType type, const std::vector<std::string>& strings);
// A property-type code; an unknown one fails the stream ("Unexpected property type: '%d'!").
PropertyType readLytPropertyType(LytInputStream& in);

// The whole file. Bytes after the root record are ignored. On failure the document is left
// empty and error (when given) says where and why.
[[nodiscard]] bool decodeLyt(const unsigned char* bytes, size_t size, LytDocument& document, LytError* error = nullptr);
[[nodiscard]] bool decodeLyt(const e2d::Data& data, LytDocument& document, LytError* error = nullptr);

// The file for a document: strings in first-use order, floats in their shortest exact form.
// Refuses (empty data, error naming the record) what would not read back equal: a value of the
// wrong shape for its type, a text with a zero byte or over 65,535 bytes, an unsigned value
// above 2^32 - 2, a signed one outside +-(2^31 - 1), a member or controller name the header
// would not store, an option on an easing without one, nesting past kMaxLytDepth.
[[nodiscard]] bool encodeLyt(const LytDocument& document, e2d::Data& out, std::string* error = nullptr);

// Floats by bits; use these rather than the variant's own ==, which compares floats by value.
bool sameLytValue(const LytValue& a, const LytValue& b);
bool operator==(const LytDocument& a, const LytDocument& b);
inline bool operator!=(const LytDocument& a, const LytDocument& b)
{
    return !(a == b);
}

} // namespace layoutreader
