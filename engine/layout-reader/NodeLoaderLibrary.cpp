#include "layout-reader/NodeLoaderLibrary.h"

#include "layout-reader/LytFileLoader.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/SpriteLoader.h"

#include <new>

namespace layoutreader {

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    static NodeLoaderLibrary* shared = [] {
        auto* library = new NodeLoaderLibrary();
        library->registerDefaultNodeLoaders();
        return library;
    }();
    return shared;
}

NodeLoaderLibrary* NodeLoaderLibrary::create()
{
    auto* library = new (std::nothrow) NodeLoaderLibrary();
    if (library)
        library->autorelease();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    for (auto& entry : loaders_)
        entry.second->release();
}

void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    // TODO: Layer, LayerColor, LayerGradient, LabelBMFont, LabelTTF, Scale9Sprite, ScrollView,
    // Menu, MenuItemImage, ControlButton and ParticleSystemQuad join in this order, in their
    // places, once their node classes exist.
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("LytFile", LytFileLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader)
{
    if (!loader || getNodeLoader(className))
        return;
    loader->retain();
    loaders_.emplace_back(className, loader);
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className)
{
    for (auto it = loaders_.begin(); it != loaders_.end(); ++it)
    {
        if (it->first == className)
        {
            NodeLoader* loader = it->second;
            loaders_.erase(it);
            loader->release();
            return;
        }
    }
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const std::string& className) const
{
    for (const auto& entry : loaders_)
    {
        if (entry.first == className)
            return entry.second;
    }
    return nullptr;
}

} // namespace layoutreader
