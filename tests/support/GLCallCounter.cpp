/*
 * Counts GL calls by swapping the entries of the engine's function table for trampolines that note
 * the call and pass it on to the saved original. The saved table, the counts and the call list are
 * globals of this file, because a plain GL function pointer has no room for an object. The
 * constructor saves, installs and clears; the destructor puts the saved table back but leaves the
 * records.
 */
#include "support/GLCallCounter.h"

#include <cassert>
#include <map>

namespace e2d::test {
namespace {

GLFunctions gOriginal;
bool gActive = false;
std::map<std::string, int> gCounts;
std::vector<std::string> gCalls;

void record(const char* name)
{
    ++gCounts[name];
    gCalls.emplace_back(name);
}

#define E2D_GL_COUNTING_TRAMPOLINE(ret, name, params, args)                                                            \
    ret GL_APIENTRY counting##name params                                                                              \
    {                                                                                                                  \
        record("gl" #name);                                                                                            \
        return gOriginal.name args;                                                                                    \
    }
E2D_GL_CORE_FUNCTIONS(E2D_GL_COUNTING_TRAMPOLINE)
E2D_GL_EXTENSION_FUNCTIONS(E2D_GL_COUNTING_TRAMPOLINE)
#undef E2D_GL_COUNTING_TRAMPOLINE

GLenum GL_APIENTRY countingGetError()
{
    ++gCounts["glGetError"];
    return gOriginal.GetError();
}

} // namespace

GLCallCounter::GLCallCounter()
{
    // A second counter would save the trampolines as the originals, and each would then call
    // itself without end.
    assert(!gActive && "one GLCallCounter at a time");
    gActive = true;
    GLFunctions& table = glFunctions();
    gOriginal = table;
// Null entries stay null, so code that tests an entry before using it still sees the function as
// absent.
#define E2D_GL_INSTALL(ret, name, params, args)                                                                        \
    if (table.name)                                                                                                    \
        table.name = &counting##name;
    E2D_GL_CORE_FUNCTIONS(E2D_GL_INSTALL)
    E2D_GL_EXTENSION_FUNCTIONS(E2D_GL_INSTALL)
#undef E2D_GL_INSTALL
    table.GetError = &countingGetError;
    reset();
}

GLCallCounter::~GLCallCounter()
{
    glFunctions() = gOriginal;
    gActive = false;
}

int GLCallCounter::count(const std::string& glName) const
{
    auto it = gCounts.find(glName);
    return it == gCounts.end() ? 0 : it->second;
}

const std::vector<std::string>& GLCallCounter::calls() const
{
    return gCalls;
}

void GLCallCounter::reset()
{
    gCounts.clear();
    gCalls.clear();
}

} // namespace e2d::test
