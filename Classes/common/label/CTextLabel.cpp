/*
 * Widens the line spacing of multi-line text during layout and refreshes the outline after each
 * colour change. alignText lays the text out at the owner's height, asks spacingFor whether the
 * resulting line count needs more, and if so lays it out again.
 */
#include "common/label/CTextLabel.h"

#include "common/layer/CCustomLoaders.h"
#include "core/Director.h"
#include "text/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <new>

CTextLabel* CTextLabel::create()
{
    auto* label = new (std::nothrow) CTextLabel();
    if (label != nullptr)
    {
        label->autorelease();
    }
    return label;
}

// Given 20, a font height of 26 and 3 lines, a box of 72 allows 24; a box of 50 allows only 16, so
// the given 20 stays.
float CTextLabel::spacingFor(float given, float fontLineHeight, float boxPixels, int lines)
{
    if (lines < 2 || fontLineHeight <= given)
    {
        return given;
    }
    float spacing = fontLineHeight;
    if (boxPixels > 0)
    {
        spacing = std::min(spacing, std::floor(boxPixels / static_cast<float>(lines)));
    }
    return std::max(given, spacing);
}

bool CTextLabel::alignText()
{
    if (getLineHeight() != usedLineHeight_)
    {
        givenLineHeight_ = getLineHeight();
    }
    // Starts from the owner's height, so a text that shrinks to one line loses the earlier wider
    // spacing.
    setLineHeight(givenLineHeight_);
    bool placed = Label::alignText();
    // The lines are known only once the text is wrapped; a wider spacing lays them out again.
    if (getFontAtlas() != nullptr && getStringNumLines() > 1)
    {
        const float box = getDimensions().height * e2d::Director::getInstance()->getContentScaleFactor();
        const float spacing =
            spacingFor(givenLineHeight_, getFontAtlas()->getLineHeight(), box, getStringNumLines());
        if (spacing != givenLineHeight_)
        {
            setLineHeight(spacing);
            placed = Label::alignText();
        }
    }
    usedLineHeight_ = getLineHeight();
    return placed;
}

e2d::Color3B layoutColourOf(const e2d::Label* label)
{
    const auto* text = dynamic_cast<const CTextLabel*>(label);
    return text != nullptr ? text->getLayoutColour() : label->getColor();
}

void restoreLayoutColour(e2d::Label* label)
{
    label->setColor(layoutColourOf(label));
}

void CTextLabel::setColor(const e2d::Color3B& color)
{
    Label::setColor(color);
    // Runs after the base call because the outline rule reads the label's current colours.
    outlineIfLight(this);
}

void CTextLabel::setTextColor(const e2d::Color4B& color)
{
    Label::setTextColor(color);
    outlineIfLight(this);
}
