#include "scenes/develop/CNeoStuffWindow.h"

#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"

#include <new>

CNeoStuffWindow* CNeoStuffWindow::create()
{
    auto* window = new (std::nothrow) CNeoStuffWindow();
    if (window == nullptr || !window->init())
    {
        delete window;
        return nullptr;
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [window](e2d::Touch* touch, e2d::Event* event) {
            return window->onTouchBegan(touch, event);
        };
        window->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, window);
    }
    window->autorelease();
    return window;
}

bool CNeoStuffWindow::onTouchBegan(e2d::Touch*, e2d::Event*)
{
    removeFromParent();
    return true;
}
