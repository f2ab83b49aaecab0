#include "platform/PropertyList.h"

#include "core/ConvertUTF.h"
#include "core/Log.h"

#include <algorithm>
#include <plist/plist.h>
#include <tinyxml2.h>

#include <charconv>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// Wider integers keep their low 32 bits, as a narrowing read of the number would.
int low32Bits(uint64_t wide)
{
    const auto low = static_cast<uint32_t>(wide);
    int32_t narrow = 0;
    std::memcpy(&narrow, &low, sizeof(narrow));
    return narrow;
}

bool parseInteger(const char* text, int& out)
{
    const std::string_view view = withoutPlus(trimmed(text));
    // Other writers give integers in hexadecimal too ("0xDEADBEEF", "-0x10"); from_chars takes the
    // digits only, so the sign is applied here.
    const bool negative = !view.empty() && view[0] == '-';
    const std::string_view magnitude = negative ? view.substr(1) : view;
    const bool hex = magnitude.size() > 2 && magnitude[0] == '0' && (magnitude[1] == 'x' || magnitude[1] == 'X');
    const std::string_view digits = hex ? magnitude.substr(2) : view;
    int64_t wide = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), wide, hex ? 16 : 10);
    if (digits.empty() || end != digits.data() + digits.size() || (hex && digits[0] == '-'))
        return false;
    if (error == std::errc::result_out_of_range)
        wide = negative ? INT64_MIN : INT64_MAX;
    else if (error != std::errc())
        return false;
    else if (hex && negative)
        wide = static_cast<int64_t>(0 - static_cast<uint64_t>(wide));
    out = low32Bits(static_cast<uint64_t>(wide));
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

// An array of the items, in order, for the XML and the binary reader alike: kinds that are not read
// leave no entry, and a malformed item makes the whole array malformed.
template <class Item, class ConvertItem>
Outcome convertItems(const std::vector<Item>& items, ConvertItem convertItem, int depth, Value& out,
                     std::string& error)
{
    ValueVector vector;
    for (const Item& item : items)
    {
        Value value;
        const Outcome outcome = convertItem(item, depth + 1, value, error);
        if (outcome == Outcome::kMalformed)
            return outcome;
        if (outcome == Outcome::kValue)
            vector.push_back(std::move(value));
    }
    out = Value(std::move(vector));
    return Outcome::kValue;
}

Outcome convertArray(const XMLElement* element, int depth, Value& out, std::string& error)
{
    std::vector<const XMLElement*> items;
    for (const XMLElement* item = element->FirstChildElement(); item; item = item->NextSiblingElement())
        items.push_back(item);
    return convertItems(items, convert, depth, out, error);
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

// Binary property lists ("bplist00") are read by libplist. Before it sees one, the object graph is
// walked once: libplist follows every reference anew, so a few hundred bytes of objects that refer
// to one another twice each would expand into billions of nodes. The walk only bounds that
// expansion and refuses cut files, references out of range and cycles; libplist reads the values.
constexpr char kBinaryMagic[] = "bplist00";
constexpr size_t kBinaryMagicLength = sizeof(kBinaryMagic) - 1;
constexpr size_t kBinaryTrailerLength = 32;
// What the list may expand into once each reference is followed: each object costs kObjectCost
// plus the bytes of its text or data. Far above any atlas or particle description.
constexpr uint64_t kMaxBinaryExpansion = uint64_t(64) << 20;
constexpr uint64_t kObjectCost = 32;

uint64_t bigEndian(const uint8_t* bytes, size_t length)
{
    uint64_t value = 0;
    for (size_t i = 0; i < length; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

class BinaryShape
{
public:
    BinaryShape(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    // False, with the reason, when the list is cut, refers outside itself, contains itself, nests
    // too deeply or expands into too many objects.
    bool check(std::string& error)
    {
        if (size_ < kBinaryMagicLength + kBinaryTrailerLength)
            return fail(error, "binary property list cut short");
        const uint8_t* trailer = bytes_ + size_ - kBinaryTrailerLength;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        const uint64_t count = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        table_ = bigEndian(trailer + 24, 8);
        const size_t end = size_ - kBinaryTrailerLength;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return fail(error, "binary property list with a bad trailer");
        if (count == 0 || table_ < kBinaryMagicLength || table_ > end || (end - table_) / offsetSize_ < count)
            return fail(error, "binary property list cut short");
        if (top >= count)
            return fail(error, "binary property list: top object out of range");
        objects_ = count;
        state_.assign(static_cast<size_t>(count), kUnvisited);
        expanded_.assign(static_cast<size_t>(count), 0);
        uint64_t total = 0;
        return walk(top, 0, total, error);
    }

private:
    enum : uint8_t
    {
        kUnvisited,
        kWalking,
        kDone
    };

    static bool fail(std::string& error, const char* reason)
    {
        error = reason;
        return false;
    }

    // The cost of index and everything under it, each shared object counted every time it is
    // referred to.
    bool walk(uint64_t index, int depth, uint64_t& total, std::string& error)
    {
        if (depth > kMaxDepth)
            return fail(error, "binary property list nested too deeply");
        const auto slot = static_cast<size_t>(index);
        if (state_[slot] == kWalking)
            return fail(error, "binary property list: an object contains itself");
        if (state_[slot] == kDone)
        {
            total = expanded_[slot];
            return true;
        }
        state_[slot] = kWalking;
        const uint64_t offset = offsetOf(index);
        if (offset < kBinaryMagicLength || offset >= table_)
            return fail(error, "binary property list: object offset out of range");
        uint64_t refs = 0;
        size_t next = 0;
        uint64_t sum = 0;
        if (!readObject(static_cast<size_t>(offset), refs, next, sum, error))
            return false;
        // libplist stops the program at a dictionary key that is not text (see isKeyText).
        const uint64_t keys = bytes_[offset] >> 4 == 0xD ? refs / 2 : 0;
        for (uint64_t i = 0; i < refs; ++i)
        {
            const uint64_t child = bigEndian(bytes_ + next + i * refSize_, refSize_);
            if (child >= objects_)
                return fail(error, "binary property list: object reference out of range");
            if (i < keys && !isKeyText(child))
                return fail(error, "binary property list: a dictionary key that is not text");
            uint64_t below = 0;
            if (!walk(child, depth + 1, below, error))
                return false;
            sum += below;
            if (sum > kMaxBinaryExpansion)
                return fail(error, "binary property list expands into too many objects");
        }
        state_[slot] = kDone;
        expanded_[slot] = sum;
        total = sum;
        return true;
    }

    uint64_t offsetOf(uint64_t index) const
    {
        return bigEndian(bytes_ + table_ + static_cast<size_t>(index) * offsetSize_, offsetSize_);
    }

    // ASCII or UTF-16 text without a NUL character: libplist stops the program at any other key.
    bool isKeyText(uint64_t index) const
    {
        const uint64_t offset = offsetOf(index);
        if (offset < kBinaryMagicLength || offset >= table_)
            return false;
        const int kind = bytes_[offset] >> 4;
        uint64_t count = 0;
        size_t start = 0;
        if ((kind != 0x5 && kind != 0x6) || !readCount(static_cast<size_t>(offset), count, start))
            return false;
        const size_t unit = kind == 0x6 ? 2 : 1;
        if (count > (table_ - start) / unit)
            return false;
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* character = bytes_ + start + i * unit;
            if (character[0] == 0 && (unit == 1 || character[1] == 0))
                return false;
        }
        return true;
    }

    // The count of bytes, units or entries in the marker at offset (its low four bits, or an
    // integer object of 1, 2, 4 or 8 bytes after it) and where the contents start.
    bool readCount(size_t offset, uint64_t& count, size_t& start) const
    {
        count = bytes_[offset] & 0x0F;
        start = offset + 1;
        if (count != 0x0F)
            return true;
        if (start >= table_ || (bytes_[start] & 0xF0) != 0x10 || (bytes_[start] & 0x0F) > 3)
            return false;
        const size_t length = size_t(1) << (bytes_[start] & 0x0F);
        if (table_ - start - 1 < length)
            return false;
        count = bigEndian(bytes_ + start + 1, length);
        start += 1 + length;
        return true;
    }

    // The object at offset: for an array, set or dictionary, how many references follow its marker
    // and where they start (a dictionary's keys, then its values); its own cost.
    bool readObject(size_t offset, uint64_t& refs, size_t& start, uint64_t& cost, std::string& error)
    {
        const uint8_t marker = bytes_[offset];
        const int kind = marker >> 4;
        const bool isCollection = kind == 0xA || kind == 0xC || kind == 0xD;
        // Data, ASCII text and UTF-16 text carry a count of bytes or units, as collections do.
        const bool hasPayload = kind == 0x4 || kind == 0x5 || kind == 0x6;
        refs = 0;
        cost = kObjectCost;
        if (!isCollection && !hasPayload)
            return true;
        uint64_t count = 0;
        if (!readCount(offset, count, start))
            return fail(error, "binary property list: bad object size");
        if (hasPayload)
        {
            const uint64_t bytes = kind == 0x6 ? 2 : 1;
            if (count > (table_ - start) / bytes)
                return fail(error, "binary property list cut short");
            // UTF-16 becomes at most three bytes of UTF-8 a unit.
            cost += count * (kind == 0x6 ? 3 : 1);
            return true;
        }
        const uint64_t perEntry = kind == 0xD ? 2 : 1;
        if (count > (table_ - start) / refSize_ / perEntry)
            return fail(error, "binary property list cut short");
        refs = count * perEntry;
        return true;
    }

    const uint8_t* bytes_;
    size_t size_;
    size_t offsetSize_ = 0;
    size_t refSize_ = 0;
    uint64_t table_ = 0;
    uint64_t objects_ = 0;
    std::vector<uint8_t> state_;
    std::vector<uint64_t> expanded_;
};

// The same values the XML path gives for the list's XML form: dates and data are not read.
Outcome convertNode(plist_t node, int depth, Value& out, std::string& error)
{
    if (depth > kMaxDepth)
    {
        error = "nested too deeply";
        return Outcome::kMalformed;
    }
    switch (plist_get_node_type(node))
    {
    case PLIST_DICT:
    {
        ValueMap map;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        const std::unique_ptr<void, void (*)(void*)> ownIterator(iterator, std::free);
        for (;;)
        {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            const std::unique_ptr<char, void (*)(void*)> ownKey(key, std::free);
            if (!item)
                break;
            Value value;
            const Outcome outcome = convertNode(item, depth + 1, value, error);
            if (outcome == Outcome::kMalformed)
                return outcome;
            if (outcome == Outcome::kValue)
                map[xmlText(key ? key : "")] = std::move(value);
        }
        out = Value(std::move(map));
        return Outcome::kValue;
    }
    case PLIST_ARRAY:
    {
        std::vector<plist_t> items(plist_array_get_size(node));
        for (uint32_t i = 0; i < items.size(); ++i)
            items[i] = plist_array_get_item(node, i);
        return convertItems(items, convertNode, depth, out, error);
    }
    case PLIST_STRING:
    {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = Value(xmlText(std::string_view(text ? text : "", text ? static_cast<size_t>(length) : 0)));
        return Outcome::kValue;
    }
    case PLIST_UINT:
    {
        uint64_t wide = 0;
        plist_get_uint_val(node, &wide);
        out = Value(low32Bits(wide));
        return Outcome::kValue;
    }
    case PLIST_REAL:
    {
        double number = 0;
        plist_get_real_val(node, &number);
        out = Value(number);
        return Outcome::kValue;
    }
    case PLIST_BOOLEAN:
    {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        out = Value(flag != 0);
        return Outcome::kValue;
    }
    case PLIST_UID:
    {
        // As its XML form: a dictionary of one "CF$UID" integer.
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        out = Value(ValueMap{{"CF$UID", Value(low32Bits(uid))}});
        return Outcome::kValue;
    }
    default:
        return Outcome::kSkipped;
    }
}

Value readBinaryPropertyList(const char* bytes, size_t size, const char* source)
{
    std::string error;
    if (size > UINT32_MAX)
        error = "binary property list larger than 4 GiB";
    else
        BinaryShape(reinterpret_cast<const uint8_t*>(bytes), size).check(error);
    if (!error.empty())
    {
        e2d::log("PropertyList: %s: %s", source, error.c_str());
        return Value();
    }
    plist_t root = nullptr;
    plist_from_bin(bytes, static_cast<uint32_t>(size), &root);
    if (!root)
    {
        e2d::log("PropertyList: %s: not a well-formed binary property list", source);
        return Value();
    }
    Value result;
    const Outcome outcome = convertNode(root, 0, result, error);
    plist_free(root);
    if (outcome == Outcome::kMalformed)
    {
        e2d::log("PropertyList: %s: %s", source, error.c_str());
        return Value();
    }
    if (outcome == Outcome::kSkipped)
    {
        e2d::log("PropertyList: %s: the root object is of a kind that is not read", source);
        return Value();
    }
    return result;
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
    if (size >= kBinaryMagicLength && std::memcmp(bytes, kBinaryMagic, kBinaryMagicLength) == 0)
        return readBinaryPropertyList(bytes, size, source);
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
