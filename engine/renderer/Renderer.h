#pragma once

namespace e2d {

// Turns the frame's render commands into GL draw calls.
// TODO: queues, batching and drawing.
class Renderer
{
public:
    Renderer() = default;
    ~Renderer() = default;
};

} // namespace e2d
