#include "core/Director.h"

#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "renderer/Renderer.h"
#include "scene/ActionManager.h"

#include <new>

namespace e2d {

namespace {

Director* sharedDirector = nullptr;

} // namespace

Director* Director::getInstance()
{
    if (!sharedDirector)
    {
        // Stored before `init`: what init creates asks for the Director again.
        sharedDirector = new (std::nothrow) Director();
        if (sharedDirector)
            sharedDirector->init();
    }
    return sharedDirector;
}

bool Director::init()
{
    initMatrixStack();
    scheduler_ = new (std::nothrow) Scheduler();
    actionManager_ = new (std::nothrow) ActionManager();
    // Actions step before every other per-frame update.
    if (scheduler_ && actionManager_)
        scheduler_->scheduleUpdate(actionManager_, Scheduler::kPrioritySystem, false);
    eventDispatcher_ = new (std::nothrow) EventDispatcher();
    renderer_ = new (std::nothrow) Renderer();
    return true;
}

Director::~Director()
{
    if (scheduler_ && actionManager_)
        scheduler_->unscheduleUpdate(actionManager_);
    delete renderer_;
    renderer_ = nullptr;
    safeReleaseNull(eventDispatcher_);
    safeReleaseNull(actionManager_);
    safeReleaseNull(scheduler_);
    if (sharedDirector == this)
        sharedDirector = nullptr;
}

void Director::purgeDirector()
{
    if (sharedDirector == this)
        sharedDirector = nullptr;
    release();
}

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
    return nullptr;
}

void Director::pushMatrix(MatrixStackType type)
{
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
    if (std::deque<Mat4>* stack = stackFor(type))
        stack->back() *= mat;
}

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

} // namespace e2d
