/*
 * Declares the loader for scroll views, where createNode makes the view and the handlers configure
 * it by property name.
 */
#pragma once

#include "layout-reader/NodeLoader.h"

namespace layoutreader {

// Makes a scroll view: the stored content size is its view size, and a nested layout its
// container.
class ScrollViewLoader : public NodeLoader
{
public:
    static ScrollViewLoader* loader();

protected:
    // Must return a ScrollView: the size, check, nested layout and direction handlers cast to it
    // unchecked.
    e2d::Node* createNode(e2d::Node* parent, LytReader* reader) override;
    void onHandlePropTypeSize(e2d::Node* node, e2d::Node* parent, const std::string& name, const e2d::Size& size,
                              LytReader* reader) override;
    void onHandlePropTypeCheck(e2d::Node* node, e2d::Node* parent, const std::string& name, bool value,
                               LytReader* reader) override;
    // fileNode may be null, in which case the container is left alone.
    void onHandlePropTypeLytFile(e2d::Node* node, e2d::Node* parent, const std::string& name, e2d::Node* fileNode,
                                 LytReader* reader) override;
    void onHandlePropTypeFloat(e2d::Node* node, e2d::Node* parent, const std::string& name, float value,
                               LytReader* reader) override;
    // Takes the direction as a plain integer and checks its range before it becomes an enum value.
    void onHandlePropTypeIntegerLabeled(e2d::Node* node, e2d::Node* parent, const std::string& name, int value,
                                        LytReader* reader) override;
};

} // namespace layoutreader
