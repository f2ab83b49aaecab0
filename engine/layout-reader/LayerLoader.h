#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes a layer and takes its touch and accelerometer switches.
class LayerLoader : public NodeLoader
{
public:
    static LayerLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                               LytReader* reader) override;
};

} // namespace layoutreader
