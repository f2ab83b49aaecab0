/*
 * Checks the 4 x 4 matrix: inversion, decomposition, projections, the look-at view, products and
 * transposition. RandomTransforms supplies repeatable matrices for the round-trip tests, which
 * undo an operation and compare with the start through matricesNear and vectorsNear. Other tests
 * use matrices small enough to work out by hand, including singular and degenerate ones where the
 * output has to stay as it was. Entries are stored column by column, so m[12] to m[14] hold the
 * translation.
 */
#include "math/Mat4.h"

#include "math/MathUtil.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{


::testing::AssertionResult matricesNear(const e2d::Mat4& actual, const e2d::Mat4& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated <= so that a NaN element counts as a difference; a plain > would
        // let it pass.
        if (!(std::fabs(actual.m[i] - expected.m[i]) <= tolerance))
        {
            return ::testing::AssertionFailure() << "element " << i << " differs: " << ::testing::PrintToString(actual)
                                                 << " vs " << ::testing::PrintToString(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult vectorsNear(const e2d::Vec3& actual, const e2d::Vec3& expected, float tolerance)
{
    // A NaN component makes its comparison false and so ends in the failure below.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " vs "
                                         << ::testing::PrintToString(expected);
}

// Random transforms from a fixed seed, so a failure reproduces.
class RandomTransforms
{
public:
    // Each draw advances the shared engine, so adding or reordering draws changes the values that
    // follow in the same test.
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine_); }

    e2d::Quaternion rotation(float maxAngle = e2d::kPi)
    {
        e2d::Vec3 axis(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f));
        // A very short axis gives no dependable direction once it is normalised, so z is used
        // instead.
        if (axis.length() < 0.1f)
            axis = e2d::Vec3::UNIT_Z;
        return e2d::Quaternion(axis, uniform(-maxAngle, maxAngle));
    }

    // translation * rotation * scale.
    e2d::Mat4 compose(const e2d::Vec3& scale, const e2d::Quaternion& rotation, const e2d::Vec3& translation)
    {
        e2d::Mat4 r;
        e2d::Mat4::createRotation(rotation, &r);
        e2d::Mat4 s;
        // A default matrix is the identity, so writing the three diagonal entries is enough for a
        // scale.
        s.m[0] = scale.x;
        s.m[5] = scale.y;
        s.m[10] = scale.z;
        e2d::Mat4 t;
        e2d::Mat4::createTranslation(translation.x, translation.y, translation.z, &t);
        // The rightmost factor acts first: a point is scaled, then rotated, then moved.
        return t * r * s;
    }

    // Diagonally dominant, so comfortably invertible.
    e2d::Mat4 general()
    {
        e2d::Mat4 m;
        // Indices 0, 5, 10 and 15 are the diagonal. Their entries get 4 or -4 plus noise between
        // -1 and 1, so their size is at least 3, while the other three entries in a row add up to
        // at most 3.
        for (int i = 0; i < 16; ++i)
            m.m[i] = uniform(-1.0f, 1.0f) + (i % 5 == 0 ? (uniform(0.0f, 1.0f) < 0.5f ? -4.0f : 4.0f) : 0.0f);
        return m;
    }

private:
    // Every new object starts from the same seed, so one test's draws do not depend on another's.
    std::mt19937 engine_{20261213u};
};

} // namespace

TEST(Mat4, InverseRoundTripsOverRandomMatrices)
{
    RandomTransforms random;
    for (int i = 0; i < 200; ++i)
    {
        SCOPED_TRACE(i);
        // Odd rounds use a general matrix. Even rounds use a composed one whose z scale is
        // negative, so mirrored matrices are covered as well, and whose scales stay at least 0.3
        // away from zero to keep it invertible.
        const e2d::Mat4 m =
            i % 2 ? random.general()
                  : random.compose(
                        e2d::Vec3(random.uniform(0.3f, 3.0f), random.uniform(0.3f, 3.0f), random.uniform(-3.0f, -0.3f)),
                        random.rotation(),
                        e2d::Vec3(random.uniform(-100.0f, 100.0f), random.uniform(-100.0f, 100.0f),
                                  random.uniform(-5.0f, 5.0f)));
        // Inverts a copy in place, because the original is needed for the products. Both orders
        // are checked, and getInversed has to agree with the in-place form.
        e2d::Mat4 inv(m);
        ASSERT_TRUE(inv.inverse());
        EXPECT_TRUE(matricesNear(m * inv, e2d::Mat4::IDENTITY, 1e-4f));
        EXPECT_TRUE(matricesNear(inv * m, e2d::Mat4::IDENTITY, 1e-4f));
        EXPECT_EQ(m.getInversed(), inv);
    }
}

TEST(Mat4, SingularInverseFailsAndKeepsTheMatrix)
{
    e2d::Mat4 singular;
    // The upper left block has the determinant 2*2 - 4*1 = 0. The 7 in the translation gives the
    // unchanged check another entry to watch.
    singular.m[0] = 2.0f;
    singular.m[4] = 4.0f; // second column = twice the first in its top entry
    singular.m[1] = 1.0f;
    singular.m[5] = 2.0f;
    singular.m[12] = 7.0f;
    const e2d::Mat4 before(singular);
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, before);
    // getInversed reports no failure: for a singular matrix it returns a copy of the matrix
    // itself.
    EXPECT_EQ(before.getInversed(), before);

    e2d::Mat4 zero(e2d::Mat4::ZERO);
    EXPECT_FALSE(zero.inverse());
    EXPECT_EQ(zero, e2d::Mat4::ZERO);
}

TEST(Mat4, DecomposeRoundTripsOverRandomTransforms)
{
    RandomTransforms random;
    for (int i = 0; i < 200; ++i)
    {
        SCOPED_TRACE(i);
        // Every fourth transform is mirrored in z.
        const float zSign = i % 4 == 3 ? -1.0f : 1.0f;
        const e2d::Vec3 scale(random.uniform(0.2f, 5.0f), random.uniform(0.2f, 5.0f),
                              zSign * random.uniform(0.2f, 5.0f));
        // Close to a half turn the extraction's trace branch, taken down to a trace of 1e-6, loses
        // precision; exact half turns are covered by the branch test below.
        e2d::Quaternion rotation = random.rotation(0.9f * e2d::kPi);
        const e2d::Vec3 translation(random.uniform(-500.0f, 500.0f), random.uniform(-500.0f, 500.0f),
                                    random.uniform(-500.0f, 500.0f));
        const e2d::Mat4 m = random.compose(scale, rotation, translation);

        e2d::Vec3 outScale;
        // Starts at zero length, so a rotation that was never written fails the unit length check.
        e2d::Quaternion outRotation(0.0f, 0.0f, 0.0f, 0.0f);
        e2d::Vec3 outTranslation;
        ASSERT_TRUE(m.decompose(&outScale, &outRotation, &outTranslation));
        EXPECT_TRUE(vectorsNear(outScale, scale, 1e-4f));
        // The tolerance is 0 because the translation is the last column and is neither scaled nor
        // rotated on its way through compose.
        EXPECT_TRUE(vectorsNear(outTranslation, translation, 0.0f));
        EXPECT_NEAR(outRotation.x * outRotation.x + outRotation.y * outRotation.y + outRotation.z * outRotation.z +
                        outRotation.w * outRotation.w,
                    1.0f, 1e-4f);
        // q and -q are the same rotation; compare the rebuilt matrices instead of the signs.
        EXPECT_TRUE(matricesNear(random.compose(outScale, outRotation, outTranslation), m, 2e-3f));
    }
}

TEST(Mat4, DecomposeOfMirroredMatrixGivesNegativeZScaleAndARotation)
{
    // A quarter turn about z, then z mirrored: the determinant is negative.
    e2d::Mat4 m;
    e2d::Mat4::createRotation(e2d::Quaternion(e2d::Vec3::UNIT_Z, e2d::kPi / 2), &m);
    // The rotation has determinant 1, so this makes it -2. The decomposition puts the sign on z,
    // giving the scale (1, 1, -2) and leaving a proper rotation.
    m.m[10] = -2.0f;
    e2d::Vec3 scale;
    e2d::Quaternion rotation(0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(m.decompose(&scale, &rotation, nullptr));
    EXPECT_TRUE(vectorsNear(scale, e2d::Vec3(1.0f, 1.0f, -2.0f), 1e-6f));
    // Half of the quarter turn is 45 degrees, whose sine and cosine are both sqrt(0.5). The sign
    // is dropped because q and -q describe the same turn.
    EXPECT_NEAR(std::fabs(rotation.z), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(std::fabs(rotation.w), std::sqrt(0.5f), 1e-6f);

    e2d::Quaternion viaGetter(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(m.getRotation(&viaGetter));
    EXPECT_EQ(viaGetter, rotation);
}

TEST(Mat4, DecomposeWithAZeroScaleWritesNoRotation)
{
    e2d::Mat4 flat;
    // A y scale of 0 leaves no direction to recover for that axis, so the rotation cannot be
    // extracted.
    flat.m[5] = 0.0f;
    flat.m[13] = 9.0f;
    const e2d::Quaternion untouched(0.1f, 0.2f, 0.3f, 0.4f);
    e2d::Quaternion rotation = untouched;
    e2d::Vec3 translation;
    // The translation is written even though the call returns false, so a false result does not
    // mean that no output changed.
    EXPECT_FALSE(flat.decompose(nullptr, &rotation, &translation));
    EXPECT_EQ(rotation, untouched);
    EXPECT_EQ(translation, e2d::Vec3(0.0f, 9.0f, 0.0f));
    // Without a rotation output there is nothing to fail.
    e2d::Vec3 scale;
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));
    EXPECT_EQ(scale, e2d::Vec3(1.0f, 0.0f, 1.0f));
}

TEST(Mat4, DecomposeTakesEveryBranchOfTheRotationExtraction)
{
    // Half turns have trace 0 and go through the diagonal branches; the quarter turn through the trace branch.
    const e2d::Vec3 axes[] = {e2d::Vec3::UNIT_X, e2d::Vec3::UNIT_Y, e2d::Vec3::UNIT_Z, e2d::Vec3(1.0f, 1.0f, 0.0f)};
    for (const e2d::Vec3& axis : axes)
    {
        // With the corner entry of 1 counted, the trace is 2 + 2*cos(angle). For -2.5 that is
        // about 0.4, still positive, so this angle takes the trace branch with a small value.
        for (float angle : {e2d::kPi, e2d::kPi / 2, -2.5f})
        {
            SCOPED_TRACE(::testing::PrintToString(axis) + " angle " + std::to_string(angle));
            const e2d::Quaternion q(axis, angle);
            e2d::Mat4 m;
            e2d::Mat4::createRotation(q, &m);
            e2d::Quaternion back;
            e2d::Quaternion::createFromRotationMatrix(m, &back);
            // The extraction may return q or -q; a negative dot product tells that the signs are
            // opposite and have to be flipped before comparing.
            const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0.0f ? -1.0f : 1.0f;
            EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
            EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
            EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
            EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
        }
    }
}

TEST(Mat4, PerspectiveLeavesOutputUntouchedWhereTangentDegenerates)
{
    // Half of 180 degrees has an unbounded tangent, and half of 0 or 360 has a tangent of zero, so
    // no usable scale exists.
    for (float fov : {180.0f, 0.0f, 360.0f})
    {
        SCOPED_TRACE(fov);
        e2d::Mat4 out;
        // A mark in an otherwise identity matrix, so that resetting the output to the identity
        // would be noticed too.
        out.m[3] = 42.0f;
        const e2d::Mat4 before(out);
        e2d::Mat4::createPerspective(fov, 1.5f, 1.0f, 100.0f, &out);
        EXPECT_EQ(out, before);
    }

    e2d::Mat4 p(e2d::Mat4::ZERO);
    // The 99 has to become 0, which shows that a successful call writes the zero entries as well.
    p.m[1] = 99.0f;
    e2d::Mat4::createPerspective(90.0f, 2.0f, 1.0f, 3.0f, &p);
    float expected[16] = {};
    // The tangent of 45 degrees is 1, so y scales by 1 and x by 1/2 for the aspect of 2. With near
    // 1 and far 3, entry 10 is -(3 + 1)/(3 - 1) = -2 and entry 14 is -2*3*1/(3 - 1) = -3.
    expected[0] = 0.5f;
    expected[5] = 1.0f;
    expected[10] = -2.0f;
    expected[11] = -1.0f;
    expected[14] = -3.0f;
    EXPECT_TRUE(matricesNear(p, e2d::Mat4(expected), 1e-6f));
}

TEST(Mat4, OrthographicMapsTheBoxToClipSpace)
{
    e2d::Mat4 ortho;
    e2d::Mat4::createOrthographicOffCenter(0.0f, 640.0f, 0.0f, 960.0f, -1024.0f, 1024.0f, &ortho);
    // The far corner in x and y maps to 1, as 2*640/640 - 1. The z axis is flipped: 1024 goes to
    // -1 and -1024 goes to 1.
    e2d::Vec4 corner(640.0f, 960.0f, 1024.0f, 1.0f);
    ortho.transformVector(&corner);
    EXPECT_EQ(corner, e2d::Vec4(1.0f, 1.0f, -1.0f, 1.0f));
    e2d::Vec4 origin;
    ortho.transformVector(e2d::Vec4(0.0f, 0.0f, -1024.0f, 1.0f), &origin);
    EXPECT_EQ(origin, e2d::Vec4(-1.0f, -1.0f, 1.0f, 1.0f));
}

TEST(Mat4, LookAtMovesTheEyeToTheOriginLookingDownMinusZ)
{
    const e2d::Vec3 eye(100.0f, 50.0f, 300.0f);
    const e2d::Vec3 target(100.0f, 50.0f, 0.0f);
    e2d::Mat4 view;
    // The up vector has length 2, and the last check shows that its length does not matter: a
    // point 10 to the right and 20 above the target keeps those offsets.
    e2d::Mat4::createLookAt(eye, target, e2d::Vec3(0.0f, 2.0f, 0.0f), &view);
    e2d::Vec3 p;
    view.transformPoint(eye, &p);
    EXPECT_TRUE(vectorsNear(p, e2d::Vec3::ZERO, 1e-4f));
    view.transformPoint(target, &p);
    EXPECT_TRUE(vectorsNear(p, e2d::Vec3(0.0f, 0.0f, -300.0f), 1e-4f));
    view.transformPoint(e2d::Vec3(110.0f, 70.0f, 0.0f), &p);
    EXPECT_TRUE(vectorsNear(p, e2d::Vec3(10.0f, 20.0f, -300.0f), 1e-4f));
}

TEST(Mat4, MultiplyTranslateTransposeAndTransformVector)
{
    RandomTransforms random;
    const e2d::Mat4 a = random.general();
    const e2d::Mat4 b = random.general();
    const e2d::Mat4 product = a * b;

    // The kernels may write over either input.
    e2d::Mat4 left(a);
    e2d::Mat4::multiply(left, b, &left);
    EXPECT_EQ(left, product);
    e2d::Mat4 right(b);
    e2d::Mat4::multiply(a, right, &right);
    EXPECT_EQ(right, product);
    e2d::Mat4 self(a);
    e2d::Mat4::multiply(self, self, &self);
    EXPECT_EQ(self, a * a);

    // (a * b) v == a (b v)
    e2d::Vec4 v(1.0f, -2.0f, 0.5f, 1.0f);
    e2d::Vec4 once;
    // Has to come before the two calls below, which overwrite v in place.
    product.transformVector(v, &once);
    b.transformVector(&v);
    a.transformVector(&v);
    EXPECT_NEAR(once.x, v.x, 1e-3f);
    EXPECT_NEAR(once.w, v.w, 1e-3f);

    e2d::Mat4 moved;
    e2d::Mat4::createRotation(e2d::Quaternion(e2d::Vec3::UNIT_Z, e2d::kPi / 2), &moved);
    // translate moves along the matrix's own axes, so a step along x after a quarter turn ends up
    // at (0, 1, 0).
    moved.translate(1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(vectorsNear(e2d::Vec3(moved.m[12], moved.m[13], moved.m[14]), e2d::Vec3(0.0f, 1.0f, 0.0f), 1e-6f));
    // A direction ignores the translation.
    e2d::Vec3 dir;
    moved.transformVector(e2d::Vec3(1.0f, 0.0f, 0.0f), &dir);
    EXPECT_TRUE(vectorsNear(dir, e2d::Vec3(0.0f, 1.0f, 0.0f), 1e-6f));

    e2d::Mat4 t(a);
    t.transpose();
    // Entries 1 and 4 mirror each other across the diagonal, as do 14 and 11; transposing twice
    // has to restore the matrix.
    EXPECT_EQ(t.m[1], a.m[4]);
    EXPECT_EQ(t.m[14], a.m[11]);
    t.transpose();
    EXPECT_EQ(t, a);

    float scaled[16];
    e2d::MathUtil::multiplyMatrix(e2d::Mat4::IDENTITY.m, 3.0f, scaled);
    EXPECT_EQ(scaled[0], 3.0f);
    EXPECT_EQ(scaled[1], 0.0f);
}
