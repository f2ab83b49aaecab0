/*
 * Scales, multiplies and transposes 4x4 column-major matrices and crosses three-float vectors, all
 * on bare arrays whose lengths the caller must guarantee. Operations that mix elements finish
 * their result in locals before writing dst, which is what lets dst be one of the inputs.
 */
#include "math/MathUtil.h"

#include <cstring>

namespace e2d
{

void MathUtil::multiplyMatrix(const float* m, float scalar, float* dst)
{
    for (int i = 0; i < 16; ++i)
        dst[i] = m[i] * scalar;
}

void MathUtil::multiplyMatrix(const float* m1, const float* m2, float* dst)
{
    // Computed into a temporary so that dst may be m1 or m2.
    float product[16];
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            // Element (row, col) sits at col * 4 + row, so product[6], row 2 of column 1, is m1[2]
            // * m2[4] + m1[6] * m2[5] + m1[10] * m2[6] + m1[14] * m2[7].
            product[col * 4 + row] = m1[row] * m2[col * 4] + m1[4 + row] * m2[col * 4 + 1] +
                                     m1[8 + row] * m2[col * 4 + 2] + m1[12 + row] * m2[col * 4 + 3];
        }
    }
    std::memcpy(dst, product, sizeof(product));
}

void MathUtil::transposeMatrix(const float* m, float* dst)
{
    const float t[16] = {m[0], m[4], m[8],  m[12], m[1], m[5], m[9],  m[13],
                         m[2], m[6], m[10], m[14], m[3], m[7], m[11], m[15]};
    std::memcpy(dst, t, sizeof(t));
}

void MathUtil::crossVec3(const float* a, const float* b, float* dst)
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    dst[0] = x;
    dst[1] = y;
    dst[2] = z;
}

} // namespace e2d
