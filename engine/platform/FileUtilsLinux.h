#pragma once

#include "core/FileUtils.h"

#include <string>

namespace e2d
{

// The file utilities on Linux. The resource root plays the application bundle: relative names
// are looked up under it. The root is, in order of precedence: setResourceRoot, the environment
// variable ARBOR_RESOURCE_ROOT, or the build's "resources" folder beside the program's folder
// (<folder of the program>/../resources, else <folder of the program>/resources). The writable
// path is, in order: setWritablePath, ARBOR_WRITABLE_PATH, $XDG_DATA_HOME/arbor/, or
// $HOME/.local/share/arbor/; the platform's default is created on first use. Whenever a writable
// folder comes into use (the default created, or a path set), the temporary files that killed
// atomic writes left in it are removed. Property lists are read as XML or binary and written as XML.
class FileUtilsLinux : public FileUtils
{
public:
    ~FileUtilsLinux() override;

    std::string getWritablePath() const override;
    void setWritablePath(const std::string& writablePath) override;

    ValueMap getValueMapFromFile(const std::string& filename) override;
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    // Writes atomically: a failed write leaves the old file whole and returns false.
    [[nodiscard]] bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;

    // Ends with "/". Changing it forgets every resolved path.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

protected:
    friend class FileUtils;
    FileUtilsLinux();

    bool isFileExistInternal(const std::string& filePath) const override;
    std::string getFullPathForDirectoryAndFilename(const std::string& directory,
                                                   const std::string& filename) const override;

private:
    // Reads a resolved property list; a NONE value when it is missing or unreadable.
    Value readPropertyListFile(const std::string& filename);

    std::string resourceRoot_;        // ends with "/"
    std::string defaultWritablePath_; // ends with "/"; empty when no home is known
    mutable bool writablePathCreated_ = false;
    mutable bool writablePathFailureLogged_ = false;
};

} // namespace e2d
