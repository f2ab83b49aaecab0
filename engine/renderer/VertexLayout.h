#pragma once

namespace e2d {

// Points vertex attributes 0, 1 and 2 (position, colour, texture coordinate) at the
// ColorTexVertex layout of the bound array buffer.
void setColorTexVertexAttribPointers();

} // namespace e2d
