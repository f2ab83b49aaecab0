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

void MathUtil::transformVec4(const float* m, float x, float y, float z, float w, float* dst)
{
    dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
}

void MathUtil::transformVec4(const float* m, const float* v, float* dst)
{
    const float x = v[0];
    const float y = v[1];
    const float z = v[2];
    const float w = v[3];
    dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
    dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
    dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    dst[3] = x * m[3] + y * m[7] + z * m[11] + w * m[15];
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
