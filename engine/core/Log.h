#pragma once

namespace e2d
{

class Console;

// The engine's log: printf-style, one line per call (at most 16380 characters, a newline
// appended), written to standard output and flushed, then offered to the registered console.
// Safe from any thread; it never creates anything.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Registers the console that hears every log line; null stops forwarding. Not retained: its
// owner (the Director) clears the registration before releasing it. Once this returns, no log
// call still reaches the previous console.
void setLogConsole(Console* console);

} // namespace e2d
