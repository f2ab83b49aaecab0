#pragma once

namespace e2d
{

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// Matrix and vector kernels over plain float arrays; matrices are sixteen floats, column-major.
class MathUtil
{
public:
    // Below this a length, scale or determinant counts as zero.
    static constexpr float kTolerance = 2e-37f;
    // The quaternion's zero-length tolerance.
    static constexpr float kQuaternionTolerance = 1e-6f;

    // dst := m * scalar, element by element. dst may alias m.
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    // dst := m1 * m2. dst may alias either input.
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    // dst may alias m.
    static void transposeMatrix(const float* m, float* dst);
    // dst (three floats) := the first three components of m * (x, y, z, w). Inline: culling
    // runs it for every drawn node.
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst)
    {
        dst[0] = x * m[0] + y * m[4] + z * m[8] + w * m[12];
        dst[1] = x * m[1] + y * m[5] + z * m[9] + w * m[13];
        dst[2] = x * m[2] + y * m[6] + z * m[10] + w * m[14];
    }
    // dst (four floats) := m * v (four floats). dst may alias v.
    static void transformVec4(const float* m, const float* v, float* dst)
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
    // dst := a x b. dst may alias either input.
    static void crossVec3(const float* a, const float* b, float* dst);
};

} // namespace e2d
