// A program that names no widget class: the factory must still create "Layout" and "PageView" by
// name, as a layout file asks, because their registrations survive the static link.
#include "core/ObjectFactory.h"

#include <cstdio>

int main()
{
    e2d::ObjectFactory* factory = e2d::ObjectFactory::getInstance();
    int missing = 0;
    for (const char* name : {"Layout", "PageView"})
    {
        if (!factory || !factory->findType(name))
        {
            std::printf("missing factory name: %s\n", name);
            ++missing;
        }
    }
    if (missing == 0)
        std::printf("factory names: Layout PageView\n");
    return missing == 0 ? 0 : 1;
}
