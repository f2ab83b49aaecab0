#include "platform/AtomicFile.h"

#include "core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace e2d
{

namespace
{

WriteStepHook gWriteStepHook;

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

constexpr char kTemporaryMark[] = ".tmp.";
constexpr size_t kTemporaryMarkLength = sizeof(kTemporaryMark) - 1;
// mkstemp's six random characters, each a letter or a digit.
constexpr size_t kUniqueLength = 6;

bool isTemporaryName(const char* name)
{
    const size_t length = strlen(name);
    if (length <= kTemporaryMarkLength + kUniqueLength)
        return false;
    const char* unique = name + length - kUniqueLength;
    if (memcmp(unique - kTemporaryMarkLength, kTemporaryMark, kTemporaryMarkLength) != 0)
        return false;
    for (size_t i = 0; i < kUniqueLength; ++i)
    {
        const char c = unique[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file that is created and locked, still linked: a sweep may remove one between
// mkstemp and flock, and then the next name is tried. -1 when none could be made.
int createLockedTemporary(std::string& temporary, const std::string& path)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        temporary = path + kTemporaryMark + std::string(kUniqueLength, 'X');
        const int fd = mkstemp(temporary.data());
        if (fd < 0)
            return -1;
        if (flock(fd, LOCK_EX) != 0)
        {
            const int error = errno;
            unlink(temporary.c_str());
            close(fd);
            errno = error;
            return -1;
        }
        struct stat info;
        if (fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

} // namespace

size_t removeStaleTemporaryFiles(const std::string& directory)
{
    DIR* folder = opendir(directory.c_str());
    if (!folder)
        return 0;
    const int folderFd = dirfd(folder);
    const uid_t user = geteuid();
    size_t removed = 0;
    while (const dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        struct stat named;
        if (!isTemporaryName(name) || fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != user || (named.st_mode & 077) != 0)
            continue;
        const int fd = openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer holds its temporary file locked until the rename: a file nobody holds belongs
        // to a write that died. The name is checked again so only the file examined goes.
        struct stat opened;
        struct stat again;
        if (fstat(fd, &opened) == 0 && sameFile(opened, named) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folderFd, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(again, opened) &&
            unlinkat(folderFd, name, 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(folder);
    if (removed > 0)
    {
        // Expected after a kill, and handled: information, not a problem.
        e2d::logInfo("removeStaleTemporaryFiles: removed %zu left by interrupted writes in %s", removed,
                     directory.c_str());
        syncDirectory(directory);
    }
    return removed;
}

void setWriteStepHookForTest(WriteStepHook hook)
{
    gWriteStepHook = std::move(hook);
}

int writeStepError(const std::string& target)
{
    return gWriteStepHook ? gWriteStepHook(target) : 0;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size)
{
    std::string error;
    if (writeFileAtomically(path, bytes, size, &error))
        return true;
    e2d::log("writeFileAtomically: %s", error.c_str());
    return false;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t size, std::string* failure)
{
    const auto fail = [failure](const std::string& what, const std::string& path, int error)
    {
        *failure = what + path + (error != 0 ? std::string(": ") + strerror(error) : std::string());
        return false;
    };
    if (path.empty())
        return fail("empty path", "", 0);
    std::string temporary;
    const int fd = createLockedTemporary(temporary, path);
    if (fd < 0)
        return fail("cannot create a temporary file for ", path, errno);
    // NOTE: the new file keeps mkstemp's mode 0600: settings and saves are private to the player.
    int error = writeStepError(path);
    if (error == 0 && size > 0 && !writeAll(fd, bytes, size))
        error = errno;
    if (error == 0 && fsync(fd) != 0)
        error = errno;
    if (error != 0)
    {
        unlink(temporary.c_str());
        close(fd);
        return fail("cannot write ", path, error);
    }
    error = writeStepError(path);
    if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        unlink(temporary.c_str());
        close(fd);
        return fail("cannot replace ", path, error);
    }
    // Closed only now, so the lock lasts as long as the temporary name. The bytes were synced
    // before the rename: a close error can no longer change what is on disk.
    close(fd);
    syncDirectory(directoryOf(path));
    return true;
}

} // namespace e2d
