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

void registerCustomLytLoaders()
{
    layoutreader::NodeLoaderLibrary* library = layoutreader::NodeLoaderLibrary::getInstance();
    library->unregisterNodeLoader("LabelTTF");
    library->registerNodeLoader("LabelTTF", CCustomLabelTTFLoader::loader());
    // TODO: the button and nine-slice loaders, once the engine's ControlButton and Scale9Sprite
    // loaders they derive from are in.
}
