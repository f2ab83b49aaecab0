// Checks that a scripted run entered every game scene: the scenes are the classes under Classes/
// that derive CBaseScene (directly or through another scene class), read from the headers; the
// run's output names each scene it enters ("arbor: entered NAME"). A scene class that others
// derive is covered by any of them. Scenes the run may still miss are named after --unreached
// (each must really be missed, so the list shrinks as the run grows).
// Usage: arbor_scene_coverage CLASSES_DIR RUN_LOG... [--unreached NAME...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every "class NAME : public BASE" of the headers under root: name to base.
std::map<std::string, std::string> classBases(const fs::path& root)
{
    std::map<std::string, std::string> bases;
    const std::regex declaration(R"(class\s+(C\w+)\s*(?:final\s*)?:\s*public\s+(C\w+))");
    for (const auto& entry : fs::recursive_directory_iterator(root))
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

bool isScene(const std::map<std::string, std::string>& bases, std::string name)
{
    for (int depth = 0; depth < 16; ++depth)
    {
        const auto found = bases.find(name);
        if (found == bases.end())
            return false;
        if (found->second == "CBaseScene")
            return true;
        name = found->second;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s CLASSES_DIR RUN_LOG... [--unreached NAME...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> logs;
    std::set<std::string> excused;
    bool unreached = false;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--unreached")
            unreached = true;
        else if (unreached)
            excused.insert(arg);
        else
            logs.push_back(arg);
    }

    const std::map<std::string, std::string> bases = classBases(argv[1]);
    std::set<std::string> scenes;
    for (const auto& [name, base] : bases)
    {
        if (isScene(bases, name))
            scenes.insert(name);
    }
    if (scenes.empty())
    {
        std::fprintf(stderr, "no scene classes under %s\n", argv[1]);
        return 1;
    }

    std::set<std::string> entered;
    for (const std::string& log : logs)
    {
        std::ifstream in(log);
        if (!in)
        {
            std::fprintf(stderr, "cannot read the run's output %s\n", log.c_str());
            return 1;
        }
        const std::string prefix = "arbor: entered ";
        for (std::string line; std::getline(in, line);)
        {
            if (line.compare(0, prefix.size(), prefix) == 0)
                entered.insert(line.substr(prefix.size()));
        }
    }
    // A scene counts when it or a scene derived from it was entered.
    std::set<std::string> covered;
    for (std::string name : entered)
    {
        for (int depth = 0; depth < 16 && scenes.count(name) != 0; ++depth)
        {
            covered.insert(name);
            name = bases.at(name);
        }
    }

    int problems = 0;
    for (const std::string& scene : scenes)
    {
        const bool ran = covered.count(scene) != 0;
        if (!ran && excused.count(scene) == 0)
        {
            std::printf("never entered: %s\n", scene.c_str());
            ++problems;
        }
        else if (ran && excused.count(scene) != 0)
        {
            std::printf("entered, yet listed as unreached: %s\n", scene.c_str());
            ++problems;
        }
    }
    for (const std::string& name : excused)
    {
        if (scenes.count(name) == 0)
        {
            std::printf("listed as unreached, but no scene class: %s\n", name.c_str());
            ++problems;
        }
    }
    std::printf("%zu scenes, %zu entered, %zu excused as unreached\n", scenes.size(), covered.size(), excused.size());
    return problems == 0 ? 0 : 1;
}
