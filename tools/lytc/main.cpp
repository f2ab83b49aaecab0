// lytc: compiles one JSON layout source into a ".lyti" file, or prints a ".lyti" file as JSON.
//   lytc [--layouts DIR] SOURCE.json OUTPUT.lyti
//   lytc --decode FILE.lyti
// Nested layouts are looked up by name among the sources under DIR (by default the source's own
// folder), so a layout that nests a missing one, or itself, is refused.
#include "LayoutSource.h"
#include "core/Data.h"
#include "layout-reader/LytDocument.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An empty file counts as read and gives empty text; a file that cannot be opened returns false
// and leaves text as it was. Binary mode keeps the bytes exact, which decode needs because it
// loads ".lyti" files through this same helper.
bool readFile(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// Parses a JSON source, keeping key order; prints the parser's message on failure.
bool parseSource(const fs::path& path, lytc::Json& source)
{
    std::string text;
    if (!readFile(path, text))
    {
        std::cerr << "lytc: " << path.string() << ": cannot read\n";
        return false;
    }
    try
    {
        source = lytc::Json::parse(text);
    }
    catch (const lytc::Json::exception& e)
    {
        std::cerr << "lytc: " << path.string() << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

// The other sources by name, parsed on first use.
class SourceFolder
{
public:
    // Walks the folder and its subfolders but records only names and paths. With the error_code
    // forms, a missing or unreadable folder ends the scan instead of throwing, and later lookups
    // work with what was found.
    explicit SourceFolder(const fs::path& folder)
    {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            if (it->is_regular_file() && it->path().extension() == ".json")
            {
                // The key is the file stem, so "ui/menu.json" is found as "menu". emplace keeps
                // the first file met for a name and ignores a second one from another subfolder.
                paths_.emplace(it->path().stem().string(), it->path());
            }
        }
    }

    // Null means only that no file has this name. An unreadable file gives a JSON null and an
    // unparsable one a discarded value, both through a non-null pointer that stays valid as long
    // as this object.
    const lytc::Json* find(const std::string& name)
    {
        const auto path = paths_.find(name);
        if (path == paths_.end())
        {
            return nullptr;
        }
        // The slot is filled even when reading or parsing fails, so each file is tried once and
        // later lookups return the same object.
        auto& parsed = parsed_[name];
        if (!parsed)
        {
            parsed = std::make_unique<lytc::Json>();
            std::string text;
            if (readFile(path->second, text))
            {
                *parsed = lytc::Json::parse(text, nullptr, false);
            }
        }
        return parsed.get();
    }

private:
    std::map<std::string, fs::path> paths_;
    std::map<std::string, std::unique_ptr<lytc::Json>> parsed_;
};

int decode(const fs::path& path)
{
    std::string bytes;
    if (!readFile(path, bytes))
    {
        std::cerr << "lytc: " << path.string() << ": cannot read\n";
        return 1;
    }
    layoutreader::LytDocument document;
    layoutreader::LytError error;
    if (!layoutreader::decodeLyt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), document, &error))
    {
        std::cerr << "lytc: " << path.string() << ": at byte " << error.offset << ": " << error.reason << "\n";
        return 1;
    }
    std::cout << lytc::decompileLayout(document).dump(2) << "\n";
    return 0;
}

// Parsing, checking and encoding all finish before anything is written, so a refused source leaves
// an earlier output file as it was. The result is the process exit code.
int compile(const fs::path& sourcePath, const fs::path& outputPath, const fs::path& layoutsFolder)
{
    lytc::Json source;
    if (!parseSource(sourcePath, source))
    {
        return 1;
    }
    SourceFolder folder(layoutsFolder);
    const std::string name = sourcePath.stem().string();
    layoutreader::LytDocument document;
    lytc::SourceError error;
    if (!lytc::compileLayout(
            source, name, [&folder](const std::string& n) { return folder.find(n); }, document, error))
    {
        std::cerr << "lytc: " << sourcePath.string() << ": " << error.pointer << ": " << error.message << "\n";
        return 1;
    }
    e2d::Data data;
    std::string refusal;
    if (!layoutreader::encodeLyt(document, data, &refusal))
    {
        std::cerr << "lytc: " << sourcePath.string() << ": " << refusal << "\n";
        return 1;
    }

    // Written beside the target and renamed over it, so a failed build leaves no half file.
    const fs::path temporary = outputPath.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.getBytes()), static_cast<std::streamsize>(data.getSize()));
        // Flushing makes a late write error show here, and since stream errors stick, this one
        // test also covers a failed open or write. The block then closes the file before the
        // rename, which Windows can refuse for an open file.
        if (!out.flush())
        {
            std::cerr << "lytc: " << temporary.string() << ": cannot write\n";
            return 1;
        }
    }
    std::error_code renameError;
    fs::rename(temporary, outputPath, renameError);
    if (renameError)
    {
        // Print first: the remove below reuses renameError and overwrites the reason.
        std::cerr << "lytc: " << outputPath.string() << ": " << renameError.message() << "\n";
        fs::remove(temporary, renameError);
        return 1;
    }
    return 0;
}

int usage()
{
    std::cerr << "usage: lytc [--layouts DIR] SOURCE.json OUTPUT.lyti\n       lytc --decode FILE.lyti\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--decode")
    {
        return decode(args[1]);
    }
    if (args.size() == 4 && args[0] == "--layouts")
    {
        return compile(args[2], args[3], args[1]);
    }
    // The prefix test sends a mistyped option to the usage text instead of taking it for a source
    // path.
    if (args.size() == 2 && args[0].compare(0, 2, "--") != 0)
    {
        const fs::path source(args[0]);
        // "ui/menu.json" searches "ui"; a bare "menu.json" has an empty parent path, which cannot
        // be scanned, so "." stands in.
        return compile(source, args[1], source.has_parent_path() ? source.parent_path() : fs::path("."));
    }
    return usage();
}
