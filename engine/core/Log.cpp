#include "core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace e2d {

namespace {

constexpr int kMaxLogLength = 16384;

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void log(const char* format, ...)
{
    char buffer[kMaxLogLength];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, kMaxLogLength - 3, format, args);
    va_end(args);

    // Lines from several threads must not interleave.
    std::lock_guard<std::mutex> lock(logMutex());
    fputs(buffer, stdout);
    fputs("\n", stdout);
    fflush(stdout);
}

} // namespace e2d
