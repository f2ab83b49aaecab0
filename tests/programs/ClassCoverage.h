#pragma once

// What the coverage programs share: the game's classes that derive a base (directly or through
// another such class), read from the headers under Classes/, checked against the lines a run's
// output gives for each one it met ("PREFIX NAME"). A class that others derive is covered by any
// of them. Classes the runs may still miss are named after --unreached as NAME or NAME=REASON
// (each must really be missed, so the list shrinks as the runs grow).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace arbor::coverage {

struct Kind
{
    const char* base;     // the class every counted class derives, e.g. "CBaseScene"
    const char* prefix;   // the output line before the class name, e.g. "arbor: entered "
    const char* noun;     // "scene"
    const char* met;      // "entered"
    bool reasonsRequired; // every --unreached name must say why: NAME=REASON
};

// Every "class NAME : public BASE" of the headers under root: name to base (template arguments
// and further bases dropped).
inline std::map<std::string, std::string> classBases(const std::filesystem::path& root)
{
    std::map<std::string, std::string> bases;
    const std::regex declaration(R"(class\s+(C\w+)\s*(?:final\s*)?:\s*public\s+(C\w+))");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        if (entry.path().extension() != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), declaration), end; it != end; ++it)
            bases[(*it)[1]] = (*it)[2];
    }
    return bases;
}

inline bool derives(const std::map<std::string, std::string>& bases, std::string name, const std::string& base)
{
    for (int depth = 0; depth < 16; ++depth)
    {
        const auto found = bases.find(name);
        if (found == bases.end())
            return false;
        if (found->second == base)
            return true;
        name = found->second;
    }
    return false;
}

// The whole program: CLASSES_DIR RUN_LOG... [--unreached NAME[=REASON]...]. 0 when every class
// was met or excused (and every excused one missed), 1 otherwise, 2 for bad arguments.
inline int run(const Kind& kind, int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s CLASSES_DIR RUN_LOG... [--unreached NAME%s...]\n", argv[0],
                     kind.reasonsRequired ? "=REASON" : "[=REASON]");
        return 2;
    }
    std::vector<std::string> logs;
    std::map<std::string, std::string> excused;
    bool unreached = false;
    int problems = 0;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--unreached")
        {
            unreached = true;
        }
        else if (unreached)
        {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(0, equals);
            const std::string reason = equals == std::string::npos ? "" : arg.substr(equals + 1);
            if (kind.reasonsRequired && reason.empty())
            {
                std::printf("listed as unreached without a reason: %s\n", name.c_str());
                ++problems;
            }
            excused[name] = reason;
        }
        else
        {
            logs.push_back(arg);
        }
    }

    const std::map<std::string, std::string> bases = classBases(argv[1]);
    std::set<std::string> classes;
    for (const auto& [name, base] : bases)
    {
        if (derives(bases, name, kind.base))
            classes.insert(name);
    }
    if (classes.empty())
    {
        std::fprintf(stderr, "no %s classes under %s\n", kind.noun, argv[1]);
        return 1;
    }

    std::set<std::string> seen;
    const std::string prefix = kind.prefix;
    for (const std::string& log : logs)
    {
        std::ifstream in(log);
        if (!in)
        {
            std::fprintf(stderr, "cannot read the run's output %s\n", log.c_str());
            return 1;
        }
        for (std::string line; std::getline(in, line);)
        {
            if (line.compare(0, prefix.size(), prefix) == 0)
                seen.insert(line.substr(prefix.size()));
        }
    }
    // A class counts when it or a class derived from it was met.
    std::set<std::string> covered;
    for (std::string name : seen)
    {
        for (int depth = 0; depth < 16 && classes.count(name) != 0; ++depth)
        {
            covered.insert(name);
            name = bases.at(name);
        }
    }

    for (const std::string& name : classes)
    {
        const bool met = covered.count(name) != 0;
        if (!met && excused.count(name) == 0)
        {
            std::printf("never %s: %s\n", kind.met, name.c_str());
            ++problems;
        }
        else if (met && excused.count(name) != 0)
        {
            std::printf("%s, yet listed as unreached: %s\n", kind.met, name.c_str());
            ++problems;
        }
    }
    for (const auto& [name, reason] : excused)
    {
        if (classes.count(name) == 0)
        {
            std::printf("listed as unreached, but no %s class: %s\n", kind.noun, name.c_str());
            ++problems;
        }
    }
    std::printf("%zu %ss, %zu %s, %zu excused as unreached\n", classes.size(), kind.noun, covered.size(), kind.met,
                excused.size());
    return problems == 0 ? 0 : 1;
}

} // namespace arbor::coverage
