#include "scenes/event/CEventScreen.h"

#include "common/CommonDefines.h"

#include <new>
#include <utility>

CEventScreen* CEventScreen::create()
{
    auto* screen = new (std::nothrow) CEventScreen();
    if (screen != nullptr && screen->init())
    {
        screen->autorelease();
        return screen;
    }
    delete screen;
    return nullptr;
}

void CEventScreen::play(std::function<void()> onFinished)
{
    // No interpreter yet: the script has ended at once.
    if (onFinished)
    {
        onFinished();
    }
}
