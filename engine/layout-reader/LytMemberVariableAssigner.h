#pragma once

#include "core/Value.h"

#include <string>

namespace e2d {
class Node;
class Ref;
} // namespace e2d

namespace layoutreader {

// Implemented by the classes that keep named nodes of a layout and take its custom properties.
class LytMemberVariableAssigner
{
public:
    virtual ~LytMemberVariableAssigner() = default;

    // True when the member was bound.
    virtual bool onAssignLytMemberVariable(e2d::Ref* target, const std::string& memberName, e2d::Node* node) = 0;
    // True when the property was taken.
    virtual bool onAssignLytCustomProperty(e2d::Ref*, const std::string&, const e2d::Value&) { return false; }
};

} // namespace layoutreader
