#pragma once

#include "common/layer/CLytLayer.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"

#include <initializer_list>
#include <utility>

namespace e2d {
class Node;
}

// A layout that lacks a member its class needs is a programming error: stops the program with
// the layout assertion naming the first missing member.
inline void requireLytMembers(const char* sourceFile,
                              std::initializer_list<std::pair<const char*, const e2d::Node*>> members)
{
    for (const auto& member : members)
    {
        if (member.second == nullptr)
        {
            lytdetail::memberClassMismatch(sourceFile, __LINE__, member.first);
        }
    }
}

// The closing of the story's windows: the panel shrinks away in 0.1 s, then the window (not
// retained by the action) leaves its parent.
inline void shrinkWindowPanel(e2d::Node* panel, e2d::Node* window)
{
    panel->runAction(
        e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(0.1f, 0.0f), e2d::CallFunc::create([window] {
                                                if (window != nullptr)
                                                {
                                                    window->removeFromParent();
                                                }
                                            })));
}
