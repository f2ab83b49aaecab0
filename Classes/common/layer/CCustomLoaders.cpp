#include "common/layer/CCustomLoaders.h"

#include "common/CommonDefines.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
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

// The label keeps its system-font size from the layout and takes the game font when it enters.
void turnIntoGameFontOnEnter(e2d::Label* label, const std::string& fontFile)
{
    // The label owns the callback, so the raw pointer cannot outlive it.
    label->setOnEnterCallback([label, fontFile] {
        e2d::TTFConfig config = label->getTTFConfig();
        config.fontFilePath = fontFile;
        config.fontSize = static_cast<int>(label->getSystemFontSize());
        label->setTTFConfig(config);
        label->setLineHeight(label->getSystemFontSize());
    });
}

} // namespace

CCustomLabelTTFLoader* CCustomLabelTTFLoader::loader()
{
    auto* made = new (std::nothrow) CCustomLabelTTFLoader();
    if (made != nullptr)
    {
        made->autorelease();
    }
    return made;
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
    button->setBackgroundSpriteFrameForState(normalFrame, state);
    button->getBackgroundSpriteForState(state)->setColor(e2d::Color3B(180, 180, 180));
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
