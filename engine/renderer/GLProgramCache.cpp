/*
 * Builds the built-in GL programs when the cache is first asked for and hands them out by key. The
 * programs come from two source tables, and each entry is compiled, linked and stored by one
 * loader. Callers get a plain pointer and must retain it if they need it beyond the cache's life.
 */
#include "renderer/GLProgramCache.h"

#include "core/Configuration.h"
#include "core/Log.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"

#include <cstdio>

namespace e2d {
namespace {

GLProgramCache* gProgramCache = nullptr;

std::string lightDefines()
{
    const Configuration* configuration = Configuration::getInstance();
    char text[160];
    // The fixed text is 98 characters and three 32-bit numbers add at most 33, so with the
    // terminator 132 of the 160 bytes can be used.
    std::snprintf(text, sizeof(text),
                  "\n#define MAX_DIRECTIONAL_LIGHT_NUM %d \n\n#define MAX_POINT_LIGHT_NUM %d \n\n#define "
                  "MAX_SPOT_LIGHT_NUM %d \n",
                  configuration->getMaxSupportDirLightInShader(), configuration->getMaxSupportPointLightInShader(),
                  configuration->getMaxSupportSpotLightInShader());
    return text;
}

} // namespace

GLProgramCache* GLProgramCache::getInstance()
{
    if (!gProgramCache)
    {
        gProgramCache = new GLProgramCache();
        // The pointer is set before loading starts, so a getInstance() call made during loading
        // gets this object instead of starting a second load.
        gProgramCache->loadDefaultGLPrograms();
    }
    return gProgramCache;
}

void GLProgramCache::destroyInstance()
{
    safeReleaseNull(gProgramCache);
}

GLProgramCache::~GLProgramCache()
{
    for (auto& entry : programs_)
        entry.second->release();
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const
{
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void GLProgramCache::loadDefaultGLPrograms()
{
    const std::string defines = lightDefines();
    size_t count = 0;
    const BuiltinProgramSource* sources = builtinProgramSources(&count);
    for (size_t i = 0; i < count; ++i)
        loadProgram(sources[i], defines);
    sources = batchedTextProgramSources(&count);
    for (size_t i = 0; i < count; ++i)
        loadProgram(sources[i], defines);
}

void GLProgramCache::loadProgram(const BuiltinProgramSource& source, const std::string& defines)
{
    auto* program = new GLProgram();
    bool built = false;
    if (source.lit)
    {
        // The defines go in front of the source because the preprocessor must see them before
        // their first use.
        const std::string vertex = defines + source.vertex;
        const std::string fragment = defines + source.fragment;
        built = program->initWithSources(vertex.c_str(), fragment.c_str());
    }
    else
    {
        built = program->initWithSources(source.vertex, source.fragment);
    }
    if (built)
    {
        // An attribute binding takes effect only at the next link, so this must come before
        // link().
        if (std::string(source.key) == GLProgram::SHADER_NAME_POSITION_U_COLOR)
            program->bindAttribute("aVertex", GLProgram::VERTEX_ATTRIB_POSITION);
        built = program->link();
        program->updateUniforms();
    }
    // The program stays under its key either way, so callers get the same (inert) object;
    // the failure itself has been logged with the driver's message.
    if (!built)
        log("GLProgramCache: built-in program \"%s\" could not be built", source.key);
    // A repeated key replaces the earlier program, whose reference is dropped here.
    auto old = programs_.find(source.key);
    if (old != programs_.end())
        old->second->release();
    programs_[source.key] = program;
}

} // namespace e2d
