#pragma once

namespace e2d {

// The engine's log: printf-style, one line per call (at most 16380 characters, a newline
// appended), written to standard output and flushed. Safe from any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace e2d
