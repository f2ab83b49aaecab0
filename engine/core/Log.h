#pragma once

#include <string>
#include <vector>

namespace e2d
{

class Console;

// The engine's log: printf-style, one line per call (at most 16380 characters, a newline
// appended), written to standard output and flushed, then offered to the registered console.
// Safe from any thread; it never creates anything.
// A line here reports a problem: scripted runs fail on it.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same output for what is only information (start-up, stand-ins that record, settings left
// unset): it counts as no problem.
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// How many problem lines (`log`) were written since the program started.
unsigned long logProblemCount();

// The last lines written, of both kinds, oldest first (at most 20).
std::vector<std::string> recentLogLines();

// Registers the console that hears every log line; null stops forwarding. Not retained: its
// owner (the Director) clears the registration before releasing it. Once this returns, no log
// call still reaches the previous console.
void setLogConsole(Console* console);

} // namespace e2d
