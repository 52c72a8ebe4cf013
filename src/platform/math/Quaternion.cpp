#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace math {

namespace {

// Below this distance from 1 the cosine between two quaternions makes sin(theta) too small to
// divide by, and the straight blend is as exact as the arc.
constexpr float kSlerpLinearThreshold = 0.001f;

}  // namespace

Quat QuatMultiply(const Quat& q1, const Quat& q2) {
    return {q2.w * q1.x + q2.x * q1.w + q2.y * q1.z - q2.z * q1.y,
            q2.w * q1.y - q2.x * q1.z + q2.y * q1.w + q2.z * q1.x,
            q2.w * q1.z + q2.x * q1.y - q2.y * q1.x + q2.z * q1.w,
            q2.w * q1.w - q2.x * q1.x - q2.y * q1.y - q2.z * q1.z};
}

Quat QuatInverse(const Quat& q) {
    const float lengthSq = LengthSq(q);
    if (lengthSq == 0.0f) return q * 0.0f;
    return QuatConjugate(q) / lengthSq;
}

Quat QuatFromAxisAngle(const Vec3& axis, float angle) {
    const Vec3 n = Normalize(axis) * std::sin(angle / 2.0f);
    return {n.x, n.y, n.z, std::cos(angle / 2.0f)};
}

Quat QuatFromYawPitchRoll(float yaw, float pitch, float roll) {
    const Quat qRoll = QuatFromAxisAngle({0, 0, 1}, roll);
    const Quat qPitch = QuatFromAxisAngle({1, 0, 0}, pitch);
    const Quat qYaw = QuatFromAxisAngle({0, 1, 0}, yaw);
    return qRoll * qPitch * qYaw;
}

AxisAngle QuatToAxisAngle(const Quat& q) {
    // A unit quaternion renormalised in floats can carry a w a hair above 1, which acos would
    // turn into NaN.
    return {{q.x, q.y, q.z}, 2.0f * std::acos(std::clamp(q.w, -1.0f, 1.0f))};
}

Quat QuatSlerp(const Quat& q1, const Quat& q2, float t) {
    float cosTheta = Dot(q1, q2);
    float sign = 1.0f;
    if (cosTheta < 0.0f) {
        sign = -1.0f;
        cosTheta = -cosTheta;
    }
    float w1 = 1.0f - t;
    float w2 = t;
    if (1.0f - cosTheta > kSlerpLinearThreshold) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        w1 = std::sin(theta * w1) / sinTheta;
        w2 = std::sin(theta * w2) / sinTheta;
    }
    return q1 * w1 + q2 * (sign * w2);
}

Matrix MatrixFromQuat(const Quat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
    return {{{1 - 2 * (yy + zz), 2 * (xy + zw), 2 * (xz - yw), 0},
             {2 * (xy - zw), 1 - 2 * (xx + zz), 2 * (yz + xw), 0},
             {2 * (xz + yw), 2 * (yz - xw), 1 - 2 * (xx + yy), 0},
             {0, 0, 0, 1}}};
}

Quat QuatFromMatrix(const Matrix& mat) {
    const auto& m = mat.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);  // 4 w
        return {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    }
    // w is small: start from the largest diagonal element so the divisor stays large.
    if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);  // 4 x
        return {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] - m[2][1]) / s};
    }
    if (m[1][1] >= m[2][2]) {
        const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);  // 4 y
        return {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    }
    const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);  // 4 z
    return {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
}

Matrix ScaleRotateTranslate(const Vec3& scale, const Quat& rotation, const Vec3& translation) {
    return Scaling(scale) * MatrixFromQuat(rotation) * Translation(translation);
}

std::optional<Decomposition> Decompose(const Matrix& m) {
    const Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]};
    const Vec3 y{m.m[1][0], m.m[1][1], m.m[1][2]};
    const Vec3 z{m.m[2][0], m.m[2][1], m.m[2][2]};
    Vec3 scale{Length(x), Length(y), Length(z)};
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return std::nullopt;
    // A mirror cannot be a rotation; folding it into the x scale keeps the rotation proper.
    if (Dot(Cross(x, y), z) < 0.0f) scale.x = -scale.x;
    const Vec3 ux = x / scale.x, uy = y / scale.y, uz = z / scale.z;
    const Matrix rotation{{{ux.x, ux.y, ux.z, 0}, {uy.x, uy.y, uy.z, 0}, {uz.x, uz.y, uz.z, 0}, {0, 0, 0, 1}}};
    return Decomposition{scale, QuatFromMatrix(rotation), {m.m[3][0], m.m[3][1], m.m[3][2]}};
}

}  // namespace math
