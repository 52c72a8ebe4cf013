#pragma once
// Rotation quaternions in the component order of the Direct3D utility library (x, y, z, w;
// identity (0, 0, 0, 1)) and their meeting points with matrices. They add, scale, dot and
// normalise through the vector operations of Vector.h; a zero quaternion normalises to zero.
#include <optional>

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace math {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

template <>
inline constexpr int kComponents<Quat> = 4;

constexpr Quat QuatIdentity() { return {0, 0, 0, 1}; }

// The rotation q1 followed by q2 (the Hamilton product q2 q1), so that
// MatrixFromQuat(QuatMultiply(q1, q2)) == MatrixFromQuat(q1) * MatrixFromQuat(q2).
Quat QuatMultiply(const Quat& q1, const Quat& q2);
inline Quat operator*(const Quat& q1, const Quat& q2) { return QuatMultiply(q1, q2); }
inline Quat QuatNormalize(const Quat& q) { return Normalize(q); }
constexpr Quat QuatConjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
// The conjugate divided by the squared length; the zero quaternion has none and gives zero.
Quat QuatInverse(const Quat& q);

// Rotation about an axis (normalised here) by an angle in radians, turning the same way as
// RotationAxis.
Quat QuatFromAxisAngle(const Vec3& axis, float angle);
// Roll about z first, then pitch about x, then yaw about y, as RotationYawPitchRoll.
Quat QuatFromYawPitchRoll(float yaw, float pitch, float roll);

struct AxisAngle {
    Vec3 axis;  // the vector part of the quaternion, of length sin(angle / 2) for a unit one
    float angle = 0;
};
// The vector part of q as the axis (not normalised, as the original library gave it) and
// 2 acos(w) as the angle.
AxisAngle QuatToAxisAngle(const Quat& q);

// Spherical interpolation from q1 (t = 0) to q2 (t = 1) along the shorter arc: when the two
// lie in opposite hemispheres q2 is taken negated. Nearly equal quaternions blend linearly.
Quat QuatSlerp(const Quat& q1, const Quat& q2, float t);

// The rotation matrix of a unit quaternion.
Matrix MatrixFromQuat(const Quat& q);
// The quaternion of the rotation in the upper 3 by 3 of m, which must be a pure rotation.
Quat QuatFromMatrix(const Matrix& m);

// scale, then rotate, then translate: the local matrix of a node or a model's world matrix.
Matrix ScaleRotateTranslate(const Vec3& scale, const Quat& rotation, const Vec3& translation);

struct Decomposition {
    Vec3 scale;
    Quat rotation;
    Vec3 translation;
};
// Splits an affine matrix into the parts of ScaleRotateTranslate: scales are the lengths of
// the first three rows, the translation is the fourth row. A mirroring matrix (negative
// determinant) gets a negative x scale so the parts still rebuild it. Nothing when a row has
// zero length.
std::optional<Decomposition> Decompose(const Matrix& m);

}  // namespace math
