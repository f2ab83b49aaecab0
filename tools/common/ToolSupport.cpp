/*
 * Gives command-line tools shared argument splitting, JSON reading, error exits and file output.
 * Read, parse and stream errors caught here go through fail, which ends the process with the name
 * held in toolName. writeStamp writes through writeFileAtomically.
 */
#include "ToolSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace arbor_tools
{
namespace
{
const char* toolName = "tool";
}

void setToolName(const char* name)
{
    // Keeps the pointer, not a copy, so the string must live for as long as fail can be called.
    toolName = name;
}

void fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", toolName, message.c_str());
    std::exit(1);
}

ToolArgs parseArgs(int argc, char** argv, std::initializer_list<const char*> valued)
{
    ToolArgs args;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        bool taken = false;
        for (const char* name : valued)
        {
            // A valued name given as the last argument has nothing to take and becomes positional.
            // A repeated option keeps its last value.
            if (arg == name && i + 1 < argc)
            {
                args.options[arg] = argv[++i];
                taken = true;
                break;
            }
        }
        if (!taken)
        {
            args.positional.push_back(arg);
        }
    }
    return args;
}

nlohmann::json readJson(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
    {
        fail("cannot read " + path.string());
    }
    try
    {
        return nlohmann::json::parse(in, nullptr, true, true);
    }
    catch (const nlohmann::json::exception& e)
    {
        fail(path.string() + ": " + e.what());
    }
}

void writeFileAtomically(const std::string& bytes, const fs::path& path)
{
    if (path.has_parent_path())
    {
        fs::create_directories(path.parent_path());
    }
    // The temporary sits beside the target, so the rename stays in one folder.
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << bytes;
        if (!out)
        {
            fail("cannot write " + path.string());
        }
    }
    fs::rename(temp, path);
}

void writeStamp(const fs::path& stamp, const std::string& recipe)
{
    if (!stamp.empty())
    {
        writeFileAtomically(recipe + "\n", stamp);
    }
}

} // namespace arbor_tools
