#include "core/Configuration.h"

#include "core/Version.h"
#include "renderer/GPUInfo.h"

#include <cstring>
#include <new>

namespace e2d
{

namespace
{

Configuration* gSharedConfiguration = nullptr;

} // namespace

Configuration* Configuration::getInstance()
{
    if (gSharedConfiguration == nullptr)
    {
        gSharedConfiguration = new (std::nothrow) Configuration();
        if (gSharedConfiguration != nullptr)
        {
            (void)gSharedConfiguration->init();
        }
    }
    return gSharedConfiguration;
}

void Configuration::destroyInstance()
{
    if (gSharedConfiguration != nullptr)
    {
        gSharedConfiguration->release();
        gSharedConfiguration = nullptr;
    }
}

Configuration::~Configuration() = default;

bool Configuration::init()
{
    valueDict_["e2d.version"] = Value(e2dVersion());
    valueDict_["e2d.compiled_with_profiler"] = Value(false);
    valueDict_["e2d.compiled_with_gl_state_cache"] = Value(true);
    valueDict_["e2d.build_type"] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo()
{
    gatherGPUInfo(readCurrentGPUInfo());
}

void Configuration::gatherGPUInfo(const GPUInfo& info)
{
    valueDict_["gl.vendor"] = Value(info.vendor);
    valueDict_["gl.renderer"] = Value(info.renderer);
    valueDict_["gl.version"] = Value(info.version);
    glExtensions_ = info.extensions;

    maxTextureSize_ = info.maxTextureSize;
    valueDict_["gl.max_texture_size"] = Value(maxTextureSize_);
    maxTextureUnits_ = info.maxTextureUnits;
    valueDict_["gl.max_texture_units"] = Value(maxTextureUnits_);
    maxSamplesAllowed_ = info.maxSamplesAllowed;
    valueDict_["gl.max_samples_allowed"] = Value(maxSamplesAllowed_);

    supportsETC1_ = checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    valueDict_["gl.supports_ETC1"] = Value(supportsETC1_);
    supportsS3TC_ = checkForGLExtension("GL_EXT_texture_compression_s3tc");
    valueDict_["gl.supports_S3TC"] = Value(supportsS3TC_);
    supportsATITC_ = checkForGLExtension("GL_AMD_compressed_ATC_texture");
    valueDict_["gl.supports_ATITC"] = Value(supportsATITC_);
    supportsPVRTC_ = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    valueDict_["gl.supports_PVRTC"] = Value(supportsPVRTC_);
    supportsNPOT_ = true;
    valueDict_["gl.supports_NPOT"] = Value(supportsNPOT_);
    // The shorter name also matches the four-8 extension by substring.
    supportsBGRA8888_ = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    valueDict_["gl.supports_BGRA8888"] = Value(supportsBGRA8888_);
    supportsDiscardFramebuffer_ = checkForGLExtension("GL_EXT_discard_framebuffer");
    valueDict_["gl.supports_discard_framebuffer"] = Value(supportsDiscardFramebuffer_);
    supportsShareableVAO_ = checkForGLExtension("vertex_array_object");
    valueDict_["gl.supports_vertex_array_object"] = Value(supportsShareableVAO_);
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    return glExtensions_ != nullptr && std::strstr(glExtensions_, searchName.c_str()) != nullptr;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    const auto it = valueDict_.find(key);
    return it != valueDict_.end() ? it->second : defaultValue;
}

std::string Configuration::getInfo() const
{
    return Value(valueDict_).getDescription();
}

} // namespace e2d
