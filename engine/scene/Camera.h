#pragma once

#include "scene/Node.h"

#include <cstdint>

// A node that supplies the view and projection a scene is drawn with; nodes are drawn for it when
// their camera mask shares a bit with its flag.
// TODO: projection and view matrices, viewport, frame buffer, depth and the scene's camera list.

namespace e2d {

class Camera : public Node
{
public:
    // The camera the running scene is drawing for; null outside the scene's render.
    static Camera* visitingCamera;

    static Camera* getVisitingCamera() { return visitingCamera; }

    unsigned short getCameraFlag() const { return cameraFlag_; }
    void setCameraFlag(unsigned short flag) { cameraFlag_ = flag; }

protected:
    Camera() = default;

private:
    unsigned short cameraFlag_ = 1;
};

} // namespace e2d
