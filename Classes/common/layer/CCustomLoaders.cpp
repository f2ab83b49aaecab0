#include "common/layer/CCustomLoaders.h"

#include "common/CommonDefines.h"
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
    auto* label = static_cast<e2d::Label*>(node);
    const std::string fontFile = gameFontFileFor(fontTTF);
    // The label owns the callback, so the raw pointer cannot outlive it.
    label->setOnEnterCallback([label, fontFile] {
        e2d::TTFConfig config = label->getTTFConfig();
        config.fontFilePath = fontFile;
        config.fontSize = static_cast<int>(label->getSystemFontSize());
        label->setTTFConfig(config);
        label->setLineHeight(label->getSystemFontSize());
    });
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
    // TODO: the button loader (one frame for every state, tinted).
}
