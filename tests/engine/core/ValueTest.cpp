/*
 * Checks how a Value converts between types, copies, moves, changes its type tag and prints
 * itself. Two tables drive the conversions and the text dump: a row pairs a Value with its
 * expected results, and a loop checks it under a trace with the row's name. The other tests change
 * Values step by step and then look at the tag, the payload or the address of the held container.
 * Rows and tests share no state, so they can be added or reordered freely.
 */
#include "core/Value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace
{

using e2d::Value;
using e2d::ValueMap;
using e2d::ValueMapIntKey;
using e2d::ValueVector;

// One Value with the result expected of each conversion. The fields stand in the order that the
// table's initialisers rely on.
struct ConversionCase
{
    const char* name;
    Value value;
    unsigned char asByte;
    int asInt;
    float asFloat;
    double asDouble;
    bool asBool;
    // Null skips the text check for the row, as for byte 0, the doubles of magnitude 1e300 and
    // NaN.
    const char* asString;
};

TEST(Value, ConversionMatrix)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integer results come before byte results: 258.9 is cut to 258, whose low byte is 258 - 256 =
    // 2, and -1.7 becomes -1, whose low byte is 255. After a clamp the same holds, INT_MAX giving
    // 255 and INT_MIN giving 0. Text is read as an integer for asInt, so "1e300" stops at the 'e'
    // and gives 1, while asDouble reads the exponent. As a bool, the texts "0" and "false" are
    // false, while "FALSE", "no" and the empty text are true.
    const ConversionCase kCases[] = {
        {"none", Value(), 0, 0, 0.0f, 0.0, false, ""},
        {"byte 65", Value(static_cast<unsigned char>(65)), 65, 65, 65.0f, 65.0, true, "A"},
        {"byte 0", Value(static_cast<unsigned char>(0)), 0, 0, 0.0f, 0.0, false, nullptr},
        {"int 300", Value(300), 44, 300, 300.0f, 300.0, true, "300"},
        {"int -1", Value(-1), 255, -1, -1.0f, -1.0, true, "-1"},
        {"int 0", Value(0), 0, 0, 0.0f, 0.0, false, "0"},
        {"float -1.7", Value(-1.7f), 255, -1, -1.7f, static_cast<double>(-1.7f), true, "-1.7000000"},
        {"float 1.5", Value(1.5f), 1, 1, 1.5f, 1.5, true, "1.5000000"},
        {"float 0", Value(0.0f), 0, 0, 0.0f, 0.0, false, "0.0000000"},
        {"double 2.5", Value(2.5), 2, 2, 2.5f, 2.5, true, "2.5000000000000000"},
        {"double 258.9", Value(258.9), 2, 258, 258.9f, 258.9, true, "258.8999999999999773"},
        {"bool true", Value(true), 1, 1, 1.0f, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0, 0.0f, 0.0, false, "false"},
        {"text 12.123456789", Value("12.123456789"), 12, 12, 12.1234567f, 12.1234567, true, "12.123456789"},
        {"text 300abc", Value("300abc"), 44, 300, 300.0f, 300.0, true, "300abc"},
        {"text 0", Value("0"), 0, 0, 0.0f, 0.0, false, "0"},
        {"text false", Value("false"), 0, 0, 0.0f, 0.0, false, "false"},
        {"text FALSE", Value("FALSE"), 0, 0, 0.0f, 0.0, true, "FALSE"},
        {"text no", Value("no"), 0, 0, 0.0f, 0.0, true, "no"},
        {"text empty", Value(""), 0, 0, 0.0f, 0.0, true, ""},
        {"null text", Value(static_cast<const char*>(nullptr)), 0, 0, 0.0f, 0.0, true, ""},
        {"text with spaces", Value("  -7.25"), 249, -7, -7.25f, -7.25, true, "  -7.25"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0, 0.0f, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0f, 0.0, false, ""},
        {"int key map", Value(ValueMapIntKey{{1, Value(1)}}), 0, 0, 0.0f, 0.0, false, ""},
        // Out of range and NaN clamp instead of overflowing.
        {"double 1e300", Value(1e300), 255, INT_MAX, FLT_MAX, 1e300, true, nullptr},
        {"double -1e300", Value(-1e300), 0, INT_MIN, -FLT_MAX, -1e300, true, nullptr},
        {"float 3e9", Value(3e9f), 255, INT_MAX, 3e9f, 3e9, true, "3000000000.0000000"},
        {"double nan", Value(nan), 0, 0, std::numeric_limits<float>::quiet_NaN(), nan, true, nullptr},
        {"text beyond int", Value("99999999999999999999"), 255, INT_MAX, 1e20f, 1e20, true, "99999999999999999999"},
        {"text below int", Value("-99999999999999999999"), 0, INT_MIN, -1e20f, -1e20, true, "-99999999999999999999"},
        {"text 1e300", Value("1e300"), 1, 1, FLT_MAX, 1e300, true, "1e300"},
    };
    for (const ConversionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asByte(), c.asByte);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        // NaN is unequal to itself, so the equality checks below would fail for a correct NaN
        // result.
        if (std::isnan(c.asFloat))
        {
            EXPECT_TRUE(std::isnan(c.value.asFloat()));
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        }
        else
        {
            EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        }
        EXPECT_EQ(c.value.asBool(), c.asBool);
        if (c.asString != nullptr)
        {
            EXPECT_EQ(c.value.asString(), c.asString);
        }
    }
}

TEST(Value, TextToNumberReadsAtMostSevenDecimalsAndTheFirst255Characters)
{
    EXPECT_DOUBLE_EQ(Value("0.123456789").asDouble(), 0.1234567);
    // The dot lies beyond the first 255 characters, so the number is the long integer part.
    std::string longText(254, '1');
    // The 254 ones are followed by '2' as character 255 and the dot as character 256. The expected
    // number is therefore 254 ones and a 2, about 1.1e254, which a double still holds.
    longText += "2.5";
    EXPECT_DOUBLE_EQ(Value(longText).asDouble(), std::atof(longText.substr(0, 255).c_str()));
}

TEST(Value, MovedFromValueIsNone)
{
    Value source(ValueMap{{"a", Value("x")}});
    Value target(std::move(source));
    EXPECT_EQ(source.getType(), Value::Type::NONE); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.asString(), "");
    EXPECT_EQ(target.asValueMap().at("a").asString(), "x");

    // The target starts as text, so the move has to replace a payload of another type before it
    // can hold the map.
    Value assigned("old");
    assigned = std::move(target);
    EXPECT_EQ(target.getType(), Value::Type::NONE); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(assigned.getType(), Value::Type::MAP);
}

TEST(Value, CopyIsDeepAndMapAssignmentReplacesEntries)
{
    Value original(ValueMap{{"inner", Value(ValueVector{Value(1), Value(2)})}});
    Value copy(original);
    // The change is made two levels down, in a vector inside the map. If the copy shared the inner
    // vector, the original would grow to three elements as well.
    copy.asValueMap()["inner"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap()["inner"].asValueVector().size(), 2u);

    Value held(ValueMap{{"stale", Value(1)}});
    // The address is kept to show that assigning a map to a map reuses the existing container. Its
    // old entries must still go: "stale" disappears and "inner" arrives.
    const ValueMap* heldMap = &held.asValueMap();
    held = original;
    EXPECT_EQ(&held.asValueMap(), heldMap);
    EXPECT_EQ(held.asValueMap().count("stale"), 0u);
    EXPECT_EQ(held.asValueMap().count("inner"), 1u);

    // Source and target are the same object here. An assignment that emptied its map before
    // copying would lose "inner".
    const Value& self = held;
    held = self; // self-assignment keeps the payload
    EXPECT_EQ(held.asValueMap().count("inner"), 1u);
}

TEST(Value, ScalarAssignmentChangesTag)
{
    // Each step below starts from a Value of another type, the first from text, so old payloads
    // have to give way to the new tag.
    Value v("text");
    v = 2.5f;
    EXPECT_EQ(v.getType(), Value::Type::FLOAT);
    v = true;
    EXPECT_EQ(v.getType(), Value::Type::BOOLEAN);
    v = static_cast<unsigned char>(7);
    EXPECT_EQ(v.getType(), Value::Type::BYTE);
    EXPECT_EQ(v.asInt(), 7);
    // Resetting to a container type leaves an empty container that can be used at once, whereas
    // clear leaves no value at all.
    v.reset(Value::Type::VECTOR);
    EXPECT_TRUE(v.asValueVector().empty());
    v.clear();
    EXPECT_TRUE(v.isNull());
}

// One Value and its full dump. A null text stands for the dump of byte 0, which a plain C string
// cannot express because it ends at the NUL.
struct DescriptionCase
{
    const char* name;
    Value value;
    const char* text;
};

TEST(Value, DescriptionDump)
{
    // A dump starts and ends with a newline, and each nesting level adds a tab. A container inside
    // another starts on a line of its own after its key, one tab deeper than its parent's
    // brackets. Each map here has a single entry, so no expected text depends on iteration order.
    const DescriptionCase kCases[] = {
        {"scalar", Value(5), "\n5\n"},
        {"none", Value(), "\n\n"},
        {"byte 0 is one NUL character", Value(static_cast<unsigned char>(0)), nullptr},
        {"map with one entry", Value(ValueMap{{"a", Value(1)}}), "\n{\n\ta: 1\n}\n"},
        {"vector in a map", Value(ValueMap{{"a", Value(ValueVector{Value("x")})}}),
         "\n{\n\ta: \n\t[\n\t\t0: x\n\t]\n}\n"},
        {"top-level vector", Value(ValueVector{Value(true), Value(1.5f)}), "\n[\n\t0: true\n\t1: 1.5000000\n]\n"},
        {"int key map", Value(ValueMapIntKey{{-3, Value("v")}}), "\n{\n\t-3: v\n}\n"},
        {"map in a vector in a map", Value(ValueMap{{"k", Value(ValueVector{Value(ValueMap{{"z", Value(0)}})})}}),
         "\n{\n\tk: \n\t[\n\t\t0: \n\t\t{\n\t\t\tz: 0\n\t\t}\n\t]\n}\n"},
        {"empty vector", Value(ValueVector{}), "\n[\n]\n"},
    };
    for (const DescriptionCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The explicit length of 3 keeps the NUL and the newline after it; without it the string
        // would end after the first newline.
        EXPECT_EQ(c.value.getDescription(), c.text != nullptr ? std::string(c.text) : std::string("\n\0\n", 3));
    }
}

TEST(Value, ProcessWideNullsAreEmpty)
{
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_TRUE(e2d::ValueVectorNull.empty());
    EXPECT_TRUE(e2d::ValueMapNull.empty());
    EXPECT_TRUE(e2d::ValueMapIntKeyNull.empty());
    // Checked at compile time. A std::vector that grows moves its elements if the move cannot
    // throw; otherwise it would make deep copies of copyable Values.
    static_assert(std::is_nothrow_move_constructible_v<Value>);
}

} // namespace
