/*
 * Translates between property-type codes and their names, both ways, through one table indexed by
 * code.
 */
#include "layout-reader/LytFormat.h"

#include <cstring>

namespace layoutreader {

namespace {

// The order must match the PropertyType values, since the code is the index: entry 5 is "Degrees",
// as PropertyType::Degrees is 5.
constexpr const char* kPropertyTypeNames[kPropertyTypeCount] = {
    "Position",   "Size",      "Point",     "PointLock",   "ScaleLock",    "Degrees",    "Integer",
    "Float",      "FloatVar",  "Check",     "SpriteFrame", "Texture",      "Byte",       "Color3",
    "Color4FVar", "Flip",      "BlendFunc", "FntFile",     "Text",         "FontTTF",    "IntegerLabeled",
    "Block",      "Animation", "LytFile",   "String",      "BlockControl", "FloatScale", "FloatXY",
};

} // namespace

const char* propertyTypeName(PropertyType type)
{
    const auto code = static_cast<uint32_t>(type);
    return code < kPropertyTypeCount ? kPropertyTypeNames[code] : nullptr;
}

bool propertyTypeFromName(const char* name, PropertyType* type)
{
    // A null name skips the loop and gives false; on a miss the output is left untouched.
    for (uint32_t code = 0; name && code < kPropertyTypeCount; ++code)
    {
        if (std::strcmp(name, kPropertyTypeNames[code]) == 0)
        {
            if (type)
            {
                *type = static_cast<PropertyType>(code);
            }
            return true;
        }
    }
    return false;
}

} // namespace layoutreader
