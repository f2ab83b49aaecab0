/*
 * Checks how BMFontConfiguration turns two forms of font description, lines of text and tagged
 * binary blocks, into character records, kerning pairs and an atlas name. Small helpers pack the
 * binary records byte by byte, and parse hands the finished bytes over from memory. Only the last
 * test stores the description as a resource and goes through Label, to see what the parsed records
 * become once they are an atlas with laid-out letters. Refused input shows either as a null
 * configuration or as a logged line and a missing record.
 */
#include "text/BMFontConfiguration.h"

#include "engine/text/TextFixture.h"
#include "text/FontAtlas.h"
#include "text/FontAtlasCache.h"
#include "text/FontFNT.h"
#include "text/Label.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace e2d::test {
namespace {

// Lowest byte first, whatever the machine's own byte order: 0x10030 gives 30 00 01 00.
std::string u32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

std::string u16(uint16_t v)
{
    return std::string{char(v & 0xFF), char(v >> 8)};
}

// The length counts the data alone, not the five header bytes: "digits.png" with its closing zero
// is 11 bytes and makes a block of 16.
std::string block(char type, const std::string& data)
{
    return std::string(1, type) + u32(static_cast<uint32_t>(data.size())) + data;
}

// One record is 20 bytes. Only id, x and advance vary; the cells are 8 by 8 on the top row, and
// the last two bytes stay zero.
std::string charRecord(uint32_t id, uint16_t x, int16_t advance)
{
    return u32(id) + u16(x) + u16(0) + u16(8) + u16(8) + u16(0) + u16(0) + u16(static_cast<uint16_t>(advance)) +
           std::string(2, '\0');
}

// A negative amount passes through uint16_t: -2 is stored as 0xFFFE, bytes FE FF, and has to be
// read back as signed.
std::string kernRecord(uint32_t first, uint32_t second, int16_t amount)
{
    return u32(first) + u32(second) + u16(static_cast<uint16_t>(amount));
}

// The kerning line stands between character lines, so the parser cannot count on having seen all
// characters first. A line feed at the very end would complete a third character and break the
// expected count of two.
const std::string kFntText = "info face=\"Arbor\" size=8 padding=1,2,3,4 spacing=1,1\n"
                          "common lineHeight=8 base=7 scaleW=64 scaleH=64 pages=1 packed=0\n"
                          "page id=0 file=\"digits.png\"\n"
                          "chars count=3\n"
                          "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"
                          "char id=86 x=8 y=0 width=8 height=8 xoffset=1 yoffset=0 xadvance=8 page=0\n"
                          "kerning first=65 second=86 amount=-2\n"
                          "char id=48 x=16 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0";

// The size travels with the pointer, so zero bytes inside the data do not end it early. The path
// is only a name here; nothing is stored under it.
BMFontConfiguration* parse(const std::string& bytes)
{
    return BMFontConfiguration::createWithData("fonts/test.fnt", reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size());
}

using BMFontConfigurationTest = TextFixture;

TEST_F(BMFontConfigurationTest, TextFormReadsEveryCompleteLine)
{
    BMFontConfiguration* config = parse(kFntText);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 8);
    // Padding is listed as top, right, bottom, left, so 1,2,3,4 gives top 1 and left 4.
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().left, 4);
    // The last line has no line feed: it is not read.
    ASSERT_EQ(config->getFontDefs().size(), 2u);
    EXPECT_EQ(config->getFontDefs()[1].xOffset, 1);
    // A pair is looked up by first * 65536 + second, here 65 * 65536 + 86 = 4259926.
    EXPECT_EQ(config->getKerningAmount(65u * 65536u + 86u), -2);
    EXPECT_NE(config->getAtlasName().find("digits.png"), std::string::npos);
}

TEST_F(BMFontConfigurationTest, TextLinesTooLongOrMissingAKeyAreRejected)
{
    // The needed keys are present; the 500 trailing spaces alone push the line past 511 bytes.
    const std::string longLine =
        "char id=66 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 " + std::string(500, ' ') + "\n";
    // The log counts lines from 1: the third lacks its height and the long one is the fourth. Both
    // are skipped without failing the parse, which leaves id 65.
    const std::string text = "common lineHeight=8\n"
                             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                             "char id=67 x=0 y=0 width=8 xoffset=0 yoffset=0 xadvance=8\n" +
                             longLine;
    testing::internal::CaptureStdout();
    BMFontConfiguration* config = parse(text);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->getFontDefs().size(), 1u);
    EXPECT_EQ(config->getFontDefs()[0].charID, 65u);
    EXPECT_NE(out.find("line 3 has no char key"), std::string::npos) << out;
    EXPECT_NE(out.find("line 4 is longer than 511 bytes"), std::string::npos) << out;
    // Empty data, or data starting with a zero byte, gives no configuration at all, unlike a bad
    // line among good ones.
    EXPECT_EQ(parse(""), nullptr);
    EXPECT_EQ(parse(std::string(1, '\0') + "char id=1"), nullptr);
}

TEST_F(BMFontConfigurationTest, BinaryFormReadsBlocksAndRefusesOnesPastTheData)
{
    // 0x10030 has the same low 16 bits as 48 (0x30), yet the configuration keeps both records.
    // Such ids replace each other only in the atlas, as the last test shows.
    const std::string chars = charRecord(48, 0, 8) + charRecord(49, 8, 8) + charRecord(0x10030, 16, 5);
    const std::string kerning = kernRecord(48, 49, -2) + kernRecord(49, 48, 1) + kernRecord(0x10041, 86, -1);
    const std::string bytes = std::string("BMF\3") + block(2, u16(9) + std::string(13, '\0')) +
                              block(3, std::string("digits.png") + '\0') + block(4, chars) + block(5, kerning);
    BMFontConfiguration* config = parse(bytes);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 9);
    EXPECT_EQ(config->getFontDefs().size(), 3u);
    EXPECT_EQ(config->getKerningCount(), 3u);
    // The pair was stored with first id 0x10041; only its low 16 bits, 0x41, count in the key.
    EXPECT_EQ(config->getKerningAmount(0x41u * 65536u + 86u), -1);

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The first case drops 3 bytes, so the kerning block announces 30 bytes and has 27. The second
    // ends after a type byte and one of four length bytes. In the third the name fills its block
    // with no closing zero, so reading on would run into the next block.
    const Case broken[] = {
        {"block longer than the data", bytes.substr(0, bytes.size() - 3)},
        {"cut block header", std::string("BMF\3") + block(2, u16(9)) + "\4\1"},
        {"page name without end", std::string("BMF\3") + block(3, "digits.png") + block(4, chars)},
    };
    for (const Case& c : broken)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(parse(c.bytes), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("BMFontConfiguration"), std::string::npos);
    }
}

TEST_F(BMFontConfigurationTest, ALabelKernsAndALaterIdWinsOnItsLowBits)
{
    writePng("fonts/digits.png", 64, 64);
    const std::string text = "common lineHeight=8\n"
                             "page id=0 file=\"digits.png\"\n"
                             "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                             "char id=86 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8\n"
                             "char id=65601 x=16 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=6\n"
                             "kerning first=65 second=86 amount=-2\n";
    resources_.write("fonts/test.fnt", text);
    resources_.write("fonts/copy.fnt", text);

    // This label has to be made first: the shared atlas keeps its offset of 4, and the offset of 0
    // given by the next label has no effect.
    Label* label = Label::createWithBMFont("fonts/test.fnt", "AV", TextHAlignment::LEFT, 0, Vec2(4, 0));
    ASSERT_NE(label, nullptr);
    Label* same = Label::createWithBMFont("fonts/test.fnt", "A", TextHAlignment::LEFT, 0, Vec2(0, 0));
    // The same description under another path gets its own atlas: sharing goes by path, not by
    // content.
    Label* copy = Label::createWithBMFont("fonts/copy.fnt", "A");
    ASSERT_NE(same, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(label->getFontAtlas(), same->getFontAtlas());
    EXPECT_NE(label->getFontAtlas(), copy->getFontAtlas());

    FontLetterDefinition a;
    ASSERT_TRUE(label->getFontAtlas()->getLetterDefinition(u'A', a));
    // 65601 & 0xFFFF is 65: the later character replaced the first; the first offset (4) holds.
    EXPECT_EQ(a.xAdvance, 6);
    // The later record's x of 16 plus the offset of 4.
    EXPECT_EQ(a.U, 20.0f);
    // "AV": V starts at A's advance minus 2.
    label->getContentSize();
    Sprite* v = label->getLetter(1);
    ASSERT_NE(v, nullptr);
    // A letter sprite is positioned by its centre: V's left edge is at 6 - 2 = 4, and half its
    // width of 8 adds another 4.
    EXPECT_EQ(v->getPosition().x, 6 - 2 + 4.0f);
    EXPECT_EQ(Label::createWithBMFont("fonts/missing.fnt", "A"), nullptr);
}

} // namespace
} // namespace e2d::test
