#include "core/Director.h"

#include "core/Scheduler.h"
#include "renderer/Renderer.h"

namespace e2d {
namespace {

Director* gInstance = nullptr;

} // namespace

Director* Director::getInstance()
{
    if (!gInstance)
        gInstance = new Director();
    return gInstance;
}

Director::Director()
{
    initMatrixStack();
    renderer_ = new Renderer();
    scheduler_ = new Scheduler();
}

Director::~Director()
{
    safeReleaseNull(scheduler_);
    delete renderer_;
    if (gInstance == this)
        gInstance = nullptr;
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
    if (auto* stack = stackFor(type))
        stack->push_back(stack->back());
}

void Director::popMatrix(MatrixStackType type)
{
    // The bottom element stays: callers balance their pushes.
    auto* stack = stackFor(type);
    if (stack && stack->size() > 1)
        stack->pop_back();
}

void Director::loadIdentityMatrix(MatrixStackType type)
{
    if (auto* stack = stackFor(type))
        stack->back().setIdentity();
}

void Director::loadMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (auto* stack = stackFor(type))
        stack->back() = matrix;
}

void Director::multiplyMatrix(MatrixStackType type, const Mat4& matrix)
{
    if (auto* stack = stackFor(type))
        stack->back() *= matrix;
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
    for (auto* stack : {&modelViewMatrixStack_, &projectionMatrixStack_, &textureMatrixStack_})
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
