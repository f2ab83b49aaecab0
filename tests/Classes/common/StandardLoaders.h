#pragma once

#include "layout-reader/ControlButtonLoader.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/Scale9SpriteLoader.h"

// Puts the library's standard loaders back in place of the game's custom ones, so the tests that
// follow in the same program read layouts as the engine alone would.
inline void restoreStandardLytLoaders()
{
    layoutreader::NodeLoaderLibrary* library = layoutreader::NodeLoaderLibrary::getInstance();
    library->unregisterNodeLoader("LabelTTF");
    library->registerNodeLoader("LabelTTF", layoutreader::LabelTTFLoader::loader());
    library->unregisterNodeLoader("Scale9Sprite");
    library->registerNodeLoader("Scale9Sprite", layoutreader::Scale9SpriteLoader::loader());
    library->unregisterNodeLoader("ControlButton");
    library->registerNodeLoader("ControlButton", layoutreader::ControlButtonLoader::loader());
}
