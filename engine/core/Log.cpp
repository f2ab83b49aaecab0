#include "core/Log.h"

#include "core/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace e2d
{

namespace
{

constexpr int kMaxLogLength = 16384;

// Guards both the output and the console registration, so a console being unregistered is
// never reached by a line still in flight.
std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr std::size_t kRecentLines = 20;

Console* gConsole = nullptr; // not retained; guarded by logMutex
unsigned long gProblems = 0; // guarded by logMutex
// Never destroyed: a destructor that runs at exit may still log.
std::deque<std::string>& recent()
{
    static auto* lines = new std::deque<std::string>();
    return *lines;
}

void writeLine(bool problem, const char* format, va_list args)
{
    char buffer[kMaxLogLength];
    vsnprintf(buffer, kMaxLogLength - 3, format, args);
    // Room was left for the newline.
    const size_t length = std::strlen(buffer);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    // Lines from several threads must not interleave.
    std::lock_guard<std::mutex> lock(logMutex());
    fputs(buffer, stdout);
    fflush(stdout);
    if (problem)
    {
        ++gProblems;
    }
    recent().emplace_back(buffer, length);
    if (recent().size() > kRecentLines)
    {
        recent().pop_front();
    }
    if (gConsole != nullptr)
    {
        gConsole->log(buffer);
    }
}

} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(true, format, args);
    va_end(args);
}

void logInfo(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLine(false, format, args);
    va_end(args);
}

unsigned long logProblemCount()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return gProblems;
}

std::vector<std::string> recentLogLines()
{
    std::lock_guard<std::mutex> lock(logMutex());
    return std::vector<std::string>(recent().begin(), recent().end());
}

void setLogConsole(Console* console)
{
    std::lock_guard<std::mutex> lock(logMutex());
    gConsole = console;
}

} // namespace e2d
