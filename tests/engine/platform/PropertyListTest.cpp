/*
 * Tests reading property lists, in XML and binary form, and writing them as XML. Most tests go
 * round in a circle: write a map, read it, write it again, and expect the same text, which also
 * serves as the way to compare values. For the binary form, libplist builds sample lists as a
 * reference, and damaged ones are put together byte by byte. Input that is refused gives a null
 * value; the damaged binary lists must also log a reason.
 */
#include "platform/PropertyList.h"
#include "support/PlistText.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using e2d::Value;
using e2d::ValueMap;

const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Reads a document whose root must be a dictionary. Any other root fails the test but yields an
// empty map, so the caller can go on without asking a value for a map it does not hold.
ValueMap readMap(const std::string& text)
{
    Value root = e2d::readPropertyList(text.data(), text.size(), "test");
    EXPECT_EQ(root.getType(), Value::Type::MAP) << text;
    return root.getType() == Value::Type::MAP ? root.asValueMap() : ValueMap();
}

TEST(PropertyList, WriterProducesAReadableDocument)
{
    // The keys are given as b, a and expected as a, b: the writer sorts them.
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
        // Differs from text just where XML cannot hold it. Each byte that is not part of valid
        // UTF-8 becomes its own U+FFFD, so a sequence cut after two bytes gives two. U+FFFF is
        // well-formed UTF-8 but not allowed in XML, so its three bytes give one.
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
        // The same text is used as a value and as a key, as both must be escaped alike. None of
        // the texts is "value", so the map always has two entries.
        const ValueMap written{{"value", Value(c.text)}, {c.text, Value(1)}};
        const std::string text = e2d::writePropertyList(written);
        const ValueMap back = readMap(text);
        ASSERT_EQ(back.size(), 2u) << text;
        EXPECT_EQ(back.at("value").asString(), c.readBack) << text;
        EXPECT_EQ(back.count(c.readBack), 1u) << text;
        // Replacement happens once: U+FFFD is itself valid, so the second write changes nothing
        // more.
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
    // A literal carriage return is folded into a line feed by the XML parser, while &#13;
    // survives. The writer must therefore write carriage returns as references, or a value read
    // here would change on its next trip.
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
        // The content differs from v in every case, so the two keys cannot fall together.
        ASSERT_EQ(first.size(), 2u);
        const std::string value = first.at("v").asString();
        if (c.read)
        {
            EXPECT_EQ(value, c.read);
            EXPECT_EQ(first.count(c.read), 1u);
        }
        const std::string text = e2d::writePropertyList(first);
        // Reading what was just written must give the same value, even where the first reading was
        // lenient and its exact result is not fixed.
        const ValueMap again = readMap(text);
        EXPECT_EQ(again.at("v").asString(), value) << text;
        EXPECT_EQ(e2d::writePropertyList(again), text);
    }
}

// A list built with libplist, as libplist writes it in binary and in XML.
struct WrittenByLibplist
{
    std::string binary;
    std::string xml;
};

// Takes over root and frees it, so a tree can be written just once.
WrittenByLibplist writeWithLibplist(plist_t root)
{
    WrittenByLibplist written;
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // A null buffer becomes an empty string, since assigning from a null pointer is undefined.
    written.binary.assign(bytes ? bytes : "", bytes ? length : 0);
    // Must be freed here, because the next call stores a new buffer in the same variable.
    plist_to_bin_free(bytes);
    plist_to_xml(root, &bytes, &length);
    written.xml.assign(bytes ? bytes : "", bytes ? length : 0);
    plist_to_xml_free(bytes);
    plist_free(root);
    return written;
}

// A value in a form two values compare equal by: the writer's text, keys in byte order.
std::string canonical(const Value& value)
{
    // The writer takes a map, so the value is wrapped under one key. This lets arrays and other
    // roots be compared too.
    return e2d::writePropertyList({{"root", value}});
}

// The dictionary takes over its items, so freeing the root later frees the whole tree.
plist_t dictOf(std::initializer_list<std::pair<const char*, plist_t>> items)
{
    plist_t dict = plist_new_dict();
    for (const auto& [key, item] : items)
        plist_dict_set_item(dict, key, item);
    return dict;
}

// As with dictOf, the array owns the items afterwards and they must not be freed apart.
plist_t arrayOf(std::initializer_list<plist_t> items)
{
    plist_t array = plist_new_array();
    for (plist_t item : items)
        plist_array_append_item(array, item);
    return array;
}

TEST(PropertyList, BinaryListsReadAsTheirXmlForm)
{
    struct Case
    {
        const char* name;
        // A function and not a finished tree, because writeWithLibplist frees what it is given and
        // each tree is built when its case runs.
        std::function<plist_t()> build;
        std::string expected; // the value as canonical() writes it
    };
    const Case kCases[] = {
        {"every kind of value",
         [] {
             // -7 goes in as its 64-bit two's complement pattern and must come out negative.
             // 4294967299 keeps its low 32 bits, which is 3. The date and the data are missing
             // from the expected map because the reader drops them, and a uid becomes a dictionary
             // with the key CF$UID.
             return dictOf({{"text", plist_new_string("frame.png")},
                            {"integer", plist_new_uint(42)},
                            {"negative", plist_new_uint(static_cast<uint64_t>(-7))},
                            {"wide", plist_new_uint(4294967299u)},
                            {"real", plist_new_real(2.5)},
                            {"third", plist_new_real(1.0 / 3)},
                            {"yes", plist_new_bool(1)},
                            {"no", plist_new_bool(0)},
                            {"date", plist_new_date(100, 0)},
                            {"data", plist_new_data("\x01\x02", 2)},
                            {"uid", plist_new_uid(3)}});
         },
         canonical(Value(ValueMap{{"text", Value("frame.png")},
                                  {"integer", Value(42)},
                                  {"negative", Value(-7)},
                                  {"wide", Value(3)},
                                  {"real", Value(2.5)},
                                  {"third", Value(1.0 / 3)},
                                  {"yes", Value(true)},
                                  {"no", Value(false)},
                                  {"uid", Value(ValueMap{{"CF$UID", Value(3)}})}}))},
        {"nested",
         [] {
             // The data element between the number and the inner array is dropped, leaving a list
             // of two.
             return dictOf({{"frames", dictOf({{"a.png", dictOf({{"rotated", plist_new_bool(1)}})}})},
                            {"list", arrayOf({plist_new_uint(1), plist_new_data("x", 1), arrayOf({plist_new_string("v")})})}});
         },
         canonical(Value(ValueMap{{"frames", Value(ValueMap{{"a.png", Value(ValueMap{{"rotated", Value(true)}})}})},
                                  {"list", Value(e2d::ValueVector{Value(1), Value(e2d::ValueVector{Value("v")})})}}))},
        {"empty dictionary", [] { return plist_new_dict(); }, canonical(Value(ValueMap{}))},
        {"empty array at the root", [] { return plist_new_array(); }, canonical(Value(e2d::ValueVector{}))},
        {"unicode keys and text",
         [] { return dictOf({{"名字", plist_new_string("烤面包 🍞")}, {"key\xC3\xA9", plist_new_string("")}}); },
         canonical(Value(ValueMap{{"名字", Value("烤面包 🍞")}, {"key\xC3\xA9", Value("")}}))},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const WrittenByLibplist written = writeWithLibplist(c.build());
        // Makes sure the binary reader is really the one being tested below.
        ASSERT_EQ(written.binary.compare(0, 8, "bplist00"), 0);
        const Value fromBinary = e2d::readPropertyList(written.binary.data(), written.binary.size(), "test");
        const Value fromXml = e2d::readPropertyList(written.xml.data(), written.xml.size(), "test");
        EXPECT_EQ(canonical(fromBinary), c.expected);
        // The reader must give one result for both forms of the same list.
        EXPECT_EQ(canonical(fromXml), c.expected) << written.xml;
    }
}

TEST(PropertyList, IntegersMayBeHexadecimalAndSigned)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Values are cut to 32 bits and taken as signed: 0xDEADBEEF becomes -559038737, and
    // 0x100000001, which is 2^32 + 1, becomes 1. A sign goes before the 0x, and spaces around the
    // number are allowed.
    const Case kCases[] = {
        {"0xDEADBEEF", static_cast<int>(0xDEADBEEFu)}, {"0x10", 16}, {"0X1f", 31},   {"-0x10", -16},
        {"+0x10", 16},                                 {"-42", -42}, {" 0x7FFFFFFF ", 2147483647},
        {"0x100000001", 1},                            {"-0x80000000", INT32_MIN},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        const ValueMap map = readMap(arbor::test::plistDict(std::string("<key>n</key><integer>") + c.text + "</integer>"));
        ASSERT_EQ(map.count("n"), 1u);
        EXPECT_EQ(map.at("n").asInt(), c.value);
    }
    // No digits, a wrong digit, a sign after the prefix, two signs, and an x without a leading 0.
    // One such number makes the whole document read as null.
    for (const char* bad : {"0x", "0xG1", "0x-1", "-+0x1", "1x10"})
    {
        SCOPED_TRACE(bad);
        const std::string text = arbor::test::plistDict(std::string("<key>n</key><integer>") + bad + "</integer>");
        EXPECT_TRUE(e2d::readPropertyList(text.data(), text.size(), "test").isNull());
    }
}

// A bplist00 file: the objects in order, then the offset table (one byte each) and the trailer,
// with one-byte references.
std::string binaryList(const std::vector<std::string>& objects, uint64_t top = 0)
{
    std::string out = "bplist00";
    std::string offsets;
    for (const std::string& object : objects)
    {
        // An offset has one byte, so every object must start below 256. Forty arrays of three
        // bytes after the header of eight put the last object at 128, which fits.
        offsets += static_cast<char>(out.size());
        out += object;
    }
    const uint64_t table = out.size();
    out += offsets;
    // Six zero bytes, two sizes and three numbers of eight bytes make the 32 bytes of the trailer.
    std::string trailer(6, '\0');
    trailer += '\x01'; // offset size
    trailer += '\x01'; // reference size
    // Object count, index of the top object and start of the offset table, each with its highest
    // byte first.
    for (uint64_t number : {uint64_t(objects.size()), top, table})
        for (int shift = 56; shift >= 0; shift -= 8)
            trailer += static_cast<char>((number >> shift) & 0xFF);
    return out + trailer;
}

TEST(PropertyList, DamagedBinaryListsAreRefusedWithALogLine)
{
    const std::string whole = writeWithLibplist(dictOf({{"a", plist_new_uint(1)}, {"b", plist_new_string("text")}})).binary;
    // Forty arrays, each holding the next one twice: libplist alone would build 2^40 nodes.
    std::vector<std::string> doubling;
    // Object i is an array of two references, both to object i + 1. The file stays tiny, while
    // following every reference doubles the count at each level.
    for (int i = 0; i < 40; ++i)
        doubling.push_back(std::string("\xA2") + static_cast<char>(i + 1) + static_cast<char>(i + 1));
    // Object 40, the integer 1, ends the chain, so there is no cycle and the refusal must come
    // from the size of the expansion.
    doubling.push_back("\x10\x01");
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* log;
    };
    // Objects are numbered from 0 in the order given. In the second cycle, dictionaries 0 and 1
    // name each other as value and share object 2 as key. Bytes that include a NUL are built with
    // an explicit length, as a plain literal would stop there, and "abc" is a separate literal so
    // that its letters are not read as part of the hex escape.
    const Case kCases[] = {
        {"cut in the trailer", whole.substr(0, whole.size() - 1), "PropertyList: test: "},
        {"cut to the header", whole.substr(0, 8), "PropertyList: test: binary property list cut short"},
        {"an array that holds itself", binaryList({std::string("\xA1\x00", 2)}),
         "PropertyList: test: binary property list: an object contains itself"},
        {"two dictionaries that hold each other", binaryList({"\xD1\x02\x01", std::string("\xD1\x02\x00", 3), "\x51k"}),
         "PropertyList: test: binary property list: an object contains itself"},
        {"a reference out of range", binaryList({"\xA1\x05", "\x10\x01"}),
         "PropertyList: test: binary property list: object reference out of range"},
        {"a dictionary key that is not text", binaryList({"\xD1\x01\x01", "\x10\x01"}),
         "PropertyList: test: binary property list: a dictionary key that is not text"},
        {"a dictionary key holding NUL", binaryList({"\xD1\x01\x02", std::string("\x52k\0", 3), "\x10\x01"}),
         "PropertyList: test: binary property list: a dictionary key that is not text"},
        {"a top object out of range", binaryList({"\x10\x01"}, 3),
         "PropertyList: test: binary property list: top object out of range"},
        {"shared arrays that expand beyond bounds", binaryList(doubling),
         "PropertyList: test: binary property list expands into too many objects"},
        {"a string longer than the file", binaryList({"\x5F\x10\x7F" "abc"}),
         "PropertyList: test: binary property list cut short"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const Value value = e2d::readPropertyList(c.bytes.data(), c.bytes.size(), "test");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(value.isNull());
        // For the list cut in its trailer just the prefix is expected, so that case does not
        // depend on which check refuses it first.
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

} // namespace
