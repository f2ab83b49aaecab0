#pragma once

#include "text/Label.h"

// A label of the game's text: every layout label, the running texts and the labels made in code.
//
// Line spacing: the height its owner gives a line (setLineHeight; the layouts give the font size)
// is what a text of one line keeps, so a line sits where the layout drew it. A text of several
// lines stands its lines the font's own line height apart when the owner gave less, as far as the
// box still holds every line (a box drawn for the tighter lines shows the same lines), so the
// lines never touch. getLineHeight tells the spacing of the last layout.
// NOTE: so on this label, setLineHeight(x) then getLineHeight() after a layout need not give x: a
// text of several lines reports the wider spacing it used. The owner's height is kept apart
// (givenLineHeight_) and used again at the next layout.
//
// Outline: the outline rule (outlineIfLight) runs again whenever the label's colour changes, and
// a label on a dark ground (setOnDarkGround) keeps that mark.
class CTextLabel : public e2d::Label
{
public:
    // An empty system-font label, as a layout starts one; autoreleased, or null.
    static CTextLabel* create();

    // The pixels between the tops of two lines of a text of several lines: the owner's height,
    // widened to the font's own line height as far as a box of boxPixels (0: none) holds them.
    static float spacingFor(float given, float fontLineHeight, float boxPixels, int lines);

    void setColor(const e2d::Color3B& color) override;
    void setTextColor(const e2d::Color4B& color) override;

    bool isOnDarkGround() const { return onDarkGround_; }
    void setOnDarkGround(bool dark) { onDarkGround_ = dark; }

    // The colour the layout gave the label (white when it gave none), kept by the layout's loader
    // once the label's properties are read: an owner that tints the label for a while goes back
    // to it with restoreLayoutColour.
    const e2d::Color3B& getLayoutColour() const { return layoutColour_; }
    void keepLayoutColour() { layoutColour_ = getColor(); }

protected:
    CTextLabel() = default;
    bool alignText() override;

private:
    // The owner's height, and the one the last layout used: a line height that is neither was set
    // by the owner since.
    float givenLineHeight_ = 0.0f;
    float usedLineHeight_ = -1.0f;
    bool onDarkGround_ = false;
    e2d::Color3B layoutColour_ = e2d::Color3B::WHITE;
};

// The layout's colour of a label a layout made (a CTextLabel); any other label's own colour.
e2d::Color3B layoutColourOf(const e2d::Label* label);
// Gives a label a layout made its layout's colour again; any other label keeps its own.
void restoreLayoutColour(e2d::Label* label);
