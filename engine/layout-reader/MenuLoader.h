#pragma once

#include "layout-reader/LayerLoader.h"

namespace layoutreader {

// Makes an empty menu of size 0 x 0; its items come as children. Takes what a layer takes.
class MenuLoader : public LayerLoader
{
public:
    static MenuLoader* loader();

protected:
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
};

} // namespace layoutreader
