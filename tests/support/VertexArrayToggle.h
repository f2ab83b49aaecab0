#pragma once

#include "core/Configuration.h"
#include "core/Director.h"
#include "renderer/GLStateCache.h"
#include "renderer/GPUInfo.h"
#include "renderer/Renderer.h"

#include <string>

namespace e2d::test {

// Makes the configuration report no vertex array objects while it lives, so the buffer-only
// draw paths run on a driver that has them. The Director's renderer is set up again to match.
class WithoutVertexArrays
{
public:
    WithoutVertexArrays()
    {
        // No vertex array object may stay bound once the cache stops tracking them.
        GLStateCache::bindVAO(0);
        GPUInfo info = readCurrentGPUInfo();
        extensions_ = info.extensions;
        const std::string name = "GL_OES_vertex_array_object";
        const auto at = extensions_.find(name);
        if (at != std::string::npos)
            extensions_.erase(at, name.size());
        info.extensions = extensions_.c_str();
        Configuration::getInstance()->gatherGPUInfo(info);
        if (Renderer* renderer = Director::getInstance()->getRenderer())
            renderer->setupGLResources();
    }
    ~WithoutVertexArrays() { Configuration::getInstance()->gatherGPUInfo(); }
    WithoutVertexArrays(const WithoutVertexArrays&) = delete;
    WithoutVertexArrays& operator=(const WithoutVertexArrays&) = delete;

private:
    std::string extensions_;
};

} // namespace e2d::test
