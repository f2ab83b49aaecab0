#pragma once

#include <cstddef>
#include <string>

namespace e2d
{

// Replaces the file at path with size bytes so that a reader sees either the old file or the
// whole new one: the bytes go to a temporary file beside it (<path>.tmp.XXXXXX, held under an
// exclusive lock while it exists), which is flushed, synced and then renamed over the old file. On
// failure the temporary file is removed, the old file is left whole, a line is logged and the
// result is false.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);

// Removes the temporary files that writes killed before their rename left in directory (not in
// its subfolders): regular files named <name>.tmp.XXXXXX, owned by this user with the mode the
// writes create, that no live writer holds locked. Every other file stays. The number removed.
size_t removeStaleTemporaryFiles(const std::string& directory);

} // namespace e2d
