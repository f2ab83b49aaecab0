#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace e2d
{

// Replaces the file at path with size bytes so that a reader sees either the old file or the
// whole new one: the bytes go to a temporary file beside it (<path>.tmp.XXXXXX, held under an
// exclusive lock while it exists), which is flushed, synced and then renamed over the old file. On
// failure the temporary file is removed, the old file is left whole, a line is logged and the
// result is false.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);
// The same; a failure is described in *error instead of being logged (a caller that reports once
// for many files).
[[nodiscard]] bool writeFileAtomically(const std::string& path, const void* bytes, size_t size, std::string* error);

// Tests: called before each step that changes stored state (a file's bytes, its rename, each
// statement of the settings store and each commit of its transactions) with the file's path or
// the store's key ("" for a commit). A result other than 0 fails that step with that error number,
// as a full disk (ENOSPC) or a read-only folder (EROFS) would; a hook may also end the process
// there, as a kill would. Empty: none.
using WriteStepHook = std::function<int(const std::string& target)>;
void setWriteStepHookForTest(WriteStepHook hook);
// 0, or the error the test hook gives this step.
int writeStepError(const std::string& target);

// Removes the temporary files that writes killed before their rename left in directory (not in
// its subfolders): regular files named <name>.tmp.XXXXXX, owned by this user with the mode the
// writes create, that no live writer holds locked. Every other file stays. The number removed.
size_t removeStaleTemporaryFiles(const std::string& directory);

} // namespace e2d
