#pragma once

#include <initializer_list>

#include "layout-reader/ControlButtonLoader.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/Scale9SpriteLoader.h"

namespace e2d {
class Label;
struct Color3B;
}
namespace e2d::extension {
class ControlButton;
}

// The game's two font files: display text and button titles, and body text.
extern const char* const kDisplayFontFile; // "AokaneStd-EB.otf"
extern const char* const kBodyFontFile;    // "TsukuBRdGothicStd-D.otf"
// The font name the layouts give display text; any other stands for the body font.
extern const char* const kLayoutDisplayFontName; // "PixelMplus10-Regular.ttf"

// The game font a layout's font name stands for.
const char* gameFontFileFor(const std::string& layoutFontName);

// Light text (white, cream) reads on the game's mid-tone faces by a dark brown outline, 2 points
// wide and scaled with the label; darker text needs none. Every layout label and button title
// passes this rule when it takes the game font; labels made in code call outlineIfLight.
bool isLightText(const e2d::Color3B& colour);
// Outlines the label when its text is light, and takes a former outline off when it is not or
// the label lies on a dark ground; only a label in a game font is touched (a bitmap font's glyphs
// have no outline). A CTextLabel applies it itself whenever its colour changes.
void outlineIfLight(e2d::Label* label);
// Marks (or unmarks) a CTextLabel whose light text lies on a dark ground (a cover's shade, a dark
// panel): it reads alone there, and the dark outline would only blur it. Applies the rule anew.
void setOnDarkGround(e2d::Label* label, bool dark);

// Every label of a layout is a CTextLabel that starts as a system-font label at the layout's size
// and becomes a TTF label in the game's font when it first enters the scene.
class CCustomLabelTTFLoader : public layoutreader::LabelTTFLoader
{
public:
    static CCustomLabelTTFLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, layoutreader::LytReader* reader) override;
    // Then the label keeps the colour the layout gave it (CTextLabel::getLayoutColour).
    bool parseProperties(e2d::Node* node, e2d::Node* parent, layoutreader::LytReader* reader) override;
    void onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                 const std::string& fontTTF, layoutreader::LytReader* reader) override;
    void onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                                    layoutreader::LytReader* reader) override;
};

// Button titles always use the display font, and the highlighted and disabled states reuse the
// normal background frame, darkened, whatever frames the layout gives them; except that a
// disabled state the layout draws grey gets the pale disabled face with a grey title.
class CCustomControlButtonLoader : public layoutreader::ControlButtonLoader
{
public:
    static CCustomControlButtonLoader* loader();

protected:
    void onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                 const std::string& fontTTF, layoutreader::LytReader* reader) override;
    void onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                     e2d::SpriteFrame* spriteFrame, layoutreader::LytReader* reader) override;
    void onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                const e2d::Color3B& color, layoutreader::LytReader* reader) override;
};

// The disabled button keeps its normal look (face, tint and title colour): a tutorial disables
// it without greying it.
void keepLookWhenDisabled(e2d::extension::ControlButton* button);

// Labels laid over a button in place of its title follow its look: the disabled title colour
// while it shows the disabled face, white otherwise.
void matchLabelsToButton(e2d::extension::ControlButton* button, std::initializer_list<e2d::Node*> labels);

// A nine-slice inset of exactly 0 in a layout leaves the inset as it was; others apply.
class CCustomScale9SpriteLoader : public layoutreader::Scale9SpriteLoader
{
public:
    static CCustomScale9SpriteLoader* loader();

protected:
    void onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                               layoutreader::LytReader* reader) override;
};

// Puts the game's loaders in the shared library in place of the standard ones, for every layout
// read afterwards.
void registerCustomLytLoaders();
