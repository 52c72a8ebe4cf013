/*
 * Gives gtest assertions for the math types. MaxDifference finds the largest gap between matching
 * elements of two values. Near and SameRotation turn that gap into a pass or a failure that prints
 * both values through ToString. Numbers supplies repeatable random inputs. Vectors go through the
 * Componentwise concept and kComponents, so one template covers two to four components.
 */
#pragma once
// Tolerant comparisons for float results, with the values printed when they fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "platform/math/Math.h"

namespace math {

inline constexpr float kTolerance = 1e-5f;

template <Componentwise V>
std::string ToString(const V& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y;
    // kComponents decides at compile time which fields are read, so a two-component vector never
    // names z or w.
    if constexpr (kComponents<V> > 2) out << ", " << v.z;
    if constexpr (kComponents<V> > 3) out << ", " << v.w;
    out << ")";
    return out.str();
}

inline std::string ToString(const Matrix& m) {
    std::ostringstream out;
    for (const auto& row : m.m) out << "\n  [" << row[0] << ", " << row[1] << ", " << row[2] << ", " << row[3] << "]";
    return out.str();
}

inline std::string ToString(const Plane& p) { return ToString(Vec4{p.a, p.b, p.c, p.d}); }

// The largest of the element differences; NaN when any element is NaN, so NaN never passes.
inline float Worse(float worst, float a, float b) {
    const float d = std::fabs(a - b);
    // Once worst is NaN, d > worst is always false, so the NaN is kept to the end and then fails
    // the <= tolerance test in Near.
    return (std::isnan(d) || d > worst) ? d : worst;
}

template <Componentwise V>
float MaxDifference(const V& a, const V& b) {
    float worst = Worse(Worse(0, a.x, b.x), a.y, b.y);
    if constexpr (kComponents<V> > 2) worst = Worse(worst, a.z, b.z);
    if constexpr (kComponents<V> > 3) worst = Worse(worst, a.w, b.w);
    return worst;
}

inline float MaxDifference(const Matrix& a, const Matrix& b) {
    float worst = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) worst = Worse(worst, a.m[i][j], b.m[i][j]);
    }
    return worst;
}

inline float MaxDifference(const Plane& a, const Plane& b) {
    return MaxDifference(Vec4{a.a, a.b, a.c, a.d}, Vec4{b.a, b.b, b.c, b.d});
}

template <class T>
::testing::AssertionResult Near(const T& actual, const T& expected, float tolerance = kTolerance) {
    const float difference = MaxDifference(actual, expected);
    if (difference <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << ToString(actual) << "\nwant " << ToString(expected)
                                         << "\n(difference " << difference << ", tolerance " << tolerance << ")";
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected,
                                               float tolerance = kTolerance) {
    if (MaxDifference(actual, expected) <= tolerance || MaxDifference(actual, -expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << ToString(actual) << "\nwant +-" << ToString(expected);
}

// Reproducible numbers in [lo, hi): the raw generator is fixed by the standard, unlike the
// library's distributions.
class Numbers {
public:
    explicit Numbers(uint32_t seed) : engine_(seed) {}
    float Next(float lo, float hi) {
        // The top 24 bits of a 32-bit draw, divided by 2^24, give a value in [0, 1) that a float
        // holds exactly, since a float carries 24 significant bits. The unit value never rounds up
        // to 1.
        return lo + (hi - lo) * static_cast<float>(engine_() >> 8) / static_cast<float>(1u << 24);
    }
    // The three Next calls sit in a braced list, which runs them left to right, so a seed always
    // gives the same vector.
    Vec3 NextVec3(float lo, float hi) { return {Next(lo, hi), Next(lo, hi), Next(lo, hi)}; }

private:
    std::mt19937 engine_;
};

inline constexpr float kPi = 3.14159265358979f;

}  // namespace math
