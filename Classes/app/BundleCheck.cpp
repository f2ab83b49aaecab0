/*
 * Looks for a few files the first screens need and puts the missing ones into a single message.
 * Only their presence is checked, not their contents.
 */
#include "app/BundleCheck.h"

#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"

namespace {

// What the first screens load: the atlases the splash preloads and the title's layout.
const char* const kRequiredFiles[] = {"characterAtlas.plist", "cockpitAtlas.plist", "shopAtlas.plist",
                                      "CTitleLayer.lyti"};

} // namespace

std::string checkResourceBundle()
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    // The cast gives null for another kind of file utilities, and for a null pointer too; the
    // message then has a fixed text in place of the folder.
    auto* linuxFiles = dynamic_cast<e2d::FileUtilsLinux*>(files);
    std::string missing;
    for (const char* name : kRequiredFiles)
    {
        if (files != nullptr && files->isFileExist(name))
            continue;
        // The separator goes before each name but the first: two missing files give
        // "shopAtlas.plist, CTitleLayer.lyti".
        missing += missing.empty() ? name : std::string(", ") + name;
    }
    if (missing.empty())
        return "";
    const std::string folder = linuxFiles != nullptr ? linuxFiles->getResourceRoot() : "(no file utilities)";
    return "the resource bundle in " + folder + " lacks its layouts and atlases (" + missing +
           "); build it with \"cmake --build <build folder>\", which writes <build folder>/resources, or set "
           "ARBOR_RESOURCE_ROOT to a built resources folder";
}
