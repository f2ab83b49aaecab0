#pragma once

#include <string>

// Resolves audio paths against the application bundle (the resource root).
class CDUtilities
{
public:
    // An absolute path unchanged; otherwise the bundle's file of that name in that directory
    // when it exists, else the path unchanged.
    static std::string fullPathFromRelativePath(const std::string& path);
};
