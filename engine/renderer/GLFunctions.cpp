/*
 * Owns the one table of GL entry points that the engine calls through. Core functions are linked
 * directly and filled in when the table is first used; extension functions stay null until
 * loadGLExtensionFunctions asks EGL for them, so that must run before any of them is called.
 */
#include "renderer/GLFunctions.h"

#include "core/Log.h"

#include <EGL/egl.h>

namespace e2d {
namespace {

GLFunctions makeCoreTable()
{
    GLFunctions table;
// Pastes names together: an entry called Clear becomes table.Clear = &::glClear.
#define E2D_GL_SET_CORE(ret, name, params, args) table.name = &::gl##name;
    E2D_GL_CORE_FUNCTIONS(E2D_GL_SET_CORE)
#undef E2D_GL_SET_CORE
    table.GetError = &::glGetError;
    return table;
}

} // namespace

GLFunctions& glFunctions()
{
    static GLFunctions table = makeCoreTable();
    return table;
}

bool loadGLExtensionFunctions()
{
    GLFunctions& table = glFunctions();
    bool complete = true;
#define E2D_GL_LOAD_EXTENSION(ret, name, params, args)                                                                 \
    if (!table.name)                                                                                                   \
    {                                                                                                                  \
        table.name = reinterpret_cast<decltype(table.name)>(eglGetProcAddress("gl" #name));                            \
        if (!table.name)                                                                                               \
        {                                                                                                              \
            log("GL: no entry point for gl" #name);                                                                    \
            complete = false;                                                                                          \
        }                                                                                                              \
    }
    E2D_GL_EXTENSION_FUNCTIONS(E2D_GL_LOAD_EXTENSION)
#undef E2D_GL_LOAD_EXTENSION
    return complete;
}

bool glVertexArrayObjectsLoaded()
{
    const GLFunctions& table = glFunctions();
    // All three are needed together: an array that could be created but not bound or deleted would
    // be useless.
    return table.GenVertexArraysOES && table.BindVertexArrayOES && table.DeleteVertexArraysOES;
}

namespace gl {

void checkError(const char* call)
{
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i)
    {
        // Each GetError call returns and clears one recorded error, so several may have to be
        // drained before GL_NO_ERROR.
        const GLenum error = glFunctions().GetError();
        if (error == GL_NO_ERROR)
            return;
        log("OpenGL error 0x%04X in %s", static_cast<unsigned>(error), call);
    }
}

} // namespace gl
} // namespace e2d
