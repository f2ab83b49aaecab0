#pragma once

#include "scene/Scene.h"

namespace e2d {

// A scene that shows the change from one scene to the next; while it runs it takes over the exit
// and enter calls of the two scenes it joins, so the Director does not send them at the switch.
// The two scenes are not its children: it draws them itself. Retains both.
class TransitionScene : public Scene
{
public:
    ~TransitionScene() override;

    // False, with a log line, when the incoming scene is null or is the running scene itself.
    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    virtual void sceneOrder();

    void hideOutShowIn();
    void finish();
    void setNewScene(float delta);

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    bool isSendCleanupToScene() const { return isSendCleanupToScene_; }

protected:
    TransitionScene() = default;

    Scene* inScene_ = nullptr;  // retained
    Scene* outScene_ = nullptr; // retained
    float duration_ = 0.0f;
    bool isInSceneOnTop_ = false;
    bool isSendCleanupToScene_ = false;
    // Set once setNewScene has asked the Director for the incoming scene; an exit before that
    // means the change was abandoned.
    bool handedOver_ = false;
};

} // namespace e2d
