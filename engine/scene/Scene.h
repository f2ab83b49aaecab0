#pragma once

#include "scene/Node.h"

// The root of a screen's node tree, the unit the Director runs.
// TODO: the default camera and camera list, rendering per camera, the projection listener and
// the physics and navigation slots.

namespace e2d {

class Scene : public Node
{
public:
    // Autoreleased; null on failure.
    static Scene* create();

    std::string getDescription() const override;
    // Sizes the scene to the Director's window.
    bool init() override;

protected:
    Scene();
};

} // namespace e2d
