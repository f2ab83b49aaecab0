/*
 * Sets up a camera's projection, derives its view from its place in the node tree and keeps it
 * listed in its scene. The view is the inverse of the node's world transform; it and the
 * view-projection are cached and rebuilt on request when the transform or projection has changed.
 * onEnter and onExit add and remove the camera through setScene, which marks the scene's camera
 * order dirty on adding, as setDepth does on a change. For drawing, apply binds the target and
 * then sets the viewport.
 */
#include "scene/Camera.h"

#include "core/Director.h"
#include "core/NumberConversion.h"
#include "math/Quaternion.h"
#include "math/Vec4.h"
#include "renderer/CameraGL.h"
#include "scene/Scene.h"

#include <algorithm>

#include <new>

namespace e2d {

Camera* Camera::visitingCamera = nullptr;
experimental::Viewport Camera::defaultViewport{0.0f, 0.0f, 0.0f, 0.0f};

Camera* Camera::create()
{
    Camera* camera = new (std::nothrow) Camera();
    if (!camera)
        return nullptr;
    camera->initDefault();
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

Camera::~Camera()
{
    if (visitingCamera == this)
        visitingCamera = nullptr;
}

bool Camera::initDefault()
{
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    switch (director->getProjection())
    {
    case Director::Projection::_2D:
        zoom_[0] = size.width;
        zoom_[1] = size.height;
        nearPlane_ = -1024;
        farPlane_ = 1024;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, nearPlane_, farPlane_, &projection_);
        viewProjectionDirty_ = true;
        setPosition3D(Vec3(0, 0, 0));
        setRotation3D(Vec3(0, 0, 0));
        break;
    case Director::Projection::_3D:
    {
        const float zeye = director->getZEye();
        fieldOfView_ = 60;
        aspectRatio_ = size.height != 0 ? size.width / size.height : 1.0f;
        nearPlane_ = 10;
        farPlane_ = zeye + size.height / 2;
        Mat4::createPerspective(fieldOfView_, aspectRatio_, nearPlane_, farPlane_, &projection_);
        viewProjectionDirty_ = true;
        // The position comes first because lookAt derives the axes from it. Looking from a
        // positive zeye straight at z 0 gives z axis (0, 0, 1), x axis (1, 0, 0) and y axis (0, 1,
        // 0), which is no rotation.
        setPosition3D(Vec3(size.width / 2, size.height / 2, zeye));
        lookAt(Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0));
        break;
    }
    case Director::Projection::CUSTOM:
        break;
    }
    return true;
}

// Builds three perpendicular unit axes and stores them as the node's rotation. The z axis points
// from the target to the camera, since the camera looks along its negative z. The target must
// differ from the position and up must not be parallel to the viewing direction, or a zero vector
// is left where an axis is needed.
void Camera::lookAt(const Vec3& target, const Vec3& up)
{
    Vec3 upAxis = up;
    upAxis.normalize();
    Vec3 zaxis = getPosition3D() - target;
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upAxis, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    Mat4 rotation;
    rotation.m[0] = xaxis.x;
    rotation.m[1] = xaxis.y;
    rotation.m[2] = xaxis.z;
    rotation.m[3] = 0;
    rotation.m[4] = yaxis.x;
    rotation.m[5] = yaxis.y;
    rotation.m[6] = yaxis.z;
    rotation.m[7] = 0;
    rotation.m[8] = zaxis.x;
    rotation.m[9] = zaxis.y;
    rotation.m[10] = zaxis.z;
    rotation.m[11] = 0;

    Quaternion quat;
    Quaternion::createFromRotationMatrix(rotation, &quat);
    quat.normalize();
    setRotationQuat(quat);
}

const Mat4& Camera::getViewMatrix() const
{
    const Mat4 viewInv = getNodeToWorldTransform();
    // Comparing all 16 elements also catches a move of an ancestor, and spares the inversion while
    // nothing has moved.
    if (!std::equal(viewInv.m, viewInv.m + 16, viewInv_.m))
    {
        viewProjectionDirty_ = true;
        viewInv_ = viewInv;
        view_ = viewInv.getInversed();
    }
    return view_;
}

const Mat4& Camera::getViewProjectionMatrix() const
{
    // Called for its side effect: it refreshes view_ and sets the dirty flag when the camera has
    // moved.
    getViewMatrix();
    if (viewProjectionDirty_)
    {
        viewProjectionDirty_ = false;
        viewProjection_ = projection_ * view_;
    }
    return viewProjection_;
}

Vec2 Camera::projectToScreen(const Vec3& point) const
{
    return projectToScreen(getViewProjectionMatrix(), Director::getInstance()->getWinSize(), point);
}

float Camera::getDepthInView(const Mat4& transform) const
{
    const Mat4 view = getNodeToWorldTransform().getInversed();
    const float* v = view.m;
    const float* t = transform.m;
    // This is the negated view-space z, positive in front of the camera: an unrotated camera at z
    // 100 has v[10] = 1 and v[14] = -100, so an origin at z 0 gives 100.
    return -(v[2] * t[12] + v[6] * t[13] + v[10] * t[14] + v[14]);
}

void Camera::setDepth(int8_t depth)
{
    if (depth_ == depth)
        return;
    depth_ = depth;
    if (scene_)
        scene_->setCameraOrderDirty();
}

int Camera::getRenderOrder() const
{
    // A camera that draws to the screen comes after every frame-buffer camera.
    return 127 * 256 + depth_;
}

void Camera::apply()
{
    applyFrameBufferObject();
    applyViewport();
}

void Camera::applyFrameBufferObject()
{
    // No camera here has a frame buffer of its own: every one draws to the screen.
    experimental::FrameBuffer::applyDefaultFBO();
}

void Camera::applyViewport()
{
    CameraGL::setViewport(clampToInt(defaultViewport.left), clampToInt(defaultViewport.bottom),
                          clampToInt(defaultViewport.width), clampToInt(defaultViewport.height));
}

void Camera::clearBackground()
{
    CameraGL::clearDepthToFarPlane();
}

void Camera::onEnter()
{
    // A scene given earlier through setScene is kept.
    if (!scene_)
    {
        if (Scene* scene = getScene())
            setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    setScene(nullptr);
    Node::onExit();
}

void Camera::setScene(Scene* scene)
{
    if (scene_ == scene)
        return;
    if (scene_)
    {
        std::vector<Camera*>& cameras = scene_->cameras_;
        // Removal leaves the other cameras in their relative order, so the scene's order is not
        // marked dirty.
        cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
        scene_ = nullptr;
    }
    if (scene)
    {
        scene_ = scene;
        std::vector<Camera*>& cameras = scene->cameras_;
        if (std::find(cameras.begin(), cameras.end(), this) == cameras.end())
        {
            cameras.push_back(this);
            scene->setCameraOrderDirty();
        }
    }
}

} // namespace e2d
