/*
 * Writes nlohmann-json values as text in a fixed byte form and reads text back through the
 * library's event parser. Writing recurses through appendValue, which sends keys and strings
 * through one escaping helper and numbers through another. Reading goes the other way without
 * recursion: ValueBuilder receives one event at a time and fills the caller's value in place.
 * Since numbers are written with a decimal point, an integer 5 becomes 5.000000 and reads back as
 * a floating-point value.
 */
#include "library/JsonText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kMaxDepth = 256;

// The length of the valid UTF-8 sequence that starts at text[i], or 0 when the bytes there are not
// one (the ranges of well-formed sequences: no overlong forms, no surrogates, nothing past U+10FFFF).
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    // Past the end it returns 0x100, which lies in none of the ranges, so a sequence cut off by
    // the end of the text is rejected without reading beyond it.
    const auto byteAt = [&text](std::size_t at) -> unsigned {
        return at < text.size() ? static_cast<unsigned char>(text[at]) : 0x100U;
    };
    const auto inRange = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    const unsigned b0 = byteAt(i);
    unsigned low = 0x80;
    unsigned high = 0xBF;
    std::size_t length = 0;
    if (inRange(b0, 0xC2, 0xDF))
    {
        length = 2;
    }
    else if (inRange(b0, 0xE0, 0xEF))
    {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would spell a code point that fits in two bytes;
        // after 0xED one above 0x9F would give a surrogate, as ED A0 80 does for U+D800.
        low = b0 == 0xE0 ? 0xA0 : 0x80;
        high = b0 == 0xED ? 0x9F : 0xBF;
    }
    else if (inRange(b0, 0xF0, 0xF4))
    {
        length = 4;
        // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one there is.
        low = b0 == 0xF0 ? 0x90 : 0x80;
        high = b0 == 0xF4 ? 0x8F : 0xBF;
    }
    else
    {
        return 0;
    }
    // Only the second byte has a narrowed range; the bytes after it may be any continuation byte.
    if (!inRange(byteAt(i + 1), low, high))
    {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k)
    {
        if (!inRange(byteAt(i + k), 0x80, 0xBF))
        {
            return 0;
        }
    }
    return length;
}

void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (std::size_t i = 0; i < text.size();)
    {
        // Plain char may be signed, and bytes from 0x80 up would then compare as negative and miss
        // the UTF-8 branch.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80)
        {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0)
            {
                out += "\xEF\xBF\xBD";
                // Just one byte is given up, and the next is examined afresh: E2 82 41 becomes two
                // replacement characters followed by A.
                ++i;
            }
            else
            {
                out.append(text, i, length);
                i += length;
            }
            continue;
        }
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
                out += escaped;
            }
            else
            {
                out += static_cast<char>(c);
            }
            break;
        }
        ++i;
    }
    out += '"';
}

void appendNumber(std::string& out, double number)
{
    // For infinity or NaN, "%f" would print a word that is not a JSON number.
    if (!std::isfinite(number))
    {
        number = 0.0;
    }
    // The largest double takes 309 digits before the point.
    char digits[400];
    // A sign, 309 digits, the point, six decimals and the terminator come to 318 bytes, so the
    // buffer holds any double.
    std::snprintf(digits, sizeof(digits), "%f", number);
    out += digits;
}

void appendValue(std::string& out, const nlohmann::json& value, std::size_t depth)
{
    // The limit bounds the recursion; a value nested beyond it is replaced by null, and the text
    // around it stays well formed.
    if (depth > kMaxDepth)
    {
        out += "null";
        return;
    }
    switch (value.type())
    {
    case nlohmann::json::value_t::object:
    {
        out += '{';
        bool first = true;
        // The library's default object type is a sorted map, so plain iteration already gives the
        // key order the format asks for.
        for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>())
        {
            if (!first)
            {
                out += ',';
            }
            first = false;
            appendString(out, key);
            out += ':';
            appendValue(out, member, depth + 1);
        }
        out += '}';
        break;
    }
    case nlohmann::json::value_t::array:
    {
        out += '[';
        bool first = true;
        for (const nlohmann::json& element : value)
        {
            if (!first)
            {
                out += ',';
            }
            first = false;
            appendValue(out, element, depth + 1);
        }
        out += ']';
        break;
    }
    case nlohmann::json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        break;
    case nlohmann::json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        appendNumber(out, value.get<double>());
        break;
    // Besides null itself, this takes the library's binary and discarded types, which have no JSON
    // spelling.
    default:
        out += "null";
        break;
    }
}

// Builds the value from the parser's events with an explicit stack, so deep input never recurses
// in our code; duplicate keys keep the last value.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json>
{
public:
    explicit ValueBuilder(nlohmann::json& root) : root_(root) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool key(string_t& key) override
    {
        // The key waits here for the value that follows. A nested object may overwrite it, because
        // open has already placed that object under the outer key.
        key_ = std::move(key);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override
    {
        return fail(ex.what());
    }

    const std::string& error() const { return error_; }

private:
    // Returning false from an event makes the parser stop, so the message kept is that of the
    // failure that ended the parse.
    bool fail(const std::string& error)
    {
        error_ = error;
        return false;
    }

    // Places a value in the innermost open container (or as the root) and returns where it went.
    nlohmann::json* place(nlohmann::json&& value)
    {
        if (stack_.empty())
        {
            root_ = std::move(value);
            return &root_;
        }
        nlohmann::json& parent = *stack_.back();
        if (parent.is_object())
        {
            // A repeated key finds its existing slot, so {"a":1,"a":2} ends with 2.
            nlohmann::json& slot = parent.get_ref<nlohmann::json::object_t&>()[key_];
            slot = std::move(value);
            return &slot;
        }
        auto& elements = parent.get_ref<nlohmann::json::array_t&>();
        elements.push_back(std::move(value));
        // This pointer may go on the stack although the array can reallocate: while the new
        // element is open, values go into it or its descendants, and the array grows again only
        // after it is closed and its pointer popped.
        return &elements.back();
    }

    bool add(nlohmann::json&& value)
    {
        place(std::move(value));
        return true;
    }

    bool open(nlohmann::json&& container)
    {
        // Up to 256 containers may be open at once; opening the 257th fails the parse.
        if (stack_.size() >= kMaxDepth)
        {
            return fail("nesting too deep");
        }
        // The container is placed while still empty and then filled where it lies, so closing it
        // has nothing to move.
        stack_.push_back(place(std::move(container)));
        return true;
    }

    bool close()
    {
        // The parser sends an end event only for a container it has started, so the stack is not
        // empty here.
        stack_.pop_back();
        return true;
    }

    nlohmann::json& root_;
    std::vector<nlohmann::json*> stack_; // not owned: containers inside root_
    std::string key_;
    std::string error_;
};

} // namespace

std::string serializeJson(const nlohmann::json& value)
{
    std::string out;
    appendValue(out, value, 0);
    return out;
}

bool parseJson(const std::string& text, nlohmann::json& value, std::string& error)
{
    value = nullptr;
    ValueBuilder builder(value);
    // The last argument turns off strict mode; with it on, text after the first value would be an
    // error.
    const bool parsed =
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, false);
    if (!parsed)
    {
        error = builder.error().empty() ? std::string("syntax error") : builder.error();
        // The builder writes straight into value, so a failed parse can leave half a tree there,
        // which is dropped.
        value = nullptr;
        return false;
    }
    error.clear();
    return true;
}
