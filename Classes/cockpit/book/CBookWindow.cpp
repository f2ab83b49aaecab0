#include "cockpit/book/CBookWindow.h"

#include "common/CommonDefines.h"

#include <new>

CBookWindow* CBookWindow::create()
{
    auto* window = new (std::nothrow) CBookWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}
