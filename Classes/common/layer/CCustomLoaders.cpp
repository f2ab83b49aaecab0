#include "common/layer/CCustomLoaders.h"

#include "common/CommonDefines.h"
#include "common/label/CTextLabel.h"
#include "core/Contrast.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "ui/Scale9Sprite.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "text/Label.h"

#include <new>

const char* const kDisplayFontFile = "AokaneStd-EB.otf";
const char* const kBodyFontFile = "TsukuBRdGothicStd-D.otf";
const char* const kLayoutDisplayFontName = "PixelMplus10-Regular.ttf";

const char* gameFontFileFor(const std::string& layoutFontName)
{
    return layoutFontName == kLayoutDisplayFontName ? kDisplayFontFile : kBodyFontFile;
}

namespace {

// Text at least this light (relative luminance) is light text: white and the creams, not the
// mid-tone faces' own colours.
constexpr double kLightText = 0.6;
// The text brown outlines light text: it reads on the darker faces too.
const e2d::Color4B kTextOutline(kTextBrown);
constexpr int kTextOutlineSize = 2;

e2d::Color3B times(const e2d::Color3B& a, const e2d::Color4B& b)
{
    return e2d::Color3B(static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
                        static_cast<uint8_t>(a.b * b.b / 255));
}

// The outline is on exactly when the text is light; only a label in a game font has one (bitmap
// fonts have none to give, and a layout's label takes its font, and the rule, when it enters).
void outlineWhen(e2d::Label* label, bool light)
{
    if (label->getLabelType() != e2d::Label::LabelType::TTF ||
        light == (label->getLabelEffectType() == e2d::LabelEffect::OUTLINE))
    {
        return;
    }
    if (light)
    {
        label->enableOutline(kTextOutline, kTextOutlineSize);
    }
    else
    {
        label->disableEffect(e2d::LabelEffect::OUTLINE);
    }
}

bool onDarkGround(const e2d::Label* label)
{
    const auto* text = dynamic_cast<const CTextLabel*>(label);
    return text != nullptr && text->isOnDarkGround();
}

// A button's title is judged by its normal colour: the title is one label whose tint follows the
// state, and its outline must not come and go with a press.
void outlineByOwnColour(e2d::Label* label)
{
    auto* button = dynamic_cast<e2d::extension::ControlButton*>(label->getParent());
    const e2d::Color3B colour =
        button != nullptr ? button->getTitleColorForState(e2d::extension::Control::State::NORMAL) : label->getColor();
    outlineWhen(label, !onDarkGround(label) && isLightText(times(colour, label->getTextColor())));
}

// The label keeps its system-font size from the layout and takes the game font when it enters.
void turnIntoGameFontOnEnter(e2d::Label* label, const std::string& fontFile)
{
    // The label owns the callback, so the raw pointer cannot outlive it.
    label->setOnEnterCallback([label, fontFile] {
        e2d::TTFConfig config = label->getTTFConfig();
        config.fontFilePath = fontFile;
        config.fontSize = static_cast<int>(label->getSystemFontSize());
        label->setTTFConfig(config);
        outlineByOwnColour(label);
        // A line as high as the layout's size keeps one line where the layout drew it; a text label
        // spaces a text of several lines wider (see CTextLabel).
        label->setLineHeight(label->getSystemFontSize());
    });
}

const char* const kGreyFaceFrame = "button_gray.png";
const char* const kDisabledFaceFrame = "button_disabled.png";
// Dark grey on the pale disabled face: muted, yet above 4:1.
const e2d::Color3B kDisabledTitleColour(107, 102, 95);

// The same picture: the same frame, or one read again from the same texture and rectangle.
bool isSameFrame(e2d::SpriteFrame* a, e2d::SpriteFrame* b)
{
    return a != nullptr && b != nullptr &&
           (a == b || (a->getTexture() == b->getTexture() && a->getRect().equals(b->getRect())));
}

bool hasDisabledFace(e2d::extension::ControlButton* button)
{
    using State = e2d::extension::Control::State;
    e2d::ui::Scale9Sprite* look = button->getBackgroundSpriteForState(State::DISABLED);
    e2d::SpriteFrame* face = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDisabledFaceFrame);
    return face != nullptr && look != nullptr && look != button->getBackgroundSpriteForState(State::NORMAL) &&
           look->getSprite() != nullptr && isSameFrame(look->getSprite()->getSpriteFrame(), face);
}

} // namespace

bool isLightText(const e2d::Color3B& colour)
{
    return e2d::relativeLuminance(colour.r, colour.g, colour.b) >= kLightText;
}

void outlineIfLight(e2d::Label* label)
{
    if (label != nullptr)
    {
        outlineWhen(label, !onDarkGround(label) && isLightText(times(label->getColor(), label->getTextColor())));
    }
}

void setOnDarkGround(e2d::Label* label, bool dark)
{
    if (label == nullptr)
    {
        return;
    }
    if (auto* text = dynamic_cast<CTextLabel*>(label))
    {
        text->setOnDarkGround(dark);
    }
    outlineIfLight(label);
}

void keepLookWhenDisabled(e2d::extension::ControlButton* button)
{
    using State = e2d::extension::Control::State;
    if (button == nullptr)
    {
        return;
    }
    e2d::ui::Scale9Sprite* normal = button->getBackgroundSpriteForState(State::NORMAL);
    e2d::ui::Scale9Sprite* disabled = button->getBackgroundSpriteForState(State::DISABLED);
    if (disabled == nullptr || disabled == normal)
    {
        return;
    }
    if (hasDisabledFace(button) && normal != nullptr && normal->getSprite() != nullptr &&
        normal->getSprite()->getSpriteFrame() != nullptr)
    {
        button->setBackgroundSpriteFrameForState(normal->getSprite()->getSpriteFrame(), State::DISABLED);
        button->setTitleColorForState(button->getTitleColorForState(State::NORMAL), State::DISABLED);
        disabled = button->getBackgroundSpriteForState(State::DISABLED);
    }
    disabled->setColor(e2d::Color3B(255, 255, 255));
}

void matchLabelsToButton(e2d::extension::ControlButton* button, std::initializer_list<e2d::Node*> labels)
{
    if (button == nullptr)
    {
        return;
    }
    const bool dimmed = !button->isEnabled() && hasDisabledFace(button);
    for (e2d::Node* label : labels)
    {
        if (label != nullptr)
        {
            label->setColor(dimmed ? kDisabledTitleColour : e2d::Color3B::WHITE);
            outlineIfLight(dynamic_cast<e2d::Label*>(label));
        }
    }
}

CCustomLabelTTFLoader* CCustomLabelTTFLoader::loader()
{
    auto* made = new (std::nothrow) CCustomLabelTTFLoader();
    if (made != nullptr)
    {
        made->autorelease();
    }
    return made;
}

e2d::Node* CCustomLabelTTFLoader::createNode(e2d::Node*, layoutreader::LytReader*)
{
    return CTextLabel::create();
}

bool CCustomLabelTTFLoader::parseProperties(e2d::Node* node, e2d::Node* parent, layoutreader::LytReader* reader)
{
    const bool parsed = LabelTTFLoader::parseProperties(node, parent, reader);
    if (auto* text = dynamic_cast<CTextLabel*>(node))
    {
        text->keepLayoutColour();
    }
    return parsed;
}

void CCustomLabelTTFLoader::onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                    const std::string& fontTTF, layoutreader::LytReader* reader)
{
    if (name != "fontName")
    {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, fontTTF, reader);
        return;
    }
    turnIntoGameFontOnEnter(static_cast<e2d::Label*>(node), gameFontFileFor(fontTTF));
}

void CCustomLabelTTFLoader::onHandlePropTypeFloatScale(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                       float value, layoutreader::LytReader* reader)
{
    if (name != "fontSize")
    {
        NodeLoader::onHandlePropTypeFloatScale(node, parent, name, value, reader);
        return;
    }
    static_cast<e2d::Label*>(node)->setSystemFontSize(value);
}

CCustomControlButtonLoader* CCustomControlButtonLoader::loader()
{
    auto* made = new (std::nothrow) CCustomControlButtonLoader();
    if (made != nullptr)
    {
        made->autorelease();
    }
    return made;
}

void CCustomControlButtonLoader::onHandlePropTypeFontTTF(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                         const std::string& fontTTF, layoutreader::LytReader* reader)
{
    using State = e2d::extension::Control::State;
    auto* button = static_cast<e2d::extension::ControlButton*>(node);
    if (name == "titleTTF|1" || name == "titleTTF|2" || name == "titleTTF|3")
    {
        const State state = name.back() == '1' ? State::NORMAL
                            : name.back() == '2' ? State::HIGH_LIGHTED
                                                 : State::DISABLED;
        button->setTitleTTFForState(kDisplayFontFile, state);
    }
    else
    {
        NodeLoader::onHandlePropTypeFontTTF(node, parent, name, fontTTF, reader);
    }
    if (auto* label = dynamic_cast<e2d::Label*>(button->getTitleLabel()))
    {
        turnIntoGameFontOnEnter(label, kDisplayFontFile);
    }
}

void CCustomControlButtonLoader::onHandlePropTypeSpriteFrame(e2d::Node* node, e2d::Node* parent,
                                                             const std::string& name, e2d::SpriteFrame* spriteFrame,
                                                             layoutreader::LytReader* reader)
{
    using State = e2d::extension::Control::State;
    auto* button = static_cast<e2d::extension::ControlButton*>(node);
    if (name == "backgroundSpriteFrame|1")
    {
        if (spriteFrame != nullptr)
        {
            button->setBackgroundSpriteFrameForState(spriteFrame, State::NORMAL);
        }
        return;
    }
    if (name != "backgroundSpriteFrame|2" && name != "backgroundSpriteFrame|3")
    {
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, spriteFrame, reader);
        return;
    }
    e2d::ui::Scale9Sprite* normal = button->getBackgroundSpriteForState(State::NORMAL);
    e2d::SpriteFrame* normalFrame =
        normal != nullptr && normal->getSprite() != nullptr ? normal->getSprite()->getSpriteFrame() : nullptr;
    if (normalFrame == nullptr)
    {
        return;
    }
    const State state = name.back() == '2' ? State::HIGH_LIGHTED : State::DISABLED;
    // Where a layout asks the grey frame for the disabled state, the button gets the one disabled
    // face: pale, flat and with a grey title, so it reads as out of use and never as a live grey
    // button (返回 and the menu's entries are grey and live). Other buttons keep their normal
    // frame darkened.
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    e2d::SpriteFrame* disabledFace = frames->getSpriteFrameByName(kDisabledFaceFrame);
    if (state == State::DISABLED && disabledFace != nullptr &&
        isSameFrame(spriteFrame, frames->getSpriteFrameByName(kGreyFaceFrame)))
    {
        button->setBackgroundSpriteFrameForState(disabledFace, state);
        button->setTitleColorForState(kDisabledTitleColour, state);
        return;
    }
    button->setBackgroundSpriteFrameForState(normalFrame, state);
    button->getBackgroundSpriteForState(state)->setColor(e2d::Color3B(180, 180, 180));
}

void CCustomControlButtonLoader::onHandlePropTypeColor3(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                        const e2d::Color3B& color, layoutreader::LytReader* reader)
{
    // The disabled face's title colour is part of that face: a layout's white would vanish on it.
    auto* button = static_cast<e2d::extension::ControlButton*>(node);
    if (name == "titleColor|3" && hasDisabledFace(button))
    {
        return;
    }
    ControlButtonLoader::onHandlePropTypeColor3(node, parent, name, color, reader);
}

CCustomScale9SpriteLoader* CCustomScale9SpriteLoader::loader()
{
    auto* made = new (std::nothrow) CCustomScale9SpriteLoader();
    if (made != nullptr)
    {
        made->autorelease();
    }
    return made;
}

void CCustomScale9SpriteLoader::onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                                      float value, layoutreader::LytReader* reader)
{
    if (value == 0.0f)
    {
        return;
    }
    Scale9SpriteLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void registerCustomLytLoaders()
{
    layoutreader::NodeLoaderLibrary* library = layoutreader::NodeLoaderLibrary::getInstance();
    library->unregisterNodeLoader("LabelTTF");
    library->registerNodeLoader("LabelTTF", CCustomLabelTTFLoader::loader());
    library->unregisterNodeLoader("Scale9Sprite");
    library->registerNodeLoader("Scale9Sprite", CCustomScale9SpriteLoader::loader());
    library->unregisterNodeLoader("ControlButton");
    library->registerNodeLoader("ControlButton", CCustomControlButtonLoader::loader());
}
