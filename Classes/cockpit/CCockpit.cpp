#include "cockpit/CCockpit.h"

#include "common/CommonDefines.h"
#include "library/ScreenUtility.h"

#include <new>

CCockpit* CCockpit::create()
{
    auto* cockpit = new (std::nothrow) CCockpit();
    if (cockpit != nullptr && cockpit->init())
    {
        cockpit->autorelease();
        return cockpit;
    }
    delete cockpit;
    return nullptr;
}

bool CCockpit::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    windowNode_ = e2d::Node::create();
    if (windowNode_ == nullptr)
    {
        return false;
    }
    addChild(windowNode_);
    return true;
}

void CCockpit::placeAtTop()
{
    // TODO: the bar's own placement; the window node stays at the scene's origin.
}

void CCockpit::refreshAll()
{
    ++refreshAllCount_;
    refreshStamina();
    refreshManpuku();
}

void CCockpit::refreshStamina()
{
    ++refreshStaminaCount_;
}

void CCockpit::refreshManpuku() {}
