/*
 * Keeps the table that maps a class name to the loader creating its nodes. Loaders enter through
 * registerNodeLoader, which retains them, and leave through unregisterNodeLoader or the
 * destructor, which release them. Lookup is a linear search by exact name, and registration uses
 * it to refuse a name already taken.
 */
#include "layout-reader/NodeLoaderLibrary.h"

#include "layout-reader/ControlButtonLoader.h"
#include "layout-reader/LabelBMFontLoader.h"
#include "layout-reader/LabelTTFLoader.h"
#include "layout-reader/LayerColorLoader.h"
#include "layout-reader/LayerGradientLoader.h"
#include "layout-reader/LayerLoader.h"
#include "layout-reader/LytFileLoader.h"
#include "layout-reader/MenuItemImageLoader.h"
#include "layout-reader/MenuLoader.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/ParticleSystemQuadLoader.h"
#include "layout-reader/Scale9SpriteLoader.h"
#include "layout-reader/ScrollViewLoader.h"
#include "layout-reader/SpriteLoader.h"

#include <new>

namespace layoutreader {

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    // The static initialiser runs once, on the first call, and fills the library before anyone
    // sees it. The loaders made in it must not call getInstance themselves, since re-entering an
    // unfinished static initialiser is undefined.
    static NodeLoaderLibrary* shared = [] {
        // Keeps its creation reference instead of being autoreleased, so it outlives every pool.
        auto* library = new NodeLoaderLibrary();
        library->registerDefaultNodeLoaders();
        return library;
    }();
    return shared;
}

NodeLoaderLibrary* NodeLoaderLibrary::create()
{
    auto* library = new (std::nothrow) NodeLoaderLibrary();
    // The caller must retain the library to keep it beyond the current autorelease pool. It is
    // null when memory runs out.
    if (library)
        library->autorelease();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    // Gives back the one reference taken per entry at registration.
    for (auto& entry : loaders_)
        entry.second->release();
}

void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    // Names already present keep their loader, so a custom "Sprite" loader registered before this
    // call stays in place and the default one is dropped.
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColor", LayerColorLoader::loader());
    registerNodeLoader("LayerGradient", LayerGradientLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("LabelBMFont", LabelBMFontLoader::loader());
    registerNodeLoader("LabelTTF", LabelTTFLoader::loader());
    registerNodeLoader("Scale9Sprite", Scale9SpriteLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("LytFile", LytFileLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("ParticleSystemQuad", ParticleSystemQuadLoader::loader());
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader)
{
    // A taken name is ignored silently. To replace a loader, unregister the name first, then
    // register the new one.
    if (!loader || getNodeLoader(className))
        return;
    // The loaders come autoreleased, so without this reference the stored pointer would dangle
    // once the pool drains.
    loader->retain();
    loaders_.emplace_back(className, loader);
}

void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className)
{
    for (auto it = loaders_.begin(); it != loaders_.end(); ++it)
    {
        if (it->first == className)
        {
            // The pointer is copied out first because erase invalidates the iterator. Returning at
            // once is enough, as a name occurs only once.
            NodeLoader* loader = it->second;
            loaders_.erase(it);
            loader->release();
            return;
        }
    }
}

// The pointer is borrowed: it may die when the name is unregistered, so a caller keeping it longer
// must retain it.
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
