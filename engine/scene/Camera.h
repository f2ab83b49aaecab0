#pragma once

#include "math/Mat4.h"
#include "math/MathUtil.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/FrameBuffer.h"
#include "scene/Node.h"

#include <cstdint>

// A node that supplies the view and projection a scene is drawn with; nodes are drawn for it when
// their camera mask shares a bit with its flag. While it is in a scene it sits in that scene's
// camera list (not retained either way).

namespace e2d {

class Scene;

class Camera : public Node
{
public:
    // The camera the running scene is drawing for; null outside the scene's render.
    static Camera* visitingCamera;
    // In pixels; used by cameras that draw to the screen. The GL view sets it.
    static experimental::Viewport defaultViewport;

    static Camera* getVisitingCamera() { return visitingCamera; }

    // Autoreleased, set up for the Director's projection, depth 0; null on failure.
    static Camera* create();

    ~Camera() override;

    // Sets the projection for the Director's window and projection; the custom projection
    // changes nothing.
    bool initDefault();

    void onEnter() override;
    void onExit() override;
    virtual void lookAt(const Vec3& target, const Vec3& up);

    const Mat4& getProjectionMatrix() const { return projection_; }
    const Mat4& getViewMatrix() const;
    const Mat4& getViewProjectionMatrix() const;
    // A point in the world to window points, origin lower left.
    Vec2 projectToScreen(const Vec3& point) const;
    // The same through a given view-projection onto a window of winSize points. Inline: culling
    // runs it for every drawn node.
    static Vec2 projectToScreen(const Mat4& viewProjection, const Size& winSize, const Vec3& point)
    {
        const float in[4] = {point.x, point.y, point.z, 1.0f};
        float clip[4];
        MathUtil::transformVec4(viewProjection.m, in, clip);
        if (clip[3] == 0)
            return Vec2();
        return Vec2((clip[0] / clip[3] + 1.0f) * 0.5f * winSize.width,
                    (clip[1] / clip[3] + 1.0f) * 0.5f * winSize.height);
    }
    // How far in front of the camera the origin of `transform` lies.
    float getDepthInView(const Mat4& transform) const;

    unsigned short getCameraFlag() const { return cameraFlag_; }
    void setCameraFlag(unsigned short flag) { cameraFlag_ = flag; }
    int8_t getDepth() const { return depth_; }
    void setDepth(int8_t depth);
    int getRenderOrder() const;
    void setViewport(const experimental::Viewport& viewport) { viewport_ = viewport; }
    const experimental::Viewport& getViewport() const { return viewport_; }

    // Binds the target and sets the GL viewport.
    void apply();
    // Resets the depth buffer of the current target to the far plane; colour and stencil stay.
    void clearBackground();

    Scene* getSceneOfCamera() const { return scene_; }
    void setScene(Scene* scene);

protected:
    Camera() = default;

    void applyFrameBufferObject();
    void applyViewport();

private:
    Scene* scene_ = nullptr; // not retained; the scene's camera list holds this camera while set
    Mat4 projection_;
    mutable Mat4 view_;
    mutable Mat4 viewInv_;
    mutable Mat4 viewProjection_;
    float fieldOfView_ = 0.0f;
    float zoom_[2] = {0.0f, 0.0f};
    float aspectRatio_ = 0.0f;
    float nearPlane_ = 0.0f;
    float farPlane_ = 0.0f;
    mutable bool viewProjectionDirty_ = true;
    unsigned short cameraFlag_ = 1;
    int8_t depth_ = -1;
    experimental::Viewport viewport_; // fractions of the frame buffer
    // TODO: the camera's own frame buffer once framebuffer objects exist; null draws to the screen.
};

} // namespace e2d
