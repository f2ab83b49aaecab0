#pragma once

#include <cstdio>
#include <string>

// Files the program reads from outside (settings, saves, the key-value store, scripts, resources)
// are opened through these. The open never blocks, so a named pipe without a writer cannot stall
// the program, and only a regular file is read. Anything else in its place (a folder, a pipe, a
// device, a dangling symbolic link) gets one log line naming the path, once per path and run, and
// reads as missing.

namespace e2d
{

// A descriptor open for blocking reads, or -1 when the file is missing, not regular or cannot be
// opened.
int openRegularFile(const std::string& path);

// openRegularFile as a stdio stream for the read mode given ("r", "rb", "rt"); null as above.
std::FILE* openRegularFileStream(const std::string& path, const char* mode);

// The whole file; false when it is missing, not regular or a read fails.
[[nodiscard]] bool readRegularFile(const std::string& path, std::string& contents);

// Whether something other than a regular file stands at path (logged as above), for files that a
// library opens by name. False when nothing is there.
bool isOtherThanRegularFile(const std::string& path);

} // namespace e2d
