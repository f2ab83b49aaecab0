#pragma once

#include "core/Ref.h"
#include "math/Mat4.h"

#include <cstdint>
#include <deque>

namespace e2d {

class Renderer;
class Scheduler;

// The process-wide owner of a frame: matrix stacks, frame count and the renderer.
// TODO: the scene stack, main loop, scheduler, event dispatcher, GL view, projection and the
// rest of the Director's services; only what the renderer and the GL programs call exists yet.
class Director : public Ref
{
public:
    enum class MatrixStackType
    {
        MODELVIEW = 0,
        PROJECTION = 1,
        TEXTURE = 2,
    };

    // The single Director, created on first use; never null.
    static Director* getInstance();

    ~Director() override;

    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& matrix);
    void multiplyMatrix(MatrixStackType type, const Mat4& matrix);
    // The top of the stack; the model-view top for an unknown kind.
    const Mat4& getMatrix(MatrixStackType type) const;
    void initMatrixStack();
    void resetMatrixStack();

    // Seconds per frame.
    double getAnimationInterval() const { return animationInterval_; }
    uint32_t getTotalFrames() const { return totalFrames_; }

    Renderer* getRenderer() const { return renderer_; }
    Scheduler* getScheduler() const { return scheduler_; }

    // Points to pixels; 1 unless set.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scaleFactor) { contentScaleFactor_ = scaleFactor; }

private:
    Director();
    std::deque<Mat4>* stackFor(MatrixStackType type);

    std::deque<Mat4> modelViewMatrixStack_;
    std::deque<Mat4> projectionMatrixStack_;
    std::deque<Mat4> textureMatrixStack_;
    double animationInterval_ = 1.0 / 60;
    uint32_t totalFrames_ = 0;
    Renderer* renderer_ = nullptr;   // owned
    Scheduler* scheduler_ = nullptr; // owned
    float contentScaleFactor_ = 1.0f;
};

} // namespace e2d
