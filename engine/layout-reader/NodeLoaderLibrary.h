#pragma once

#include "core/Ref.h"

#include <string>
#include <utility>
#include <vector>

namespace layoutreader {

class NodeLoader;

// Class names to node loaders, in registration order; retains every loader. The first loader
// registered under a name stays until it is unregistered.
class NodeLoaderLibrary : public e2d::Ref
{
public:
    // The shared library with the engine's loaders, made on the first call and never destroyed.
    static NodeLoaderLibrary* getInstance();
    // An empty autoreleased library.
    static NodeLoaderLibrary* create();
    ~NodeLoaderLibrary() override;

    void registerDefaultNodeLoaders();
    void registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    NodeLoader* getNodeLoader(const std::string& className) const;
    const std::vector<std::pair<std::string, NodeLoader*>>& getNodeLoaders() const { return loaders_; }

private:
    NodeLoaderLibrary() = default;

    std::vector<std::pair<std::string, NodeLoader*>> loaders_; // retained
};

} // namespace layoutreader
