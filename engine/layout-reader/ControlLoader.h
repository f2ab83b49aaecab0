#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// What every control takes: its enabled and selected switches and its control handler. Not
// registered itself; control loaders derive from it.
class ControlLoader : public NodeLoader
{
protected:
    void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                               LytReader* reader) override;
    void onHandlePropTypeBlockControl(e2d::Node* node, e2d::Node* parent, const std::string& name,
                                      const BlockControlData& block, LytReader* reader) override;
};

} // namespace layoutreader
