/*
 * Keeps the visitors listed in a retaining vector and, once beginUpdate has been called, turns
 * each one's height on the screen into its drawing order.
 */
#include "scenes/home/CVisitorManager.h"

#include "scenes/home/CVisitor.h"

#include <new>

CVisitorManager* CVisitorManager::create()
{
    auto* made = new (std::nothrow) CVisitorManager();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CVisitorManager::beginUpdate()
{
    scheduleCallback([this](float) { updateDepth(); }, 0.1f, "update");
}

void CVisitorManager::updateDepth()
{
    for (CVisitor* visitor : visitors_)
    {
        if (e2d::Node* parent = visitor->getParent())
        {
            // A visitor at y 300 gets z -300 and one at y 120 gets -120, so the second is drawn
            // over the first.
            parent->reorderChild(visitor, -static_cast<int>(visitor->getPositionY()));
        }
    }
}

void CVisitorManager::addVisitor(CVisitor* visitor)
{
    if (visitor != nullptr && !visitors_.contains(visitor))
    {
        visitors_.pushBack(visitor);
    }
}

void CVisitorManager::removeVisitor(CVisitor* visitor)
{
    visitors_.eraseObject(visitor);
}
