#pragma once

#include <cstddef>

namespace e2d {

// The sources of one built-in program. Lit programs get the light-count defines.
struct BuiltinProgramSource
{
    const char* key;
    const char* vertex;
    const char* fragment;
    bool lit;
};

// Every built-in program, in the order the program cache builds them.
const BuiltinProgramSource* builtinProgramSources(size_t* count);

} // namespace e2d
