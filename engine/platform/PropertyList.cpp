#include "platform/PropertyList.h"

#include "core/Log.h"

#include <algorithm>
#include <tinyxml2.h>

#include <charconv>
#include <cinttypes>
#include <cstring>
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
        const char* keyText = key->GetText();
        if (!object)
        {
            error = std::string("key \"") + (keyText ? keyText : "") + "\" without a value";
            return Outcome::kMalformed;
        }
        Value value;
        const Outcome outcome = convert(object, depth + 1, value, error);
        if (outcome == Outcome::kMalformed)
            return outcome;
        if (outcome == Outcome::kValue)
            map[keyText ? keyText : ""] = std::move(value);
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
        const char* text = element->GetText();
        out = Value(text ? text : "");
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

void writeValue(tinyxml2::XMLPrinter& printer, const Value& value);

void writeMap(tinyxml2::XMLPrinter& printer, const ValueMap& map)
{
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    printer.OpenElement("dict");
    for (const auto* entry : entries)
    {
        switch (entry->second.getType())
        {
        case Value::Type::NONE:
        case Value::Type::BYTE:
        case Value::Type::INT_KEY_MAP:
            continue;
        default:
            break;
        }
        printer.OpenElement("key");
        printer.PushText(entry->first.c_str());
        printer.CloseElement();
        writeValue(printer, entry->second);
    }
    printer.CloseElement();
}

void writeValue(tinyxml2::XMLPrinter& printer, const Value& value)
{
    char number[64];
    switch (value.getType())
    {
    case Value::Type::STRING:
        printer.OpenElement("string");
        printer.PushText(value.asString().c_str());
        printer.CloseElement();
        break;
    case Value::Type::INTEGER:
        snprintf(number, sizeof(number), "%d", value.asInt());
        printer.OpenElement("integer");
        printer.PushText(number);
        printer.CloseElement();
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        formatReal(value.asDouble(), number, sizeof(number));
        printer.OpenElement("real");
        printer.PushText(number);
        printer.CloseElement();
        break;
    case Value::Type::BOOLEAN:
        printer.OpenElement(value.asBool() ? "true" : "false");
        printer.CloseElement();
        break;
    case Value::Type::VECTOR:
        printer.OpenElement("array");
        for (const Value& item : value.asValueVector())
            writeValue(printer, item);
        printer.CloseElement();
        break;
    case Value::Type::MAP:
        writeMap(printer, value.asValueMap());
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
    tinyxml2::XMLPrinter printer;
    printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    writeMap(printer, dict);
    printer.CloseElement();
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

} // namespace e2d
