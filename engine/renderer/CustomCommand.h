#pragma once

#include "renderer/RenderCommand.h"

#include <functional>

namespace e2d {

// Runs its owner's own GL drawing at its place in the frame.
class CustomCommand : public RenderCommand
{
public:
    CustomCommand();
    ~CustomCommand() override;

    void init(float globalZOrder);
    void init(float globalZOrder, const Mat4& modelView, uint32_t flags);
    // Calls the callback when it is set.
    void execute();

    std::function<void()> func;
};

} // namespace e2d
