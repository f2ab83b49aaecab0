#pragma once

#include "core/Ref.h"
#include "core/Vector.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "scene/Scene.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// The process-wide owner of the frame and of the engine's services (Scheduler, action manager,
// event dispatcher, Renderer, texture cache, console). It keeps the scene stack; a scene change
// never happens at once but inside the next drawn frame, after the Scheduler's update, so a change
// made from a scheduled callback shows in the same frame. Main thread only.

namespace e2d {

class ActionManager;
class Console;
class ConsoleHost;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class Scheduler;
class TextureCache;
namespace experimental {
class FrameBuffer;
}

class Director : public Ref
{
public:
    enum class MatrixStackType
    {
        MODELVIEW = 0,
        PROJECTION = 1,
        TEXTURE = 2,
    };

    enum class Projection
    {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    static const char* const EVENT_PROJECTION_CHANGED;
    static const char* const EVENT_AFTER_UPDATE;
    static const char* const EVENT_AFTER_VISIT;
    static const char* const EVENT_AFTER_DRAW;

    // A wall-clock reading with microsecond resolution.
    struct WallTime
    {
        int64_t seconds = 0;
        int64_t microseconds = 0;
    };
    // Fills the reading; false when the clock cannot be read.
    using WallClock = std::function<bool(WallTime&)>;
    // Replaces the clock every Director reads (tests step frames with it); an empty function
    // restores the system clock.
    static void setWallClock(WallClock clock);

    // Created on first use; the same object until it is purged.
    static Director* getInstance();

    ~Director() override;

    virtual bool init();
    // Reads the engine settings from the configuration.
    void setDefaultValues();

    // Retains the view; a second call with the same view does nothing.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return openGLView_; }

    // Scenes. None of these switches at once; the switch happens inside the next `drawScene`.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Popping the last scene ends the Director.
    void popScene();
    // As `popScene`, but `scene` (a transition showing the scene below) runs next; it is not
    // pushed on the stack.
    void popSceneWithTransition(Scene* scene);
    // The scene under the top of the stack; null with fewer than two.
    Scene* getPreviousScene() const;
    Scene* getRunningScene() const { return runningScene_; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // Visited after the running scene every frame; retained.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notificationNode_; }

    // Frame clock.
    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One display-link tick.
    virtual void mainLoop() = 0;
    // Seconds per frame.
    double getAnimationInterval() const { return animationInterval_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Asks for the Director's destruction at the next tick.
    void end();
    // One frame.
    void drawScene();
    // Seconds since the previous frame.
    float getDeltaTime() const { return deltaTime_; }
    uint32_t getTotalFrames() const { return totalFrames_; }
    float getSecondsPerFrame() const { return secondsPerFrame_; }
    bool isDisplayStats() const { return displayStats_; }
    void setDisplayStats(bool displayStats) { displayStats_ = displayStats; }
    float getFrameRate() const { return frameRate_; }
    // (Re)makes the three statistics labels, keeping the texts they show.
    void createStatsLabel();
    // The statistics labels (frame rate, draw batches, vertices); null until made.
    LabelAtlas* getFPSLabel() const { return FPSLabel_; }
    LabelAtlas* getDrawnBatchesLabel() const { return drawnBatchesLabel_; }
    LabelAtlas* getDrawnVerticesLabel() const { return drawnVerticesLabel_; }

    // Destroys the Director; the next `getInstance` makes a new one.
    void purgeDirector();
    // Drops the scenes, timers, listeners and shared caches.
    void reset();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    Renderer* getRenderer() const { return renderer_; }
    TextureCache* getTextureCache() const { return textureCache_; }
    Console* getConsole() const { return console_; }
    // Points to pixels; 1 unless set.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scaleFactor) { contentScaleFactor_ = scaleFactor; }

    // Window size in points (the GL view's design resolution).
    const Size& getWinSize() const { return winSizeInPoints_; }
    Size getWinSizeInPixels() const;
    // 0 x 0 and (0, 0) without a GL view.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Projection.
    void setProjection(Projection projection);
    Projection getProjection() const { return projection_; }
    // Alpha blending on, depth test off, the projection re-applied.
    void setGLDefaultValues();
    void setViewport();
    float getZEye() const;
    // View coordinates (design points, origin top left) to GL coordinates through the current
    // projection and model-view; the point comes back unchanged without a GL view.
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;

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
    Director();

    // The design resolution changed: the window follows it and the statistics labels are redone.
    friend class GLView;
    void setWinSizeInPoints(const Size& size) { winSizeInPoints_ = size; }
    void setStatsLabelsNeedRebuild() { statsLabelsNeedRebuild_ = true; }

    // Pops the top; `shown` (or the new top when null) runs next.
    void popSceneShowing(Scene* shown, const char* caller);
    void calculateDeltaTime();
    // The statistics display of one frame: before the Renderer draws, and after the swap.
    void showStats();
    void calculateMPF();
    void releaseStatsLabels();
    void setNextScene();
    void initTextureCache();
    void destroyTextureCache();
    // Reads the wall clock into `out`; false on failure.
    static bool readWallClock(WallTime& out);

    bool purgeDirectorInNextLoop_ = false;
    bool invalid_ = false; // the frame clock is stopped
    WallTime lastUpdate_;
    bool nextDeltaTimeZero_ = false;
    double animationInterval_ = 1.0 / 60;
    double oldAnimationInterval_ = 1.0 / 60;

private:
    std::deque<Mat4>* stackFor(MatrixStackType type);
    void dispatchDirectorEvent(EventCustom* event);

    std::deque<Mat4> modelViewMatrixStack_;
    std::deque<Mat4> projectionMatrixStack_;
    std::deque<Mat4> textureMatrixStack_;
    Scheduler* scheduler_ = nullptr;                // owned
    ActionManager* actionManager_ = nullptr;        // owned
    EventDispatcher* eventDispatcher_ = nullptr;    // owned
    EventCustom* eventProjectionChanged_ = nullptr; // owned
    EventCustom* eventAfterDraw_ = nullptr;         // owned
    EventCustom* eventAfterVisit_ = nullptr;        // owned
    EventCustom* eventAfterUpdate_ = nullptr;       // owned
    float deltaTime_ = 0.0f;
    GLView* openGLView_ = nullptr;         // retained
    TextureCache* textureCache_ = nullptr; // owned
    bool displayStats_ = false;
    float accumDt_ = 0.0f;
    float frameRate_ = 0.0f;
    bool paused_ = false;
    uint32_t totalFrames_ = 0;
    float secondsPerFrame_ = 1.0f;
    Scene* runningScene_ = nullptr; // retained
    // Retained until the switch, so a scene taken off the stack before the frame stays alive.
    Scene* nextScene_ = nullptr;
    bool sendCleanupToScene_ = false;
    Vector<Scene*> scenesStack_; // retained
    Projection projection_ = Projection::DEFAULT;
    Size winSizeInPoints_;
    float contentScaleFactor_ = 1.0f;
    Node* notificationNode_ = nullptr;                // retained
    Renderer* renderer_ = nullptr;                    // owned
    experimental::FrameBuffer* defaultFBO_ = nullptr; // retained
    Console* console_ = nullptr;                      // owned
    std::unique_ptr<ConsoleHost> consoleHost_;
    bool statsLabelsNeedRebuild_ = true;
    LabelAtlas* FPSLabel_ = nullptr;           // retained
    LabelAtlas* drawnBatchesLabel_ = nullptr;  // retained
    LabelAtlas* drawnVerticesLabel_ = nullptr; // retained
};

// The Director that runs one frame per display-link tick.
class DisplayLinkDirector : public Director
{
public:
    DisplayLinkDirector() = default;

    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;
    bool isInvalid() const { return invalid_; }
};

// out = projection top x model-view top; nothing when out is null.
void GLToClipTransform(Mat4* out);

// The shared Director's content scale factor (pixels per point), and rectangles converted by it.
float contentScale();
Rect rectToPixels(const Rect& points);
Rect rectToPoints(const Rect& pixels);

} // namespace e2d
