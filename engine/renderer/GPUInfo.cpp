#include "renderer/GPUInfo.h"

#include "renderer/GLFunctions.h"

namespace e2d
{

namespace
{

constexpr GLenum kMaxSamplesApple = 0x8D57;
constexpr int kMaxDrainedErrors = 32;

const char* readString(GLenum name)
{
    return reinterpret_cast<const char*>(gl::GetString(name));
}

} // namespace

GPUInfo readCurrentGPUInfo()
{
    GPUInfo info;
    info.vendor = readString(GL_VENDOR);
    info.renderer = readString(GL_RENDERER);
    info.version = readString(GL_VERSION);
    info.extensions = readString(GL_EXTENSIONS);
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &info.maxTextureSize);
    gl::GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &info.maxTextureUnits);
    // Most contexts do not know this limit: it stays 0 and the invalid-enum error it raises is
    // expected, so it is drained rather than reported.
    GLint samples = 0;
    glFunctions().GetIntegerv(kMaxSamplesApple, &samples);
    // Bounded: without a current context some drivers never stop reporting.
    for (int i = 0; i < kMaxDrainedErrors && gl::GetError() != GL_NO_ERROR; ++i)
    {
    }
    info.maxSamplesAllowed = samples;
    return info;
}

} // namespace e2d
