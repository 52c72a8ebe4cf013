#pragma once
// Vectors as the game code knows them: plain float records that add, scale and compare like
// the Direct3D utility types. The arithmetic is written once for every record whose members
// are a run of floats (x, y[, z[, w]]); quaternions join in through kComponents.
#include <algorithm>
#include <cmath>
#include <functional>

namespace math {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
};

// How many float members (named x, y, z, w in that order) a record has; 0 for everything else.
template <class T>
inline constexpr int kComponents = 0;
template <>
inline constexpr int kComponents<Vec2> = 2;
template <>
inline constexpr int kComponents<Vec3> = 3;
template <>
inline constexpr int kComponents<Vec4> = 4;

template <class T>
concept Componentwise = kComponents<T> > 0;

namespace detail {

template <Componentwise V, class F>
constexpr V ZipWith(const V& a, const V& b, F f) {
    if constexpr (kComponents<V> == 2) {
        return {f(a.x, b.x), f(a.y, b.y)};
    } else if constexpr (kComponents<V> == 3) {
        return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z)};
    } else {
        return {f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w)};
    }
}

template <Componentwise V, class F>
constexpr V Map(const V& a, F f) {
    return ZipWith(a, a, [&f](float value, float) { return f(value); });
}

template <Componentwise V>
constexpr float Sum(const V& a) {
    if constexpr (kComponents<V> == 2) {
        return a.x + a.y;
    } else if constexpr (kComponents<V> == 3) {
        return a.x + a.y + a.z;
    } else {
        return a.x + a.y + a.z + a.w;
    }
}

}  // namespace detail

template <Componentwise V>
constexpr V operator+(const V& a, const V& b) {
    return detail::ZipWith(a, b, std::plus<float>());
}
template <Componentwise V>
constexpr V operator-(const V& a, const V& b) {
    return detail::ZipWith(a, b, std::minus<float>());
}
template <Componentwise V>
constexpr V operator-(const V& a) {
    return detail::Map(a, std::negate<float>());
}
template <Componentwise V>
constexpr V operator*(const V& a, float s) {
    return detail::Map(a, [s](float value) { return value * s; });
}
template <Componentwise V>
constexpr V operator*(float s, const V& a) {
    return a * s;
}
template <Componentwise V>
constexpr V operator/(const V& a, float s) {
    return detail::Map(a, [s](float value) { return value / s; });
}
template <Componentwise V>
constexpr V& operator+=(V& a, const V& b) {
    return a = a + b;
}
template <Componentwise V>
constexpr V& operator-=(V& a, const V& b) {
    return a = a - b;
}
template <Componentwise V>
constexpr V& operator*=(V& a, float s) {
    return a = a * s;
}
template <Componentwise V>
constexpr V& operator/=(V& a, float s) {
    return a = a / s;
}

template <Componentwise V>
constexpr float Dot(const V& a, const V& b) {
    return detail::Sum(detail::ZipWith(a, b, std::multiplies<float>()));
}
template <Componentwise V>
constexpr float LengthSq(const V& a) {
    return Dot(a, a);
}
template <Componentwise V>
float Length(const V& a) {
    return std::sqrt(LengthSq(a));
}
// The unit vector of a; a zero vector stays zero instead of becoming NaN.
template <Componentwise V>
V Normalize(const V& a) {
    const float length = Length(a);
    return length == 0.0f ? a * 0.0f : a / length;
}
// a + s (b - a): a at s = 0, b at s = 1, extrapolating beyond.
template <Componentwise V>
constexpr V Lerp(const V& a, const V& b, float s) {
    return a + (b - a) * s;
}
// The smaller (larger) of each pair of components.
template <Componentwise V>
constexpr V Minimize(const V& a, const V& b) {
    return detail::ZipWith(a, b, [](float p, float q) { return std::min(p, q); });
}
template <Componentwise V>
constexpr V Maximize(const V& a, const V& b) {
    return detail::ZipWith(a, b, [](float p, float q) { return std::max(p, q); });
}

constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace math
