#pragma once

#include "core/Color.h"
#include "scene/TransitionScene.h"

namespace e2d {

// The scene change through a colour: a veil fades in over the outgoing scene, the scenes swap
// under it, and it fades out over the incoming one.
class TransitionFade : public TransitionScene
{
public:
    // The veil's tag: 0xFADEFADE as a signed 32-bit value.
    static constexpr int kSceneFade = -86050082;

    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    static TransitionFade* create(float duration, Scene* scene);

    ~TransitionFade() override;

    [[nodiscard]] virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene) override;

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;

    Color4B color_ = Color4B(0, 0, 0, 0);
};

} // namespace e2d
