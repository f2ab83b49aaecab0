#include "scene/TransitionScene.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Log.h"

namespace e2d {

namespace {

void resetPlacement(Node* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(Vec2(0.0f, 0.0f));
    scene->setScale(1.0f);
    scene->setRotation(0.0f);
    scene->setAdditionalTransform(nullptr);
}

} // namespace

TransitionScene::~TransitionScene()
{
    safeReleaseNull(inScene_);
    safeReleaseNull(outScene_);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene)
    {
        log("TransitionScene: initWithDuration: the incoming scene is null");
        return false;
    }
    // The running scene would be entered a second time while it still runs.
    if (scene == director_->getRunningScene())
    {
        log("TransitionScene: initWithDuration: the incoming scene is the running scene");
        return false;
    }
    if (!Scene::init())
        return false;
    duration_ = duration;
    scene->retain();
    safeRelease(inScene_);
    inScene_ = scene;
    Scene* out = director_->getRunningScene();
    if (!out)
        out = Scene::create();
    safeRetain(out);
    safeRelease(outScene_);
    outScene_ = out;
    sceneOrder();
    return true;
}

void TransitionScene::sceneOrder()
{
    isInSceneOnTop_ = true;
}

void TransitionScene::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    Scene::draw(renderer, transform, flags);
    Scene* first = isInSceneOnTop_ ? outScene_ : inScene_;
    Scene* second = isInSceneOnTop_ ? inScene_ : outScene_;
    if (first)
        first->visit(renderer, transform, flags);
    if (second)
        second->visit(renderer, transform, flags);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    handedOver_ = false;
    // The flag of the push or replace that brought this transition in, for an exit before the
    // hand-over; the hand-over copies it again.
    isSendCleanupToScene_ = director_->isSendCleanupToScene();
    director_->getEventDispatcher()->setEnabled(false);
    if (outScene_)
        outScene_->onExitTransitionDidStart();
    if (inScene_)
        inScene_->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    director_->getEventDispatcher()->setEnabled(true);
    if (outScene_)
        outScene_->onExit();
    if (!inScene_)
        return;
    if (handedOver_)
    {
        inScene_->onEnterTransitionDidFinish();
    }
    else if (inScene_->isRunning())
    {
        // Abandoned before the hand-over: the incoming scene will never run, so it leaves again.
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (isSendCleanupToScene_ && outScene_)
        outScene_->cleanup();
    // An incoming scene abandoned before the hand-over (the Director ended mid-transition) is
    // cleaned up too: its running actions would otherwise keep its nodes alive for good.
    if (!handedOver_ && inScene_)
        inScene_->cleanup();
}

void TransitionScene::hideOutShowIn()
{
    if (inScene_)
        inScene_->setVisible(true);
    if (outScene_)
        outScene_->setVisible(false);
}

void TransitionScene::finish()
{
    if (inScene_)
        resetPlacement(inScene_, true);
    if (outScene_)
        resetPlacement(outScene_, false);
    scheduleMethodWithInterval(asSchedulerMethod(&TransitionScene::setNewScene), 0.0f);
}

void TransitionScene::setNewScene(float /*delta*/)
{
    unscheduleMethod(asSchedulerMethod(&TransitionScene::setNewScene));
    isSendCleanupToScene_ = director_->isSendCleanupToScene();
    handedOver_ = true;
    // The Director may drop this transition during the call; hold it until the end.
    retain();
    director_->replaceScene(inScene_);
    if (outScene_)
        outScene_->setVisible(true);
    release();
}

} // namespace e2d
