#pragma once
// Planes, screen projection and picking: the plane helpers, mirror and planar-shadow
// matrices, viewport projection and the ray-triangle test of the Direct3D utility library.
#include <cstdint>
#include <optional>

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace math {

// The points p with a p.x + b p.y + c p.z + d = 0; (a, b, c) is the normal.
struct Plane {
    float a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Plane&) const = default;
};

// The rectangle of the render target a projection maps onto, in pixels, and its depth range.
struct Viewport {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct Ray {
    Vec3 origin;
    Vec3 direction;
};

// a x + b y + c z + d w.
float PlaneDot(const Plane& p, const Vec4& v);
// The signed distance of a point from a normalised plane: a x + b y + c z + d.
float PlaneDotCoord(const Plane& p, const Vec3& v);
// a x + b y + c z.
float PlaneDotNormal(const Plane& p, const Vec3& v);
// All four coefficients divided by the length of the normal; a plane without a normal
// becomes all zeros.
Plane PlaneNormalize(const Plane& p);
Plane PlaneFromPointNormal(const Vec3& point, const Vec3& normal);
// The plane through three points with the unit normal (p1 - p0) x (p2 - p0): the side from
// which p0, p1, p2 appear clockwise.
Plane PlaneFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2);
// The plane moved by m, which must be the inverse transpose of the matrix that moves points.
Plane PlaneTransform(const Plane& p, const Matrix& m);
// Where the infinite line through v1 and v2 meets the plane; nothing when they are parallel.
std::optional<Vec3> PlaneIntersectLine(const Plane& p, const Vec3& v1, const Vec3& v2);

// Mirrors points through the plane (normalised here).
Matrix Reflect(const Plane& plane);
// Flattens geometry onto the plane (normalised here) along the rays from the light: light.w = 0
// makes it a direction the light shines from, light.w = 1 a point light's position.
Matrix Shadow(const Vec4& light, const Plane& plane);

// A point in world space to pixels and depth in the viewport (world, then view, then projection).
Vec3 Project(const Vec3& v, const Viewport& viewport, const Matrix& projection, const Matrix& view,
             const Matrix& world);
// Pixels and depth back to world space; nothing when world * view * projection is singular.
std::optional<Vec3> Unproject(const Vec3& v, const Viewport& viewport, const Matrix& projection,
                              const Matrix& view, const Matrix& world);
// The world ray under a screen point: from the near plane (depth minZ) toward the far plane,
// with a unit direction. Nothing when view * projection is singular.
std::optional<Ray> PickRay(float screenX, float screenY, const Viewport& viewport, const Matrix& projection,
                           const Matrix& view);

struct TriangleHit {
    float u = 0;         // weight of p1: the hit point is p0 + u (p1 - p0) + v (p2 - p0)
    float v = 0;         // weight of p2
    float distance = 0;  // origin + distance * direction is the hit point (in units of |direction|)
};
// Ray against triangle, either face, edges included. A triangle behind the origin or a ray
// parallel to its plane is no hit.
std::optional<TriangleHit> IntersectTri(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& origin,
                                        const Vec3& direction);

}  // namespace math
