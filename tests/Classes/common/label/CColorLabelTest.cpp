#include "Classes/common/window/WindowFixture.h"
#include "common/CommonDefines.h"
#include "common/label/CColorLabel.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ColorRange = CColorLabel::ColorRange;

const e2d::Color3B kOwn(92, 58, 36);

class CColorLabelTest : public WindowTest
{
protected:
    // A label in the scene, so its letters are laid out with the body font.
    CColorLabel* makeLabel()
    {
        CColorLabel* label = CColorLabel::create("TsukuBRdGothicStd-D.otf", 26);
        EXPECT_NE(label, nullptr) << "the body font is missing";
        if (label != nullptr)
        {
            label->setColor(kOwn);
            scene_->addChild(label);
        }
        return label;
    }

    // The colour of every letter sprite shown; 'o' orange, '-' the label's own, ' ' no sprite.
    static std::string letterColours(CColorLabel* label, std::uint32_t count)
    {
        std::string colours;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            e2d::Sprite* letter = label->getLetter(static_cast<int>(i));
            if (letter == nullptr)
                colours += ' ';
            else if (letter->getColor() == kPanelTextOrange)
                colours += 'o';
            else if (letter->getColor() == kOwn)
                colours += '-';
            else
                colours += '?';
        }
        return colours;
    }
};

TEST_F(CColorLabelTest, MarksBecomeRangesOfThePlainText)
{
    struct Case
    {
        const char* marked;
        const char* plain;
        std::vector<ColorRange> ranges;
        std::vector<std::uint32_t> lineBreaks;
        const char* colours;
    };
    const Case cases[] = {
        {"A<c>BC<c>D", "ABCD", {{1, 3}}, {}, "-oo-"},
        {"<c>AB<c>C<c>D<c>", "ABCD", {{0, 2}, {3, 4}}, {}, "oo-o"},
        {"ABCD", "ABCD", {}, {}, "----"},
        // A lone marker leaves a range that ends at 0: nothing orange.
        {"AB<c>CD", "ABCD", {{2, 0}}, {}, "----"},
        // A line feed has no letter and keeps its place; so does a blank.
        {"A\nB<c>C<c>", "A\nBC", {{3, 4}}, {1}, "- -o"},
        {"A B<c>C<c>", "A BC", {{3, 4}}, {}, "- -o"},
        {"开发<c>料理<c>吧", "开发料理吧", {{2, 4}}, {}, "--oo-"},
    };
    CColorLabel* label = makeLabel();
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.marked);
        label->setString(c.marked);
        EXPECT_EQ(label->getPlainText(), c.plain);
        EXPECT_EQ(label->getColorRanges(), c.ranges);
        EXPECT_EQ(label->getLineBreaks(), c.lineBreaks);
        EXPECT_EQ(label->getString(), c.plain) << "the whole text shows";
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(letterColours(label, label->getPlainLength()), c.colours);
    }
}

// The label's wrapping puts line feeds in and drops spaces; the highlight stays on its own letters
// (【今日的贩卖目标】 once lit 「得金」 for 「金蛋」).
TEST_F(CColorLabelTest, AHighlightAfterAWrappedLineLightsItsOwnLetters)
{
    struct Case
    {
        const char* marked;
        float width;
        int lines;
        const char* colours;
    };
    const Case cases[] = {
        {"卖出一定量的指定料理的话，能够获得<c>金蛋<c>。", 340, 2, "-----------------oo-"},
        {"卖出一定量的指定料理的话，\n能够获得<c>金蛋<c>。", 340, 2, "------------- ----oo-"},
        // The wrapping drops the blank before a line feed.
        {"one two three \n<c>four<c>", 100, 3, "--- --- -----  oooo"},
    };
    CColorLabel* label = makeLabel();
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.marked);
        label->setDimensions(c.width, 0);
        // Tighter than the font's own: the label lays its lines out again, wider apart (as the
        // message window's does).
        label->setLineHeight(20);
        label->setString(c.marked);
        EXPECT_EQ(label->getStringNumLines(), c.lines);
        EXPECT_EQ(letterColours(label, label->getPlainLength()), c.colours);
    }
}

TEST_F(CColorLabelTest, PrepareShowsNothingAndCountsRevealUnits)
{
    CColorLabel* label = makeLabel();
    ASSERT_NE(label, nullptr);
    label->prepareText("A<c>BC<c>D");
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getPlainLength(), 4u);

    label->showCharacters(2);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "AB");
    EXPECT_EQ(letterColours(label, 2), "-o");
    label->showCharacters(0);
    EXPECT_FALSE(label->isVisible()) << "count 0 hides the label";
    label->showCharacters(99);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "ABCD");
}

TEST_F(CColorLabelTest, ACharacterOutsideTheBasicPlaneCountsTwoUnitsAndIsNeverCut)
{
    CColorLabel* label = makeLabel();
    ASSERT_NE(label, nullptr);
    // U+20BB7, one character in two UTF-16 units.
    label->prepareText("A<c>\xF0\xA0\xAE\xB7<c>B");
    EXPECT_EQ(label->getPlainLength(), 4u);
    EXPECT_EQ(label->getColorRanges(), (std::vector<ColorRange>{{1, 3}}));
    struct Case
    {
        std::uint32_t count;
        const char* shown;
    };
    const Case cases[] = {{1, "A"}, {2, "A"}, {3, "A\xF0\xA0\xAE\xB7"}, {4, "A\xF0\xA0\xAE\xB7" "B"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        label->showCharacters(c.count);
        EXPECT_EQ(label->getString(), c.shown);
    }
}

} // namespace
