#pragma once

#include <cstddef>
#include <string>

namespace e2d
{

// Replaces the file at path with size bytes so that a reader sees either the old file or the
// whole new one: the bytes go to a temporary file beside it, which is flushed, synced and then
// renamed over the old file. On failure the temporary file is removed, the old file is left
// whole, a line is logged and the result is false.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);

} // namespace e2d
