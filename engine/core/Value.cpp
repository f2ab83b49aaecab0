/*
 * Implements a tagged union whose text and container payloads live on the heap, each owned by one
 * value. Copies and typed assignments run through reset, which swaps the old payload for an empty
 * one of the new kind unless the tag already matches, and then fill it in. The tag and the union
 * must change together, because clear picks the pointer to delete from the tag. The scalar readers
 * switch on the tag and convert, and getDescription prints nested values through the recursive
 * dump.
 */
#include "core/Value.h"

#include "core/NumberConversion.h"
#include "core/Utils.h"

#include <iomanip>
#include <sstream>

namespace e2d
{

const Value Value::Null;
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

namespace
{

// Keeps the low 8 bits: 300 gives 44 and -1 gives 255. Going through unsigned gives negative
// numbers a defined bit pattern to mask.
unsigned char lowByte(int v)
{
    return static_cast<unsigned char>(static_cast<unsigned int>(v) & 0xFFu);
}

void appendTabs(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), '\t');
}

// Appends the text of v and ends it with a newline, so callers add none. depth is the number of
// tabs before the brackets; entries sit one tab deeper and recurse with depth + 1.
void dump(const Value& v, int depth, std::string& out)
{
    switch (v.getType())
    {
    case Value::Type::VECTOR:
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
    {
        // A vector is listed like a map keyed by position, in brackets instead of braces.
        const bool isVector = v.getType() == Value::Type::VECTOR;
        // A nested container follows "key: " on the same line, so it breaks the line first to
        // align its bracket with the parent's keys. The top level has no such prefix.
        if (depth > 0)
        {
            out += "\n";
        }
        appendTabs(out, depth);
        out += isVector ? "[\n" : "{\n";
        auto entry = [&](const std::string& key, const Value& element)
        {
            appendTabs(out, depth + 1);
            out += key;
            out += ": ";
            dump(element, depth + 1, out);
        };
        if (isVector)
        {
            int i = 0;
            for (const Value& element : v.asValueVector())
            {
                entry(std::to_string(i++), element);
            }
        }
        else if (v.getType() == Value::Type::MAP)
        {
            for (const auto& [key, element] : v.asValueMap())
            {
                entry(key, element);
            }
        }
        else
        {
            for (const auto& [key, element] : v.asIntKeyMap())
            {
                entry(std::to_string(key), element);
            }
        }
        appendTabs(out, depth);
        out += isVector ? "]\n" : "}\n";
        break;
    }
    default:
        out += v.asString();
        out += "\n";
        break;
    }
}

} // namespace

Value::Value() = default;

Value::Value(unsigned char v) : type_(Type::BYTE)
{
    field_.byteVal = v;
}

Value::Value(int v) : type_(Type::INTEGER)
{
    field_.intVal = v;
}

Value::Value(float v) : type_(Type::FLOAT)
{
    field_.floatVal = v;
}

Value::Value(double v) : type_(Type::DOUBLE)
{
    field_.doubleVal = v;
}

Value::Value(bool v) : type_(Type::BOOLEAN)
{
    field_.boolVal = v;
}

// Needed beside the std::string overload: without it a string literal would convert to bool, a
// built-in conversion that wins over building a std::string.
Value::Value(const char* v) : type_(Type::STRING)
{
    field_.strVal = new std::string(v != nullptr ? v : "");
}

Value::Value(const std::string& v) : type_(Type::STRING)
{
    field_.strVal = new std::string(v);
}

Value::Value(std::string&& v) : type_(Type::STRING)
{
    field_.strVal = new std::string(std::move(v));
}

Value::Value(const ValueVector& v) : type_(Type::VECTOR)
{
    field_.vectorVal = new ValueVector(v);
}

Value::Value(ValueVector&& v) : type_(Type::VECTOR)
{
    field_.vectorVal = new ValueVector(std::move(v));
}

Value::Value(const ValueMap& v) : type_(Type::MAP)
{
    field_.mapVal = new ValueMap(v);
}

Value::Value(ValueMap&& v) : type_(Type::MAP)
{
    field_.mapVal = new ValueMap(std::move(v));
}

Value::Value(const ValueMapIntKey& v) : type_(Type::INT_KEY_MAP)
{
    field_.intKeyMapVal = new ValueMapIntKey(v);
}

Value::Value(ValueMapIntKey&& v) : type_(Type::INT_KEY_MAP)
{
    field_.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

Value::Value(const Value& other)
{
    // type_ is still NONE here, so for a heap tag reset allocates the empty object that
    // copyPayloadFrom then assigns into. Nested values are copied by their own copy operations,
    // which makes the copy deep.
    reset(other.type_);
    copyPayloadFrom(other);
}

Value::Value(Value&& other) noexcept
{
    takePayloadFrom(other);
}

Value::~Value()
{
    clear();
}

Value& Value::operator=(const Value& other)
{
    if (this != &other)
    {
        reset(other.type_);
        copyPayloadFrom(other);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this != &other)
    {
        clear();
        takePayloadFrom(other);
    }
    return *this;
}

Value& Value::operator=(unsigned char v)
{
    // In the typed assignments reset comes first: it deletes a held text or container while the
    // pointer is still in the union, before the new number overwrites that storage.
    reset(Type::BYTE);
    field_.byteVal = v;
    return *this;
}

Value& Value::operator=(int v)
{
    reset(Type::INTEGER);
    field_.intVal = v;
    return *this;
}

Value& Value::operator=(float v)
{
    reset(Type::FLOAT);
    field_.floatVal = v;
    return *this;
}

Value& Value::operator=(double v)
{
    reset(Type::DOUBLE);
    field_.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v)
{
    reset(Type::BOOLEAN);
    field_.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v)
{
    reset(Type::STRING);
    *field_.strVal = v != nullptr ? v : "";
    return *this;
}

Value& Value::operator=(const std::string& v)
{
    reset(Type::STRING);
    *field_.strVal = v;
    return *this;
}

Value& Value::operator=(const ValueVector& v)
{
    reset(Type::VECTOR);
    *field_.vectorVal = v;
    return *this;
}

Value& Value::operator=(const ValueMap& v)
{
    reset(Type::MAP);
    *field_.mapVal = v;
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v)
{
    reset(Type::INT_KEY_MAP);
    *field_.intKeyMapVal = v;
    return *this;
}

void Value::clear()
{
    // Only the heap tags own memory. Deleting a container runs the destructor of each Value in it,
    // so a whole tree is freed from its root.
    switch (type_)
    {
    case Type::STRING:
        delete field_.strVal;
        break;
    case Type::VECTOR:
        delete field_.vectorVal;
        break;
    case Type::MAP:
        delete field_.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete field_.intKeyMapVal;
        break;
    default:
        break;
    }
    // Dropping both pointer and tag means a second clear, or the destructor after a clear, deletes
    // nothing.
    field_ = Field{};
    type_ = Type::NONE;
}

void Value::reset(Type type)
{
    if (type_ == type)
    {
        return;
    }
    clear();
    switch (type)
    {
    case Type::STRING:
        field_.strVal = new std::string();
        break;
    case Type::VECTOR:
        field_.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        field_.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        field_.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    // Set last: if an allocation above throws, the value stays NONE with no pointer to delete.
    type_ = type;
}

// Expects reset(other.type_) to have run.
void Value::copyPayloadFrom(const Value& other)
{
    switch (other.type_)
    {
    case Type::STRING:
        *field_.strVal = *other.field_.strVal;
        break;
    case Type::VECTOR:
        *field_.vectorVal = *other.field_.vectorVal;
        break;
    case Type::MAP:
        *field_.mapVal = *other.field_.mapVal;
        break;
    case Type::INT_KEY_MAP:
        *field_.intKeyMapVal = *other.field_.intKeyMapVal;
        break;
    default:
        // Scalars are copied with the whole union. The heap tags need the cases above, because a
        // copied pointer would be deleted by both values.
        field_ = other.field_;
        break;
    }
}

// Expects this value to be NONE.
void Value::takePayloadFrom(Value& other) noexcept
{
    field_ = other.field_;
    type_ = other.type_;
    // The payload now belongs to this value; emptying the source stops its destructor from
    // deleting the same object.
    other.field_ = Field{};
    other.type_ = Type::NONE;
}

unsigned char Value::asByte() const
{
    switch (type_)
    {
    case Type::BYTE:
        return field_.byteVal;
    case Type::BOOLEAN:
        return field_.boolVal ? 1 : 0;
    case Type::INTEGER:
    case Type::FLOAT:
    case Type::DOUBLE:
    case Type::STRING:
        // Numbers and texts become an int first and then lose the high bits: an INTEGER of 300
        // reads 44.
        return lowByte(asInt());
    default:
        return 0;
    }
}

int Value::asInt() const
{
    switch (type_)
    {
    case Type::BYTE:
        return field_.byteVal;
    case Type::INTEGER:
        return field_.intVal;
    case Type::FLOAT:
        // A plain cast of a float outside the range of int is undefined in C++, hence the helper.
        return clampToInt(field_.floatVal);
    case Type::DOUBLE:
        return clampToInt(field_.doubleVal);
    case Type::BOOLEAN:
        return field_.boolVal ? 1 : 0;
    case Type::STRING:
        return textToInt(*field_.strVal);
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (type_)
    {
    case Type::BYTE:
        return field_.byteVal;
    case Type::INTEGER:
        return static_cast<float>(field_.intVal);
    case Type::FLOAT:
        return field_.floatVal;
    case Type::DOUBLE:
        return narrowToFloat(field_.doubleVal);
    case Type::BOOLEAN:
        return field_.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        // utils::atof keeps 7 digits after the dot, so "0.123456789" is parsed as 0.1234567, here
        // and in asDouble.
        return narrowToFloat(utils::atof(field_.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (type_)
    {
    case Type::BYTE:
        return field_.byteVal;
    case Type::INTEGER:
        return field_.intVal;
    case Type::FLOAT:
        return field_.floatVal;
    case Type::DOUBLE:
        return field_.doubleVal;
    case Type::BOOLEAN:
        return field_.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(field_.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (type_)
    {
    case Type::BYTE:
        return field_.byteVal != 0;
    case Type::INTEGER:
        return field_.intVal != 0;
    case Type::FLOAT:
        return field_.floatVal != 0.0f;
    case Type::DOUBLE:
        return field_.doubleVal != 0.0;
    case Type::BOOLEAN:
        return field_.boolVal;
    // An empty text therefore reads true, as do "False" and "0.0".
    case Type::STRING:
        // Exact, case-sensitive: only these two texts read false.
        return !(*field_.strVal == "0" || *field_.strVal == "false");
    default:
        return false;
    }
}

std::string Value::asString() const
{
    std::ostringstream stream;
    switch (type_)
    {
    case Type::BYTE:
        // A byte becomes one character, not its decimal digits: 65 gives "A".
        return std::string(1, static_cast<char>(field_.byteVal));
    case Type::INTEGER:
        stream << field_.intVal;
        break;
    case Type::FLOAT:
        // Fixed notation pads to the full precision: 0.5f gives "0.5000000", and a DOUBLE gets 16
        // decimals.
        stream << std::fixed << std::setprecision(7) << field_.floatVal;
        break;
    case Type::DOUBLE:
        stream << std::fixed << std::setprecision(16) << field_.doubleVal;
        break;
    case Type::BOOLEAN:
        return field_.boolVal ? "true" : "false";
    case Type::STRING:
        return *field_.strVal;
    default:
        return std::string();
    }
    return stream.str();
}

// The six container accessors hand out the owned object itself and do not check the tag. The
// reference ends when the value is cleared, destroyed or given another tag.
ValueVector& Value::asValueVector()
{
    return *field_.vectorVal;
}

const ValueVector& Value::asValueVector() const
{
    return *field_.vectorVal;
}

ValueMap& Value::asValueMap()
{
    return *field_.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return *field_.mapVal;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    return *field_.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return *field_.intKeyMapVal;
}

std::string Value::getDescription() const
{
    // A vector holding the integers 5 and 7 gives "\n[\n\t0: 5\n\t1: 7\n]\n".
    std::string out = "\n";
    dump(*this, 0, out);
    return out;
}

const Value& valueAt(const ValueMap& map, const std::string& key)
{
    // find, unlike operator[], adds no entry for a missing key. Both results are returned by
    // reference without a copy, so one from the map lasts only while its entry does.
    const auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

} // namespace e2d
