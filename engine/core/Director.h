#pragma once

#include "core/Ref.h"
#include "math/Mat4.h"
#include "math/Size.h"

#include <cstdint>
#include <deque>

// The process-wide owner of the frame and of the engine's services. Only what the scene graph
// needs so far is here.
// TODO: scenes and the scene stack, the frame clock and main loop, projection, the GL view, the
// texture cache, statistics and the notification node; a reset that shuts the shared caches down.

namespace e2d {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

class Director : public Ref
{
public:
    enum class MatrixStackType
    {
        MODELVIEW = 0,
        PROJECTION = 1,
        TEXTURE = 2,
    };

    // Created on first use; the same object until it is purged.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();

    // Destroys the Director; the next `getInstance` makes a new one.
    void purgeDirector();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    Renderer* getRenderer() const { return renderer_; }
    // Points to pixels; 1 unless set.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scaleFactor) { contentScaleFactor_ = scaleFactor; }
    // Seconds per frame.
    double getAnimationInterval() const { return animationInterval_; }
    uint32_t getTotalFrames() const { return totalFrames_; }
    const Size& getWinSize() const { return winSizeInPoints_; }

    // Matrix stacks. A kind outside the three does nothing; `getMatrix` then returns the
    // model-view top.
    void pushMatrix(MatrixStackType type);
    void popMatrix(MatrixStackType type);
    void loadIdentityMatrix(MatrixStackType type);
    void loadMatrix(MatrixStackType type, const Mat4& mat);
    void multiplyMatrix(MatrixStackType type, const Mat4& mat);
    const Mat4& getMatrix(MatrixStackType type) const;
    // Each stack holds one identity afterwards.
    void initMatrixStack();
    void resetMatrixStack();

protected:
    Director() = default;

private:
    std::deque<Mat4>* stackFor(MatrixStackType type);

    std::deque<Mat4> modelViewMatrixStack_;
    std::deque<Mat4> projectionMatrixStack_;
    std::deque<Mat4> textureMatrixStack_;
    Scheduler* scheduler_ = nullptr;             // owned
    ActionManager* actionManager_ = nullptr;     // owned
    EventDispatcher* eventDispatcher_ = nullptr; // owned
    Size winSizeInPoints_;
    float contentScaleFactor_ = 1.0f;
    double animationInterval_ = 1.0 / 60;
    uint32_t totalFrames_ = 0;
    Renderer* renderer_ = nullptr; // owned
};

} // namespace e2d
