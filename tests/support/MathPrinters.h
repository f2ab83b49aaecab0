/*
 * Turns math and colour values into readable text for failure messages. GoogleTest finds the
 * PrintTo overloads through argument-dependent lookup, so they have to stay in the namespace of
 * the types they print. The two comparison helpers rely on those overloads: they return an
 * AssertionResult for use inside EXPECT_TRUE, and on failure it carries both values as text.
 */
#pragma once

// GoogleTest printers for the math and colour values, so a failed expectation shows the numbers.
// Include this header in any test that compares these types.
#include "core/Color.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

#include <gtest/gtest.h>

#include <ostream>

namespace e2d
{

inline void PrintTo(const Vec2& v, std::ostream* os)
{
    *os << "Vec2(" << v.x << ", " << v.y << ")";
}

inline void PrintTo(const Vec3& v, std::ostream* os)
{
    *os << "Vec3(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const Vec4& v, std::ostream* os)
{
    *os << "Vec4(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

inline void PrintTo(const Quaternion& q, std::ostream* os)
{
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

// Printed row by row, although stored by column.
inline void PrintTo(const Mat4& mat, std::ostream* os)
{
    *os << "Mat4[";
    for (int row = 0; row < 4; ++row)
    {
        *os << (row ? "; " : "");
        // Element (row, col) sits at m[col * 4 + row], so the first printed row reads m[0], m[4],
        // m[8] and m[12]. Swapping the two indices would print the transpose.
        for (int col = 0; col < 4; ++col)
            *os << (col ? " " : "") << mat.m[col * 4 + row];
    }
    *os << "]";
}

inline void PrintTo(const Size& s, std::ostream* os)
{
    *os << "Size(" << s.width << ", " << s.height << ")";
}

inline void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "Rect(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

inline void PrintTo(const AffineTransform& t, std::ostream* os)
{
    *os << "AffineTransform(" << t.a << ", " << t.b << ", " << t.c << ", " << t.d << ", " << t.tx << ", " << t.ty
        << ")";
}

// The channels are bytes, which a stream would write as characters: without the casts a red of 65
// would show as the letter A.
inline void PrintTo(const Color3B& c, std::ostream* os)
{
    *os << "Color3B(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

inline void PrintTo(const Color4B& c, std::ostream* os)
{
    *os << "Color4B(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline void PrintTo(const Color4F& c, std::ostream* os)
{
    *os << "Color4F(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Comparisons (within FLT_EPSILON) that print both values when they differ.
inline testing::AssertionResult sameRect(const Rect& actual, const Rect& expected)
{
    // The type's own equals() decides, so tiny rounding differences pass where an exact comparison
    // would fail.
    if (actual.equals(expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

inline testing::AssertionResult sameSize(const Size& actual, const Size& expected)
{
    if (actual.equals(expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not "
                                       << testing::PrintToString(expected);
}

} // namespace e2d
