#pragma once

#include "math/Quaternion.h"
#include "math/Vec3.h"
#include "math/Vec4.h"

namespace e2d
{

// A 4x4 float matrix in column-major order: m[0..3] is the first column, m[12..14] the translation.
class Mat4
{
public:
    float m[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // The identity.
    constexpr Mat4() = default;
    // Sixteen floats, column-major.
    explicit Mat4(const float* values);

    void set(const Mat4& other);
    void set(const float* values);
    void setIdentity();

    // A view matrix looking from eye at target with the given up direction.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    // fieldOfView in degrees. dst is left as it is when half the angle is a multiple of pi/2.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);
    static void createRotation(const Quaternion& q, Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);

    // Splits the matrix into scale, rotation and translation; any output may be null. Returns false
    // (rotation not written) when a rotation is asked for and a scale is zero.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const;

    // Returns false and leaves the matrix as it is when it is singular.
    [[nodiscard]] bool inverse();
    // An inverted copy; a copy of this matrix when it is singular.
    Mat4 getInversed() const;

    // this := this * mat.
    void multiply(const Mat4& mat);
    // dst := m1 * m2; dst may be m1 or m2.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);

    // dst := the first three components of this * (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // A direction (w = 0).
    void transformVector(const Vec3& vector, Vec3* dst) const;
    void transformVector(Vec4* vector) const;
    void transformVector(const Vec4& vector, Vec4* dst) const;
    // A point (w = 1), in place.
    void transformPoint(Vec3* point) const;
    void transformPoint(const Vec3& point, Vec3* dst) const;

    // this := this * translation(x, y, z).
    void translate(float x, float y, float z);
    void transpose();

    Mat4 operator*(const Mat4& mat) const;
    Mat4& operator*=(const Mat4& mat);
    bool operator==(const Mat4& mat) const;
    bool operator!=(const Mat4& mat) const { return !(*this == mat); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;

private:
    struct ZeroTag
    {
    };
    constexpr explicit Mat4(ZeroTag) : m{} {}
};

} // namespace e2d
