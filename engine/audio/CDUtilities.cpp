/*
 * Joins a relative path to the resource root and returns the result only when a regular file is
 * there. Otherwise the caller gets its own path back, so a returned path is no proof that the file
 * exists.
 */
#include "audio/CDUtilities.h"

#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"

#include <sys/stat.h>

std::string CDUtilities::fullPathFromRelativePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    auto* files = dynamic_cast<e2d::FileUtilsLinux*>(e2d::FileUtils::getInstance());
    if (!files || path.empty())
        return path;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The slash stays with the directory: "sfx/hit.wav" splits into "sfx/" and "hit.wav".
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Components that climb out of the bundle are not the bundle's resources.
    if (name.empty() || name == ".." || directory.find("..") != std::string::npos)
        return path;
    const std::string candidate = files->getResourceRoot() + directory + name;
    struct stat info = {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return candidate;
    return path;
}
