#include "scene/Camera.h"

namespace e2d {

Camera* Camera::visitingCamera = nullptr;

} // namespace e2d
