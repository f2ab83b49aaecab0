/*
 * Implements 4x4 matrix building, decomposition, inversion and vector transforms on a column-major
 * array. The builders overwrite a caller's matrix, while the multiplying and transforming methods
 * hand the arithmetic to MathUtil. Vectors are columns on the right, so in a product the
 * right-hand matrix acts first. Decomposition and inversion share one set of 2x2 minors for the
 * determinant and report by a bool when they cannot give a result.
 */
#include "math/Mat4.h"

#include "math/MathUtil.h"

#include <cmath>
#include <cstring>

namespace e2d
{

namespace
{

constexpr float kHalfPi = 1.57079632679f;

// The 2x2 minors of the upper (a) and lower (b) column pairs, shared by the determinant and the inverse.
struct Minors
{
    // Indices 0 to 5 stand for the row pairs 01, 02, 03, 12, 13 and 23, in both the a and the b
    // set.
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;

    // The products are stored as values, so the minors stay valid after the source matrix is
    // overwritten.
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14])
    {
    }

    // Pairs each a minor with the b minor of the two remaining rows, with alternating signs by row
    // pair. For the identity only a0 * b5 is non-zero, giving 1.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};

} // namespace

Mat4::Mat4(const float* values)
{
    set(values);
}

void Mat4::set(const Mat4& other)
{
    std::memcpy(m, other.m, sizeof(m));
}

// values must point to sixteen readable floats; nothing checks the length.
void Mat4::set(const float* values)
{
    std::memcpy(m, values, sizeof(m));
}

void Mat4::setIdentity()
{
    set(IDENTITY);
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    // The z axis points from target back to eye, so the view looks down negative z. The eye and
    // target must differ.
    Vec3 zaxis;
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();

    Vec3 xaxis;
    // Crossing with up gives the sideways axis, so up need not be perpendicular to the view but
    // must not be parallel to it, where the cross product is zero.
    Vec3::cross(up, zaxis, &xaxis);
    xaxis.normalize();

    Vec3 yaxis;
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    // The axes lie along the rows, which inverts the rotation, and the dot products move the eye
    // to the origin. With the eye at (0, 0, 5), target at the origin and up along y, m[14] is -5,
    // so the target lands at z = -5.
    const float values[16] = {xaxis.x, yaxis.x, zaxis.x, 0.0f, xaxis.y,         yaxis.y,         zaxis.y,         0.0f,
                              xaxis.z, yaxis.z, zaxis.z, 0.0f, -xaxis.dot(eye), -yaxis.dot(eye), -zaxis.dot(eye), 1.0f};
    dst->set(values);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNearPlane, float zFarPlane, Mat4* dst)
{
    // Half the field of view, in radians: 90 degrees gives pi/4, whose tangent is 1, so factor is
    // 1.
    const float theta = fieldOfView * kDegreesToRadians * 0.5f;
    // tan is infinite or zero there; the caller's matrix is kept rather than filled with garbage.
    if (std::fabs(std::fmod(theta, kHalfPi)) < MathUtil::kQuaternionTolerance)
        return;
    const float divisor = std::tan(theta);
    const float factor = 1.0f / divisor;
    // The near and far planes must differ, or this divides by zero.
    const float farNear = 1.0f / (zFarPlane - zNearPlane);

    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = factor / aspectRatio;
    dst->m[5] = factor;
    dst->m[10] = -(zNearPlane + zFarPlane) * farNear;
    // Puts -z into w, so the later divide by w shrinks distant points. With near 1 and far 3,
    // m[10] is -2 and m[14] is -3: z = -1 maps to -1 and z = -3 to 3 / 3 = 1.
    dst->m[11] = -1.0f;
    dst->m[14] = -2.0f * zFarPlane * zNearPlane * farNear;
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    // Clears the whole matrix because only the non-zero cells are assigned below. Opposite planes
    // must differ, since their differences are divisors.
    std::memset(dst->m, 0, sizeof(dst->m));
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    // Shifts the range to be centred on zero: for left 0 and right 800, m[0] is 0.0025 and m[12]
    // is -1, so x = 0 maps to -1 and x = 800 to 1.
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}

// Expects a unit quaternion, because nothing here normalises it; another length would give a
// matrix that is not a pure rotation.
void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;

    const float xx2 = q.x * x2;
    const float yy2 = q.y * y2;
    const float zz2 = q.z * z2;
    const float xy2 = q.x * y2;
    const float xz2 = q.x * z2;
    const float yz2 = q.y * z2;
    const float wx2 = q.w * x2;
    const float wy2 = q.w * y2;
    const float wz2 = q.w * z2;

    // Listed column by column. A quarter turn about z has z and w both at the square root of one
    // half, so zz2 and wz2 are 1 and the first column becomes (0, 1, 0): x turns into y.
    const float values[16] = {1.0f - yy2 - zz2,
                              xy2 + wz2,
                              xz2 - wy2,
                              0.0f,
                              xy2 - wz2,
                              1.0f - xx2 - zz2,
                              yz2 + wx2,
                              0.0f,
                              xz2 + wy2,
                              yz2 - wx2,
                              1.0f - xx2 - yy2,
                              0.0f,
                              0.0f,
                              0.0f,
                              0.0f,
                              1.0f};
    dst->set(values);
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    // The identity comes first since only the three translation cells are written afterwards.
    dst->set(IDENTITY);
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const
{
    // Written before anything can fail, so the translation is valid even when the method returns
    // false.
    if (translation)
        translation->set(m[12], m[13], m[14]);

    if (!scale && !rotation)
        return true;

    // The basis vectors are the first three columns and their lengths are the scales. This assumes
    // no shear, which has no output of its own.
    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float scaleX = xaxis.length();
    const float scaleY = yaxis.length();
    float scaleZ = zaxis.length();

    // A mirrored matrix keeps its reflection in the z scale.
    if (Minors(m).determinant() < 0.0f)
        scaleZ = -scaleZ;

    // The scale is also stored before the zero test, so a caller that gets false still has it.
    if (scale)
        scale->set(scaleX, scaleY, scaleZ);

    if (!rotation)
        return true;

    // The magnitudes are compared: a mirrored matrix has a negative z scale and still has a rotation.
    if (std::fabs(scaleX) < MathUtil::kTolerance || std::fabs(scaleY) < MathUtil::kTolerance ||
        std::fabs(scaleZ) < MathUtil::kTolerance)
        return false;

    const float rn = 1.0f / scaleX;
    xaxis = xaxis * rn;
    const float rn2 = 1.0f / scaleY;
    yaxis = yaxis * rn2;
    // Dividing by the signed scale flips the z axis of a mirrored matrix back, leaving a proper
    // rotation. For the diagonal (1, 1, -1), scaleZ is -1, the z axis becomes (0, 0, 1) and the
    // rotation is the identity.
    const float rn3 = 1.0f / scaleZ;
    zaxis = zaxis * rn3;

    // With the 1 added, this equals 4 * w * w for a unit quaternion; the identity gives 4, so s is
    // 0.25 and w is 1.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > MathUtil::kQuaternionTolerance)
    {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(trace)));
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    }
    else if (xaxis.x > yaxis.y && xaxis.x > zaxis.z)
    {
        // Near a half turn w approaches zero and cannot serve as a divisor, so the largest
        // diagonal entry picks the component to solve first. A half turn about x has the diagonal
        // (1, -1, -1): the root is 2, s is 0.25 and x is 1.
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + xaxis.x - yaxis.y - zaxis.z));
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
        rotation->w = (yaxis.z - zaxis.y) * s;
    }
    else if (yaxis.y > zaxis.z)
    {
        // Ties between x and y also land here. A half turn about the diagonal between x and y has
        // the entries (0, 0, -1), and x and y both come out near 0.707.
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + yaxis.y - xaxis.x - zaxis.z));
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
        rotation->w = (zaxis.x - xaxis.z) * s;
    }
    else
    {
        // Reached when z is at least as large as y and x is not the strict maximum, as for a half
        // turn about z.
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + zaxis.z - xaxis.x - yaxis.y));
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
        rotation->w = (xaxis.y - yaxis.x) * s;
    }
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const
{
    // Null outputs skip the other parts; a false result means a scale was too close to zero and
    // rotation was left unwritten.
    return decompose(nullptr, rotation, nullptr);
}

bool Mat4::inverse()
{
    const Minors minors(m);
    const float det = minors.determinant();
    // The limit is absolute, not relative to the matrix: a uniform scale of 0.01 on three axes
    // already brings the determinant down to 0.000001.
    if (std::fabs(det) <= MathUtil::kTolerance)
        return false;

    const float a0 = minors.a0, a1 = minors.a1, a2 = minors.a2, a3 = minors.a3, a4 = minors.a4, a5 = minors.a5;
    const float b0 = minors.b0, b1 = minors.b1, b2 = minors.b2, b3 = minors.b3, b4 = minors.b4, b5 = minors.b5;
    // Collected in a separate array because the entries read m, which is overwritten only once
    // they are complete.
    const float adjugate[16] = {
        m[5] * b5 - m[6] * b4 + m[7] * b3,     -m[1] * b5 + m[2] * b4 - m[3] * b3,
        m[13] * a5 - m[14] * a4 + m[15] * a3,  -m[9] * a5 + m[10] * a4 - m[11] * a3,

        -m[4] * b5 + m[6] * b2 - m[7] * b1,    m[0] * b5 - m[2] * b2 + m[3] * b1,
        -m[12] * a5 + m[14] * a2 - m[15] * a1, m[8] * a5 - m[10] * a2 + m[11] * a1,

        m[4] * b4 - m[5] * b2 + m[7] * b0,     -m[0] * b4 + m[1] * b2 - m[3] * b0,
        m[12] * a4 - m[13] * a2 + m[15] * a0,  -m[8] * a4 + m[9] * a2 - m[11] * a0,

        -m[4] * b3 + m[5] * b1 - m[6] * b0,    m[0] * b3 - m[1] * b1 + m[2] * b0,
        -m[12] * a3 + m[13] * a1 - m[14] * a0, m[8] * a3 - m[9] * a1 + m[10] * a0,
    };
    // Dividing the adjugate by the determinant gives the inverse. For a scale of 2 on three axes
    // the determinant is 8 and the first entry is 4, giving 0.5.
    MathUtil::multiplyMatrix(adjugate, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const
{
    // Works on a copy, and the failure result is discarded on purpose, so a caller that must
    // detect a singular matrix should call inverse itself.
    Mat4 result(*this);
    (void)result.inverse();
    return result;
}

void Mat4::multiply(const Mat4& mat)
{
    // The destination is also the left operand, so this depends on multiplyMatrix coping with
    // overlapping input and output.
    multiply(*this, mat, this);
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst)
{
    MathUtil::multiplyMatrix(m1.m, m2.m, dst->m);
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    // The w of the result is not returned and no divide by it takes place, so a projection needs
    // the Vec4 form.
    float out[3];
    MathUtil::transformVec4(m, x, y, z, w, out);
    dst->set(out[0], out[1], out[2]);
}

void Mat4::transformVector(const Vec3& vector, Vec3* dst) const
{
    // With w = 0 the translation column drops out, so directions turn and scale but do not move.
    transformVector(vector.x, vector.y, vector.z, 0.0f, dst);
}

void Mat4::transformVector(Vec4* vector) const
{
    // Source and destination are the same vector here, which works because the overload below
    // copies its input first.
    transformVector(*vector, vector);
}

void Mat4::transformVector(const Vec4& vector, Vec4* dst) const
{
    // Local arrays separate reading from writing, so dst may refer to the input vector.
    const float in[4] = {vector.x, vector.y, vector.z, vector.w};
    float out[4];
    MathUtil::transformVec4(m, in, out);
    dst->set(out[0], out[1], out[2], out[3]);
}

void Mat4::transformPoint(Vec3* point) const
{
    // The coordinates are passed by value, so writing the result over point is harmless.
    transformVector(point->x, point->y, point->z, 1.0f, point);
}

void Mat4::transformPoint(const Vec3& point, Vec3* dst) const
{
    transformVector(point.x, point.y, point.z, 1.0f, dst);
}

void Mat4::translate(float x, float y, float z)
{
    Mat4 t;
    createTranslation(x, y, z, &t);
    // Multiplying on the right moves in the matrix's own space: after a scale of 2, translating by
    // 3 along x shifts m[12] by 6.
    multiply(t);
}

void Mat4::transpose()
{
    // Source and destination are the same array, so transposeMatrix has to support in-place use.
    MathUtil::transposeMatrix(m, m);
}

Mat4 Mat4::operator*(const Mat4& mat) const
{
    Mat4 result;
    multiply(*this, mat, &result);
    return result;
}

Mat4& Mat4::operator*=(const Mat4& mat)
{
    multiply(mat);
    return *this;
}

bool Mat4::operator==(const Mat4& mat) const
{
    for (int i = 0; i < 16; ++i)
    {
        // Exact float comparison with no tolerance: results that differ by rounding are unequal,
        // and a matrix holding NaN is not equal even to itself.
        if (m[i] != mat.m[i])
            return false;
    }
    return true;
}

// Both constants use constexpr constructors, so they are set before dynamic initialisers run and
// other static objects may rely on them.
const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(Mat4::ZeroTag{});

} // namespace e2d
