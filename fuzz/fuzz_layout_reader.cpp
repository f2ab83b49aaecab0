// Reads arbitrary bytes as a layout into a node tree: any input gives a tree or a clean refusal,
// never a crash, a leak or a half-built tree left running actions.
#include "core/AutoreleasePool.h"
#include "core/Data.h"
#include "core/FileUtils.h"
#include "layout-reader/LayerLoader.h"
#include "layout-reader/LytFileLoader.h"
#include "layout-reader/LytReader.h"
#include "layout-reader/MenuLoader.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "platform/FileUtilsLinux.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Loaders that need no GL context; nested layouts resolve under an empty folder.
layoutreader::NodeLoaderLibrary* library()
{
    static layoutreader::NodeLoaderLibrary* shared = [] {
        char pattern[] = "/tmp/fuzz-layout-reader-XXXXXX";
        const char* root = mkdtemp(pattern);
        auto* files = static_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
        files->setResourceRoot(root ? root : "/nonexistent");
        auto* created = layoutreader::NodeLoaderLibrary::create();
        created->retain();
        created->registerNodeLoader("Node", layoutreader::NodeLoader::loader());
        created->registerNodeLoader("Layer", layoutreader::LayerLoader::loader());
        created->registerNodeLoader("LytFile", layoutreader::LytFileLoader::loader());
        created->registerNodeLoader("Menu", layoutreader::MenuLoader::loader());
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        return created;
    }();
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto bytes = std::make_shared<e2d::Data>();
    bytes->copy(data, static_cast<int64_t>(size));
    auto* reader = new layoutreader::LytReader(library());
    e2d::Node* root = reader->readNodeGraphFromData(bytes, nullptr, e2d::Size(640, 960));
    if (root)
    {
        // Stop the timelines so the tree goes with the pool.
        root->retain();
        root->stopAllActions();
        root->cleanup();
    }
    reader->release();
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    if (root)
        root->release();
    return 0;
}
