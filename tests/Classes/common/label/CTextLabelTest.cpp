#include "common/label/CTextLabel.h"

#include "Classes/common/window/WindowFixture.h"
#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "scene/Sprite.h"
#include "text/FontAtlas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using CTextLabelTest = WindowTest;

// A text label in the body font at size 24, given the font size as its line height, in the scene.
CTextLabel* bodyLabel(e2d::Node* scene, const std::string& text, float boxHeight)
{
    CTextLabel* label = CTextLabel::create();
    if (label == nullptr || !label->setTTFConfig(e2d::TTFConfig(kBodyFontFile, 24)))
    {
        ADD_FAILURE() << "the body font is missing";
        return nullptr;
    }
    label->setDimensions(300, boxHeight);
    label->setLineHeight(24);
    label->setString(text);
    scene->addChild(label);
    return label;
}

// The points between the tops of the first two lines ("中\n中…": letters 0 and 2).
float topsApart(CTextLabel* label)
{
    e2d::Sprite* first = label->getLetter(0);
    e2d::Sprite* second = label->getLetter(2);
    if (first == nullptr || second == nullptr)
    {
        ADD_FAILURE() << "a line is not laid out";
        return 0.0f;
    }
    return first->getPositionY() - second->getPositionY();
}

// A text of several lines spreads its lines to the font's own line height when it was given
// less, as far as its box holds them all; one line keeps what was given. The label reports the
// spacing it used.
TEST_F(CTextLabelTest, SeveralLinesStandTheFontsLineHeightApartWhereTheBoxAllows)
{
    CTextLabel* probe = bodyLabel(scene_, "中", 0);
    ASSERT_NE(probe, nullptr);
    const float font = probe->getFontAtlas()->getLineHeight();
    ASSERT_GT(font, 26.0f);
    struct Case
    {
        const char* name;
        std::string text;
        float boxHeight;
        float spacing; // for one line, the content height
    };
    const Case cases[] = {
        {"one line keeps the given height", "中", 0, 24},
        {"two lines, no box", "中\n中", 0, font},
        {"a box roomy enough", "中\n中", 3 * font, font},
        {"a box just holding two lines of 25", "中\n中", 50, 25},
        {"a box too small even for the given height", "中\n中\n中", 60, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTextLabel* label = bodyLabel(scene_, c.text, c.boxHeight);
        ASSERT_NE(label, nullptr);
        const e2d::Size size = label->getContentSize();
        if (label->getStringNumLines() == 1)
        {
            EXPECT_EQ(size.height, c.spacing);
        }
        else
        {
            EXPECT_NEAR(topsApart(label), c.spacing, 0.01f);
        }
        EXPECT_EQ(label->getLineHeight(), c.spacing);
    }

    // The text shrinks to one line: the given height again. A height the owner sets later is
    // the new given one, widened as before for several lines.
    CTextLabel* label = bodyLabel(scene_, "中\n中", 0);
    ASSERT_NE(label, nullptr);
    label->getContentSize();
    label->setString("中");
    EXPECT_EQ(label->getContentSize().height, 24.0f);
    label->setLineHeight(font + 10);
    label->setString("中\n中");
    EXPECT_NEAR(topsApart(label), font + 10, 0.01f);
}

// The outline follows the colour: light text gets it, dark text loses it, whenever the colour
// changes; a label marked on a dark ground keeps none.
TEST_F(CTextLabelTest, OutlineFollowsEachColourChange)
{
    CTextLabel* label = bodyLabel(scene_, "字", 0);
    ASSERT_NE(label, nullptr);
    const auto outlined = [label] { return label->getLabelEffectType() == e2d::LabelEffect::OUTLINE; };
    label->setColor(e2d::Color3B::WHITE);
    EXPECT_TRUE(outlined());
    label->setColor(kTextBrown);
    EXPECT_FALSE(outlined());
    label->setColor(e2d::Color3B::WHITE);
    setOnDarkGround(label, true);
    EXPECT_FALSE(outlined());
    label->setColor(e2d::Color3B(255, 250, 230));
    EXPECT_FALSE(outlined());
    setOnDarkGround(label, false);
    EXPECT_TRUE(outlined());
}

} // namespace
