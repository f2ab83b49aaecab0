/*
 * Turns resource names into full paths and reads the files behind them, with helpers that create,
 * remove, rename and measure files. A relative name goes through the lookup dictionary and is then
 * tried under the search paths with the resolution directories; the first file that exists wins
 * and its path is cached. The plain file readers share this lookup and one helper that loads an
 * open file into a malloc'ed buffer. Both lists must be filled, by init or the setters, before a
 * relative name can resolve.
 */
#include "core/FileUtils.h"

#include "core/Log.h"
#include "platform/RegularFile.h"

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>

namespace e2d
{

namespace
{

// The lookup-dictionary flag is process-wide, not per instance.
bool sPopupNotify = true;

// The most directories nftw holds open at once; a deeper tree is still walked, by closing and
// reopening them.
constexpr int kMaxOpenDirectoriesWhileRemoving = 64;
// The entry name is not read after minizip fills it in, so a longer name cut to this size does not
// matter.
constexpr int kZipEntryNameBufferSize = 260;

// Called by nftw for one entry. A non-zero result stops the walk and becomes nftw's own result, so
// removeDirectory then returns false; what was removed before stays removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    const int result = remove(path);
    if (result != 0)
        e2d::log("Fail to remove: %s ", path);
    return result;
}

// Reads a whole open file into a malloc'ed buffer with extra zeroed bytes after it. Null when
// the file is empty, is not a regular file (a folder opens, but has no bytes to give) or cannot
// be read.
unsigned char* readWholeFile(FILE* file, size_t extra, int64_t* size)
{
    *size = 0;
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return nullptr;
    const auto length = static_cast<size_t>(info.st_size);
    auto* buffer = static_cast<unsigned char*>(malloc(length + extra));
    if (!buffer)
        return nullptr;
    const size_t read = fread(buffer, 1, length, file);
    if (read == 0)
    {
        free(buffer);
        return nullptr;
    }
    // The zeroes follow the bytes really read, not length: with 10 expected, 7 read and extra 1,
    // the zero lands at buffer[7].
    memset(buffer + read, 0, extra);
    *size = static_cast<int64_t>(read);
    return buffer;
}

} // namespace

FileUtils* FileUtils::sharedFileUtils_ = nullptr;

FileUtils::~FileUtils() = default;

void FileUtils::destroyInstance()
{
    // Deleting null does nothing, so this may run with no instance; clearing the pointer keeps a
    // second call from deleting twice.
    delete sharedFileUtils_;
    sharedFileUtils_ = nullptr;
}

// Starts the lists with the default root and with "", which means no resolution directory.
// defaultResRootPath_ is copied, so it must be set before this runs.
bool FileUtils::init()
{
    searchPathArray_.push_back(defaultResRootPath_);
    searchResolutionsOrderArray_.push_back("");
    return true;
}

void FileUtils::purgeCachedEntries()
{
    fullPathCache_.clear();
}

std::string FileUtils::getStringFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return "";
    FILE* file = openRegularFileStream(getSuitableFOpen(fullPath), "rt");
    if (!file)
        return "";
    int64_t size = 0;
    // The one extra zero byte ends the text: the string below is built from a bare pointer and
    // stops only at a NUL.
    unsigned char* buffer = readWholeFile(file, 1, &size);
    fclose(file);
    if (!buffer)
        return "";
    // The text ends at the first NUL byte, as a C string would.
    std::string text(reinterpret_cast<const char*>(buffer));
    free(buffer);
    return text;
}

Data FileUtils::getDataFromFile(const std::string& filename)
{
    if (filename.empty())
        return Data::Null;
    Data data;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return data;
    FILE* file = openRegularFileStream(getSuitableFOpen(fullPath), "rb");
    if (!file)
        return data;
    int64_t size = 0;
    unsigned char* buffer = readWholeFile(file, 0, &size);
    fclose(file);
    // The buffer is not freed here because it is handed to data; when it is null, data stays
    // empty.
    if (buffer)
        data.fastSet(buffer, size);
    return data;
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, int64_t* size)
{
    int64_t ignored = 0;
    // The caller may pass null for size; a local stands in so that the code below can write
    // through it without checks.
    if (!size)
        size = &ignored;
    *size = 0;
    if (filename.empty() || !mode)
        return nullptr;
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return nullptr;
    FILE* file = openRegularFileStream(getSuitableFOpen(fullPath), mode);
    if (!file)
        return nullptr;
    unsigned char* buffer = readWholeFile(file, 0, size);
    fclose(file);
    return buffer;
}

unsigned char* FileUtils::getFileDataFromZip(const std::string& zipFilePath, const std::string& filename, int64_t* size)
{
    int64_t ignored = 0;
    if (!size)
        size = &ignored;
    *size = 0;
    if (zipFilePath.empty())
        return nullptr;
    // The archive path is opened as given, without search paths or lookup dictionary.
    unzFile zip = unzOpen(zipFilePath.c_str());
    if (!zip)
        return nullptr;

    unsigned char* buffer = nullptr;
    char entryName[kZipEntryNameBufferSize];
    unz_file_info info{};
    // The 1 asks for a case-sensitive match. The order matters: the info and the read both concern
    // the entry that unzLocateFile made current.
    if (unzLocateFile(zip, filename.c_str(), 1) == UNZ_OK &&
        unzGetCurrentFileInfo(zip, &info, entryName, sizeof(entryName), nullptr, 0, nullptr, 0) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK)
    {
        // One spare byte so an empty entry still gets a buffer of its own.
        buffer = static_cast<unsigned char*>(malloc(static_cast<size_t>(info.uncompressed_size) + 1));
        if (buffer)
        {
            // An archive whose entry yields fewer bytes than its header claims is damaged: the
            // tail of the buffer would be garbage, so the whole read fails.
            const int read = info.uncompressed_size > 0
                                 ? unzReadCurrentFile(zip, buffer, static_cast<unsigned>(info.uncompressed_size))
                                 : 0;
            // A negative read is an error code; it is tested before the cast, which would turn it
            // into a large positive number.
            if (read < 0 || static_cast<uLong>(read) != info.uncompressed_size)
            {
                e2d::log("FileUtils: %s in %s: read %d of %lu bytes", filename.c_str(), zipFilePath.c_str(), read,
                         static_cast<unsigned long>(info.uncompressed_size));
                // The caller gets null with *size still 0 from the top, and the entry and archive
                // are still closed below.
                free(buffer);
                buffer = nullptr;
            }
            else
            {
                *size = static_cast<int64_t>(info.uncompressed_size);
            }
        }
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return buffer;
}

// A non-empty result does not prove that the file exists now: an absolute path comes back
// untested, and a cached one was tested only when it was first found.
std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty())
        return "";
    if (isAbsolutePath(filename))
        return filename;

    const auto cached = fullPathCache_.find(filename);
    if (cached != fullPathCache_.end())
        return cached->second;

    const std::string newFilename = getNewFilename(filename);
    // Search paths outrank resolutions: with paths {"a/", "b/"} and resolutions {"hd/", ""},
    // "x.png" is tried as a/hd/x.png, a/x.png, b/hd/x.png, then b/x.png.
    for (const std::string& searchPath : searchPathArray_)
    {
        for (const std::string& resolution : searchResolutionsOrderArray_)
        {
            std::string fullPath = getPathForFilename(newFilename, resolution, searchPath);
            if (!fullPath.empty())
            {
                // The key is the name asked for, before the dictionary replaced it, so replacing
                // the dictionary has to clear the cache.
                fullPathCache_[filename] = fullPath;
                return fullPath;
            }
        }
    }
    // A miss shows and logs nothing whatever the popup-notify flag says, and is not cached.
    return "";
}

// Expects a "metadata" map with "version" 1 and a "filenames" map from the name asked for to the
// name to use. If a check fails, the dictionary in force stays. The base getValueMapFromFile
// returns an empty map, so this loads something only when a subclass overrides it.
void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename)
{
    const std::string fullPath = fullPathForFilename(filename);
    if (fullPath.empty())
        return;
    ValueMap dict = getValueMapFromFile(fullPath);
    if (dict.empty())
        return;
    const auto metadata = dict.find("metadata");
    if (metadata == dict.end() || metadata->second.getType() != Value::Type::MAP)
    {
        e2d::log("FileUtils: %s: lookup dictionary without metadata, ignored", fullPath.c_str());
        return;
    }
    const ValueMap& meta = metadata->second.asValueMap();
    const auto version = meta.find("version");
    if (version == meta.end() || version->second.asInt() != 1)
    {
        e2d::log("FileUtils: %s: lookup dictionary of an unknown version, ignored", fullPath.c_str());
        return;
    }
    const auto filenames = dict.find("filenames");
    if (filenames == dict.end() || filenames->second.getType() != Value::Type::MAP)
    {
        e2d::log("FileUtils: %s: lookup dictionary without filenames, ignored", fullPath.c_str());
        return;
    }
    setFilenameLookupDictionary(filenames->second.asValueMap());
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& filenameLookupDict)
{
    fullPathCache_.clear();
    filenameLookupDict_ = filenameLookupDict;
}

// Keeps relativeFile up to its last '/': "b.png" beside "ui/a.plist" gives "ui/b.png", and beside
// "a.plist" just "b.png".
std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile)
{
    const size_t slash = relativeFile.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : relativeFile.substr(0, slash + 1);
    return directory + getNewFilename(filename);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder)
{
    fullPathCache_.clear();
    searchResolutionsOrderArray_.clear();
    bool hasEmpty = false;
    for (const std::string& order : searchResolutionsOrder)
    {
        if (order.empty())
            hasEmpty = true;
        searchResolutionsOrderArray_.push_back(withTrailingSlash(order));
    }
    // Without an empty entry, files outside a resolution directory would not be found, so one is
    // added last unless the caller placed it: {"hd"} becomes {"hd/", ""}.
    if (!hasEmpty)
        searchResolutionsOrderArray_.push_back("");
}

// Position is priority: on a list of {""}, adding "hd" at the back gives {"", "hd/"}, which
// prefers the plain file, while front gives {"hd/", ""}.
void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front)
{
    const std::string entry = withTrailingSlash(order);
    if (front)
        searchResolutionsOrderArray_.insert(searchResolutionsOrderArray_.begin(), entry);
    else
        searchResolutionsOrderArray_.push_back(entry);
}

const std::vector<std::string>& FileUtils::getSearchResolutionsOrder() const
{
    return searchResolutionsOrderArray_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    fullPathCache_.clear();
    searchPathArray_.clear();
    bool hasDefaultRoot = false;
    for (const std::string& path : searchPaths)
    {
        std::string prefixed = isAbsolutePath(path) ? path : defaultResRootPath_ + path;
        prefixed = withTrailingSlash(std::move(prefixed));
        if (prefixed == defaultResRootPath_)
            hasDefaultRoot = true;
        searchPathArray_.push_back(std::move(prefixed));
    }
    // The default root is searched last unless the caller listed it: with root "assets/", {"img"}
    // becomes {"assets/img/", "assets/"}.
    if (!hasDefaultRoot)
        searchPathArray_.push_back(defaultResRootPath_);
}

const std::vector<std::string>& FileUtils::getSearchPaths() const
{
    return searchPathArray_;
}

void FileUtils::setWritablePath(const std::string& writablePath)
{
    writablePath_ = writablePath;
}

void FileUtils::setPopupNotify(bool notify)
{
    sPopupNotify = notify;
}

bool FileUtils::isPopupNotify() const
{
    return sPopupNotify;
}

// The base knows no property-list format: the map and vector readers return empty values and
// writeToFile returns false until a subclass overrides them.
ValueMap FileUtils::getValueMapFromFile(const std::string&)
{
    return ValueMap();
}

ValueMap FileUtils::getValueMapFromData(const char*, int)
{
    return ValueMap();
}

bool FileUtils::writeToFile(const ValueMap&, const std::string&)
{
    return false;
}

// The file readers pass each resolved path through here before opening it, so an override can
// change what they open.
std::string FileUtils::getSuitableFOpen(const std::string& filenameUtf8) const
{
    return filenameUtf8;
}

ValueVector FileUtils::getValueVectorFromFile(const std::string&)
{
    return ValueVector();
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    // Tested here because fullPathForFilename would return an absolute path unchecked.
    if (isAbsolutePath(filename))
        return isFileExistInternal(filename);
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (isAbsolutePath(dirPath))
        return isDirectoryExistInternal(dirPath);

    // File lookups share this cache, so the cached path may name a file and is tested again as a
    // directory.
    const auto cached = fullPathCache_.find(dirPath);
    if (cached != fullPathCache_.end())
        return isDirectoryExistInternal(cached->second);

    // For directories the resolution entry follows the whole path.
    for (const std::string& searchPath : searchPathArray_)
    {
        for (const std::string& resolution : searchResolutionsOrderArray_)
        {
            std::string fullPath = searchPath + dirPath + resolution;
            if (isDirectoryExistInternal(fullPath))
            {
                fullPathCache_[dirPath] = std::move(fullPath);
                return true;
            }
        }
    }
    return false;
}

bool FileUtils::createDirectory(const std::string& path)
{
    if (isDirectoryExist(path))
        return true;

    // Components keep their separator, so each prefix names one more directory.
    std::vector<std::string> components;
    size_t start = 0;
    for (size_t found = path.find_first_of("/\\"); found != std::string::npos; found = path.find_first_of("/\\", start))
    {
        components.push_back(path.substr(start, found + 1 - start));
        start = found + 1;
    }
    if (start < path.size())
        components.push_back(path.substr(start));

    // mkdir makes one level at a time, so parents come first: "/a/b/c" splits into "/", "a/", "b/"
    // and "c", and is tried as "/", "/a/", "/a/b/", "/a/b/c".
    std::string prefix;
    for (const std::string& component : components)
    {
        prefix += component;
        DIR* dir = opendir(prefix.c_str());
        if (dir)
        {
            closedir(dir);
            continue;
        }
        // EEXIST is let through because opendir also fails on a directory that exists but may not
        // be read, and another process may have just made it. After a failure the levels already
        // made remain.
        if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path)
{
    if (!path.empty() && path.back() != '/')
        return false;
    // FTW_DEPTH visits the contents before their directory, since remove fails on one that is not
    // empty. FTW_PHYS does not follow symbolic links met in the tree, so the link goes and its
    // target stays. An empty path passes the check above, but nftw fails on it.
    return nftw(path.c_str(), removeEntry, kMaxOpenDirectoriesWhileRemoving, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& path)
{
    // remove also deletes an empty directory, so true does not prove that path was a file.
    return remove(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& path, const std::string& oldname, const std::string& name)
{
    // The names are joined as they stand, with no '/' put between; an existing file of the new
    // name is replaced.
    return rename((path + oldname).c_str(), (path + name).c_str()) == 0;
}

int64_t FileUtils::getFileSize(const std::string& filepath)
{
    std::string fullPath = filepath;
    if (!isAbsolutePath(filepath))
    {
        fullPath = fullPathForFilename(filepath);
        if (fullPath.empty())
            return 0;
    }
    // A relative name can still give -1 here, when its cached path has since gone from the disk.
    struct stat info;
    if (stat(fullPath.c_str(), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

// Looks up once, not again on the result: with a to b and b to c, "a" gives "b". A name without an
// entry comes back unchanged.
std::string FileUtils::getNewFilename(const std::string& filename) const
{
    const auto found = filenameLookupDict_.find(filename);
    if (found == filenameLookupDict_.end())
        return filename;
    return found->second.asString();
}

bool FileUtils::isDirectoryExistInternal(const std::string& dirPath) const
{
    struct stat info;
    // stat follows symbolic links, so a link to a directory counts as one.
    return stat(dirPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FileUtils::getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                          const std::string& searchPath) const
{
    // Example: "ui/button.png" with resolution "hd/" under "assets/" splits into "ui/" and
    // "button.png" and is looked for as "assets/ui/hd/button.png".
    std::string filePart = filename;
    std::string directoryPart;
    const size_t slash = filename.rfind('/');
    if (slash != std::string::npos)
    {
        directoryPart = filename.substr(0, slash + 1);
        filePart = filename.substr(slash + 1);
    }
    // The resolution directory goes between the file's own directory and its name.
    const std::string directory = searchPath + directoryPart + resolutionDirectory;
    return getFullPathForDirectoryAndFilename(directory, filePart);
}

std::string FileUtils::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                          const std::string& filename) const
{
    std::string fullPath = withTrailingSlash(directory) + filename;
    // The empty result sends the search loop on to its next combination.
    if (!isFileExistInternal(fullPath))
        return "";
    return fullPath;
}

// "" has to stay empty: as a resolution it means no directory, and a "/" in its place would turn
// "assets/a.png" into "assets//a.png".
std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

} // namespace e2d
