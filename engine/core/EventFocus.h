#pragma once

#include "core/Event.h"

namespace e2d
{

namespace ui
{
class Widget; // by pointer only
} // namespace ui

// Focus moving from one widget to another; either may be null.
class EventFocus : public Event
{
public:
    EventFocus(ui::Widget* widgetLoseFocus, ui::Widget* widgetGetFocus)
        : Event(Type::FOCUS), widgetGetFocus_(widgetGetFocus), widgetLoseFocus_(widgetLoseFocus)
    {
    }

    ui::Widget* getWidgetGetFocus() const { return widgetGetFocus_; }
    ui::Widget* getWidgetLoseFocus() const { return widgetLoseFocus_; }

private:
    ui::Widget* widgetGetFocus_ = nullptr;  // not retained
    ui::Widget* widgetLoseFocus_ = nullptr; // not retained
};

} // namespace e2d
