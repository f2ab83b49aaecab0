#pragma once

namespace e2d {
class Node;
}

namespace layoutreader {

class NodeLoader;

// Hears when a node and all its children have been read.
class NodeLoaderListener
{
public:
    virtual ~NodeLoaderListener() = default;

    virtual void onNodeLoaded(e2d::Node* node, NodeLoader* nodeLoader) = 0;
};

} // namespace layoutreader
