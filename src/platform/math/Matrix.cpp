/*
 * Builds and combines 4x4 float matrices in the row-vector convention: Transform multiplies a
 * vector on the left, translation lives in row 3, and Multiply(a, b) applies a first. The view and
 * projection builders are left-handed and map depth to 0..1. Determinant and Inverse share
 * RowPairMinors, which works in double. The three axis rotations share PlaneRotation.
 */
#include "platform/math/Matrix.h"

#include <cmath>

namespace math {

namespace {

template <class F>
Matrix ElementWise(const Matrix& a, const Matrix& b, F f) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.m[i][j] = f(a.m[i][j], b.m[i][j]);
    }
    return r;
}

// The six 2 by 2 determinants of the top two rows (s) and of the bottom two rows (c). The
// determinant and every cofactor are sums of their products (Laplace expansion along row
// pairs), which costs far fewer operations than sixteen 3 by 3 minors. Doubles keep the
// cancellation in near-singular matrices from eating the float precision.
struct RowPairMinors {
    double a[4][4];
    double s[6];
    double c[6];

    explicit RowPairMinors(const Matrix& m) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) a[i][j] = m.m[i][j];
        }
        // s[k] takes rows 0 and 1 on the column pairs (0,1), (0,2), (0,3), (1,2), (1,3), (2,3) in
        // that order. c does the same for rows 2 and 3.
        s[0] = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s[1] = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s[2] = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s[3] = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s[4] = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s[5] = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c[0] = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        c[1] = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c[2] = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c[3] = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c[4] = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c[5] = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    }

    double Determinant() const {
        // Multiplies each top minor by the bottom minor on the complementary columns, with the
        // expansion's signs. For example, s[0] on columns 0,1 pairs with c[5] on columns 2,3.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }

    // The adjugate: the transposed cofactors, so that inverse = adjugate / determinant.
    void Adjugate(double b[4][4]) const {
        // Row i of b is column i of the cofactors. Entries from rows 0 and 1 of a combine with c,
        // and entries from rows 2 and 3 combine with s.
        b[0][0] = a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3];
        b[0][1] = -a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3];
        b[0][2] = a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3];
        b[0][3] = -a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3];
        b[1][0] = -a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1];
        b[1][1] = a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1];
        b[1][2] = -a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1];
        b[1][3] = a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1];
        b[2][0] = a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0];
        b[2][1] = -a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0];
        b[2][2] = a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0];
        b[2][3] = -a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0];
        b[3][0] = -a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0];
        b[3][1] = a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0];
        b[3][2] = -a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0];
        b[3][3] = a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0];
    }
};

// The rotation that turns axis `from` toward axis `to` by an angle, leaving the third alone.
Matrix PlaneRotation(int from, int to, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r = Identity();
    // Example: RotationZ is PlaneRotation(0, 1), so the row vector (1,0,0) becomes (c, s, 0) and x
    // turns toward y by the angle.
    r.m[from][from] = c;
    r.m[from][to] = s;
    r.m[to][from] = -s;
    r.m[to][to] = c;
    return r;
}

}  // namespace

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Each entry is row i of a against column j of b. With row vectors, v times
            // Multiply(a, b) applies a, then b.
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix operator+(const Matrix& a, const Matrix& b) {
    return ElementWise(a, b, [](float p, float q) { return p + q; });
}

Matrix operator-(const Matrix& a, const Matrix& b) {
    return ElementWise(a, b, [](float p, float q) { return p - q; });
}

Matrix operator*(const Matrix& a, float s) {
    return ElementWise(a, a, [s](float p, float) { return p * s; });
}

Matrix Transpose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    }
    return r;
}

float Determinant(const Matrix& a) {
    return static_cast<float>(RowPairMinors(a).Determinant());
}

std::optional<Matrix> Inverse(const Matrix& a, float* determinant) {
    const RowPairMinors minors(a);
    const double det = minors.Determinant();
    // The determinant is reported even when the inversion fails.
    if (determinant) *determinant = static_cast<float>(det);
    if (det == 0.0) return std::nullopt;
    double adjugate[4][4];
    minors.Adjugate(adjugate);
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = static_cast<float>(adjugate[i][j] / det);
            // A nonzero but tiny determinant can still overflow float, so such results are also
            // refused with nothing.
            if (!std::isfinite(r.m[i][j])) return std::nullopt;
        }
    }
    return r;
}

Matrix Scaling(float sx, float sy, float sz) {
    return {{{sx, 0, 0, 0}, {0, sy, 0, 0}, {0, 0, sz, 0}, {0, 0, 0, 1}}};
}

Matrix Translation(float x, float y, float z) {
    // Translation sits in row 3, where a point's w = 1 picks it up and a direction's w = 0 ignores
    // it.
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
}

Matrix RotationX(float angle) { return PlaneRotation(1, 2, angle); }

Matrix RotationY(float angle) { return PlaneRotation(2, 0, angle); }

Matrix RotationZ(float angle) { return PlaneRotation(0, 1, angle); }

Matrix RotationAxis(const Vec3& axis, float angle) {
    const Vec3 n = Normalize(axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Matrix r = Identity();
    r.m[0][0] = t * n.x * n.x + c;
    r.m[0][1] = t * n.x * n.y + s * n.z;
    r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z;
    r.m[1][1] = t * n.y * n.y + c;
    r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y;
    r.m[2][1] = t * n.y * n.z - s * n.x;
    r.m[2][2] = t * n.z * n.z + c;
    return r;
}

Matrix RotationYawPitchRoll(float yaw, float pitch, float roll) {
    // In row-vector order, roll about z is applied first, then pitch about x, then yaw about y.
    return RotationZ(roll) * RotationX(pitch) * RotationY(yaw);
}

Matrix LookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    // z points from eye toward at, x = up × z, and y = z × x completes the left-handed basis.
    const Vec3 zAxis = Normalize(at - eye);
    const Vec3 xAxis = Normalize(Cross(up, zAxis));
    const Vec3 yAxis = Cross(zAxis, xAxis);
    return {{{xAxis.x, yAxis.x, zAxis.x, 0},
             {xAxis.y, yAxis.y, zAxis.y, 0},
             {xAxis.z, yAxis.z, zAxis.z, 0},
             {-Dot(xAxis, eye), -Dot(yAxis, eye), -Dot(zAxis, eye), 1}}};
}

Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    // fovY is the full vertical angle in radians: fovY = π/2 gives yScale 1, and xScale divides by
    // width over height.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Maps view depth zNear to 0 and zFar to 1 after the divide by w = z. At z = zFar, zFar *
    // depth - zNear * depth = zFar, which divided by zFar gives 1.
    const float depth = zFar / (zFar - zNear);
    return {{{xScale, 0, 0, 0}, {0, yScale, 0, 0}, {0, 0, depth, 1}, {0, 0, -zNear * depth, 0}}};
}

Matrix OrthoLH(float width, float height, float zNear, float zFar) {
    return OrthoOffCenterLH(-width / 2.0f, width / 2.0f, -height / 2.0f, height / 2.0f, zNear, zFar);
}

Matrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
    return {{{2.0f / (right - left), 0, 0, 0},
             {0, 2.0f / (top - bottom), 0, 0},
             {0, 0, 1.0f / (zFar - zNear), 0},
             {(left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1}}};
}

Vec4 Transform(const Vec4& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
            v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vec4 Transform(const Vec3& v, const Matrix& m) {
    return Transform(Vec4{v.x, v.y, v.z, 1.0f}, m);
}

Vec3 TransformCoord(const Vec3& v, const Matrix& m) {
    const Vec4 h = Transform(v, m);
    // Divides by w, which performs the perspective divide; w is used as it comes.
    return Vec3{h.x, h.y, h.z} / h.w;
}

Vec3 TransformNormal(const Vec3& v, const Matrix& m) {
    // Uses w = 0, so row 3 (the translation) has no effect.
    const Vec4 h = Transform(Vec4{v.x, v.y, v.z, 0.0f}, m);
    return {h.x, h.y, h.z};
}

}  // namespace math
