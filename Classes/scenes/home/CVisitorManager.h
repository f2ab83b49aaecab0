#pragma once

#include "core/Vector.h"
#include "scene/Node.h"
#include "scenes/home/CVisitor.h"

// The visitors on the market square (retained), kept in depth order: lower on the screen is in front.
class CVisitorManager : public e2d::Node
{
public:
    static CVisitorManager* create();

    // Every 0.1 s each visitor is reordered in its parent to z = -(its y).
    void beginUpdate();
    // Appends and retains, unless already listed.
    void addVisitor(CVisitor* visitor);
    // Removes the first occurrence and releases it.
    void removeVisitor(CVisitor* visitor);

    const e2d::Vector<CVisitor*>& getVisitors() const { return visitors_; }

private:
    CVisitorManager() = default;
    void updateDepth();

    e2d::Vector<CVisitor*> visitors_; // retained
};
