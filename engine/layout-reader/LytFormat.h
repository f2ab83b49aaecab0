#pragma once

#include <cstddef>
#include <cstdint>

// The constants of the ".lyti" layout format: the header, the property-type codes, and the
// position, size, scale, target and easing codes stored in properties and keyframes.
namespace layoutreader {

constexpr unsigned char kLytMagic[4] = {'i', 'l', 'y', 't'};
constexpr uint32_t kLytVersion = 5;

// The fewest bytes each counted record can take, so a count is checked against the bytes left
// before anything is allocated for it.
constexpr size_t kMinSequenceBytes = 6; // duration, name, id, chained id, two counts
constexpr size_t kMinTimelineBytes = 2; // sequence id, property count
constexpr size_t kMinAnimatedBytes = 3; // name, type, keyframe count
constexpr size_t kMinKeyframeBytes = 2; // time, easing
constexpr size_t kMinPropertyBytes = 3; // type, name, platform
constexpr size_t kMinNodeBytes = 6;     // class, member type, four counts

enum class PropertyType : uint32_t
{
    Position = 0,
    Size = 1,
    Point = 2,
    PointLock = 3,
    ScaleLock = 4,
    Degrees = 5,
    Integer = 6,
    Float = 7,
    FloatVar = 8,
    Check = 9,
    SpriteFrame = 10,
    Texture = 11,
    Byte = 12,
    Color3 = 13,
    Color4FVar = 14,
    Flip = 15,
    BlendFunc = 16,
    FntFile = 17,
    Text = 18,
    FontTTF = 19,
    IntegerLabeled = 20,
    Block = 21,
    Animation = 22,
    LytFile = 23,
    String = 24,
    BlockControl = 25,
    FloatScale = 26,
    FloatXY = 27,
};
constexpr uint32_t kPropertyTypeCount = 28;

// The type's name as the format names it ("Position", "FloatXY"); null for a code past the table.
const char* propertyTypeName(PropertyType type);
// The code of a type name, or false when no type has that name.
bool propertyTypeFromName(const char* name, PropertyType* type);

// Corners and units of a Position; any other stored value gives (0, 0).
enum class PositionType : uint32_t
{
    RelativeBottomLeft = 0,
    RelativeTopLeft = 1,
    RelativeTopRight = 2,
    RelativeBottomRight = 3,
    Percent = 4,
    MultiplyResolution = 5,
};

enum class SizeType : uint32_t
{
    Absolute = 0,
    Percent = 1,
    RelativeContainer = 2,
    HorizontalPercent = 3,
    VerticalPercent = 4,
    MultiplyResolution = 5,
};

// Of ScaleLock and FloatScale: every value but 1 keeps the stored scale.
enum class ScaleType : uint32_t
{
    Absolute = 0,
    MultiplyResolution = 1,
};

// Whom a member, a selector or a callback keyframe binds to.
enum class TargetType : uint32_t
{
    None = 0,
    DocumentRoot = 1,
    Owner = 2,
};

enum class EasingType : uint32_t
{
    Instant = 0,
    Linear = 1,
    EaseIn = 2,
    EaseOut = 3,
    EaseInOut = 4,
    ElasticIn = 5,
    ElasticOut = 6,
    ElasticInOut = 7,
    BounceIn = 8,
    BounceOut = 9,
    BounceInOut = 10,
    BackIn = 11,
    BackOut = 12,
    BackInOut = 13,
};
constexpr uint32_t kEasingTypeCount = 14;

// Only the rate and period easings (2 to 7) store an option float.
constexpr bool easingHasOption(uint32_t easing)
{
    return easing >= 2 && easing <= 7;
}

// The keyframe value a timeline of this property type stores: Position, ScaleLock and FloatXY
// two floats, Degrees one, Check a bool, SpriteFrame two names, Byte a byte, Color3 three bytes.
constexpr bool keyframeHasValue(PropertyType type)
{
    switch (type)
    {
    case PropertyType::Position:
    case PropertyType::ScaleLock:
    case PropertyType::FloatXY:
    case PropertyType::Degrees:
    case PropertyType::Check:
    case PropertyType::SpriteFrame:
    case PropertyType::Byte:
    case PropertyType::Color3:
        return true;
    default:
        return false;
    }
}

} // namespace layoutreader
