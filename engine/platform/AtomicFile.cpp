#include "platform/AtomicFile.h"

#include "core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace e2d
{

namespace
{

std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here does not undo a write that already landed.
void syncDirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool writeAll(int fd, const void* bytes, size_t size)
{
    const char* next = static_cast<const char*>(bytes);
    while (size > 0)
    {
        const ssize_t written = write(fd, next, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size)
{
    if (path.empty())
    {
        e2d::log("writeFileAtomically: empty path");
        return false;
    }
    std::string temporary = path + ".tmp.XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        e2d::log("writeFileAtomically: cannot create a temporary file for %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    // NOTE: the new file keeps mkstemp's mode 0600: settings and saves are private to the player.
    int error = 0;
    if (size > 0 && !writeAll(fd, bytes, size))
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
    {
        e2d::log("writeFileAtomically: cannot write %s: %s", path.c_str(), strerror(error));
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0)
    {
        e2d::log("writeFileAtomically: cannot replace %s: %s", path.c_str(), strerror(errno));
        unlink(temporary.c_str());
        return false;
    }
    syncDirectory(directoryOf(path));
    return true;
}

} // namespace e2d
