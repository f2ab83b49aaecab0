#pragma once

#include "extension/Control.h"

#include <string>

namespace e2d {
class Node;
class Ref;
} // namespace e2d

namespace layoutreader {

// Handlers a layout names by text; each is a member function of the target it resolves on.
using SEL_MenuHandler = void (e2d::Ref::*)(e2d::Ref* sender);
using SEL_CallFuncN = void (e2d::Ref::*)(e2d::Node* node);
// The control's own handler type: the sender and the single event bit that fired.
using SEL_Control = e2d::extension::Control::Handler;

// Implemented by the classes whose handlers a layout names. An empty (null) handler means
// "not mine".
class LytSelectorResolver
{
public:
    virtual ~LytSelectorResolver() = default;

    virtual SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref* target, const std::string& selectorName) = 0;
    virtual SEL_CallFuncN onResolveLytCallFuncSelector(e2d::Ref*, const std::string&) { return nullptr; }
    virtual SEL_Control onResolveLytControlSelector(e2d::Ref* target, const std::string& selectorName) = 0;
};

} // namespace layoutreader
