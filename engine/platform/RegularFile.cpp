/*
 * Opens a path for reading only if it leads to a regular file, and treats folders, pipes, sockets
 * and devices as missing. The stream and whole-file readers both go through openRegularFile, which
 * checks the type on the descriptor it has just opened, so the file checked is the file read.
 * isOtherThanRegularFile asks by path instead and opens nothing.
 */
#include "platform/RegularFile.h"

#include "core/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace e2d
{

namespace
{

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// Once per path and run: a file read every frame must not flood the log. Cookies are read on the
// HTTP worker thread, hence the lock.
void reportOnce(const std::string& path, const char* kind)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!reported.insert(path).second)
            return;
    }
    e2d::log("%s is %s, not a regular file; read as missing", path.c_str(), kind);
}

// After a failed open or stat: a symbolic link that leads nowhere is reported, a plain absence is
// not.
void reportDanglingLink(const std::string& path, int error)
{
    struct stat link;
    // lstat examines the link itself, so it succeeds even when the target is missing or the links
    // form a loop.
    if ((error == ENOENT || error == ELOOP) && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        reportOnce(path, "a symbolic link that leads nowhere");
    else if (error == ENXIO)
        reportOnce(path, "a socket");
}

} // namespace

int openRegularFile(const std::string& path)
{
    if (path.empty())
        return -1;
    // Without O_NONBLOCK, opening a named pipe would wait until some process opened it for
    // writing.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // The lstat and logging calls may overwrite errno, so the error from open is restored for
        // the caller.
        const int error = errno;
        reportDanglingLink(path, error);
        errno = error;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0)
    {
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        reportOnce(path, kindOf(info.st_mode));
        close(fd);
        return -1;
    }
    // Regular files never block; the flag only mattered for the open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* openRegularFileStream(const std::string& path, const char* mode)
{
    const int fd = openRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, mode);
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    if (!file)
        close(fd);
    return file;
}

bool readRegularFile(const std::string& path, std::string& contents)
{
    contents.clear();
    const int fd = openRegularFile(path);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;)
    {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got > 0)
        {
            contents.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is end of file; a read error drops the partial contents, so false always comes with
        // an empty string.
        ok = got == 0;
        break;
    }
    close(fd);
    if (!ok)
        contents.clear();
    return ok;
}

bool isOtherThanRegularFile(const std::string& path)
{
    struct stat info;
    if (path.empty())
        return false;
    if (stat(path.c_str(), &info) != 0)
    {
        reportDanglingLink(path, errno);
        struct stat link;
        // A link that leads nowhere still counts as present here, while a plain absence gives
        // false.
        return lstat(path.c_str(), &link) == 0;
    }
    if (S_ISREG(info.st_mode))
        return false;
    reportOnce(path, kindOf(info.st_mode));
    return true;
}

} // namespace e2d
