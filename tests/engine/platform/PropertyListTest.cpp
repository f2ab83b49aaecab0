#include "platform/PropertyList.h"
#include "support/PlistText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using e2d::Value;
using e2d::ValueMap;

const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

ValueMap readMap(const std::string& text)
{
    Value root = e2d::readPropertyList(text.data(), text.size(), "test");
    EXPECT_EQ(root.getType(), Value::Type::MAP) << text;
    return root.getType() == Value::Type::MAP ? root.asValueMap() : ValueMap();
}

TEST(PropertyList, WriterProducesAReadableDocument)
{
    const std::string text = e2d::writePropertyList({{"b", Value(true)}, {"a", Value("x")}});
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<plist version=\"1.0\">\n"
                    "    <dict>\n"
                    "        <key>a</key>\n"
                    "        <string>x</string>\n"
                    "        <key>b</key>\n"
                    "        <true/>\n"
                    "    </dict>\n"
                    "</plist>\n");
}

// Text in keys and strings reads back as written, except what XML cannot hold, which becomes
// U+FFFD, so a second write gives the same file.
TEST(PropertyList, WrittenTextReadsBackOrIsReplacedAlike)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string readBack;
    };
    const Case kCases[] = {
        {"plain and Chinese", "plain \xE4\xB8\xAD", "plain \xE4\xB8\xAD"},
        {"markup characters", "<a> & \"b\" 'c' ]]>", "<a> & \"b\" 'c' ]]>"},
        {"text that looks like references", "&amp; &#13; &lt", "&amp; &#13; &lt"},
        {"carriage returns", "a\rb\r\nc\r", "a\rb\r\nc\r"},
        {"all spaces", "   ", "   "},
        {"a tab alone", "\t", "\t"},
        {"line feeds alone", "\n\n", "\n\n"},
        {"space and carriage return", " \r ", " \r "},
        {"spaces around text", "  x  ", "  x  "},
        {"byte that is not UTF-8", "a\xFFz", "a" + kReplacement + "z"},
        {"cut sequence", "\xE4\xB8", kReplacement + kReplacement},
        {"encoded surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"overlong form", "\xC0\xAF", kReplacement + kReplacement},
        {"control character", "a\x01z", "a" + kReplacement + "z"},
        {"NUL inside", std::string("a\0b", 3), "a" + kReplacement + "b"},
        {"U+FFFF", "\xEF\xBF\xBF", kReplacement},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const ValueMap written{{"value", Value(c.text)}, {c.text, Value(1)}};
        const std::string text = e2d::writePropertyList(written);
        const ValueMap back = readMap(text);
        ASSERT_EQ(back.size(), 2u) << text;
        EXPECT_EQ(back.at("value").asString(), c.readBack) << text;
        EXPECT_EQ(back.count(c.readBack), 1u) << text;
        EXPECT_EQ(e2d::writePropertyList(back), text);
    }
}

// Whatever the reader makes of a document, writing it and reading again gives the same value.
// The XML library folds line ends and takes a lone '&' leniently, which can leave a carriage
// return or a stray byte in what it reads.
TEST(PropertyList, ReadValuesWriteBackUnchanged)
{
    struct Case
    {
        const char* name;
        std::string content; // of a <string> and of a <key>
        const char* read;    // nullptr: only the round trip is checked
    };
    const Case kCases[] = {
        {"carriage return reference", "a&#13;b", "a\rb"},
        {"line end references", "&#xD;&#10;", "\r\n"},
        {"space reference alone", "&#32;", " "},
        {"literal line ends are folded", "a\r\nb\rc", "a\nb\nc"},
        {"control character", "a\x01z", "a\xEF\xBF\xBDz"},
        {"byte that is not UTF-8", "\xFF", "\xEF\xBF\xBD"},
        {"lone ampersand after folded line ends", "a\r\n\r&b", nullptr},
        {"lone ampersand after bytes that are not UTF-8", "\xFF\r\r\n&\r\xE0|", nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const ValueMap first = readMap(
            arbor::test::plistDocument("<dict><key>v</key><string>" + c.content + "</string><key>" + c.content + "</key><true/></dict>"));
        ASSERT_EQ(first.size(), 2u);
        const std::string value = first.at("v").asString();
        if (c.read)
        {
            EXPECT_EQ(value, c.read);
            EXPECT_EQ(first.count(c.read), 1u);
        }
        const std::string text = e2d::writePropertyList(first);
        const ValueMap again = readMap(text);
        EXPECT_EQ(again.at("v").asString(), value) << text;
        EXPECT_EQ(e2d::writePropertyList(again), text);
    }
}

} // namespace
