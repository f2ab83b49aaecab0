#pragma once

#include "renderer/GLFunctions.h"

#include <string>
#include <vector>

namespace e2d::test {

// Replaces every entry of the GL function table with a counting trampoline for its lifetime,
// then puts the original entries back. Only one may exist at a time.
class GLCallCounter
{
public:
    GLCallCounter();
    ~GLCallCounter();
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    // Calls of one function since construction or the last reset, by GL name ("glUseProgram").
    int count(const std::string& glName) const;
    // Every counted call in order, by GL name; glGetError is left out (debug builds call it
    // after every other call).
    const std::vector<std::string>& calls() const;
    void reset();
};

} // namespace e2d::test
