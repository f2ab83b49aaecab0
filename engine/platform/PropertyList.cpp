#include "platform/PropertyList.h"

#include "core/ConvertUTF.h"
#include "core/Log.h"

#include <algorithm>
#include <tinyxml2.h>

#include <charconv>
#include <cinttypes>
#include <cstring>
#include <string_view>
#include <vector>

namespace e2d
{

namespace
{

using tinyxml2::XMLElement;

// Deeper nesting than the XML parser allows never reaches us, but the converter keeps its own
// bound so a change of parser cannot turn input into a stack overflow.
constexpr int kMaxDepth = 128;

enum class Outcome
{
    kValue,   // out holds the converted object
    kSkipped, // a kind we do not read (date, data): no entry
    kMalformed
};

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD

// Whether one well-formed UTF-8 sequence is a character XML 1.0 can hold: no control character
// other than tab, line feed and carriage return, and neither U+FFFE nor U+FFFF.
bool isXmlCharacter(const uint8_t* sequence, int length)
{
    if (length == 1)
        return sequence[0] >= 0x20 || sequence[0] == '\t' || sequence[0] == '\n' || sequence[0] == '\r';
    return !(length == 3 && sequence[0] == 0xEF && sequence[1] == 0xBF && sequence[2] >= 0xBE);
}

// The text as a property list can hold it: each byte that does not start a well-formed UTF-8
// sequence, and each character XML cannot hold, becomes U+FFFD (as the save writer replaces bytes
// that are not UTF-8). Both the reader and the writer apply it, so text that was read always
// writes back unchanged.
std::string xmlText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t i = 0;
    while (i < text.size())
    {
        const int length = utf8SequenceLength(bytes[i]);
        if (static_cast<size_t>(length) > text.size() - i || !isLegalUTF8Sequence(bytes + i, length))
        {
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        if (isXmlCharacter(bytes + i, length))
            out.append(text.data() + i, static_cast<size_t>(length));
        else
            out += kReplacementCharacter;
        i += static_cast<size_t>(length);
    }
    return out;
}

// Text read from an element: its first text child, made holdable.
std::string elementText(const XMLElement* element)
{
    const char* text = element->GetText();
    return xmlText(text ? text : "");
}

std::string_view trimmed(const char* text)
{
    std::string_view view = text ? text : "";
    const char* const kSpace = " \t\r\n";
    const size_t first = view.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const size_t last = view.find_last_not_of(kSpace);
    return view.substr(first, last - first + 1);
}

// Drops one leading '+', which from_chars does not take; "+-1" stays malformed.
std::string_view withoutPlus(std::string_view view)
{
    if (view.size() > 1 && view[0] == '+' && view[1] != '-')
        view.remove_prefix(1);
    return view;
}

bool parseInteger(const char* text, int& out)
{
    const std::string_view view = withoutPlus(trimmed(text));
    int64_t wide = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), wide);
    if (view.empty() || end != view.data() + view.size())
        return false;
    if (error == std::errc::result_out_of_range)
        wide = view[0] == '-' ? INT64_MIN : INT64_MAX;
    else if (error != std::errc())
        return false;
    // Wider integers keep their low 32 bits, as a narrowing read of the number would.
    const auto low = static_cast<uint32_t>(static_cast<uint64_t>(wide));
    int32_t narrow = 0;
    std::memcpy(&narrow, &low, sizeof(narrow));
    out = narrow;
    return true;
}

bool parseReal(const char* text, double& out)
{
    const std::string_view view = withoutPlus(trimmed(text));
    if (view.empty())
        return false;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
    // Out of range still gives the nearest value (0 or infinity), like the C library.
    return end == view.data() + view.size() && (error == std::errc() || error == std::errc::result_out_of_range);
}

Outcome convert(const XMLElement* element, int depth, Value& out, std::string& error);

Outcome convertDict(const XMLElement* element, int depth, Value& out, std::string& error)
{
    ValueMap map;
    for (const XMLElement* key = element->FirstChildElement(); key; key = key->NextSiblingElement())
    {
        if (std::strcmp(key->Name(), "key") != 0)
        {
            error = std::string("<") + key->Name() + "> where a <key> belongs";
            return Outcome::kMalformed;
        }
        const XMLElement* object = key->NextSiblingElement();
        std::string keyText = elementText(key);
        if (!object)
        {
            error = "key \"" + keyText + "\" without a value";
            return Outcome::kMalformed;
        }
        Value value;
        const Outcome outcome = convert(object, depth + 1, value, error);
        if (outcome == Outcome::kMalformed)
            return outcome;
        if (outcome == Outcome::kValue)
            map[std::move(keyText)] = std::move(value);
        key = object;
    }
    out = Value(std::move(map));
    return Outcome::kValue;
}

Outcome convertArray(const XMLElement* element, int depth, Value& out, std::string& error)
{
    ValueVector vector;
    for (const XMLElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement())
    {
        Value value;
        const Outcome outcome = convert(item, depth + 1, value, error);
        if (outcome == Outcome::kMalformed)
            return outcome;
        if (outcome == Outcome::kValue)
            vector.push_back(std::move(value));
    }
    out = Value(std::move(vector));
    return Outcome::kValue;
}

Outcome convert(const XMLElement* element, int depth, Value& out, std::string& error)
{
    if (depth > kMaxDepth)
    {
        error = "nested too deeply";
        return Outcome::kMalformed;
    }
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0)
        return convertDict(element, depth, out, error);
    if (std::strcmp(name, "array") == 0)
        return convertArray(element, depth, out, error);
    if (std::strcmp(name, "string") == 0)
    {
        out = Value(elementText(element));
        return Outcome::kValue;
    }
    if (std::strcmp(name, "integer") == 0)
    {
        int number = 0;
        if (!parseInteger(element->GetText(), number))
        {
            error = "bad <integer>";
            return Outcome::kMalformed;
        }
        out = Value(number);
        return Outcome::kValue;
    }
    if (std::strcmp(name, "real") == 0)
    {
        double number = 0;
        if (!parseReal(element->GetText(), number))
        {
            error = "bad <real>";
            return Outcome::kMalformed;
        }
        out = Value(number);
        return Outcome::kValue;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0)
    {
        out = Value(name[0] == 't');
        return Outcome::kValue;
    }
    if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0)
        return Outcome::kSkipped;
    error = std::string("unknown element <") + name + ">";
    return Outcome::kMalformed;
}

void formatReal(double value, char* buffer, size_t size)
{
    // The shortest text that reads back as the same double.
    const auto [end, error] = std::to_chars(buffer, buffer + size - 1, value);
    *(error == std::errc() ? end : buffer) = '\0';
}

void indent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth) * 4, ' ');
}

// Character data for text that xmlText has already made holdable.
void appendEscaped(std::string& out, std::string_view text)
{
    // The parser drops text that is all whitespace; a reference in front keeps it.
    const bool allSpace = !text.empty() && text.find_first_not_of(" \t\n\r") == std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        // A literal carriage return reads back as a line feed.
        else if (c == '\r')
            out += "&#13;";
        else if (i == 0 && allSpace)
            out += c == ' ' ? "&#32;" : c == '\t' ? "&#9;" : "&#10;";
        else
            out += c;
    }
}

void writeText(std::string& out, int depth, const char* name, std::string_view text)
{
    indent(out, depth);
    out += '<';
    out += name;
    out += '>';
    appendEscaped(out, xmlText(text));
    out += "</";
    out += name;
    out += ">\n";
}

void writeEmpty(std::string& out, int depth, const char* name)
{
    indent(out, depth);
    out += '<';
    out += name;
    out += "/>\n";
}

bool isWritable(const Value& value)
{
    const Value::Type type = value.getType();
    return type != Value::Type::NONE && type != Value::Type::BYTE && type != Value::Type::INT_KEY_MAP;
}

void writeValue(std::string& out, int depth, const Value& value);

void writeMap(std::string& out, int depth, const ValueMap& map)
{
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        if (isWritable(entry.second))
            entries.push_back(&entry);
    if (entries.empty())
    {
        writeEmpty(out, depth, "dict");
        return;
    }
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    indent(out, depth);
    out += "<dict>\n";
    for (const auto* entry : entries)
    {
        writeText(out, depth + 1, "key", entry->first);
        writeValue(out, depth + 1, entry->second);
    }
    indent(out, depth);
    out += "</dict>\n";
}

void writeValue(std::string& out, int depth, const Value& value)
{
    char number[64];
    switch (value.getType())
    {
    case Value::Type::STRING:
        writeText(out, depth, "string", value.asString());
        break;
    case Value::Type::INTEGER:
        snprintf(number, sizeof(number), "%d", value.asInt());
        writeText(out, depth, "integer", number);
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        formatReal(value.asDouble(), number, sizeof(number));
        writeText(out, depth, "real", number);
        break;
    case Value::Type::BOOLEAN:
        writeEmpty(out, depth, value.asBool() ? "true" : "false");
        break;
    case Value::Type::VECTOR:
    {
        const ValueVector& items = value.asValueVector();
        if (std::none_of(items.begin(), items.end(), isWritable))
        {
            writeEmpty(out, depth, "array");
            break;
        }
        indent(out, depth);
        out += "<array>\n";
        for (const Value& item : items)
            writeValue(out, depth + 1, item);
        indent(out, depth);
        out += "</array>\n";
        break;
    }
    case Value::Type::MAP:
        writeMap(out, depth, value.asValueMap());
        break;
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INT_KEY_MAP:
        break;
    }
}

} // namespace

Value readPropertyList(const char* bytes, size_t size, const char* source)
{
    if (!source)
        source = "(memory)";
    if (!bytes || size == 0)
    {
        e2d::log("PropertyList: %s: empty", source);
        return Value();
    }
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS)
    {
        e2d::log("PropertyList: %s: not well-formed XML: %s", source, document.ErrorStr());
        return Value();
    }
    const XMLElement* root = document.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    if (!root)
    {
        e2d::log("PropertyList: %s: no object", source);
        return Value();
    }
    Value result;
    std::string error;
    const Outcome outcome = convert(root, 0, result, error);
    if (outcome == Outcome::kMalformed)
    {
        e2d::log("PropertyList: %s: %s", source, error.c_str());
        return Value();
    }
    if (outcome == Outcome::kSkipped)
    {
        e2d::log("PropertyList: %s: root is <%s>, which is not read", source, root->Name());
        return Value();
    }
    return result;
}

std::string writePropertyList(const ValueMap& dict)
{
    // Written by hand rather than through the XML library's printer, which cannot emit the
    // character references that keep carriage returns and all-space text.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    writeMap(out, 1, dict);
    out += "</plist>\n";
    return out;
}

} // namespace e2d
