#include "scenes/home/CUpgradeWindow.h"

#include "common/CommonDefines.h"

#include <new>

CUpgradeWindow* CUpgradeWindow::create()
{
    auto* window = new (std::nothrow) CUpgradeWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

void CUpgradeWindow::close()
{
    shown_ = false;
    removeFromParent();
}
