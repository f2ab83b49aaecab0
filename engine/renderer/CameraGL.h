#pragma once

// The GL work of a camera, kept here so the scene graph never includes GL headers.

namespace e2d {
class Renderer;
namespace experimental {
class FrameBuffer;
} // namespace experimental
} // namespace e2d

namespace e2d::CameraGL {

// The start of a frame, before the cameras draw: the renderer's clear (colour and depth), then
// every framebuffer object's (colour, depth, stencil). Either may be null.
void clearFrame(Renderer* renderer, experimental::FrameBuffer* defaultFBO);

void setViewport(int x, int y, int width, int height);
// Writes the far plane into the depth buffer of the bound target over the whole viewport with the
// "ShaderCameraClear" program; colour and stencil writes are off meanwhile, and the depth state
// is restored afterwards. Right after clearFrame left that depth at the far plane, there is
// nothing to write and no quad is drawn.
void clearDepthToFarPlane();

} // namespace e2d::CameraGL
