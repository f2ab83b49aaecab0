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

// The engine's own programs for labels drawn in batches (positions already in world space, the
// text colour in the vertex colours); built and cached beside the built-ins under these keys.
inline constexpr const char* kShaderLabelNormalBatched = "ShaderLabelNormal_batched";
inline constexpr const char* kShaderLabelDFNormalBatched = "ShaderLabelDFNormal_batched";
const BuiltinProgramSource* batchedTextProgramSources(size_t* count);

} // namespace e2d
