/*
 * Checks the layout file codec in both directions: documents built in memory go through encodeLyt,
 * byte streams go through decodeLyt, and results are compared as exact bytes, whole documents or
 * error text. Odd and broken streams are written by hand in file order: header(), sequences,
 * auto-play id, then the root node with its children nested inside. smallDocument() is the shared
 * sample for the truncation and refusal tests, which depend on its layout. RandomDocuments makes
 * seeded documents that stay within the encoder's limits, so each must survive a round trip.
 */
#include "layout-reader/LytDocument.h"

#include "core/Data.h"
#include "layout-reader/LytOutputStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace layoutreader;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const e2d::Data& data)
{
    return Bytes(data.getBytes(), data.getBytes() + data.getSize());
}

Bytes encodeBytes(const LytDocument& document)
{
    e2d::Data data;
    std::string error;
    // EXPECT is used because gtest's fatal assertions need a function returning void. After a
    // failed encode the test carries on with whatever data holds, so the error printed here
    // explains the mismatches that follow.
    EXPECT_TRUE(encodeLyt(document, data, &error)) << error;
    return bytesOf(data);
}

// The header every hand-made stream starts with: magic, version 5, flag, string table.
LytOutputStream header(const std::vector<std::string>& strings, bool deferred = false)
{
    LytOutputStream out;
    out.writeBytes(kLytMagic, sizeof kLytMagic);
    out.writeUnsigned(kLytVersion);
    out.writeBool(deferred);
    // The table comes before the body because later records refer to strings by index. A caller
    // continues with the sequence count and the auto-play id, then the root node.
    out.writeUnsigned(static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
    {
        out.writeString(text);
    }
    return out;
}

// A node record with no member, timelines or properties.
void writePlainNode(LytOutputStream& out, uint32_t classIndex, uint32_t children)
{
    out.writeUnsigned(classIndex);
    out.writeUnsigned(0); // member target
    out.writeUnsigned(0); // animated sequences
    out.writeUnsigned(0); // regular properties
    out.writeUnsigned(0); // extra properties
    // The child records follow straight after this count, so a caller passing a non-zero number
    // writes that many nodes next.
    out.writeUnsigned(children);
}

// Tests reach into this sample by position: the encoder cases change sequences[0], the root and
// children[0], and expect messages naming those places. Reordering entries here means updating
// those cases too.
LytDocument smallDocument()
{
    LytDocument document;
    LytSequenceRecord sequence;
    sequence.duration = 1.5f;
    sequence.name = "Default Timeline";
    sequence.callbacks.push_back({0.5f, "onShown", 1});
    sequence.sounds.push_back({1.0f, "se_click.wav", 1.0f, 0.0f, 1.0f});
    document.sequences.push_back(sequence);
    document.autoPlaySequenceId = 0;

    document.root.className = "CTestLayer";
    document.root.properties.push_back({PropertyType::Size, "contentSize", 0, LytTypedPoint{100.0f, 50.0f, 1}});
    LytNodeRecord sprite;
    sprite.className = "Sprite";
    sprite.memberTarget = 1;
    sprite.memberName = "mpIcon";
    sprite.properties.push_back({PropertyType::Position, "position", 0, LytTypedPoint{10.0f, 20.0f, 0}});
    sprite.properties.push_back({PropertyType::Byte, "opacity", 2, uint8_t(128)});
    sprite.properties.push_back({PropertyType::Check, "visible", 0, true});
    LytAnimatedProperty opacity{"opacity", PropertyType::Byte, {}};
    // Easing 1 takes no option, so its option stays 0, while easing 5 takes one, here 0.25. The
    // refusal test relies on the first keyframe being of the kind without an option.
    opacity.keyframes.push_back({0.0f, 1, 0.0f, uint8_t(0)});
    opacity.keyframes.push_back({1.5f, 5, 0.25f, uint8_t(255)});
    sprite.timelines.push_back({0, {opacity}});
    document.root.children.push_back(sprite);
    return document;
}

// ---- seeded random documents ----

class RandomDocuments
{
public:
    // Draws happen in a fixed order, so a seed repeats the same documents with the same standard
    // library. How uniform_int_distribution maps the engine's output is left to the library, so
    // another one may produce different documents. Adding a draw shifts what comes after it.
    explicit RandomDocuments(uint32_t seed) : random_(seed) {}

    LytDocument make(bool deferred)
    {
        LytDocument document;
        document.deferredBinding = deferred;
        for (int i = 0, n = below(4); i < n; ++i)
        {
            LytSequenceRecord sequence;
            sequence.duration = number();
            sequence.name = text();
            sequence.id = unsignedValue();
            sequence.chainedId = signedValue();
            for (int k = 0, m = below(3); k < m; ++k)
            {
                sequence.callbacks.push_back({number(), text(), unsignedValue()});
            }
            for (int k = 0, m = below(3); k < m; ++k)
            {
                sequence.sounds.push_back({number(), text(), number(), number(), number()});
            }
            document.sequences.push_back(sequence);
        }
        document.autoPlaySequenceId = signedValue();
        document.root = node(deferred, 0);
        return document;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1: below(3) yields 0, 1 or 2. Loops draw their bound
    // once in the initializer, otherwise the limit would change on each pass.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    uint32_t bits() { return static_cast<uint32_t>(random_()); }

    float number()
    {
        // These values sit on the edges between the float forms: 16777215 is written as a whole
        // number, 16777216 and -0.0 as raw bits.
        static const float kSpecial[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -3.0f, 16777215.0f, 16777216.0f, 0.1f};
        if (below(2) == 0)
        {
            return kSpecial[below(9)];
        }
        // A random bit pattern can be a NaN, which is unequal to itself. The round-trip test
        // therefore depends on documents not comparing floats with plain ==.
        const uint32_t raw = bits();
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }

    uint32_t unsignedValue()
    {
        static const uint32_t kSpecial[] = {0, 1, 2, 5, 255, 0xFFFFFFFEu};
        // The modulus leaves 0 to 0xFFFFFFFE, the range the format can hold. An integer is stored
        // as value plus one, which for 0xFFFFFFFF would no longer fit in 32 bits.
        return below(2) == 0 ? kSpecial[below(6)] : bits() % 0xFFFFFFFFu;
    }

    int32_t signedValue()
    {
        static const int32_t kSpecial[] = {0, -1, 1, 0x7FFFFFFF, -0x7FFFFFFF};
        // INT32_MIN is swapped for 0 because it cannot be encoded. A negative v is stored as code
        // -2v, so -0x7FFFFFFF still fits as 0xFFFFFFFE, but -2^31 would need 2^32.
        const int32_t value = static_cast<int32_t>(bits());
        return below(2) == 0 ? kSpecial[below(5)] : (value == INT32_MIN ? 0 : value);
    }

    std::string text()
    {
        static const char* kTexts[] = {"", "position", "Sprite", "按钮", "frame.png", "a|1"};
        if (below(4) != 0)
        {
            return kTexts[below(6)];
        }
        // Length is 0 to 39 and the bytes run from 1 to 255, leaving out zero because the encoder
        // refuses text that holds one. The result need not be valid UTF-8, so the codec has to
        // treat text as plain bytes.
        std::string value(below(40), 'x');
        for (char& c : value)
        {
            c = static_cast<char>(1 + below(255));
        }
        return value;
    }

    uint8_t byte() { return static_cast<uint8_t>(bits()); }

    LytValue value(PropertyType type, bool keyframe)
    {
        // The shape of a value depends on where it sits: Position holds a LytTypedPoint as a
        // property but a LytPoint in a keyframe, and Float has no value in a keyframe. The case
        // numbers below have to agree with what these two functions return, or the encoder refuses
        // the value as the wrong shape.
        const size_t index = keyframe ? keyframeValueIndex(type) : propertyValueIndex(type);
        switch (index)
        {
        case 0:
            return std::monostate();
        case 1:
            return below(2) == 1;
        case 2:
            return byte();
        case 3:
            return signedValue();
        case 4:
            return number();
        case 5:
            return text();
        case 6:
            return LytPoint{number(), number()};
        case 7:
            return LytTypedPoint{number(), number(), unsignedValue()};
        case 8:
            return LytScaledFloat{number(), unsignedValue()};
        case 9:
            return LytNamePair{text(), text()};
        case 10:
            return LytColor3{byte(), byte(), byte()};
        case 11:
            return LytColor4FVar{{number(), number(), number(), number()}, {number(), number(), number(), number()}};
        case 12:
            return LytFlip{below(2) == 1, below(2) == 1};
        case 13:
            return LytBlendFunc{unsignedValue(), unsignedValue()};
        default:
            // Types other than BlockControl keep 0 in the third field, the value the decoded
            // document is expected to show again.
            return LytSelector{text(), unsignedValue(), type == PropertyType::BlockControl ? unsignedValue() : 0};
        }
    }

    LytPropertyRecord property(uint32_t code)
    {
        const auto type = static_cast<PropertyType>(code);
        return {type, text(), static_cast<uint8_t>(below(3)), value(type, false)};
    }

    LytNodeRecord node(bool deferred, int depth)
    {
        LytNodeRecord record;
        record.className = text();
        // The encoder refuses a controller name unless binding is deferred, and a member name
        // unless the target is non-zero. Both stay empty in those cases so that the document can
        // be encoded.
        record.controllerName = deferred ? text() : std::string();
        record.memberTarget = static_cast<uint32_t>(below(3));
        record.memberName = record.memberTarget != 0 ? text() : std::string();
        if (below(2) == 0)
        {
            LytNodeTimeline timeline;
            timeline.sequenceId = unsignedValue();
            // The timeline covers the whole range of type codes with zero to two keyframes apiece,
            // so empty keyframe lists and keyframes without a value get exercised too.
            for (uint32_t code = 0; code < kPropertyTypeCount; ++code)
            {
                LytAnimatedProperty animated{text(), static_cast<PropertyType>(code), {}};
                for (int k = 0, n = below(3); k < n; ++k)
                {
                    LytKeyframeRecord keyframe;
                    keyframe.time = number();
                    keyframe.easing = static_cast<uint32_t>(below(16));
                    // An option on an easing that takes none is refused, so one is drawn just
                    // where easingHasOption() allows it. The 0 used otherwise is what the reader
                    // returns when no option is stored.
                    keyframe.option = easingHasOption(keyframe.easing) ? number() : 0.0f;
                    keyframe.value = value(animated.type, true);
                    animated.keyframes.push_back(keyframe);
                }
                timeline.properties.push_back(animated);
            }
            record.timelines.push_back(timeline);
        }
        for (uint32_t code = 0; code < kPropertyTypeCount; ++code)
        {
            if (below(2) == 0)
            {
                record.properties.push_back(property(code));
            }
        }
        for (int i = 0, n = below(3); i < n; ++i)
        {
            record.extraProperties.push_back(property(static_cast<uint32_t>(below(kPropertyTypeCount))));
        }
        // The depth test ends the recursion. Nodes at depth 3 get no children and others at most
        // two, so a tree has no more than 1 + 2 + 4 + 8 = 15 nodes.
        for (int i = 0, n = depth < 3 ? below(3) : 0; i < n; ++i)
        {
            record.children.push_back(node(deferred, depth + 1));
        }
        return record;
    }

    std::mt19937 random_;
};

} // namespace

TEST(LytDocument, SmallFileHasItsExactBytes)
{
    LytDocument document;
    document.root.className = "Node";
    document.root.properties.push_back({PropertyType::Float, "f", 0, 2.5f});
    document.root.properties.push_back({PropertyType::String, "Node", 0, std::string("Node")});
    // An unsigned n is stored as n + 1 in binary, preceded by one zero bit for each digit after
    // its leading 1, filled from bit 0 up and padded to a whole byte. Version 5 becomes 110 with
    // two zeros in front, bits 0 0 1 1 0, which is 0x0C. The String type code 24 becomes 11001
    // with four zeros in front; those nine bits spill into two bytes, 0x30 0x01. String lengths
    // take two bytes, high byte first.
    const Bytes expected = {
        'i',  'l',  'y',  't',  0x0C, 0x00,                              // magic, version 5, flag 0
        0x06,                                                            // two strings, in first-use order
        0x00, 0x04, 'N',  'o',  'd',  'e',  0x00, 0x01, 'f', 0x01, 0x02, // no sequences; auto-play -1
        0x01, 0x01, 0x01,                                                // class "Node", no member, no timelines
        0x06, 0x01,                                                      // two regular properties, no extra
        0x08, 0x02, 0x00, 0x05, 0x00, 0x00, 0x20, 0x40,                  // Float "f" 2.5
        0x30, 0x01, 0x01, 0x00, 0x01,                                    // String "Node" "Node"
        0x01,                                                            // no children
    };
    EXPECT_EQ(encodeBytes(document), expected);
}

TEST(LytDocument, KeyframesStoreOptionsAndValuesByType)
{
    struct Case
    {
        const char* name;
        PropertyType type;
        uint32_t easing;
        void (*writeValue)(LytOutputStream&);
        LytKeyframeRecord expected;
    };
    const Case kCases[] = {
        {"linear has no option",
         PropertyType::Byte,
         1,
         [](LytOutputStream& out) { out.writeByte(200); },
         {0.5f, 1, 0.0f, uint8_t(200)}},
        {"elastic has one",
         PropertyType::Position,
         5,
         [](LytOutputStream& out) {
             out.writeFloat(3.0f);
             out.writeFloat(4.0f);
         },
         {0.5f, 5, 2.0f, LytPoint{3.0f, 4.0f}}},
        {"Float carries no value", PropertyType::Float, 1, [](LytOutputStream&) {}, {0.5f, 1, 0.0f, std::monostate()}},
        {"Size carries no value", PropertyType::Size, 1, [](LytOutputStream&) {}, {0.5f, 1, 0.0f, std::monostate()}},
        {"Color3 three bytes",
         PropertyType::Color3,
         0,
         [](LytOutputStream& out) {
             out.writeByte(1);
             out.writeByte(2);
             out.writeByte(3);
         },
         {0.5f, 0, 0.0f, LytColor3{1, 2, 3}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LytOutputStream out;
        out.writeFloat(0.5f);
        out.writeUnsigned(c.easing);
        if (easingHasOption(c.easing))
        {
            out.writeFloat(2.0f);
        }
        c.writeValue(out);
        // A marker after the keyframe. Reading it back as 0x2A shows that the reader consumed
        // exactly the option and value belonging to this easing and type.
        out.writeByte(0x2A);
        LytInputStream in(out.bytes().data(), out.bytes().size());
        // An empty string table is enough, because none of the types in these cases stores a
        // string index.
        const LytKeyframeRecord keyframe = readLytKeyframe(in, c.type, {});
        ASSERT_TRUE(in.ok()) << in.error().reason;
        EXPECT_EQ(keyframe.easing, c.expected.easing);
        EXPECT_EQ(keyframe.option, c.expected.option);
        EXPECT_TRUE(sameLytValue(keyframe.value, c.expected.value));
        EXPECT_EQ(in.readByte(), 0x2A);
    }
}

TEST(LytDocument, PropertyOfAnotherPlatformDecodesInStep)
{
    LytOutputStream out = header({"Node", "position", "tag"});
    out.writeUnsigned(0); // sequences
    out.writeSigned(-1);  // auto-play
    out.writeUnsigned(0); // class
    out.writeUnsigned(0); // member
    out.writeUnsigned(0); // timelines
    out.writeUnsigned(2); // regular
    out.writeUnsigned(0); // extra
    out.writeUnsigned(0); // Position
    out.writeUnsigned(1);
    // A platform other than 0 must not cut decoding short: the value is read in full and kept with
    // its platform. If its bytes were left unread, the "tag" record after it would be decoded from
    // the wrong place.
    out.writeByte(2); // platform 2
    out.writeFloat(7.0f);
    out.writeFloat(8.0f);
    out.writeUnsigned(1);
    out.writeUnsigned(6); // Integer
    out.writeUnsigned(2);
    out.writeByte(0);
    out.writeSigned(-5);
    out.writeUnsigned(0); // children

    LytDocument document;
    LytError error;
    ASSERT_TRUE(decodeLyt(out.bytes().data(), out.bytes().size(), document, &error)) << error.reason;
    ASSERT_EQ(document.root.properties.size(), 2u);
    EXPECT_EQ(document.root.properties[0].platform, 2);
    EXPECT_TRUE(sameLytValue(document.root.properties[0].value, LytTypedPoint{7.0f, 8.0f, 1}));
    EXPECT_EQ(document.root.properties[1].name, "tag");
    EXPECT_TRUE(sameLytValue(document.root.properties[1].value, int32_t(-5)));
}

TEST(LytDocument, BadInputIsACleanError)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    std::vector<Case> cases;

    LytOutputStream wrongMagic;
    wrongMagic.writeBytes(reinterpret_cast<const unsigned char*>("ilyx"), 4);
    wrongMagic.writeUnsigned(5);
    cases.push_back({"wrong magic", wrongMagic.bytes(), "bad magic"});

    // The stream ends right after the version, so the mismatch has to be reported before the flag
    // or table is read. Otherwise the reason would be an unexpected end.
    LytOutputStream version4;
    version4.writeBytes(kLytMagic, 4);
    version4.writeUnsigned(4);
    cases.push_back({"version 4", version4.bytes(), "WARNING! Incompatible lyti file version (file: 4 reader: 5)"});

    // The 32 zero bits stand where the version is expected and announce a code wider than 32 bits.
    // The four bytes after them make sure the failure is not just a lack of data.
    LytOutputStream zeros;
    zeros.writeBytes(kLytMagic, 4);
    const Bytes thirtyTwoZeroBits = {0, 0, 0, 0, 1, 1, 1, 1};
    zeros.writeBytes(thirtyTwoZeroBits.data(), thirtyTwoZeroBits.size());
    cases.push_back({"32 zero bits", zeros.bytes(), "overflows 32 bits"});

    // With one entry in the table, index 0 is the last good value and 1 the first bad one.
    LytOutputStream index = header({"Node"});
    index.writeUnsigned(0);
    index.writeSigned(-1);
    writePlainNode(index, 1, 0);
    cases.push_back({"index equal to the table size", index.bytes(), "string index 1 outside a table of 1"});

    LytOutputStream count = header({});
    // The count is checked against the bytes left before the sequences are read. A sequence takes
    // at least one byte, so 2147483648 of them cannot fit in ten, and the check avoids a huge
    // allocation or a long loop.
    count.writeUnsigned(0x80000000u); // sequences
    const Bytes ten(10, 0x01);
    count.writeBytes(ten.data(), ten.size());
    cases.push_back(
        {"count of 2^31 with ten bytes left", count.bytes(), "count of 2147483648 sequences exceeds the 10"});

    LytOutputStream deep = header({"Node"});
    deep.writeUnsigned(0);
    deep.writeSigned(-1);
    // Each node but the last announces one child, so depth is the one thing wrong with this
    // stream.
    for (int i = 0; i < 10000; ++i)
    {
        writePlainNode(deep, 0, i + 1 < 10000 ? 1 : 0);
    }
    cases.push_back({"depth 10,000", deep.bytes(), "nested deeper than 256 levels"});

    // Sequences, auto-play id, class, member and timelines come first, then one regular property
    // and no extra ones. That property's type code is the unknown 28.
    LytOutputStream unknownType = header({"Node", "x"});
    unknownType.writeUnsigned(0);
    unknownType.writeSigned(-1);
    unknownType.writeUnsigned(0);
    unknownType.writeUnsigned(0);
    unknownType.writeUnsigned(0);
    unknownType.writeUnsigned(1);
    unknownType.writeUnsigned(0);
    unknownType.writeUnsigned(28);
    unknownType.writeUnsigned(1);
    unknownType.writeByte(0);
    unknownType.writeUnsigned(0);
    cases.push_back({"property type 28", unknownType.bytes(), "Unexpected property type: '28'!"});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LytDocument document;
        // The document starts with content so that the last check shows a failed decode emptying
        // it, with no old or half-read data left behind.
        document.root.className = "left over";
        LytError error;
        EXPECT_FALSE(decodeLyt(c.bytes.data(), c.bytes.size(), document, &error));
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
        EXPECT_LE(error.offset, c.bytes.size());
        EXPECT_EQ(document.root.className, "");
    }
}

TEST(LytDocument, EveryCutOfAValidFileFails)
{
    const Bytes bytes = encodeBytes(smallDocument());
    // The lengths run from 0 to one byte short of the full size, which shows that no byte at the
    // end of a valid file is optional, not even the closing child count.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        SCOPED_TRACE(length);
        LytDocument document;
        LytError error;
        EXPECT_FALSE(decodeLyt(bytes.data(), length, document, &error));
        // Either a read runs off the end or a count no longer fits what is left.
        const bool cut = error.reason.find("unexpected end") != std::string::npos ||
                         error.reason.find("exceeds") != std::string::npos;
        EXPECT_TRUE(cut) << error.reason;
        EXPECT_LE(error.offset, length);
    }
    // Bytes after the root node are ignored, so a buffer longer than the file decodes to the same
    // document.
    Bytes trailing = bytes;
    trailing.insert(trailing.end(), {0xFF, 0x00, 0x13});
    LytDocument document;
    EXPECT_TRUE(decodeLyt(trailing.data(), trailing.size(), document));
    EXPECT_TRUE(document == smallDocument());
}

TEST(LytDocument, RandomDocumentsSurviveEncoding)
{
    RandomDocuments random(20261213);
    for (int i = 0; i < 60; ++i)
    {
        SCOPED_TRACE(i);
        // Odd passes use deferred binding, which gives 30 documents of each kind.
        const LytDocument document = random.make(i % 2 == 1);
        const Bytes bytes = encodeBytes(document);
        LytDocument decoded;
        LytError error;
        ASSERT_TRUE(decodeLyt(bytes.data(), bytes.size(), decoded, &error)) << error.reason << " at " << error.offset;
        EXPECT_TRUE(decoded == document);
        // Encoding the decoded copy must repeat the same bytes. This catches a difference in form
        // that document equality would miss, such as another order in the string table.
        EXPECT_EQ(encodeBytes(decoded), bytes);
    }
}

TEST(LytDocument, EncoderRefusesWhatWouldReadBackChanged)
{
    struct Case
    {
        const char* name;
        void (*change)(LytDocument&);
        const char* reason;
    };
    // Each change breaks one rule in an otherwise valid smallDocument(). Text with a zero byte is
    // built with an explicit length, because a plain literal would end at the zero. In the first
    // case properties[1] is the sprite's opacity, and the path 0/0 means child 0 of the root.
    const Case kCases[] = {
        {"value of the wrong shape", [](LytDocument& d) { d.root.children[0].properties[1].value = int32_t(3); },
         "node 0/0 property \"opacity\": value of the wrong shape for type Byte"},
        {"text with a zero byte", [](LytDocument& d) { d.root.className = std::string("a\0b", 3); },
         "node 0: text holds a zero byte"},
        {"text over 65,535 bytes", [](LytDocument& d) { d.sequences[0].name = std::string(65536, 'x'); },
         "sequence 0: text of 65536 bytes over 65,535"},
        {"unsigned 2^32 - 1", [](LytDocument& d) { d.sequences[0].id = 0xFFFFFFFFu; }, "above 2^32 - 2"},
        {"signed -2^31", [](LytDocument& d) { d.autoPlaySequenceId = INT32_MIN; }, "outside +-(2^31 - 1)"},
        {"member name without a target", [](LytDocument& d) { d.root.memberName = "mpRoot"; },
         "a member name needs a member target"},
        {"controller name in a bound file", [](LytDocument& d) { d.root.controllerName = "C"; }, "deferred-binding"},
        {"option on linear easing",
         [](LytDocument& d) { d.root.children[0].timelines[0].properties[0].keyframes[0].option = 1.0f; },
         "timeline \"opacity\": an option on easing 1"},
        {"unknown property type", [](LytDocument& d) { d.root.properties[0].type = static_cast<PropertyType>(28); },
         "unknown property type 28"},
        {"nesting past 256 levels",
         [](LytDocument& d) {
             // The root is level 1, so 256 added descendants make 257 levels, one too many.
             // assign() replaces the current node's own child list and not the list that holds the
             // node, so the pointer stays valid.
             LytNodeRecord* node = &d.root;
             for (int i = 0; i < 256; ++i)
             {
                 node->children.assign(1, LytNodeRecord());
                 node = &node->children[0];
             }
         },
         "nested deeper than 256"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        LytDocument document = smallDocument();
        c.change(document);
        e2d::Data data;
        // Old content goes in first, so the null check proves that a refused encode clears the
        // output.
        data.copy(reinterpret_cast<const unsigned char*>("old"), 3);
        std::string error;
        EXPECT_FALSE(encodeLyt(document, data, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(data.isNull());
    }

    LytDocument deepest = smallDocument();
    LytNodeRecord* node = &deepest.root;
    // Counting from 1 includes the root, so the chain has exactly kMaxLytDepth levels, which both
    // encoder and decoder must accept. The first assign() drops the sprite.
    for (int i = 1; i < kMaxLytDepth; ++i)
    {
        node->children.assign(1, LytNodeRecord());
        node = &node->children[0];
    }
    const Bytes bytes = encodeBytes(deepest);
    LytDocument decoded;
    EXPECT_TRUE(decodeLyt(bytes.data(), bytes.size(), decoded));
}
