/*
 * Runs the frame loop and holds what a frame needs: the scene stack, scheduler, action manager,
 * event dispatcher, renderer, texture cache, GL view and matrix stacks. mainLoop draws one frame
 * through drawScene, which measures the time step, updates the scheduler, switches scenes, draws
 * and swaps buffers. A scene change waits in nextScene_ until drawScene carries it out, and end()
 * only sets a flag that the next mainLoop acts on. A console host passes the debug commands on to
 * the same Director.
 */
#include "core/Director.h"

#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Console.h"
#include "core/EventCustom.h"
#include "core/EventDispatcher.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/StatsImage.h"
#include "core/StatsText.h"
#include "core/Touch.h"
#include "core/UserDefault.h"
#include "math/Vec4.h"
#include "platform/Application.h"
#include "platform/GLView.h"
#include "renderer/CameraGL.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Image.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ActionManager.h"
#include "scene/AnimationCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TransitionScene.h"
#include "text/FontFNT.h"
#include "text/FontFreeType.h"
#include "text/LabelAtlas.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <new>
#include <sys/time.h>
#include <utility>

namespace e2d {

namespace {

// Set by getInstance before init runs and cleared by the destructor, after which getInstance makes
// a new Director.
Director* sharedDirector = nullptr;

// The statistics display's smoothing and last shown counts are process-wide, not per Director.
float gPrevSmoothedDeltaTime = 0.016f;
float gPrevSecondsPerFrame = 0.0f;
// Kept so that showStats rebuilds a count's text only when the number has changed.
uint64_t gLastShownBatches = 0;
uint64_t gLastShownVertices = 0;

// createStatsLabel adds the glyph texture under this key and removes it by the same key before a
// rebuild.
constexpr const char* kStatsTextureKey = "/e2d_fps_images";
// Cells of the statistics glyph image, from '.' on.
constexpr int kStatsGlyphWidth = 12;
constexpr int kStatsGlyphHeight = 32;

// An empty clock means that the system time is read. The function-local static is constructed on
// first use, whatever the order in which other statics are set up.
Director::WallClock& wallClock()
{
    static Director::WallClock clock;
    return clock;
}

// Touches report view points; the running Director turns them into GL points.
Vec2 touchLocationToGL(const Vec2& viewPoint)
{
    // Without a Director the point comes back unconverted.
    return sharedDirector ? sharedDirector->convertToGL(viewPoint) : viewPoint;
}

// What the console's commands reach through the Director.
class DirectorConsoleHost : public ConsoleHost
{
public:
    explicit DirectorConsoleHost(Director* director) : director_(director) {}

    void performFunctionInMainThread(std::function<void()> function) override
    {
        director_->getScheduler()->performFunctionInMainThread(function);
    }
    void pause() override { director_->pause(); }
    void resume() override { director_->resume(); }
    void stopAnimation() override { director_->stopAnimation(); }
    void startAnimation() override { director_->startAnimation(); }
    void end() override { director_->end(); }
    bool isDisplayStats() override { return director_->isDisplayStats(); }
    void setDisplayStats(bool displayStats) override { director_->setDisplayStats(displayStats); }
    std::string getProjectionName() override
    {
        switch (director_->getProjection())
        {
        case Director::Projection::_2D:
            return "2d";
        case Director::Projection::_3D:
            return "3d";
        case Director::Projection::CUSTOM:
            return "custom";
        }
        // Reached only by a value outside the enumeration.
        return "unknown";
    }
    void setProjection3D(bool use3D) override
    {
        director_->setProjection(use3D ? Director::Projection::_3D : Director::Projection::_2D);
    }
    Size getWinSize() override { return director_->getWinSize(); }
    Size getWinSizeInPixels() override { return director_->getWinSizeInPixels(); }

    Size getDesignResolutionSize() override
    {
        // The view may not be set yet. View queries then answer a default value, while the setter
        // and the touch calls do nothing.
        GLView* view = director_->getOpenGLView();
        return view ? view->getDesignResolutionSize() : Size();
    }
    int getResolutionPolicy() override
    {
        GLView* view = director_->getOpenGLView();
        return static_cast<int>(view ? view->getResolutionPolicy() : ResolutionPolicy::UNSET);
    }
    Rect getVisibleRect() override
    {
        GLView* view = director_->getOpenGLView();
        return view ? view->getVisibleRect() : Rect();
    }
    void setDesignResolutionSize(float width, float height, int policy) override
    {
        if (GLView* view = director_->getOpenGLView())
            view->setDesignResolutionSize(width, height, static_cast<ResolutionPolicy>(policy));
    }
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        if (GLView* view = director_->getOpenGLView())
            view->handleTouchesBegin(num, ids, xs, ys);
    }
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        if (GLView* view = director_->getOpenGLView())
            view->handleTouchesMove(num, ids, xs, ys);
    }
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) override
    {
        if (GLView* view = director_->getOpenGLView())
            view->handleTouchesEnd(num, ids, xs, ys);
    }

    void removeAllTextures() override
    {
        if (TextureCache* cache = director_->getTextureCache())
            cache->removeAllTextures();
    }
    std::string getCachedTextureInfo() override
    {
        TextureCache* cache = director_->getTextureCache();
        return cache ? cache->getCachedTextureInfo() : std::string();
    }

    void purgeCachedEntries() override { FileUtils::getInstance()->purgeCachedEntries(); }
    std::vector<std::string> getSearchPaths() override { return FileUtils::getInstance()->getSearchPaths(); }
    std::vector<std::string> getSearchResolutionsOrder() override
    {
        return FileUtils::getInstance()->getSearchResolutionsOrder();
    }
    std::string getWritablePath() override { return FileUtils::getInstance()->getWritablePath(); }
    // TODO: the file utilities expose no read of their full-path cache yet.
    std::vector<std::pair<std::string, std::string>> getFullPathCache() override { return {}; }

    int visitSceneGraph(const std::function<void(int, const std::string&)>& visit) override
    {
        Scene* scene = director_->getRunningScene();
        return scene ? visitNode(scene, 0, visit) : 0;
    }

private:
    // Visits a node before its children and counts the node itself: a scene with two childless
    // children reports depths 0, 1, 1 and returns 3.
    static int visitNode(Node* node, int depth, const std::function<void(int, const std::string&)>& visit)
    {
        visit(depth, node->getDescription());
        int count = 1;
        for (Node* child : node->getChildren())
            count += visitNode(child, depth + 1, visit);
        return count;
    }

    Director* director_; // not retained; owns this host
};

} // namespace

const char* const Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* const Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* const Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* const Director::EVENT_AFTER_DRAW = "director_after_draw";

// Passing an empty clock goes back to the system time, since readWallClock tests the clock before
// calling it.
void Director::setWallClock(WallClock clock)
{
    wallClock() = std::move(clock);
}

// When gettimeofday fails, out is left as it was and false is returned; callers must then leave
// their stored times alone.
bool Director::readWallClock(WallTime& out)
{
    if (wallClock())
        return wallClock()(out);
    timeval now{};
    if (gettimeofday(&now, nullptr) != 0)
        return false;
    out.seconds = now.tv_sec;
    out.microseconds = now.tv_usec;
    return true;
}

Director* Director::getInstance()
{
    if (!sharedDirector)
    {
        // Stored before `init`: what init creates asks for the Director again.
        sharedDirector = new (std::nothrow) DisplayLinkDirector();
        if (sharedDirector)
            sharedDirector->init();
    }
    // Null only when the allocation failed, in which case the next call tries again.
    return sharedDirector;
}

Director::Director()
{
    statsLabelsNeedRebuild_ = true;
}

// Builds the parts that need no GL view. What depends on one, such as the viewport, the projection
// matrices and the renderer's GL resources, waits for setOpenGLView.
bool Director::init()
{
    setDefaultValues();

    scenesStack_.reserve(15);
    secondsPerFrame_ = 1.0f;
    // No clock reading exists before the first frame: measuring from zero would hand the
    // Scheduler the whole time since the epoch.
    nextDeltaTimeZero_ = true;
    contentScaleFactor_ = 1.0f;

    console_ = new (std::nothrow) Console();
    if (console_)
    {
        // The console keeps a bare pointer to this host, so the destructor takes the pointer away
        // before it destroys the host.
        consoleHost_ = std::make_unique<DirectorConsoleHost>(this);
        console_->setHost(consoleHost_.get());
        setLogConsole(console_);
    }
    scheduler_ = new (std::nothrow) Scheduler();
    actionManager_ = new (std::nothrow) ActionManager();
    // Actions step before every other per-frame update.
    if (scheduler_ && actionManager_)
        scheduler_->scheduleUpdate(actionManager_, Scheduler::kPrioritySystem, false);
    eventDispatcher_ = new (std::nothrow) EventDispatcher();
    // Nothing is delivered until the GL view arrives.
    if (eventDispatcher_)
        eventDispatcher_->setEnabled(false);

    eventAfterDraw_ = new (std::nothrow) EventCustom(EVENT_AFTER_DRAW);
    eventAfterVisit_ = new (std::nothrow) EventCustom(EVENT_AFTER_VISIT);
    eventAfterUpdate_ = new (std::nothrow) EventCustom(EVENT_AFTER_UPDATE);
    eventProjectionChanged_ = new (std::nothrow) EventCustom(EVENT_PROJECTION_CHANGED);
    for (EventCustom* event : {eventAfterDraw_, eventAfterVisit_, eventAfterUpdate_, eventProjectionChanged_})
    {
        // A listener can find the Director that sent the event here.
        if (event)
            event->setUserData(this);
    }

    initTextureCache();
    // The matrix calls use back(), which is undefined on an empty deque, so each stack needs its
    // first matrix before they run.
    initMatrixStack();
    renderer_ = new (std::nothrow) Renderer();
    RenderState::initialize();
    Touch::setLocationConverter(&touchLocationToGL);
    return true;
}

void Director::setDefaultValues()
{
    Configuration* conf = Configuration::getInstance();

    const double fps = conf->getValue("e2d.fps", Value(60)).asDouble();
    // A zero or negative rate would give an infinite or negative interval.
    const double interval = fps > 0 ? 1.0 / fps : 1.0 / 60;
    animationInterval_ = interval;
    oldAnimationInterval_ = interval;

    displayStats_ = conf->getValue("e2d.display_fps", Value(false)).asBool();

    // An unknown name leaves projection_ unchanged. No matrix is built yet: setGLDefaultValues
    // passes the value to setProjection once there is a view.
    const std::string projection = conf->getValue("e2d.gl.projection", Value("3d")).asString();
    if (projection == "3d")
        projection_ = Projection::_3D;
    else if (projection == "2d")
        projection_ = Projection::_2D;
    else if (projection == "custom")
        projection_ = Projection::CUSTOM;

    // Any other name leaves the default pixel format as it is.
    const std::string pixelFormat = conf->getValue("e2d.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888")
        Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::RGBA8888);
    else if (pixelFormat == "rgba4444")
        Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::RGBA4444);
    else if (pixelFormat == "rgba5551")
        Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::RGB5A1);

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getValue("e2d.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

// Takes the parts down so that users go before what they use: scenes before the scheduler and
// action manager, the console before its host, the view near the end. Members already emptied by
// reset are null and are passed over.
Director::~Director()
{
    releaseStatsLabels();
    safeReleaseNull(runningScene_);
    safeReleaseNull(nextScene_);
    safeReleaseNull(notificationNode_);
    scenesStack_.clear();
    // The scheduler holds an update entry for the action manager, so it is removed while both
    // still exist.
    if (scheduler_ && actionManager_)
        scheduler_->unscheduleUpdate(actionManager_);
    safeReleaseNull(scheduler_);
    safeReleaseNull(actionManager_);
    safeReleaseNull(defaultFBO_);
    for (EventCustom** event : {&eventAfterDraw_, &eventAfterVisit_, &eventAfterUpdate_, &eventProjectionChanged_})
        safeReleaseNull(*event);
    delete renderer_;
    renderer_ = nullptr;
    if (console_)
    {
        // The log must stop reaching the console before the console is released.
        setLogConsole(nullptr);
        console_->setHost(nullptr);
        safeReleaseNull(console_);
    }
    consoleHost_.reset();
    safeReleaseNull(eventDispatcher_);
    destroyTextureCache();
    safeReleaseNull(openGLView_);
    Configuration::destroyInstance();
    // Another Director instance being destroyed must not clear the shared one.
    if (sharedDirector == this)
    {
        Touch::setLocationConverter(nullptr);
        sharedDirector = nullptr;
    }
}

void Director::initTextureCache()
{
    textureCache_ = new (std::nothrow) TextureCache();
}

// waitForQuit has to run while the cache still exists. A second call does nothing, as when reset
// and later the destructor both come here.
void Director::destroyTextureCache()
{
    if (textureCache_)
    {
        textureCache_->waitForQuit();
        safeReleaseNull(textureCache_);
    }
}

// Takes over a new view and prepares all that depends on it. With null the old view is let go and
// the sizes, frame buffer and event dispatcher stay as they were.
void Director::setOpenGLView(GLView* view)
{
    if (view == openGLView_)
        return;
    Configuration::getInstance()->gatherGPUInfo();

    safeRetain(view);
    safeRelease(openGLView_);
    openGLView_ = view;
    if (!view)
        return;

    // Must be set before setGLDefaultValues, which builds the viewport and the projection from
    // this size.
    winSizeInPoints_ = view->getDesignResolutionSize();
    // The labels are placed from the view's visible origin, so the next showStats builds them
    // anew.
    statsLabelsNeedRebuild_ = true;
    setGLDefaultValues();
    if (renderer_)
        renderer_->setupGLResources();
    if (eventDispatcher_)
        eventDispatcher_->setEnabled(true);
    experimental::FrameBuffer* frameBuffer = experimental::FrameBuffer::getOrCreateDefaultFBO(view);
    // Retained before the old one is released, since both may be the same frame buffer.
    safeRetain(frameBuffer);
    safeRelease(defaultFBO_);
    defaultFBO_ = frameBuffer;
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Director::runWithScene(Scene* scene)
{
    if (!scene)
    {
        log("Director: runWithScene: the scene is null");
        return;
    }
    // A scene that is pushed but not yet drawn does not count as running.
    if (runningScene_)
    {
        log("Director: runWithScene: a scene is already running");
        return;
    }
    pushScene(scene);
    startAnimation();
}

// The scene goes on the stack at once but takes the stage only in the next drawScene.
void Director::pushScene(Scene* scene)
{
    if (!scene)
    {
        log("Director: pushScene: the scene is null");
        return;
    }
    // The scene beneath will come back on a pop, so setNextScene must take it off stage without
    // cleaning it up.
    sendCleanupToScene_ = false;
    scenesStack_.pushBack(scene);
    // nextScene_ holds a reference of its own besides the stack's. Retaining first covers pushing
    // the scene that is already pending.
    safeRetain(scene);
    safeRelease(nextScene_);
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
    {
        log("Director: replaceScene: the scene is null");
        return;
    }
    // Before the first frame the scene given to `runWithScene` is still only pending: it is
    // replaced like any pending scene instead of staying buried under the new one.
    if (!runningScene_ && scenesStack_.empty())
    {
        runWithScene(scene);
        return;
    }
    if (scene == nextScene_)
        return;
    // A pending scene that gives way gets its cleanup here, because setNextScene will never see
    // it. onExit is only for one that is already running.
    if (nextScene_)
    {
        if (nextScene_->isRunning())
            nextScene_->onExit();
        nextScene_->cleanup();
        safeReleaseNull(nextScene_);
    }

    sendCleanupToScene_ = true;
    // Retained before the old top goes, in case they are the same object.
    safeRetain(scene);
    // Only the top entry changes: with A, B on the stack, replacing by C leaves A, C, and popScene
    // still returns to A.
    if (scenesStack_.empty())
        scenesStack_.pushBack(scene);
    else
        scenesStack_.replace(scenesStack_.size() - 1, scene);
    // No release is needed first: nextScene_ is null by now, either from the start or through the
    // block above.
    nextScene_ = scene;
}

void Director::popScene()
{
    popSceneShowing(nullptr, "popScene");
}

void Director::popSceneWithTransition(Scene* scene)
{
    popSceneShowing(scene, "popSceneWithTransition");
}

// Shared by both pops: shown is put on stage if given, otherwise the new top of the stack.
void Director::popSceneShowing(Scene* shown, const char* caller)
{
    if (scenesStack_.empty())
    {
        log("Director: %s: no scene to pop", caller);
        return;
    }
    scenesStack_.popBack();
    // Popping the last scene ends the Director. The running scene stays on stage until the purge
    // in the next mainLoop.
    if (scenesStack_.empty())
    {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    // The scene passed as shown is displayed without being pushed; the stack already has the scene
    // below on top.
    Scene* next = shown ? shown : scenesStack_.back();
    safeRetain(next);
    safeRelease(nextScene_);
    nextScene_ = next;
}

// The entry just under the top: A for a stack of A, B, and null when fewer than two scenes are
// there.
Scene* Director::getPreviousScene() const
{
    const ptrdiff_t count = scenesStack_.size();
    return count < 2 ? nullptr : scenesStack_.at(count - 2);
}

void Director::setNotificationNode(Node* node)
{
    if (node == notificationNode_)
        return;
    safeRetain(node);
    safeRelease(notificationNode_);
    notificationNode_ = node;
}

// Makes nextScene_ the running scene. After replaceScene(B) the running A exits, is cleaned up and
// released, then B enters. After pushScene(B), A exits without cleanup and lives on through the
// stack's reference. On the first frame runningScene_ is null, which the casts and tests below
// allow for.
void Director::setNextScene()
{
    const auto* runningTransition = dynamic_cast<TransitionScene*>(runningScene_);
    const bool newIsTransition = dynamic_cast<TransitionScene*>(nextScene_) != nullptr;
    // A transition enters only its own incoming scene; any other scene that follows it (a change
    // asked mid-transition) is entered here.
    const bool enteredByTransition = runningTransition && runningTransition->getInScene() == nextScene_;

    // An incoming transition finds the old scene untouched: neither exit calls nor cleanup are
    // made for it here.
    if (!newIsTransition && runningScene_)
    {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        if (sendCleanupToScene_)
            runningScene_->cleanup();
    }

    safeRelease(runningScene_);
    // The reference held for the switch passes to the running scene.
    runningScene_ = nextScene_;
    nextScene_ = nullptr;

    if (!enteredByTransition && runningScene_)
    {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

// ---------------------------------------------------------------------------------------------
// The frame

void Director::pause()
{
    // A second pause would save 0.25 as the old interval, and resume could no longer restore the
    // real one.
    if (paused_)
        return;
    oldAnimationInterval_ = animationInterval_;
    // Frames go on at four a second while paused; drawScene leaves out the scheduler and the
    // after-update event.
    setAnimationInterval(0.25);
    paused_ = true;
}

void Director::resume()
{
    if (!paused_)
        return;
    setAnimationInterval(oldAnimationInterval_);
    paused_ = false;
    // The first step after a pause counts as zero, so the time spent paused does not reach the
    // Scheduler in one leap.
    deltaTime_ = 0.0f;
    nextDeltaTimeZero_ = true;
}

void Director::end()
{
    // The purge waits for the next mainLoop, so code that calls this from within a frame does not
    // lose its scene while still running in it.
    purgeDirectorInNextLoop_ = true;
}

void Director::calculateDeltaTime()
{
    WallTime now;
    if (!readWallClock(now))
    {
        // lastUpdate_ keeps its old value, so the next good reading covers the gap.
        deltaTime_ = 0.0f;
        return;
    }
    if (nextDeltaTimeZero_)
    {
        nextDeltaTimeZero_ = false;
        deltaTime_ = 0.0f;
    }
    else
    {
        // The parts are subtracted before the conversion to float, which cannot hold epoch seconds
        // exactly. From 5 s 900000 us to 6 s 100000 us this is 1 - 0.8 = 0.2.
        deltaTime_ = static_cast<float>(now.seconds - lastUpdate_.seconds) +
                     static_cast<float>(now.microseconds - lastUpdate_.microseconds) / 1000000.0f;
        // The wall clock can be set back, which would otherwise give a negative step.
        if (!(deltaTime_ > 0.0f))
            deltaTime_ = 0.0f;
    }
    lastUpdate_ = now;
}

void Director::dispatchDirectorEvent(EventCustom* event)
{
    if (eventDispatcher_ && event)
        eventDispatcher_->dispatchEvent(event);
}

// Draws one frame. The order matters: input and scheduled updates run first, then a pending scene
// change, then drawing, so a change asked by an update shows in the same frame.
void Director::drawScene()
{
    calculateDeltaTime();

    if (openGLView_)
        openGLView_->pollInputEvents();

    if (!paused_)
    {
        if (scheduler_)
            scheduler_->update(deltaTime_);
        dispatchDirectorEvent(eventAfterUpdate_);
    }

    CameraGL::clearFrame(renderer_, defaultFBO_);

    if (nextScene_)
        setNextScene();

    // Matched by the popMatrix below, so what is drawn between them cannot leave its modelview
    // changes to the next frame.
    pushMatrix(MatrixStackType::MODELVIEW);

    if (runningScene_)
    {
        runningScene_->updatePhysicsAndNavigation(deltaTime_);
        if (renderer_)
        {
            renderer_->clearDrawStats();
            runningScene_->render(renderer_);
        }
        dispatchDirectorEvent(eventAfterVisit_);
    }

    // Not part of the scene, so it starts from the identity and is visited after the scene.
    if (notificationNode_)
        notificationNode_->visit(renderer_, Mat4::IDENTITY, 0);

    if (displayStats_)
        showStats();

    // Runs after the notification node and the statistics have been visited, so that they belong
    // to this frame.
    if (renderer_)
        renderer_->render();

    dispatchDirectorEvent(eventAfterDraw_);

    popMatrix(MatrixStackType::MODELVIEW);

    ++totalFrames_;

    if (openGLView_)
        openGLView_->swapBuffers();

    // Measured after the swap, so the figure includes updating, drawing and swapping.
    if (displayStats_)
        calculateMPF();
}

// ---------------------------------------------------------------------------------------------
// Frame statistics

void Director::createStatsLabel()
{
    std::string fpsText = "00.0";
    std::string batchesText = "000";
    std::string verticesText = "00000";
    if (FPSLabel_ || drawnBatchesLabel_ || drawnVerticesLabel_)
    {
        // showStats sets a count's text only when the number changes, so a rebuild carries over
        // the shown text. Otherwise the label would read 000 until the next change.
        if (FPSLabel_)
            fpsText = FPSLabel_->getString();
        if (drawnBatchesLabel_)
            batchesText = drawnBatchesLabel_->getString();
        if (drawnVerticesLabel_)
            verticesText = drawnVerticesLabel_->getString();
        releaseStatsLabels();
        if (textureCache_)
            textureCache_->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    if (!textureCache_)
        return;

    // The default format is process-wide. It is switched only for the glyph texture, and each
    // return from here on must put it back.
    const Texture2D::PixelFormat previousFormat = Texture2D::getDefaultPixelFormat();
    Texture2D::setDefaultPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* image = new (std::nothrow) Image();
    if (!image || !image->initWithImageData(kStatsImagePng, static_cast<int64_t>(kStatsImagePngLength)))
    {
        log("Director: the statistics glyph image cannot be decoded");
        if (image)
            image->release();
        Texture2D::setDefaultPixelFormat(previousFormat);
        return;
    }
    Texture2D* texture = textureCache_->addImage(image, kStatsTextureKey);
    image->release();
    if (!texture)
    {
        Texture2D::setDefaultPixelFormat(previousFormat);
        return;
    }

    // A scale factor of 0 would give infinite sizes; such a Director draws at 1.
    const float contentScale = contentScaleFactor_ > 0.0f ? contentScaleFactor_ : 1.0f;
    auto makeLabel = [&](const std::string& text) {
        LabelAtlas* label = LabelAtlas::create();
        // The Director's own reference, given back by releaseStatsLabels; it keeps the label alive
        // when mainLoop clears the autorelease pool.
        label->retain();
        label->setIgnoreContentScaleFactor(true);
        if (!label->initWithString(text, texture, kStatsGlyphWidth, kStatsGlyphHeight, '.'))
            log("Director: a statistics label cannot be made");
        // Undoes the content scale: at a factor of 2 the label is scaled by 0.5.
        label->setScale(1.0f / contentScale);
        return label;
    };
    FPSLabel_ = makeLabel(fpsText);
    drawnBatchesLabel_ = makeLabel(batchesText);
    drawnVerticesLabel_ = makeLabel(verticesText);
    Texture2D::setDefaultPixelFormat(previousFormat);

    // Line spacing in whole points: a scale of 1 gives 22, a scale of 1.5 gives 14.67 cut to 14.
    // The cap keeps a tiny scale from overflowing the int conversion, which would be undefined.
    const float spacing = static_cast<float>(static_cast<int>(std::min(22.0f / contentScale, 1.0e6f)));
    const Vec2 origin = getVisibleOrigin();
    // With a spacing of 22 the lines sit 44, 22 and 0 points above the visible origin: vertices,
    // batches, frame rate.
    drawnVerticesLabel_->setPosition(Vec2(origin.x, origin.y + 2 * spacing));
    drawnBatchesLabel_->setPosition(Vec2(origin.x, origin.y + spacing));
    FPSLabel_->setPosition(origin);
}

void Director::releaseStatsLabels()
{
    safeReleaseNull(FPSLabel_);
    safeReleaseNull(drawnBatchesLabel_);
    safeReleaseNull(drawnVerticesLabel_);
}

void Director::showStats()
{
    if (statsLabelsNeedRebuild_)
    {
        createStatsLabel();
        // Cleared even when the labels could not be made, so a failure is not repeated each frame;
        // the null test below then ends the call.
        statsLabelsNeedRebuild_ = false;
    }
    accumDt_ += deltaTime_;
    if (!displayStats_ || !FPSLabel_ || !drawnBatchesLabel_ || !drawnVerticesLabel_)
        return;

    // Each frame weighs a tenth: after an average of 0.016, a frame of 0.036 s gives 0.0036 +
    // 0.0144 = 0.018, or about 56 frames a second.
    const float smoothed = deltaTime_ * 0.1f + gPrevSmoothedDeltaTime * 0.9f;
    gPrevSmoothedDeltaTime = smoothed;
    frameRate_ = 1.0f / smoothed;
    // Refreshed only after more than a tenth of a second, so the figure stays readable.
    if (accumDt_ > 0.1f)
    {
        FPSLabel_->setString(formatStatsFPSText(frameRate_, secondsPerFrame_));
        accumDt_ = 0.0f;
    }
    const uint64_t batches = renderer_ ? renderer_->getDrawnBatches() : 0;
    if (batches != gLastShownBatches)
    {
        drawnBatchesLabel_->setString(formatStatsCountText("GL calls", batches));
        gLastShownBatches = batches;
    }
    const uint64_t vertices = renderer_ ? renderer_->getDrawnVertices() : 0;
    if (vertices != gLastShownVertices)
    {
        drawnVerticesLabel_->setString(formatStatsCountText("GL verts", vertices));
        gLastShownVertices = vertices;
    }
    drawnVerticesLabel_->visit(renderer_, Mat4::IDENTITY, 0);
    drawnBatchesLabel_->visit(renderer_, Mat4::IDENTITY, 0);
    FPSLabel_->visit(renderer_, Mat4::IDENTITY, 0);
}

// lastUpdate_ was read at the start of drawScene, so elapsed is the time spent on this frame, not
// the interval between frames.
void Director::calculateMPF()
{
    WallTime now;
    if (!readWallClock(now))
        return;
    const float elapsed = static_cast<float>(now.seconds - lastUpdate_.seconds) +
                          static_cast<float>(now.microseconds - lastUpdate_.microseconds) / 1000000.0f;
    // The average starts from 0 and climbs: steady frames of 0.010 s give 0.001, then 0.0019.
    secondsPerFrame_ = elapsed * 0.1f + gPrevSecondsPerFrame * 0.9f;
    gPrevSecondsPerFrame = secondsPerFrame_;
}

// ---------------------------------------------------------------------------------------------
// Ending

void Director::purgeDirector()
{
    // Runs first, while the view still exists for the scenes and caches being taken down.
    reset();
    if (openGLView_)
    {
        // The view releases the reference this Director held.
        GLView* view = openGLView_;
        // Cleared before end() gives up the reference, so the destructor does not release the view
        // a second time.
        openGLView_ = nullptr;
        view->end();
    }
    // May destroy this Director, so no member can be touched after it.
    release();
}

void Director::reset()
{
    // The scenes pushed under the running one left the stage with their actions paused, still
    // held by the action manager, which their nodes hold in turn: cleaned up, they go with the
    // stack.
    for (Scene* scene : scenesStack_)
    {
        // The running scene is left to the block below, which must call onExit before cleanup.
        if (scene != runningScene_)
            scene->cleanup();
    }
    if (runningScene_)
    {
        runningScene_->onExit();
        runningScene_->cleanup();
        safeReleaseNull(runningScene_);
    }
    safeReleaseNull(nextScene_);

    if (scheduler_)
        scheduler_->unscheduleAll();
    if (eventDispatcher_)
        eventDispatcher_->removeAllEventListeners();

    scenesStack_.clear();
    // From here mainLoop draws nothing until startAnimation is called again.
    stopAnimation();
    safeReleaseNull(notificationNode_);
    releaseStatsLabels();
    // Made again should this Director draw another frame.
    statsLabelsNeedRebuild_ = true;
    // TODO: the primitive drawing state, once it exists.
    FontFNT::clearConfigurationCache();
    // The shared caches go only after the scenes and labels that may draw on them have been
    // released.
    FontFreeType::shutdownFreeType();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    GLStateCache::invalidateStateCache();
    RenderState::finalize();

    destroyTextureCache();
}

// ---------------------------------------------------------------------------------------------
// Sizes, projection and conversion

Size Director::getWinSizeInPixels() const
{
    // A window 480 points wide is 960 pixels wide at a scale factor of 2.
    return Size(winSizeInPoints_.width * contentScaleFactor_, winSizeInPoints_.height * contentScaleFactor_);
}

Size Director::getVisibleSize() const
{
    return openGLView_ ? openGLView_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const
{
    return openGLView_ ? openGLView_->getVisibleOrigin() : Vec2();
}

float Director::getZEye() const
{
    // For a height of 640 this is about 553.3, from where the 60 degree view in setProjection
    // spans about 639 units at z = 0. Points there thus appear at close to the same size as in the
    // 2D projection.
    return winSizeInPoints_.height / 1.1566f;
}

void Director::setViewport()
{
    if (openGLView_)
        openGLView_->setViewPortInPoints(0, 0, winSizeInPoints_.width, winSizeInPoints_.height);
}

// Replaces the top of the projection stack and resets the top of the modelview stack, so it should
// not be called where a modelview transform is still needed.
void Director::setProjection(Projection projection)
{
    const Size size = winSizeInPoints_;
    setViewport();

    switch (projection)
    {
    case Projection::_2D:
    {
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        Mat4 ortho;
        // One unit is one point, with the origin at the bottom left and y upward.
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &ortho);
        multiplyMatrix(MatrixStackType::PROJECTION, ortho);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case Projection::_3D:
    {
        const float zeye = getZEye();
        loadIdentityMatrix(MatrixStackType::PROJECTION);
        Mat4 perspective;
        // A zero height would make the aspect infinite; the matrix is then left as it comes.
        const float aspect = size.height != 0 ? size.width / size.height : 1.0f;
        // At a height of 640 the far plane lies 553.3 + 320 from the eye, so content is visible
        // down to z = -320.
        Mat4::createPerspective(60, aspect, 10, zeye + size.height / 2, &perspective);
        multiplyMatrix(MatrixStackType::PROJECTION, perspective);
        Mat4 lookAt;
        const Vec3 eye(size.width / 2, size.height / 2, zeye);
        const Vec3 center(size.width / 2, size.height / 2, 0.0f);
        const Vec3 up(0.0f, 1.0f, 0.0f);
        Mat4::createLookAt(eye, center, up, &lookAt);
        // Multiplied on the right, so a point meets the look-at transform before the perspective.
        multiplyMatrix(MatrixStackType::PROJECTION, lookAt);
        loadIdentityMatrix(MatrixStackType::MODELVIEW);
        break;
    }
    case Projection::CUSTOM:
        // Listeners of the event set their own matrices.
        break;
    }

    // Stored before the event goes out, so listeners that ask for the projection get the new one.
    projection_ = projection;
    GLStateCache::onProjectionChanged();
    dispatchDirectorEvent(eventProjectionChanged_);
}

void Director::setGLDefaultValues()
{
    // Suits colours already multiplied by their alpha: the source is added as it is and the
    // background is dimmed by 1 - alpha.
    GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (renderer_)
        renderer_->setDepthTestFor2D(false);
    setProjection(projection_);
}

// Undoes the projection for a view point by sending it back through the inverse matrix onto the
// plane z = 0. Without a view or a usable design size the point is returned unchanged.
Vec2 Director::convertToGL(const Vec2& point) const
{
    if (!openGLView_)
        return point;
    const Size design = openGLView_->getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0)
        return point;

    Mat4 transform;
    GLToClipTransform(&transform);
    const Mat4 inverse = transform.getInversed();

    // The clip depth of the plane z = 0.
    const float zClip = transform.m[14] / transform.m[15];
    // View points run down from the top left, clip space up from -1 to 1: in a 480 by 320 design,
    // (120, 80) becomes (-0.5, 0.5).
    const Vec4 clip(2.0f * point.x / design.width - 1.0f, 1.0f - 2.0f * point.y / design.height, zClip, 1.0f);
    Vec4 glPoint;
    inverse.transformVector(clip, &glPoint);
    // The division by w below would have no finite result.
    if (glPoint.w == 0)
        return point;
    return Vec2(glPoint.x / glPoint.w, glPoint.y / glPoint.w);
}

// The way back from convertToGL: a clip position of (-0.5, 0.5) in a 480 by 320 design gives (120,
// 80).
Vec2 Director::convertToUI(const Vec2& point) const
{
    if (!openGLView_)
        return point;
    const Size design = openGLView_->getDesignResolutionSize();

    Mat4 transform;
    GLToClipTransform(&transform);
    Vec4 clip;
    transform.transformVector(Vec4(point.x, point.y, 0.0f, 1.0f), &clip);
    if (clip.w == 0)
        return point;
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    return Vec2(design.width * 0.5f * (x + 1.0f), design.height * 0.5f * (1.0f - y));
}

// A point passes through the modelview matrix first, then the projection. Asking for the instance
// creates the Director if there is none.
void GLToClipTransform(Mat4* out)
{
    if (!out)
        return;
    Director* director = Director::getInstance();
    *out = director->getMatrix(Director::MatrixStackType::PROJECTION) *
           director->getMatrix(Director::MatrixStackType::MODELVIEW);
}

// ---------------------------------------------------------------------------------------------
// Matrix stacks

std::deque<Mat4>* Director::stackFor(MatrixStackType type)
{
    switch (type)
    {
    case MatrixStackType::MODELVIEW:
        return &modelViewMatrixStack_;
    case MatrixStackType::PROJECTION:
        return &projectionMatrixStack_;
    case MatrixStackType::TEXTURE:
        return &textureMatrixStack_;
    }
    // Only for a value outside the enumeration; the callers test for it.
    return nullptr;
}

void Director::pushMatrix(MatrixStackType type)
{
    // The copy on top takes the later changes, and popMatrix brings back the matrix beneath.
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->push_back(stack->back());
}

void Director::popMatrix(MatrixStackType type)
{
    // The bottom identity stays, so an unbalanced pop cannot empty the stack.
    std::deque<Mat4>* stack = stackFor(type);
    if (stack && stack->size() > 1)
        stack->pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type)
{
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back().setIdentity();
}

void Director::loadMatrix(MatrixStackType type, const Mat4& mat)
{
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() = mat;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& mat)
{
    // Multiplied on the right, so mat is applied to points before what the top already held.
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() *= mat;
}

// Refers to the live top of the stack: later loads and multiplications show through it, and it
// must not be kept past a popMatrix.
const Mat4& Director::getMatrix(MatrixStackType type) const
{
    switch (type)
    {
    case MatrixStackType::PROJECTION:
        return projectionMatrixStack_.back();
    case MatrixStackType::TEXTURE:
        return textureMatrixStack_.back();
    case MatrixStackType::MODELVIEW:
        break;
    }
    return modelViewMatrixStack_.back();
}

// Leaves one identity on each stack, the entry that popMatrix refuses to remove.
void Director::initMatrixStack()
{
    for (std::deque<Mat4>* stack : {&modelViewMatrixStack_, &projectionMatrixStack_, &textureMatrixStack_})
    {
        stack->clear();
        stack->push_back(Mat4::IDENTITY);
    }
}

void Director::resetMatrixStack()
{
    initMatrixStack();
}

// ---------------------------------------------------------------------------------------------
// DisplayLinkDirector

void DisplayLinkDirector::setAnimationInterval(double interval)
{
    animationInterval_ = interval;
    // Restarting hands the new interval to the application. While stopped, the value waits for the
    // next startAnimation.
    if (!invalid_)
    {
        stopAnimation();
        startAnimation();
    }
}

void DisplayLinkDirector::stopAnimation()
{
    // Only a flag: mainLoop may still be called, and returns without drawing.
    invalid_ = true;
}

void DisplayLinkDirector::startAnimation()
{
    if (!readWallClock(lastUpdate_))
        log("Director: startAnimation: the wall clock cannot be read");
    invalid_ = false;
    // The application's frame loop follows the Director's interval.
    if (Application* application = Application::getInstance())
        application->setAnimationInterval(animationInterval_);
    // The first frame after a start gets a zero step, whatever time went by while stopped.
    nextDeltaTimeZero_ = true;
}

void DisplayLinkDirector::mainLoop()
{
    // Tested before invalid_, so a stopped Director can still be ended.
    if (purgeDirectorInNextLoop_)
    {
        // Cleared before the call, because purgeDirector may destroy this object; for the same
        // reason nothing follows it but the return.
        purgeDirectorInNextLoop_ = false;
        purgeDirector();
        return;
    }
    if (invalid_)
        return;
    drawScene();
    // Objects put in the autorelease pool during the frame live until it has been drawn.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

float contentScale()
{
    return Director::getInstance()->getContentScaleFactor();
}

Rect rectToPixels(const Rect& points)
{
    // At a factor of 2, origin (10, 20) and size 30 by 40 become (20, 40) and 60 by 80.
    const float s = contentScale();
    return Rect(points.origin.x * s, points.origin.y * s, points.size.width * s, points.size.height * s);
}

Rect rectToPoints(const Rect& pixels)
{
    // The factor must not be 0 here, since each part is divided by it.
    const float s = contentScale();
    return Rect(pixels.origin.x / s, pixels.origin.y / s, pixels.size.width / s, pixels.size.height / s);
}

} // namespace e2d
