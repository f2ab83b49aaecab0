/*
 * Creates and clones layout parameters. clone() gets an empty object of the caller's own class
 * from the virtual createCloneInstance(), then fills it through the virtual copyProperties(). Each
 * override there runs the base version first, so the margin is copied for every kind.
 */
#include "ui/LayoutParameter.h"

#include <new>

namespace e2d::ui {

LayoutParameter* LayoutParameter::create()
{
    return autoreleaseIfInitialized(new (std::nothrow) LayoutParameter(), true);
}

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    if (copy)
        copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance()
{
    return LayoutParameter::create();
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    margin_ = model->margin_;
}

LinearLayoutParameter* LinearLayoutParameter::create()
{
    return autoreleaseIfInitialized(new (std::nothrow) LinearLayoutParameter(), true);
}

LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return LinearLayoutParameter::create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A model of another kind fails the cast; this object then takes only the margin and keeps its
    // own gravity.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(model))
        setGravity(linear->getGravity());
}

RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    return autoreleaseIfInitialized(new (std::nothrow) RelativeLayoutParameter(), true);
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return RelativeLayoutParameter::create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // Neither the type nor the placed flag is copied: the constructor sets the type, and a fresh
    // clone starts unplaced.
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(model))
    {
        setAlign(relative->getAlign());
        setRelativeName(relative->getRelativeName());
        setRelativeToWidgetName(relative->getRelativeToWidgetName());
    }
}

} // namespace e2d::ui
