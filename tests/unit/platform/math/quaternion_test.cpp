/*
 * Checks the quaternion helpers against the matrix rotations: building from an axis and angle or
 * from yaw, pitch and roll, composition, conversion to and from matrices, slerp, conjugate,
 * inverse, normalization, axis-angle extraction and splitting a matrix into scale, rotation and
 * translation. Quat components are written x, y, z, w, and q1 * q2 applies q1 first, the same
 * left-first order as matrix products. Many checks go through MatrixFromQuat, so a quaternion is
 * judged by the rotation matrix it builds, compared with RotationX, RotationAxis and the other
 * matrix builders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MathTesting.h"

namespace math {

namespace {

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Converts degrees to radians, so 90 becomes pi / 2.
float Degrees(float d) { return d * kPi / 180.0f; }

}  // namespace

TEST(Quaternion, DefaultIsTheIdentityRotation) {
    // A default-constructed Quat equals the identity exactly, and its matrix is exactly the
    // identity matrix.
    EXPECT_EQ(Quat{}, QuatIdentity());
    EXPECT_EQ(MatrixFromQuat(Quat{}), Identity());
}

TEST(Quaternion, AxisAngleTurnsLikeTheMatrixRotations) {
    // sqrt(0.5) is both sin and cos of 45 degrees, the half angle of a 90-degree turn, so that
    // turn about y is (0, h, 0, h).
    const float h = std::sqrt(0.5f);
    EXPECT_TRUE(Near(QuatFromAxisAngle(kY, Degrees(90)), Quat{0, h, 0, h}));
    // The axis (0, 0, 5) is normalized first; a half turn has half angle 90 degrees, giving vector
    // part (0, 0, 1) and w = 0.
    EXPECT_TRUE(Near(QuatFromAxisAngle({0, 0, 5}, Degrees(180)), Quat{0, 0, 1, 0}));
    EXPECT_TRUE(Near(MatrixFromQuat(QuatFromAxisAngle(kX, 0.4f)), RotationX(0.4f)));
    EXPECT_TRUE(Near(MatrixFromQuat(QuatFromAxisAngle(kY, -2.0f)), RotationY(-2.0f)));
    EXPECT_TRUE(Near(MatrixFromQuat(QuatFromAxisAngle(kZ, 3.0f)), RotationZ(3.0f)));

    Numbers numbers(3);
    for (int i = 0; i < 20; ++i) {
        // Each of the 20 rounds draws an axis that need not be unit length and an angle of up to
        // two full turns either way, then a random yaw, pitch and roll, and compares both
        // quaternion builders with their matrix counterparts.
        const Vec3 axis = numbers.NextVec3(-1, 1);
        const float angle = numbers.Next(-2 * kPi, 2 * kPi);
        EXPECT_TRUE(Near(MatrixFromQuat(QuatFromAxisAngle(axis, angle)), RotationAxis(axis, angle)));
        const float yaw = numbers.Next(-kPi, kPi), pitch = numbers.Next(-kPi, kPi), roll = numbers.Next(-kPi, kPi);
        EXPECT_TRUE(Near(MatrixFromQuat(QuatFromYawPitchRoll(yaw, pitch, roll)), RotationYawPitchRoll(yaw, pitch, roll)));
    }
}

TEST(Quaternion, MultiplyIsTheFirstRotationFollowedByTheSecond) {
    const Quat aboutX = QuatFromAxisAngle(kX, Degrees(90));
    // Swapping the operands sends z to -y or to x, so each result shows which factor acted first;
    // QuatMultiply and operator* both follow that order.
    const Quat aboutY = QuatFromAxisAngle(kY, Degrees(90));
    // z pitches to -y, which the turn about y leaves where it is.
    EXPECT_TRUE(Near(TransformNormal(kZ, MatrixFromQuat(QuatMultiply(aboutX, aboutY))), Vec3{0, -1, 0}));
    // z turns to x first, which the turn about x leaves where it is.
    EXPECT_TRUE(Near(TransformNormal(kZ, MatrixFromQuat(aboutY * aboutX)), Vec3{1, 0, 0}));

    Numbers numbers(11);
    for (int i = 0; i < 20; ++i) {
        const Quat q1 = QuatFromAxisAngle(numbers.NextVec3(-1, 1), numbers.Next(-kPi, kPi));
        const Quat q2 = QuatFromAxisAngle(numbers.NextVec3(-1, 1), numbers.Next(-kPi, kPi));
        // Over 20 random pairs, the matrix of the product equals the product of the matrices in
        // the same order.
        EXPECT_TRUE(Near(MatrixFromQuat(q1 * q2), MatrixFromQuat(q1) * MatrixFromQuat(q2)));
    }
}

TEST(Quaternion, MatrixRoundTripsThroughEveryBranch) {
    // The cases vary the trace, 1 + 2 cos(angle), and which diagonal element is largest: at 119
    // degrees the trace is about 1 - 0.97 = 0.03, still positive; at 150 it is about 1 - 1.73 =
    // -0.73 while w = cos 75 degrees is about 0.26; at 250 degrees w = cos 125 degrees is
    // negative.
    const struct {
        const char* name;
        Vec3 axis;
        float degrees;
    } cases[] = {
        {"identity", kX, 0},
        {"small turn", {1, 2, 3}, 10},
        {"quarter turn", kY, 90},
        {"positive trace limit", {1, -1, 2}, 119},
        // Permutes the axes: the trace is exactly 0 and all diagonal elements tie.
        {"cyclic permutation", {1, 1, 1}, 120},
        // Half turns have w = 0; each picks a different largest diagonal element.
        {"half turn about x", kX, 180},
        {"half turn about y", kY, 180},
        {"half turn about z", kZ, 180},
        {"half turn about xy", {1, 1, 0}, 180},
        {"half turn about yz", {0, 1, 1}, 180},
        {"half turn about -xz", {-1, 0, 1}, 180},
        {"nearly half turn", {0.3f, -0.2f, 0.9f}, 179.9f},
        // Wide turns: the trace is negative but w is not zero, so its sign is checked in each branch.
        {"wide turn about x", {1, 0.1f, 0}, 150},
        {"wide turn about y", {0, 1, -0.1f}, 150},
        {"wide turn about z", {0.1f, 0, 1}, 150},
        {"negative w", {2, 1, -1}, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = QuatFromAxisAngle(c.axis, Degrees(c.degrees));
        const Matrix m = MatrixFromQuat(q);
        const Quat back = QuatFromMatrix(m);
        // The quaternion taken back from the matrix must be the same rotation, have unit length
        // and rebuild the same matrix.
        EXPECT_TRUE(SameRotation(back, q));
        EXPECT_NEAR(Length(back), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(MatrixFromQuat(back), m));
    }
    // Matrices built without quaternions, translation ignored.
    EXPECT_TRUE(SameRotation(QuatFromMatrix(RotationY(Degrees(90)) * Translation(4, 5, 6)),
                             QuatFromAxisAngle(kY, Degrees(90))));
    // Scaling(-1, -1, 1) has determinant 1 and is the half turn about z, (0, 0, 1, 0).
    EXPECT_TRUE(SameRotation(QuatFromMatrix(Scaling(-1, -1, 1)), Quat{0, 0, 1, 0}));
}

TEST(Quaternion, SlerpFollowsTheShorterArcAtAnEvenPace) {
    const Quat start = QuatIdentity();
    const Quat quarter = QuatFromAxisAngle(kY, Degrees(90));
    // At t = 0 and t = 1 slerp returns its endpoints; in between, the angle grows linearly, to 90
    // * t degrees about y.
    EXPECT_TRUE(Near(QuatSlerp(start, quarter, 0), start));
    EXPECT_TRUE(Near(QuatSlerp(start, quarter, 1), quarter));
    EXPECT_TRUE(Near(QuatSlerp(start, quarter, 0.5f), QuatFromAxisAngle(kY, Degrees(45))));
    for (float t : {0.1f, 0.3f, 0.75f}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(Near(QuatSlerp(start, quarter, t), QuatFromAxisAngle(kY, Degrees(90 * t))));
    }
    // A 170-degree turn is still the shorter arc from the identity, so halfway is 85 degrees about
    // the same axis.
    const Quat wide = QuatFromAxisAngle({1, 2, -2}, Degrees(170));
    EXPECT_TRUE(Near(QuatSlerp(start, wide, 0.5f), QuatFromAxisAngle({1, 2, -2}, Degrees(85))));

    // The same rotation written in the other hemisphere takes the same path.
    EXPECT_TRUE(Near(QuatSlerp(start, -quarter, 0.5f), QuatFromAxisAngle(kY, Degrees(45))));
    // -quarter has w = -cos 45 degrees, opposite in sign to the start's w, and so does a
    // 350-degree turn, whose w is cos 175 degrees; both must be flipped to take the short way.
    EXPECT_TRUE(SameRotation(QuatSlerp(start, -quarter, 1), quarter));
    // 350 degrees one way is 10 the other: halfway is -5, not 175.
    EXPECT_TRUE(SameRotation(QuatSlerp(start, QuatFromAxisAngle(kY, Degrees(350)), 0.5f),
                             QuatFromAxisAngle(kY, Degrees(-5))));

    // Nearly equal rotations blend without dividing by a vanishing sine.
    const Quat close = QuatFromAxisAngle(kZ, 0.001f);
    // The half of a 0.001-radian turn is a 0.0005-radian turn about z.
    const Quat blended = QuatSlerp(start, close, 0.5f);
    EXPECT_TRUE(Near(blended, QuatFromAxisAngle(kZ, 0.0005f)));
    // Equal endpoints have an angle of zero between them, the limit of the nearly-equal case.
    EXPECT_TRUE(Near(QuatSlerp(close, close, 0.5f), close));
}

TEST(Quaternion, ConjugateInverseAndNormalize) {
    // A unit quaternion, so its inverse is just its conjugate.
    const Quat q = QuatFromAxisAngle({1, -2, 0.5f}, 1.3f);
    // The conjugate negates x, y and z and keeps w.
    EXPECT_EQ(QuatConjugate(Quat{1, 2, 3, 4}), (Quat{-1, -2, -3, 4}));
    EXPECT_TRUE(Near(q * QuatInverse(q), QuatIdentity()));
    EXPECT_TRUE(Near(QuatInverse(q), QuatConjugate(q)));
    // A scaled quaternion's inverse undoes the scale as well.
    const Quat doubled = q * 2.0f;
    // The inverse is the conjugate divided by the squared length: 2q has squared length 4, so its
    // inverse is conj(2q) / 4 = conj(q) / 2.
    EXPECT_TRUE(Near(QuatInverse(doubled), QuatConjugate(q) * 0.5f));
    EXPECT_TRUE(Near(doubled * QuatInverse(doubled), QuatIdentity()));
    // Inverting the quaternion inverts its rotation, whose matrix is the transpose.
    EXPECT_TRUE(Near(MatrixFromQuat(QuatInverse(q)), Transpose(MatrixFromQuat(q))));

    // Normalizing 2q gives back q, and (0, 0, 0, 2) becomes (0, 0, 0, 1).
    EXPECT_TRUE(Near(QuatNormalize(doubled), q));
    EXPECT_TRUE(Near(QuatNormalize(Quat{0, 0, 0, 2}), QuatIdentity()));
    // Zero stays zero rather than turning into NaN or the identity.
    EXPECT_EQ(QuatNormalize(Quat{0, 0, 0, 0}), (Quat{0, 0, 0, 0}));
    EXPECT_EQ(QuatInverse(Quat{0, 0, 0, 0}), (Quat{0, 0, 0, 0}));
}

TEST(Quaternion, ToAxisAngleGivesTheVectorPartAndTheFullAngle) {
    // Turning 1.2 radians about z gives w = cos 0.6 and vector part (0, 0, sin 0.6); the returned
    // axis is that vector part, not scaled to unit length.
    const AxisAngle turn = QuatToAxisAngle(QuatFromAxisAngle(kZ, 1.2f));
    EXPECT_TRUE(Near(turn.axis, Vec3{0, 0, std::sin(0.6f)}));
    EXPECT_NEAR(turn.angle, 1.2f, 1e-5f);

    const Quat q = QuatFromAxisAngle({3, -1, 2}, 2.5f);
    const AxisAngle back = QuatToAxisAngle(q);
    // The returned axis still round-trips, since QuatFromAxisAngle normalizes its axis.
    EXPECT_TRUE(Near(QuatFromAxisAngle(back.axis, back.angle), q));

    // Float noise in w above 1 still means "no rotation".
    EXPECT_FLOAT_EQ(QuatToAxisAngle(Quat{0, 0, 0, 1.0000001f}).angle, 0.0f);
    // A w just below -1 counts as -1, whose angle is twice pi.
    EXPECT_NEAR(QuatToAxisAngle(Quat{0, 1, 0, -1.0000001f}).angle, 2 * kPi, 1e-5f);
}

TEST(Quaternion, DecomposeRecoversScaleRotationAndTranslation) {
    const struct {
        const char* name;
        Vec3 scale;
        Quat rotation;
        Vec3 translation;
    } cases[] = {
        {"identity", {1, 1, 1}, QuatIdentity(), {0, 0, 0}},
        {"moved only", {1, 1, 1}, QuatIdentity(), {10, -20, 30}},
        {"uneven scale and turn", {2, 0.5f, 3}, QuatFromAxisAngle({1, 2, 3}, 0.9f), {1, 2, 3}},
        {"half turn", {1.5f, 1.5f, 1.5f}, QuatFromAxisAngle(kY, kPi), {0, 100, 0}},
        {"mirrored in x", {-2, 1, 1}, QuatFromAxisAngle(kZ, 0.3f), {5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a matrix from known parts, including a uniform scale with a half turn
        // and a negative x scale, and expects Decompose to return those parts.
        const Matrix m = ScaleRotateTranslate(c.scale, c.rotation, c.translation);
        const std::optional<Decomposition> parts = Decompose(m);
        ASSERT_TRUE(parts.has_value());
        EXPECT_TRUE(Near(parts->scale, c.scale));
        EXPECT_TRUE(SameRotation(parts->rotation, c.rotation));
        // Translation is compared exactly, so Decompose must return the stored values with no
        // arithmetic on them.
        EXPECT_EQ(parts->translation, c.translation);
    }
}

TEST(Quaternion, DecomposeOfAMirrorStillRebuildsTheMatrix) {
    // Mirrored in y: the sign moves to x, and the rotation stays a proper one.
    const Matrix m = ScaleRotateTranslate({2, -3, 4}, QuatFromAxisAngle({1, 1, 0}, 0.7f), {1, 2, 3});
    const std::optional<Decomposition> parts = Decompose(m);
    ASSERT_TRUE(parts.has_value());
    EXPECT_TRUE(Near(parts->scale, Vec3{-2, 3, 4}));
    EXPECT_NEAR(Length(parts->rotation), 1.0f, 1e-5f);
    // Rebuilding from the parts must reproduce the matrix even though the scale signs differ from
    // the ones used to build it.
    EXPECT_TRUE(Near(ScaleRotateTranslate(parts->scale, parts->rotation, parts->translation), m));
}

TEST(Quaternion, DecomposeRefusesAFlattenedAxis) {
    // A zero axis scale or the zero matrix gives an empty optional.
    EXPECT_FALSE(Decompose(Scaling(1, 0, 1)).has_value());
    EXPECT_FALSE(Decompose(Matrix{}).has_value());
}

}  // namespace math
