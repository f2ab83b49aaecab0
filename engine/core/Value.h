#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d
{

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// Empty containers that live for the whole process, used as defaults by readers.
extern const ValueVector ValueVectorNull;
extern const ValueMap ValueMapNull;
extern const ValueMapIntKey ValueMapIntKeyNull;

// A tagged variant: a scalar, a text or a container of further Values. A plain value type;
// copies are deep. Conversions between tags never misbehave: out-of-range and NaN numbers
// clamp instead of overflowing.
class Value
{
public:
    static const Value Null;

    enum class Type
    {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        FLOAT = 3,
        DOUBLE = 4,
        BOOLEAN = 5,
        STRING = 6,
        VECTOR = 7,
        MAP = 8,
        INT_KEY_MAP = 9
    };

    Value();
    Value(unsigned char v);
    Value(int v);
    Value(float v);
    Value(double v);
    Value(bool v);
    // A null text gives an empty STRING.
    Value(const char* v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueMapIntKey& v);
    Value(ValueMapIntKey&& v);
    Value(const Value& other);
    // The source is left NONE.
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(const ValueMapIntKey& v);

    // Frees any text or container and makes the value NONE.
    void clear();
    // Nothing when the tag is already `type`; otherwise clears and, for the heap tags, holds an
    // empty text or container.
    void reset(Type type);
    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Valid only while the value holds that container: callers check getType first.
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    // "\n" followed by an indented dump of the value (maps in their iteration order).
    std::string getDescription() const;

private:
    void copyPayloadFrom(const Value& other);
    void takePayloadFrom(Value& other) noexcept;

    union Field
    {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };

    Field field_{};
    Type type_ = Type::NONE;
};

// The value under key, or Value::Null when the map has none.
const Value& valueAt(const ValueMap& map, const std::string& key);

} // namespace e2d
