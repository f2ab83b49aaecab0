#pragma once

#include "core/Configuration.h"
#include "platform/HeadlessGLContext.h"
#include "renderer/RenderState.h"

#include <memory>

namespace arbor::bench {

// The benchmark process's one headless GL context, made on first use at the size asked then
// (later sizes are ignored), with what the Director would set up for it; null when none can be made.
inline e2d::HeadlessGLContext* sharedGLContext(int width = e2d::HeadlessGLContext::kDefaultWidth,
                                               int height = e2d::HeadlessGLContext::kDefaultHeight)
{
    static std::unique_ptr<e2d::HeadlessGLContext> context = [width, height] {
        auto created = e2d::HeadlessGLContext::create(width, height);
        if (created)
        {
            e2d::Configuration::getInstance()->gatherGPUInfo();
            e2d::RenderState::initialize();
        }
        return created;
    }();
    return context.get();
}

} // namespace arbor::bench
