/*
 * Describes one interleaved vertex to GL, with byte offsets taken from the struct itself so they
 * follow its layout.
 */
#include "renderer/VertexLayout.h"

#include "renderer/ColorTexVertex.h"
#include "renderer/GLFunctions.h"

#include <cstddef>

namespace e2d {

void setColorTexVertexAttribPointers()
{
    constexpr GLsizei stride = sizeof(ColorTexVertex);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, vertices)));
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0; the float attributes
    // pass unchanged.
    gl::VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, colors)));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(ColorTexVertex, texCoords)));
}

} // namespace e2d
