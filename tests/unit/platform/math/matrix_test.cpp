/*
 * Checks the matrix helpers against hand-traced results: rotations, composition order, weighted
 * blends, inverse and determinant, transposition, point and direction transforms, and view and
 * projection builders. Vectors are rows multiplied on the left, so in A * B the transform A acts
 * first, and every expected value below is traced in that order. Table-driven tests loop over
 * their cases under SCOPED_TRACE, so a failure names its case. Random inputs come from Numbers
 * generators constructed with fixed arguments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MathTesting.h"

namespace math {

namespace {

// Sine and cosine of 30 degrees (pi / 6), used to spell out where the 30-degree turns below send
// x.
const float kSin30 = 0.5f, kCos30 = 0.8660254f;

// One rotation case: a label for SCOPED_TRACE, the matrix, the vector it acts on and where that
// vector should land.
struct AxisCase {
    const char* name;
    Matrix rotation;
    Vec3 input;
    Vec3 expected;
};

// A well-conditioned matrix: small random entries around a dominant diagonal.
Matrix RandomInvertible(Numbers& numbers) {
    Matrix m;
    for (int i = 0; i < 4; ++i) {
        // Diagonal entries get 4 added to their draw; with draws inside [-1, 1], a diagonal entry
        // is at least 3 while the other three entries of its row add up to at most 3 in size,
        // which keeps the inverse well behaved.
        for (int j = 0; j < 4; ++j) m.m[i][j] = numbers.Next(-1, 1) + (i == j ? 4.0f : 0.0f);
    }
    return m;
}

}  // namespace

TEST(Matrix, RotationsTurnTheUnitAxesClockwiseLookingTowardTheOrigin) {
    // A quarter turn, with which each unit axis lands exactly on another axis or its negative.
    const float quarter = kPi / 2;
    // Positive angles turn y toward z about x, z toward x about y and x toward y about z. The axis
    // (0,2,0) acting as Y shows the axis length does not matter, and (1,1,1) at 120 degrees cycles
    // x to y to z. In the combined cases, yaw and pitch leave x unpitched and then yaw it to -z,
    // while roll and yaw take y to -x and then to z.
    const std::vector<AxisCase> cases = {
        {"X 90: y to z", RotationX(quarter), {0, 1, 0}, {0, 0, 1}},
        {"X 90: z to -y", RotationX(quarter), {0, 0, 1}, {0, -1, 0}},
        {"X 90: x stays", RotationX(quarter), {1, 0, 0}, {1, 0, 0}},
        {"Y 90: x to -z", RotationY(quarter), {1, 0, 0}, {0, 0, -1}},
        {"Y 90: z to x", RotationY(quarter), {0, 0, 1}, {1, 0, 0}},
        {"Y 30: x", RotationY(kPi / 6), {1, 0, 0}, {kCos30, 0, -kSin30}},
        {"Z 90: x to y", RotationZ(quarter), {1, 0, 0}, {0, 1, 0}},
        {"Z 90: y to -x", RotationZ(quarter), {0, 1, 0}, {-1, 0, 0}},
        {"Z -30: x", RotationZ(-kPi / 6), {1, 0, 0}, {kCos30, -kSin30, 0}},
        {"axis (0,2,0) is Y", RotationAxis({0, 2, 0}, quarter), {1, 0, 0}, {0, 0, -1}},
        {"axis (-1,0,0) is -X", RotationAxis({-1, 0, 0}, quarter), {0, 1, 0}, {0, 0, -1}},
        {"axis (1,1,1) 120: x to y", RotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {"axis (1,1,1) 120: y to z", RotationAxis({1, 1, 1}, 2 * kPi / 3), {0, 1, 0}, {0, 0, 1}},
        {"yaw 90", RotationYawPitchRoll(quarter, 0, 0), {1, 0, 0}, {0, 0, -1}},
        {"pitch 90", RotationYawPitchRoll(0, quarter, 0), {0, 1, 0}, {0, 0, 1}},
        {"roll 90", RotationYawPitchRoll(0, 0, quarter), {1, 0, 0}, {0, 1, 0}},
        // Roll, then pitch, then yaw: z pitches down to -y, which yaw leaves alone.
        {"yaw and pitch: z", RotationYawPitchRoll(quarter, quarter, 0), {0, 0, 1}, {0, -1, 0}},
        {"yaw and pitch: x", RotationYawPitchRoll(quarter, quarter, 0), {1, 0, 0}, {0, 0, -1}},
        {"roll and yaw: x", RotationYawPitchRoll(quarter, 0, quarter), {1, 0, 0}, {0, 1, 0}},
        {"roll and yaw: y", RotationYawPitchRoll(quarter, 0, quarter), {0, 1, 0}, {0, 0, 1}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A rotation carries no translation and leaves w at 1, so the direction transform and the
        // point transform with its divide must agree.
        EXPECT_TRUE(Near(TransformNormal(c.input, c.rotation), c.expected));
        EXPECT_TRUE(Near(TransformCoord(c.input, c.rotation), c.expected));
    }
}

TEST(Matrix, YawPitchRollIsRollThenPitchThenYaw) {
    Numbers numbers(7);
    for (int i = 0; i < 20; ++i) {
        const float yaw = numbers.Next(-kPi, kPi), pitch = numbers.Next(-kPi, kPi), roll = numbers.Next(-kPi, kPi);
        // Over 20 random angle triples in [-pi, pi], RotationZ(roll) acts first, then
        // RotationX(pitch), then RotationY(yaw), the order the combined cases above assume.
        EXPECT_TRUE(Near(RotationYawPitchRoll(yaw, pitch, roll), RotationZ(roll) * RotationX(pitch) * RotationY(yaw)));
    }
}

TEST(Matrix, MultiplyAppliesTheLeftMatrixFirst) {
    const Vec3 origin{0, 0, 0}, x{1, 0, 0};
    // Move out along x, then turn about y: the point swings round to -z.
    EXPECT_TRUE(Near(TransformCoord(origin, Translation(1, 0, 0) * RotationY(kPi / 2)), Vec3{0, 0, -1}));
    // Turn first, then move: the origin only moves.
    EXPECT_TRUE(Near(TransformCoord(origin, RotationY(kPi / 2) * Translation(1, 0, 0)), Vec3{1, 0, 0}));
    // x is doubled to (2, 0, 0) and then moved up 5 to (2, 5, 0); in the next line the move comes
    // first, giving (1, 5, 0), and doubling then gives (2, 10, 0).
    EXPECT_TRUE(Near(TransformCoord(x, Scaling(2, 2, 2) * Translation(0, 5, 0)), Vec3{2, 5, 0}));
    EXPECT_TRUE(Near(TransformCoord(x, Translation(0, 5, 0) * Scaling(2, 2, 2)), Vec3{2, 10, 0}));

    Matrix m = Scaling(Vec3{2, 3, 4});
    // *= multiplies on the right, so the scale still acts first: (1, 1, 1) scales to (2, 3, 4) and
    // then moves to (3, 4, 5).
    m *= Translation(Vec3{1, 1, 1});
    EXPECT_TRUE(Near(TransformCoord({1, 1, 1}, m), Vec3{3, 4, 5}));
    // Exact equality holds because multiplying by ones and adding zero products loses nothing in
    // float arithmetic.
    EXPECT_EQ(Identity() * m, m);
    EXPECT_EQ(m * Identity(), m);
}

TEST(Matrix, WeightedSumsBlendTransformedPoints) {
    // Skinning adds bone matrices scaled by their weights; the blended matrix must move a point
    // to the same blend of where each bone alone would put it.
    const Matrix a = RotationY(0.7f) * Translation(3, 0, 1);
    const Matrix b = Scaling(2, 1, 1) * Translation(-1, 4, 0);
    // The weights 0.25 and 0.75 sum to 1 and both matrices keep w at 1, so the blend keeps w at 1
    // as well and the point transform's divide does not distort it.
    Matrix blended = 0.25f * a;
    blended += b * 0.75f;
    const Vec3 p{1, 2, 3};
    EXPECT_TRUE(Near(TransformCoord(p, blended), 0.25f * TransformCoord(p, a) + 0.75f * TransformCoord(p, b)));
    // Adding and then subtracting b rounds, so this compare is near rather than exact.
    EXPECT_TRUE(Near(a + b - b, a));
}

TEST(Matrix, InverseUndoesWellConditionedMatrices) {
    // Fifty matrices; ASSERT_TRUE ends the test before an empty optional would be dereferenced.
    Numbers numbers(42);
    for (int i = 0; i < 50; ++i) {
        const Matrix m = RandomInvertible(numbers);
        const std::optional<Matrix> inverse = Inverse(m);
        ASSERT_TRUE(inverse.has_value());
        EXPECT_TRUE(Near(*inverse * m, Identity()));
        EXPECT_TRUE(Near(m * *inverse, Identity()));
    }
    // Rigid transforms, including their translations, come back exactly enough to chain.
    const Matrix rigid = RotationAxis({1, 2, 3}, 1.1f) * Translation(100, -50, 25);
    const Vec3 p{7, 8, 9};
    // The wider 1e-4 tolerance allows for rounding on translations of size 100 carried through the
    // forward and the inverse transform.
    EXPECT_TRUE(Near(TransformCoord(TransformCoord(p, rigid), Inverse(rigid).value()), p, 1e-4f));
}

TEST(Matrix, InverseOfKnownTransforms) {
    // A translation is undone by the opposite move and a scaling by the reciprocal factors 1/2,
    // 1/4 and 1/8.
    EXPECT_TRUE(Near(Inverse(Translation(1, 2, 3)).value(), Translation(-1, -2, -3)));
    EXPECT_TRUE(Near(Inverse(Scaling(2, 4, 8)).value(), Scaling(0.5f, 0.25f, 0.125f)));
    const Matrix rotation = RotationYawPitchRoll(0.3f, -1.2f, 2.0f);
    // A pure rotation is orthonormal, so its inverse equals its transpose.
    EXPECT_TRUE(Near(Inverse(rotation).value(), Transpose(rotation)));
}

TEST(Matrix, DeterminantOfKnownMatrices) {
    // Lower triangular, so its determinant is the product of the diagonal, 2 * 3 * -1 * 0.5 = -3,
    // and transposing keeps it.
    const Matrix triangular{{{2, 0, 0, 0}, {5, 3, 0, 0}, {7, 1, -1, 0}, {9, 9, 9, 0.5f}}};
    // The identity with its first two rows swapped, whose determinant is -1.
    const Matrix swappedRows{{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // 2 * 3 * 4, times the w diagonal entry of 1.
    EXPECT_FLOAT_EQ(Determinant(Scaling(2, 3, 4)), 24.0f);
    EXPECT_FLOAT_EQ(Determinant(triangular), -3.0f);
    EXPECT_FLOAT_EQ(Determinant(Transpose(triangular)), -3.0f);
    EXPECT_FLOAT_EQ(Determinant(swappedRows), -1.0f);
    // A rotation times a translation only turns and moves, so its determinant is 1 up to rounding.
    EXPECT_NEAR(Determinant(RotationAxis({3, -1, 2}, 0.8f) * Translation(5, 6, 7)), 1.0f, 1e-5f);

    float det = 0;
    // Inverse takes an optional out-pointer that receives the determinant it computed.
    ASSERT_TRUE(Inverse(triangular, &det).has_value());
    EXPECT_FLOAT_EQ(det, -3.0f);
}

TEST(Matrix, SingularMatricesHaveNoInverse) {
    // Each row is the previous one plus (4, 4, 4, 4), so the rows are linearly dependent.
    const Matrix counting{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    // The first and third rows are equal.
    const Matrix repeatedRow{{{1, 2, 0, 0}, {0, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 1}}};
    const float denormal = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        Matrix m;
    } cases[] = {
        {"zero", Matrix{}},
        {"flattened axis", Scaling(1, 0, 1)},
        {"dependent rows", counting},
        {"repeated row", repeatedRow},
        // Not singular in exact arithmetic, but its inverse does not fit in a float.
        {"vanishing scale", Scaling(denormal, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case here has determinant 99, so the check below proves Inverse writes the
        // determinant even when it refuses.
        float det = 99;
        EXPECT_FALSE(Inverse(c.m, &det).has_value());
        EXPECT_NE(det, 99.0f);
    }
}

TEST(Matrix, TransposeSwapsRowsAndColumns) {
    const Matrix m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    const Matrix t{{{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}};
    // Transposing only moves values, so equality is exact, and transposing twice gives back the
    // original.
    EXPECT_EQ(Transpose(m), t);
    EXPECT_EQ(Transpose(t), m);
}

TEST(Matrix, TransformsOfPointsNormalsAndFourVectors) {
    const Matrix move = RotationY(kPi / 2) * Translation(5, 6, 7);
    // Points move, directions only turn.
    EXPECT_TRUE(Near(TransformCoord({1, 0, 0}, move), Vec3{5, 6, 6}));
    // (1, 0, 0) turns to (0, 0, -1) and the move then shifts it to (5, 6, 6); as a direction it
    // stays at (0, 0, -1).
    EXPECT_TRUE(Near(TransformNormal({1, 0, 0}, move), Vec3{0, 0, -1}));
    // A Vec3 given to Transform is a point with w = 1, and the four-vector comes back undivided.
    EXPECT_TRUE(Near(Transform(Vec3{1, 0, 0}, move), Vec4{5, 6, 6, 1}));
    // A w of 0 marks a direction, which the translation row cannot reach.
    EXPECT_TRUE(Near(Transform(Vec4{1, 0, 0, 0}, move), Vec4{0, 0, -1, 0}));
    // Everything is linear, so (2, 0, 0, 2) maps to twice the image of (1, 0, 0, 1).
    EXPECT_TRUE(Near(Transform(Vec4{2, 0, 0, 2}, move), Vec4{10, 12, 12, 2}));

    // The homogeneous divide: a w of 2 halves the point.
    Matrix halve = Identity();
    // Sets the entry that copies w into w, so every point with w = 1 leaves with w = 2.
    halve.m[3][3] = 2;
    EXPECT_TRUE(Near(TransformCoord({2, 4, 6}, halve), Vec3{1, 2, 3}));
    // Transform keeps the undivided result, so the point stays (2, 4, 6) with w = 2.
    EXPECT_TRUE(Near(Transform(Vec3{2, 4, 6}, halve), Vec4{2, 4, 6, 2}));
}

TEST(Matrix, LookAtPutsTheEyeAtTheOriginLookingDownZ) {
    const Vec3 up{0, 1, 0};
    // From above, the eye at (0, 5, -5) is sqrt(50) = 7.0710678 from the target; (0, 1, 0) lies at
    // (0, -4, 5) from the eye, and its parts along the forward axis (0, -1, 1)/sqrt(2) and the
    // camera's up axis (0, 1, 1)/sqrt(2) give depth 9/sqrt(2) = 6.3639610 and height 1/sqrt(2).
    const struct {
        const char* name;
        Vec3 eye, at, point, expected;
    } cases[] = {
        {"default camera: target", {0, 0, -200}, {0, 0, 0}, {0, 0, 0}, {0, 0, 200}},
        {"default camera: eye", {0, 0, -200}, {0, 0, 0}, {0, 0, -200}, {0, 0, 0}},
        {"default camera: right", {0, 0, -200}, {0, 0, 0}, {10, 20, 0}, {10, 20, 200}},
        // Looking along -x from +x, world +z is on the right.
        {"from +x: target", {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}},
        {"from +x: right", {10, 0, 0}, {0, 0, 0}, {0, 0, 5}, {5, 0, 10}},
        {"from +x: above", {10, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 3, 10}},
        // Looking down at 45 degrees: a point straight above the target is up on the screen.
        {"from above: target", {0, 5, -5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 7.0710678f}},
        {"from above: over target", {0, 5, -5}, {0, 0, 0}, {0, 1, 0}, {0, 0.70710678f, 6.3639610f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 1e-4 tolerance leaves room for rounding at coordinates as large as 200.
        EXPECT_TRUE(Near(TransformCoord(c.point, LookAtLH(c.eye, c.at, up)), c.expected, 1e-4f));
    }
    // A view only moves and turns: the determinant is 1 and distances keep.
    const Matrix view = LookAtLH({3, 7, -11}, {-2, 1, 4}, up);
    EXPECT_NEAR(Determinant(view), 1.0f, 1e-5f);
    const Vec3 p{1, 2, 3}, q{-4, 0, 9};
    EXPECT_NEAR(Length(TransformCoord(p, view) - TransformCoord(q, view)), Length(p - q), 1e-4f);
}

TEST(Matrix, PerspectiveFovMatchesTheHandComputedMatrix) {
    // The game's camera: a quarter of pi, 4:3, near 1, far 5000.
    const Matrix projection = PerspectiveFovLH(kPi / 4, 4.0f / 3.0f, 1.0f, 5000.0f);
    // Each entry follows from the arguments: the y scale is 1 / tan(pi / 8) = 2.4142136, the x
    // scale divides it by the 4:3 aspect to 1.8106602, the z scale is far / (far - near) = 5000 /
    // 4999 = 1.00020004, the z offset is minus near times that, and the 1 in the last column
    // copies depth into w.
    const Matrix expected{{{1.8106602f, 0, 0, 0},
                           {0, 2.4142136f, 0, 0},
                           {0, 0, 1.00020004f, 1},
                           {0, 0, -1.00020004f, 0}}};
    EXPECT_TRUE(Near(projection, expected));

    // tan(pi / 8), for half the field of view, so at depth 10 the top edge is at height 10 *
    // tan22.
    const float tan22 = 0.41421356f;
    // After the divide by w = z, depth becomes 1.00020004 * (z - 1) / z: 0 at the near plane, 1 at
    // the far one, 1.00020004 * 9 / 10 = 0.9001800 at z = 10 and 1.00020004 * 19 / 20 = 0.9501900
    // at z = 20.
    const struct {
        const char* name;
        Vec3 point, expected;
    } cases[] = {
        {"near plane", {0, 0, 1}, {0, 0, 0}},
        {"far plane", {0, 0, 5000}, {0, 0, 1}},
        {"top edge", {0, 10 * tan22, 10}, {0, 1, 0.9001800f}},
        {"right edge", {10 * tan22 * 4 / 3, 0, 10}, {1, 0, 0.9001800f}},
        {"bottom-left corner", {-20 * tan22 * 4 / 3, -20 * tan22, 20}, {-1, -1, 0.9501900f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(TransformCoord(c.point, projection), c.expected));
    }
}

TEST(Matrix, OrthographicProjectionsMapTheBoxToTheClipCube) {
    // Centred 1024 by 768, the size the 2D layers are drawn in.
    const Matrix centred = OrthoLH(1024, 768, 0, 1);
    EXPECT_TRUE(Near(TransformCoord({512, 384, 0}, centred), Vec3{1, 1, 0}));
    EXPECT_TRUE(Near(TransformCoord({-512, -384, 1}, centred), Vec3{-1, -1, 1}));
    EXPECT_TRUE(Near(TransformCoord({128, 0, 0.5f}, centred), Vec3{0.25f, 0, 0.5f}));

    // Pixel space with y down: top-left is (-1, 1).
    const Matrix pixels = OrthoOffCenterLH(0, 1024, 768, 0, 0, 1);
    EXPECT_TRUE(Near(TransformCoord({0, 0, 0}, pixels), Vec3{-1, 1, 0}));
    EXPECT_TRUE(Near(TransformCoord({1024, 768, 1}, pixels), Vec3{1, -1, 1}));
    EXPECT_TRUE(Near(TransformCoord({512, 384, 0}, pixels), Vec3{0, 0, 0}));

    // An off-centre box, x from -10 to 30, y from -5 to 15 and depth 2 to 12, whose corners must
    // still land on the corners of the cube.
    const Matrix deep = OrthoOffCenterLH(-10, 30, -5, 15, 2, 12);
    EXPECT_TRUE(Near(TransformCoord({30, 15, 2}, deep), Vec3{1, 1, 0}));
    EXPECT_TRUE(Near(TransformCoord({-10, -5, 12}, deep), Vec3{-1, -1, 1}));
}

}  // namespace math
