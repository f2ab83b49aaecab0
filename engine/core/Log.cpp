#include "core/Log.h"

#include "core/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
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

Console* gConsole = nullptr; // not retained; guarded by logMutex

} // namespace

void log(const char* format, ...)
{
    char buffer[kMaxLogLength];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kMaxLogLength - 3, format, args);
    va_end(args);
    // Room was left for the newline.
    const size_t length = std::strlen(buffer);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';

    // Lines from several threads must not interleave.
    std::lock_guard<std::mutex> lock(logMutex());
    fputs(buffer, stdout);
    fflush(stdout);
    if (gConsole != nullptr)
    {
        gConsole->log(buffer);
    }
}

void setLogConsole(Console* console)
{
    std::lock_guard<std::mutex> lock(logMutex());
    gConsole = console;
}

} // namespace e2d
