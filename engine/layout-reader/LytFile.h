#pragma once

#include "scene/Node.h"

namespace layoutreader {

// Stands in for a nested layout while its record is read; the reader then puts the nested root
// in its place. Retains the nested root.
class LytFile : public e2d::Node
{
public:
    static LytFile* create();
    ~LytFile() override;

    e2d::Node* getLytFileNode() const { return lytFileNode_; }
    // Retains the new root before releasing the old one.
    void setLytFileNode(e2d::Node* node);

private:
    LytFile() = default;

    e2d::Node* lytFileNode_ = nullptr; // retained
};

} // namespace layoutreader
