#pragma once

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

// Conversions between number types (and from text) that a plain cast or atoi would leave
// undefined for some inputs.
namespace e2d
{

// Truncates toward zero; out-of-range values clamp to the int range and NaN gives 0.
inline int clampToInt(double v)
{
    if (std::isnan(v))
    {
        return 0;
    }
    if (v >= static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    if (v <= static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

// C atoi semantics (leading white space, sign, digits, 0 when none) without its undefined
// overflow: out-of-range values clamp to the int range.
inline int textToInt(const std::string& text)
{
    const long long wide = std::strtoll(text.c_str(), nullptr, 10);
    if (wide > INT_MAX)
    {
        return INT_MAX;
    }
    if (wide < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(wide);
}

// Finite values beyond the float range clamp to the largest float; infinities and NaN stay.
inline float narrowToFloat(double v)
{
    if (std::isfinite(v))
    {
        if (v > static_cast<double>(FLT_MAX))
        {
            return FLT_MAX;
        }
        if (v < -static_cast<double>(FLT_MAX))
        {
            return -FLT_MAX;
        }
    }
    return static_cast<float>(v);
}

} // namespace e2d
