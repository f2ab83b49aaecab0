/*
 * Provides file access on Linux: it chooses the resource root and the writable folder from the
 * environment, the program's place and the home folder, looks relative names up under the root,
 * and reads and writes property lists. The first getInstance call builds the shared object, whose
 * constructor settles both folders without creating them; getWritablePath creates the default one
 * on demand. Existence checks go through getFullPathForDirectoryAndFilename, which answers a
 * missing path with an empty string. The property list getters return an empty container when the
 * read fails or the root has another type.
 */
#include "platform/FileUtilsLinux.h"

#include "core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/PropertyList.h"

#include <climits>
#include <cstdlib>
#include <new>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2d
{

namespace
{

// Relative roots are taken from the current folder once, so resolved paths are absolute and
// never searched a second time.
std::string absoluteFolder(const std::string& path)
{
    // An empty or absolute path needs no current folder. With the current folder /home/u, "res"
    // becomes /home/u/res/; if getcwd fails, the path stays relative.
    if (path.empty() || path[0] == '/')
        return withTrailingSlash(path);
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return withTrailingSlash(path);
    return withTrailingSlash(std::string(cwd) + "/" + path);
}

std::string environment(const char* name)
{
    // An unset variable and an empty one both come back as "", so callers need only one test.
    const char* value = getenv(name);
    return value ? value : "";
}

bool exists(const std::string& path)
{
    // stat follows links and accepts folders: a dangling link counts as missing, a folder as
    // existing.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string programDirectory()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "";
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string program(buffer, static_cast<size_t>(length));
    // Keeps the slash: /srv/build/app/game gives /srv/build/app/. Without a slash, npos + 1 wraps
    // to 0 and the result is empty.
    return program.substr(0, program.rfind('/') + 1);
}

std::string defaultResourceRoot()
{
    const std::string fromEnvironment = environment("ARBOR_RESOURCE_ROOT");
    if (!fromEnvironment.empty())
        return absoluteFolder(fromEnvironment);
    // The build writes its bundle to <build>/resources, and programs sit one folder below the
    // build root (app/arbor, tests/e2d_tests); an installed program may keep it beside itself.
    const std::string programDir = programDirectory();
    const std::string beside = programDir + "resources/";
    const std::string above = programDir + "../resources/";
    // The folder above wins when both exist, and is also the answer when neither does, so the root
    // is never empty.
    if (!exists(above) && exists(beside))
        return beside;
    return above;
}

std::string defaultWritablePath()
{
    const std::string fromEnvironment = environment("ARBOR_WRITABLE_PATH");
    if (!fromEnvironment.empty())
        return absoluteFolder(fromEnvironment);
    const std::string dataHome = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask. The application's own subfolder
    // is added here, whereas ARBOR_WRITABLE_PATH is used as given.
    if (!dataHome.empty() && dataHome[0] == '/')
        return withTrailingSlash(dataHome) + "arbor/";
    std::string home = environment("HOME");
    if (home.empty())
    {
        // Falls back to the user database when HOME is unset or empty. The record lies in storage
        // that later calls may overwrite, so the folder is copied at once.
        const passwd* user = getpwuid(getuid());
        if (user && user->pw_dir)
            home = user->pw_dir;
    }
    if (home.empty())
        return "";
    return withTrailingSlash(home) + ".local/share/arbor/";
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    // When creation or init fails the pointer stays null: the caller gets null, and the next call
    // tries again.
    if (!sharedFileUtils_)
    {
        sharedFileUtils_ = new (std::nothrow) FileUtilsLinux();
        if (sharedFileUtils_ && !sharedFileUtils_->init())
        {
            delete sharedFileUtils_;
            sharedFileUtils_ = nullptr;
        }
        // Loaded at start, so it survives the Director's reset: the game's font names resolve
        // to the free fonts the bundle links.
        if (sharedFileUtils_)
            sharedFileUtils_->loadFilenameLookupDictionaryFromFile("filename_lookup.plist");
    }
    return sharedFileUtils_;
}

FileUtilsLinux::FileUtilsLinux() : resourceRoot_(defaultResourceRoot()), defaultWritablePath_(defaultWritablePath()) {}

FileUtilsLinux::~FileUtilsLinux() = default;

void FileUtilsLinux::setResourceRoot(const std::string& root)
{
    const std::string normalised = absoluteFolder(root);
    // Compared after normalising, so another spelling that yields the same string keeps the cached
    // paths.
    if (normalised == resourceRoot_)
        return;
    resourceRoot_ = normalised;
    purgeCachedEntries();
}

std::string FileUtilsLinux::getWritablePath() const
{
    // A path set by the caller goes before the default and is not created here.
    if (!writablePath_.empty())
        return writablePath_;
    // Asked for by every save part and setting: each failure is logged once.
    if (defaultWritablePath_.empty())
    {
        if (!writablePathFailureLogged_)
            e2d::log("FileUtils: no home folder, so no writable path");
        writablePathFailureLogged_ = true;
        return "";
    }
    // Creation is tried on each call until it succeeds, then never again. The path is returned
    // even after a failure.
    if (!writablePathCreated_)
    {
        // Creating the folder changes nothing the caller can see through this object.
        writablePathCreated_ = const_cast<FileUtilsLinux*>(this)->createDirectory(defaultWritablePath_);
        if (writablePathCreated_)
            removeStaleTemporaryFiles(defaultWritablePath_);
        else if (!writablePathFailureLogged_)
            e2d::log("FileUtils: cannot create the writable path %s", defaultWritablePath_.c_str());
        writablePathFailureLogged_ = !writablePathCreated_;
    }
    return defaultWritablePath_;
}

void FileUtilsLinux::setWritablePath(const std::string& writablePath)
{
    FileUtils::setWritablePath(writablePath);
    if (!writablePath.empty())
        removeStaleTemporaryFiles(writablePath);
}

bool FileUtilsLinux::isFileExistInternal(const std::string& filePath) const
{
    if (filePath.empty())
        return false;
    if (filePath[0] == '/')
        return exists(filePath);
    // Splits after the last slash: "fonts/a.ttf" is looked up as "fonts/" and "a.ttf", a bare name
    // with an empty directory.
    const size_t slash = filePath.rfind('/');
    if (slash == std::string::npos)
        return !getFullPathForDirectoryAndFilename("", filePath).empty();
    return !getFullPathForDirectoryAndFilename(filePath.substr(0, slash + 1), filePath.substr(slash + 1)).empty();
}

std::string FileUtilsLinux::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) const
{
    if (!directory.empty() && directory[0] == '/')
    {
        // The two parts are joined as they are, so an absolute directory must bring its own
        // trailing slash.
        std::string fullPath = directory + filename;
        return exists(fullPath) ? fullPath : "";
    }
    // A relative directory names a folder inside the resource root.
    if (filename.empty())
        return "";
    std::string fullPath = resourceRoot_ + withTrailingSlash(directory) + filename;
    return exists(fullPath) ? fullPath : "";
}

Value FileUtilsLinux::readPropertyListFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    // A name that does not resolve is not opened; it shares the failure branch below with an
    // unreadable file.
    const Data data = fullPath.empty() ? Data() : getDataFromFile(fullPath);
    if (data.isNull())
    {
        e2d::log("FileUtils: cannot read the property list %s", filename.c_str());
        return Value();
    }
    return readPropertyList(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                            fullPath.c_str());
}

ValueMap FileUtilsLinux::getValueMapFromFile(const std::string& filename)
{
    Value root = readPropertyListFile(filename);
    if (root.getType() != Value::Type::MAP)
    {
        // A null root means that the read failed, so only a root of another type is reported here.
        if (!root.isNull())
            e2d::log("FileUtils: %s: the property list is not a dictionary", filename.c_str());
        return ValueMap();
    }
    // The accessor returns a reference, so without the move the whole map would be copied out of a
    // value about to be destroyed.
    return std::move(root.asValueMap());
}

ValueMap FileUtilsLinux::getValueMapFromData(const char* filedata, int filesize)
{
    // Also keeps a negative size from turning into a huge one in the cast to size_t.
    if (!filedata || filesize <= 0)
        return ValueMap();
    Value root = readPropertyList(filedata, static_cast<size_t>(filesize), "(data)");
    if (root.getType() != Value::Type::MAP)
    {
        if (!root.isNull())
            e2d::log("FileUtils: (data): the property list is not a dictionary");
        return ValueMap();
    }
    return std::move(root.asValueMap());
}

ValueVector FileUtilsLinux::getValueVectorFromFile(const std::string& filename)
{
    Value root = readPropertyListFile(filename);
    if (root.getType() != Value::Type::VECTOR)
    {
        if (!root.isNull())
            e2d::log("FileUtils: %s: the property list is not an array", filename.c_str());
        return ValueVector();
    }
    return std::move(root.asValueVector());
}

bool FileUtilsLinux::writeToFile(const ValueMap& dict, const std::string& fullPath)
{
    // The whole document is built in memory first, so the write handles one finished block.
    const std::string document = writePropertyList(dict);
    return writeFileAtomically(fullPath, document.data(), document.size());
}

} // namespace e2d
