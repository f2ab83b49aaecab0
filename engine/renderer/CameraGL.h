#pragma once

// The GL work of a camera, kept here so the scene graph never includes GL headers.

namespace e2d::CameraGL {

void setViewport(int x, int y, int width, int height);
// Writes the far plane into the depth buffer of the bound target over the whole viewport with the
// "ShaderCameraClear" program; colour and stencil writes are off meanwhile, and the depth state
// is restored afterwards.
void clearDepthToFarPlane();

} // namespace e2d::CameraGL
