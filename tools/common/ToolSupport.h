// What every asset builder needs around its own work: its command line, failing with one line,
// reading its JSON recipe and writing outputs so a killed build never leaves half a file.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace arbor_tools
{

// Prefixes every failure line; set once at the start of main.
void setToolName(const char* name);

// Prints "<tool>: <message>" to stderr and exits with status 1.
[[noreturn]] void fail(const std::string& message);

struct ToolArgs
{
    std::vector<std::string> positional;
    std::map<std::string, std::string> options; // "--name" -> value, for the names the tool takes

    // The option's value, or "" when it was not given.
    std::string option(const std::string& name) const
    {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    }
};

// Splits the command line: each name in `valued` takes the next argument as its value; the
// rest are positional in order.
ToolArgs parseArgs(int argc, char** argv, std::initializer_list<const char*> valued);

// Parses a JSON file that may carry comments; fails with the file's name on a read or parse error.
nlohmann::json readJson(const std::filesystem::path& path);

// Writes through a temporary file renamed into place, creating the parent folders.
void writeFileAtomically(const std::string& bytes, const std::filesystem::path& path);

// Marks a finished run for the build: the stamp names the recipe it came from. No-op when empty.
void writeStamp(const std::filesystem::path& stamp, const std::string& recipe);

} // namespace arbor_tools
