/*
 * Implements the plane, projection and picking functions on top of the vector and matrix helpers,
 * using their row-vector convention: a point is multiplied on the left, so transforms compose as
 * world * view * projection. Planes are handled as four-vectors (a, b, c, d), so the same Dot and
 * Transform serve both planes and points. Project and Unproject share one pair of viewport
 * mappings, and PickRay calls Unproject at both ends of the depth range. The mirror and shadow
 * matrices normalise their plane first, and the triangle test returns barycentric weights plus the
 * distance along the ray.
 */
#include "platform/math/Geometry.h"

#include <cmath>

namespace math {

namespace {

Vec4 Coefficients(const Plane& p) { return {p.a, p.b, p.c, p.d}; }

Vec3 Normal(const Plane& p) { return {p.a, p.b, p.c}; }

// Pixels and depth to the projection's clip cube (x, y in -1..1 with y up, z in 0..1).
Vec3 ViewportToClip(const Vec3& v, const Viewport& viewport) {
    // Example with viewport x 0 and width 800: pixel x 400 maps to 0 and pixel 0 maps to -1. Pixel
    // y 0 maps to +1, because screen y grows downward while clip y grows upward.
    return {2.0f * (v.x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width) - 1.0f,
            1.0f - 2.0f * (v.y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height),
            (v.z - viewport.minZ) / (viewport.maxZ - viewport.minZ)};
}

Vec3 ClipToViewport(const Vec3& v, const Viewport& viewport) {
    // Exact inverse of ViewportToClip, so Project and Unproject round-trip through the same
    // viewport.
    return {static_cast<float>(viewport.x) + (1.0f + v.x) * static_cast<float>(viewport.width) / 2.0f,
            static_cast<float>(viewport.y) + (1.0f - v.y) * static_cast<float>(viewport.height) / 2.0f,
            viewport.minZ + v.z * (viewport.maxZ - viewport.minZ)};
}

}  // namespace

float PlaneDot(const Plane& p, const Vec4& v) { return Dot(Coefficients(p), v); }

float PlaneDotCoord(const Plane& p, const Vec3& v) { return PlaneDotNormal(p, v) + p.d; }

float PlaneDotNormal(const Plane& p, const Vec3& v) { return Dot(Normal(p), v); }

Plane PlaneNormalize(const Plane& p) {
    const float length = Length(Normal(p));
    // A zero-length normal returns the all-zero plane rather than dividing by zero.
    if (length == 0.0f) return {};
    return {p.a / length, p.b / length, p.c / length, p.d / length};
}

Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal) {
    // d = -point·normal, so PlaneDotCoord gives 0 at the point itself; the normal is used as
    // given, not normalised.
    return {normal.x, normal.y, normal.z, -Dot(point, normal)};
}

Plane PlaneFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    return PlaneFromPointNormal(p0, Normalize(Cross(p1 - p0, p2 - p0)));
}

Plane PlaneTransform(const Plane& p, const Matrix& m) {
    const Vec4 r = Transform(Coefficients(p), m);
    return {r.x, r.y, r.z, r.w};
}

std::optional<Vec3> PlaneIntersectLine(const Plane& p, const Vec3& v1, const Vec3& v2) {
    const Vec3 direction = v2 - v1;
    const float along = PlaneDotNormal(p, direction);
    if (along == 0.0f) return std::nullopt;
    // Moves from v1 by t = -PlaneDotCoord(v1) / along times direction. Example: plane z = 0 with
    // v1 (0,0,2) and v2 (0,0,1) gives along -1 and distance 2, so the result is (0,0,0).
    return v1 - direction * (PlaneDotCoord(p, v1) / along);
}

Matrix Reflect(const Plane& plane) {
    const Plane n = PlaneNormalize(plane);
    const float k[4] = {n.a, n.b, n.c, n.d};
    Matrix r = Identity();
    for (int i = 0; i < 4; ++i) {
        // Only the first three columns change, so column 3 stays 0,0,0,1. Row 3 receives -2 d n,
        // the translation that accounts for a mirror plane away from the origin.
        for (int j = 0; j < 3; ++j) r.m[i][j] -= 2.0f * k[i] * k[j];
    }
    return r;
}

Matrix Shadow(const Vec4& light, const Plane& plane) {
    const Plane n = PlaneNormalize(plane);
    const float k[4] = {n.a, n.b, n.c, n.d};
    const float l[4] = {light.x, light.y, light.z, light.w};
    const float facing = PlaneDot(n, light);
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        // A point p maps to (plane·light) p - (plane·p) light, which lies on the plane after the
        // divide by w.
        for (int j = 0; j < 4; ++j) r.m[i][j] = (i == j ? facing : 0.0f) - k[i] * l[j];
    }
    return r;
}

Vec3 Project(const Vec3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
             const Matrix& world) {
    return ClipToViewport(TransformCoord(v, world * view * projection), viewport);
}

std::optional<Vec3> Unproject(const Vec3& v, const Viewport& viewport, const Matrix& projection,
                              const Matrix& view, const Matrix& world) {
    const std::optional<Matrix> inverse = Inverse(world * view * projection);
    if (!inverse) return std::nullopt;
    // The clip point passes through the inverse, and TransformCoord applies the divide by w.
    return TransformCoord(ViewportToClip(v, viewport), *inverse);
}

std::optional<Ray> PickRay(float screenX, float screenY, const Viewport& viewport, const Matrix& projection,
                           const Matrix& view) {
    // The world matrix is Identity, so the ray comes out in the space that view takes as input.
    const auto nearPoint = Unproject({screenX, screenY, viewport.minZ}, viewport, projection, view, Identity());
    const auto farPoint = Unproject({screenX, screenY, viewport.maxZ}, viewport, projection, view, Identity());
    if (!nearPoint || !farPoint) return std::nullopt;
    return Ray{*nearPoint, Normalize(*farPoint - *nearPoint)};
}

std::optional<TriangleHit> IntersectTri(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& origin,
                                        const Vec3& direction) {
    // Solves origin + t direction = p0 + u e1 + v e2 by Cramer's rule (Moller-Trumbore).
    const Vec3 e1 = p1 - p0;
    const Vec3 e2 = p2 - p0;
    const Vec3 p = Cross(direction, e2);
    const float det = Dot(e1, p);
    // A det of 0 means the ray is parallel to the triangle's plane. Either sign of det passes, so
    // both faces count as hits.
    if (det == 0.0f) return std::nullopt;
    const Vec3 fromP0 = origin - p0;
    const float u = Dot(fromP0, p) / det;
    // The comparisons are negated so that NaN also counts as a miss. u is checked before v is
    // computed, which skips work on an early rejection.
    if (!(u >= 0.0f && u <= 1.0f)) return std::nullopt;
    const Vec3 q = Cross(fromP0, e1);
    const float v = Dot(direction, q) / det;
    if (!(v >= 0.0f && u + v <= 1.0f)) return std::nullopt;
    const float distance = Dot(e2, q) / det;
    if (!(distance >= 0.0f)) return std::nullopt;
    return TriangleHit{u, v, distance};
}

}  // namespace math
