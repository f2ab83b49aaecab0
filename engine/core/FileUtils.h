#pragma once

#include "core/Data.h"
#include "core/Value.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d
{

// Finds and reads the program's resources and manages files under the writable path. This is
// the platform-neutral base: search paths, resolution order, the full-path cache and the
// file-name lookup dictionary. The platform subclass says whether a file exists, where the
// writable path is, and reads and writes property lists. Main thread only; no lock.
class FileUtils
{
public:
    // The single instance, created on first use as the platform's subclass; null when its
    // set-up fails.
    static FileUtils* getInstance();
    static void destroyInstance();

    virtual ~FileUtils();

    // Forgets every resolved path, so the next lookups search again.
    virtual void purgeCachedEntries();

    // The whole file as text, up to its first NUL byte; "" when missing, empty or unreadable.
    virtual std::string getStringFromFile(const std::string& filename);
    // The whole file; an empty Data when missing, empty or unreadable.
    virtual Data getDataFromFile(const std::string& filename);
    // The whole file in a malloc'ed buffer the caller frees, opened with the given fopen mode;
    // null and *size 0 on failure.
    virtual unsigned char* getFileData(const std::string& filename, const char* mode, int64_t* size);
    // One entry, named exactly, of a zip archive, in a malloc'ed buffer the caller frees; null
    // and *size 0 on failure, including an entry that reads shorter than it claims.
    virtual unsigned char* getFileDataFromZip(const std::string& zipFilePath, const std::string& filename,
                                              int64_t* size);

    // The full path of a resource name, or "" when no search path holds it.
    virtual std::string fullPathForFilename(const std::string& filename) const;
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    // filename (after the lookup dictionary) beside relativeFile; no search, no existence test.
    virtual std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder() const;
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths() const;

    // Ends with "/".
    virtual std::string getWritablePath() const = 0;
    // A non-empty path replaces the platform's writable path.
    virtual void setWritablePath(const std::string& writablePath);

    // The flag changes nothing: failed lookups stay silent either way.
    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify() const;

    // Property lists; the base reads and writes none.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    // Whether the whole file was written.
    [[nodiscard]] virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);
    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;
    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    // Creates every missing component of path.
    [[nodiscard]] virtual bool createDirectory(const std::string& path);
    // Removes the tree under path, which must end in "/".
    [[nodiscard]] virtual bool removeDirectory(const std::string& path);
    [[nodiscard]] virtual bool removeFile(const std::string& path);
    // dir ends in "/": dir + oldname becomes dir + name.
    [[nodiscard]] virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    // In bytes; 0 when a relative name resolves to nothing, -1 when the file cannot be read.
    virtual int64_t getFileSize(const std::string& filepath);

protected:
    FileUtils() = default;

    [[nodiscard]] virtual bool init();
    virtual std::string getNewFilename(const std::string& filename) const;
    virtual bool isFileExistInternal(const std::string& filename) const = 0;
    virtual bool isDirectoryExistInternal(const std::string& dirPath) const;
    virtual std::string getPathForFilename(const std::string& filename, const std::string& resolutionDirectory,
                                           const std::string& searchPath) const;
    virtual std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                           const std::string& filename) const;

    ValueMap filenameLookupDict_;
    std::vector<std::string> searchResolutionsOrderArray_;
    std::vector<std::string> searchPathArray_;
    std::string defaultResRootPath_;
    // Name asked for (file or directory) -> full path found. Misses are never cached.
    mutable std::unordered_map<std::string, std::string> fullPathCache_;
    std::string writablePath_;

    static FileUtils* sharedFileUtils_;
};

// The path with one '/' at its end; "" stays "".
std::string withTrailingSlash(std::string path);

} // namespace e2d
