#pragma once

#include "common/layer/CLytLayer.h"

#include <initializer_list>
#include <utility>

namespace e2d {
class Node;
}

// A layout that lacks a member its class needs is a programming error: stops the program with
// the layout assertion naming the first missing member.
inline void requireLytMembers(const char* sourceFile, std::initializer_list<std::pair<const char*, const e2d::Node*>> members)
{
    for (const auto& member : members)
    {
        if (member.second == nullptr)
        {
            lytdetail::memberClassMismatch(sourceFile, __LINE__, member.first);
        }
    }
}
