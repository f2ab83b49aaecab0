#pragma once

namespace e2d
{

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
    // dst (three floats) := the first three components of m * (x, y, z, w).
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst);
    // dst (four floats) := m * v (four floats). dst may alias v.
    static void transformVec4(const float* m, const float* v, float* dst);
    // dst := a x b. dst may alias either input.
    static void crossVec3(const float* a, const float* b, float* dst);
};

} // namespace e2d
