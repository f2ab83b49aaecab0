/*
 * Pins the exact text serializeJson writes and what parseJson accepts, value by value and byte by
 * byte. The writer's tests compare whole strings, so a change in key order, number format or
 * escaping shows at once. The escaping cases also feed the written text to parseJson, which ties
 * the two functions together. The parser's tests cover both results: a value with an empty error,
 * or false with a null value and an error text.
 */
#include "library/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using nlohmann::json;

TEST(JsonText, WritesCompactObjectsInByteOrderWithFixedNumbers)
{
    // Keys sort by byte, not by number or insertion: "B" comes before "a", and "trl_10" before
    // "trl_2" because '1' is less than '2'.
    json value = json::object();
    value["trl_2"] = true;
    value["trl_10"] = false;
    value["b"] = 7.0;
    value["B"] = 0.2f;
    value["a"] = json::array({1, -2.5, nullptr});
    value["z"] = json::object({{"y", "x"}});
    value["u"] = 4294967295u;
    EXPECT_EQ(serializeJson(value), "{\"B\":0.200000,\"a\":[1.000000,-2.500000,null],\"b\":7.000000,"
                                    "\"trl_10\":false,\"trl_2\":true,\"u\":4294967295.000000,\"z\":{\"y\":\"x\"}}");
}

TEST(JsonText, EscapesStringsByteForByte)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string written;
    };
    // Malformed UTF-8 is replaced byte by byte with U+FFFD, not sequence by sequence: the three
    // bytes ED A0 80 give three replacement characters.
    const Case kCases[] = {
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"solidus", "http://x/y", "\"http:\\/\\/x\\/y\""},
        {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other control bytes and DEL", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'),
         "\"\\u0001\\u001f\\u007f\\u0000\""},
        {"space stays", "a b", "\"a b\""},
        {"UTF-8 copied", "午饭【】！", "\"午饭【】！\""},
        {"four-byte UTF-8 copied", "\xF0\x9F\x8D\x9C", "\"\xF0\x9F\x8D\x9C\""},
        {"stray continuation byte",
         "a\x80"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"truncated sequence", "\xE5\x8D", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong form", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"encoded surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string written = serializeJson(json(c.text));
        EXPECT_EQ(written, c.written);
        // Whatever is written reads back.
        json back;
        std::string error;
        // Only success is checked, since text with replaced bytes can't equal the original.
        EXPECT_TRUE(parseJson(written, back, error)) << error;
    }
}

TEST(JsonText, NumbersThatAreNotFiniteAreWrittenAsZero)
{
    EXPECT_EQ(serializeJson(json(std::numeric_limits<double>::quiet_NaN())), "0.000000");
    EXPECT_EQ(serializeJson(json(-std::numeric_limits<double>::infinity())), "0.000000");
    // The largest double has 309 digits before the point; the point and six decimals make 316.
    EXPECT_EQ(serializeJson(json(std::numeric_limits<double>::max())).size(), 316u);
}

TEST(JsonText, ParsesTheFirstValueAndIgnoresTheRest)
{
    json value;
    std::string error;
    ASSERT_TRUE(parseJson("  {\"a\":1.5,\"a\":2}garbage{", value, error));
    EXPECT_TRUE(error.empty());
    // The last of duplicate keys holds.
    EXPECT_EQ(value, json::parse("{\"a\":2}"));
    ASSERT_TRUE(parseJson("\"x\\/y\\u0041\" trailing", value, error));
    EXPECT_EQ(value, "x/yA");
}

TEST(JsonText, RejectsBadInputWithAnErrorText)
{
    // The reader is stricter than the writer: the bytes C0 AF are refused here, though
    // serializeJson replaces them. 1e999 is well formed but too large for a double.
    const std::string kBad[] = {
        "",      " ",         "{",     "{\"a\":}",     "[1,2",    "tru",
        "\"abc", "{\"a\" 1}", "1e999", "\"\xC0\xAF\"", "{'a':1}", std::string(300, '['),
    };
    for (const std::string& text : kBad)
    {
        SCOPED_TRACE(text.substr(0, 20));
        // Starts as a number, so the null check below proves that a failed parse overwrites the
        // old value.
        json value = 5;
        std::string error;
        EXPECT_FALSE(parseJson(text, value, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(value.is_null());
    }
}

TEST(JsonText, AcceptsNestingUpToTheLimit)
{
    json value;
    std::string error;
    // 256 open arrays are the deepest accepted; the balanced 257 below fails for its depth alone.
    EXPECT_TRUE(parseJson(std::string(256, '[') + std::string(256, ']'), value, error)) << error;
    EXPECT_FALSE(parseJson(std::string(257, '[') + std::string(257, ']'), value, error));
}

} // namespace
