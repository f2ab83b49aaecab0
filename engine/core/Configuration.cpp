/*
 * Keeps one shared dictionary of settings, filled in two stages: build facts when the instance is
 * created, then GL limits and features when gatherGPUInfo runs. Before the second stage the
 * capability members hold their header defaults, and a lookup of a "gl." key gives the caller's
 * default. Flags derived from extensions come from a substring search in the context's extension
 * text, which must stay valid for as long as it is searched.
 */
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
        // The nothrow form gives null when memory runs out, so callers can receive null.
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
        // Cleared so that the next getInstance builds a fresh object, which lacks the GPU entries
        // until they are gathered again.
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
    // Must be set before the extension checks below, which search this pointer. A null text makes
    // them all false.
    glExtensions_ = info.extensions;

    // Each capability is kept in its member and listed under its key.
    auto keep = [this](const char* key, auto& member, auto value)
    {
        member = value;
        valueDict_[key] = Value(member);
    };
    keep("gl.max_texture_size", maxTextureSize_, info.maxTextureSize);
    keep("gl.max_texture_units", maxTextureUnits_, info.maxTextureUnits);
    keep("gl.max_samples_allowed", maxSamplesAllowed_, info.maxSamplesAllowed);

    // The ETC1 and S3TC results show up in the dictionary alone, since supportsETC and
    // supportsS3TC return a fixed false.
    keep("gl.supports_ETC1", supportsETC1_, checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture"));
    keep("gl.supports_S3TC", supportsS3TC_, checkForGLExtension("GL_EXT_texture_compression_s3tc"));
    keep("gl.supports_ATITC", supportsATITC_, checkForGLExtension("GL_AMD_compressed_ATC_texture"));
    keep("gl.supports_PVRTC", supportsPVRTC_, checkForGLExtension("GL_IMG_texture_compression_pvrtc"));
    keep("gl.supports_NPOT", supportsNPOT_, true);
    // The shorter name also matches the four-8 extension by substring.
    keep("gl.supports_BGRA8888", supportsBGRA8888_, checkForGLExtension("GL_IMG_texture_format_BGRA888"));
    keep("gl.supports_discard_framebuffer", supportsDiscardFramebuffer_,
         checkForGLExtension("GL_EXT_discard_framebuffer"));
    // Searched without a vendor prefix, so the OES, ARB and APPLE variants all match.
    keep("gl.supports_vertex_array_object", supportsShareableVAO_, checkForGLExtension("vertex_array_object"));
}

bool Configuration::checkForGLExtension(const std::string& searchName) const
{
    // A plain substring test: a name that is the beginning of a longer extension name matches that
    // one too.
    return glExtensions_ != nullptr && std::strstr(glExtensions_, searchName.c_str()) != nullptr;
}

Value Configuration::getValue(const std::string& key, const Value& defaultValue) const
{
    // Uses find because operator[] would insert an empty entry for an unknown key.
    const auto it = valueDict_.find(key);
    return it != valueDict_.end() ? it->second : defaultValue;
}

std::string Configuration::getInfo() const
{
    return Value(valueDict_).getDescription();
}

} // namespace e2d
