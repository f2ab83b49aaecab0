/*
 * Makes a component in two steps, allocation and then init, and hands it out autoreleased.
 */
#include "scene/Component.h"

#include <new>

namespace e2d {

Component* Component::create()
{
    Component* component = new (std::nothrow) Component();
    if (component && component->init())
    {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

} // namespace e2d
