#pragma once

#include "layout-reader/LytDocument.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// The readable JSON form of a layout and its checks against what the layout reader and the
// node loaders take. The format is described in resources/layouts/README.md.
namespace lytc {

using Json = nlohmann::ordered_json;

// What a source refused, and where: a JSON pointer into the source ("/root/children/0/class").
struct SourceError
{
    std::string pointer;
    std::string message;
};

// Finds the source of another layout by name (file stem), for nested layouts; null when there
// is no such layout.
using LayoutLookup = std::function<const Json*(const std::string& name)>;

// The layout name a LytFile value refers to: the reader drops the extension and adds ".lyti".
std::string nestedLayoutName(const std::string& value);
// Every layout a source nests, by name, in source order (malformed parts are skipped).
std::vector<std::string> nestedLayoutNames(const Json& source);

// Checks a source named name and builds its document (deferred-binding flag 0). False with
// error set on the first refusal.
[[nodiscard]] bool compileLayout(const Json& source, const std::string& name, const LayoutLookup& lookup,
                                 layoutreader::LytDocument& document, SourceError& error);

// The document as its JSON source, every default written out; codes without a name stay numbers.
Json decompileLayout(const layoutreader::LytDocument& document);

// The float as the shortest decimal that reads back to it, held as a double (a whole number as
// an integer).
Json floatToJson(float value);

} // namespace lytc
