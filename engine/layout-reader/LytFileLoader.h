#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes the placeholder of a nested layout and hands it the nested root ("lytFile").
class LytFileLoader : public NodeLoader
{
public:
    static LytFileLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeLytFile(e2d::Node* node, e2d::Node* parent, const std::string& name, e2d::Node* fileNode,
                                 LytReader* reader) override;
};

} // namespace layoutreader
