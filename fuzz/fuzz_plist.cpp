// Property-list reader, XML and binary (the seeds include lists libplist wrote): any bytes give a
// value or a logged empty result, never a crash or a hang. A dictionary that was read must also
// survive being written (as XML) and read again unchanged.
#include "platform/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

// Deep equality; maps compare by key, whatever their iteration order.
bool same(const e2d::Value& a, const e2d::Value& b)
{
    using Type = e2d::Value::Type;
    if (a.getType() != b.getType())
        return false;
    switch (a.getType())
    {
    case Type::VECTOR:
    {
        const e2d::ValueVector& x = a.asValueVector();
        const e2d::ValueVector& y = b.asValueVector();
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    case Type::MAP:
    {
        const e2d::ValueMap& x = a.asValueMap();
        const e2d::ValueMap& y = b.asValueMap();
        if (x.size() != y.size())
            return false;
        for (const auto& [key, value] : x)
        {
            const auto found = y.find(key);
            if (found == y.end() || !same(value, found->second))
                return false;
        }
        return true;
    }
    default:
        return a.asString() == b.asString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const e2d::Value value = e2d::readPropertyList(reinterpret_cast<const char*>(data), size, "fuzz");
    if (value.getType() != e2d::Value::Type::MAP)
        return 0;
    const std::string written = e2d::writePropertyList(value.asValueMap());
    const e2d::Value again = e2d::readPropertyList(written.data(), written.size(), "fuzz (written)");
    if (again.getType() != e2d::Value::Type::MAP || !same(again, value))
    {
        fprintf(stderr, "written property list reads back differently:\n%s\n", written.c_str());
        abort();
    }
    return 0;
}
