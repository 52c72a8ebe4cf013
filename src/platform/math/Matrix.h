#pragma once
// 4 by 4 matrices in the row-vector convention of the Direct3D utility library: a point p
// becomes p * M, the translation sits in the fourth row (m[3][0..2]), and Multiply(a, b)
// applies a first, then b. Handedness is left-handed throughout: y up, z into the screen.
#include <optional>

#include "platform/math/Vector.h"

namespace math {

struct Matrix {
    float m[4][4] = {};  // m[row][column]
    bool operator==(const Matrix&) const = default;
};

constexpr Matrix Identity() {
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// a * b: the transform that applies a, then b.
Matrix Multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }
inline Matrix& operator*=(Matrix& a, const Matrix& b) { return a = Multiply(a, b); }
// Element-wise sums and scaling, as skin blending (sum of weight times bone matrix) needs.
Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator-(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, float s);
inline Matrix operator*(float s, const Matrix& a) { return a * s; }
inline Matrix& operator+=(Matrix& a, const Matrix& b) { return a = a + b; }

Matrix Transpose(const Matrix& a);
float Determinant(const Matrix& a);
// The inverse, or nothing when the matrix is singular (its determinant is zero or the inverse
// does not fit in floats). The determinant is stored either way when asked for.
std::optional<Matrix> Inverse(const Matrix& a, float* determinant = nullptr);

Matrix Scaling(float sx, float sy, float sz);
inline Matrix Scaling(const Vec3& s) { return Scaling(s.x, s.y, s.z); }
Matrix Translation(float x, float y, float z);
inline Matrix Translation(const Vec3& t) { return Translation(t.x, t.y, t.z); }

// Rotations by an angle in radians, clockwise when looking along the axis toward the origin
// (left-handed): RotationY(a) takes (1, 0, 0) to (cos a, 0, -sin a).
Matrix RotationX(float angle);
Matrix RotationY(float angle);
Matrix RotationZ(float angle);
// Rotation about an axis through the origin; the axis need not be unit length.
Matrix RotationAxis(const Vec3& axis, float angle);
// Roll about z first, then pitch about x, then yaw about y.
Matrix RotationYawPitchRoll(float yaw, float pitch, float roll);

// The view matrix of an eye looking at a point; `up` only picks the roll.
Matrix LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Perspective projection with a vertical field of view in radians and aspect = width / height;
// depth maps near..far to 0..1.
Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Orthographic projection of a width by height box centred on the view axis.
Matrix OrthoLH(float width, float height, float zNear, float zFar);
Matrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

// (x, y, z, 1) * m divided by the resulting w. A point that lands on w = 0 (in the eye plane
// of a projection) gives infinities, as the original library did.
Vec3 TransformCoord(const Vec3& v, const Matrix& m);
// (x, y, z, 0) * m: directions and normals, untouched by translation.
Vec3 TransformNormal(const Vec3& v, const Matrix& m);
// (x, y, z, 1) * m without the divide.
Vec4 Transform(const Vec3& v, const Matrix& m);
Vec4 Transform(const Vec4& v, const Matrix& m);

}  // namespace math
