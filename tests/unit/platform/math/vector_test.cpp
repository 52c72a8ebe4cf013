#include <gtest/gtest.h>

#include <limits>

#include "MathTesting.h"

namespace math {

TEST(Vector, ArithmeticWorksComponentwiseForEverySize) {
    EXPECT_EQ((Vec2{1, 2} + Vec2{10, 20}), (Vec2{11, 22}));
    EXPECT_EQ((Vec3{1, 2, 3} - Vec3{3, 2, 1}), (Vec3{-2, 0, 2}));
    EXPECT_EQ((Vec4{1, 2, 3, 4} * 2.0f), (Vec4{2, 4, 6, 8}));
    EXPECT_EQ((0.5f * Vec3{2, 4, 6}), (Vec3{1, 2, 3}));
    EXPECT_EQ((Vec3{2, 4, 6} / 2.0f), (Vec3{1, 2, 3}));
    EXPECT_EQ((-Vec2{1, -2}), (Vec2{-1, 2}));

    Vec3 v{1, 1, 1};
    v += Vec3{1, 2, 3};
    v -= Vec3{0, 0, 1};
    v *= 3.0f;
    v /= 2.0f;
    EXPECT_EQ(v, (Vec3{3, 4.5f, 4.5f}));
}

TEST(Vector, DotCrossAndLength) {
    EXPECT_FLOAT_EQ(Dot(Vec3{1, 2, 3}, Vec3{4, -5, 6}), 12.0f);
    EXPECT_FLOAT_EQ(Dot(Vec4{1, 2, 3, 4}, Vec4{1, 1, 1, 1}), 10.0f);
    EXPECT_FLOAT_EQ(Length(Vec2{3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(LengthSq(Vec3{1, 2, 2}), 9.0f);
    EXPECT_FLOAT_EQ(Length(Vec4{1, 1, 1, 1}), 2.0f);

    // Left-handed or right-handed, x cross y is z; the order of the operands decides the sign.
    EXPECT_EQ(Cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), (Vec3{0, 0, 1}));
    EXPECT_EQ(Cross(Vec3{0, 1, 0}, Vec3{1, 0, 0}), (Vec3{0, 0, -1}));
    const Vec3 a{1, 2, 3}, b{-4, 0.5f, 2};
    EXPECT_NEAR(Dot(Cross(a, b), a), 0.0f, 1e-5f);
    EXPECT_NEAR(Dot(Cross(a, b), b), 0.0f, 1e-5f);
}

TEST(Vector, NormalizeGivesUnitLengthAndKeepsZeroAsZero) {
    EXPECT_TRUE(Near(Normalize(Vec3{3, 0, 4}), Vec3{0.6f, 0, 0.8f}));
    EXPECT_TRUE(Near(Normalize(Vec2{0, -7}), Vec2{0, -1}));
    EXPECT_TRUE(Near(Normalize(Vec4{2, 2, 2, 2}), Vec4{0.5f, 0.5f, 0.5f, 0.5f}));
    // No division by zero: a zero vector is its own normal form, never NaN.
    EXPECT_EQ(Normalize(Vec3{}), Vec3{});
    EXPECT_EQ(Normalize(Vec2{}), Vec2{});
    // Components so small that their squares underflow to zero count as zero too.
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_TRUE(Near(Normalize(Vec3{tiny, 0, 0}), Vec3{}));
}

TEST(Vector, LerpMinimizeMaximize) {
    const Vec3 a{0, 10, -2}, b{4, 20, 2};
    EXPECT_EQ(Lerp(a, b, 0.0f), a);
    EXPECT_EQ(Lerp(a, b, 1.0f), b);
    EXPECT_EQ(Lerp(a, b, 0.25f), (Vec3{1, 12.5f, -1}));
    EXPECT_EQ(Lerp(a, b, 2.0f), (Vec3{8, 30, 6}));

    EXPECT_EQ(Minimize(Vec3{1, 5, -3}, Vec3{2, -5, 0}), (Vec3{1, -5, -3}));
    EXPECT_EQ(Maximize(Vec3{1, 5, -3}, Vec3{2, -5, 0}), (Vec3{2, 5, 0}));
    EXPECT_EQ(Minimize(Vec2{1, 5}, Vec2{2, -5}), (Vec2{1, -5}));
    EXPECT_EQ(Maximize(Vec4{1, 5, 0, 9}, Vec4{2, -5, 0, -9}), (Vec4{2, 5, 0, 9}));
}

}  // namespace math
