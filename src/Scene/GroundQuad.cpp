/*
 * Turns a ground box into four world-space corners and answers the walking code's questions with
 * point-to-line distances in the x-z plane. ContainsPoint compares each edge's distance with its
 * neighbours' lengths, and HeightAt finds the level edge and blends its height with that of the
 * opposite edge.
 */
#include "Scene/GroundQuad.h"

#include <cmath>
#include <limits>

#include "Scene/World.h"
#include "platform/math/Matrix.h"

namespace {

constexpr float kLevelTolerance = 0.1f;

float LengthXZ(const math::Vec3& a, const math::Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

bool Level(const math::Vec3& a, const math::Vec3& b) { return std::fabs(a.y - b.y) < kLevelTolerance; }

// Between the line a-b (height ya) and the parallel line c-d (height yc), weighted by distance.
float Interpolate(const math::Vec3& a, const math::Vec3& b, const math::Vec3& c, const math::Vec3& d, float x, float z) {
    // t is the distance to the level edge and u the distance to the opposite one. Each side's
    // height is weighted by the distance to the other, so the level edge itself gives a.y and the
    // far edge gives c.y. Example: t 1, u 3, a.y 0, c.y 8 gives (8 + 0) / 4 = 2.
    const float t = DistanceToLine(a, b, x, z);
    const float u = DistanceToLine(c, d, x, z);
    // A degenerate edge makes a distance infinite, and a zero sum would divide by zero; both cases
    // fall back to the level edge's height.
    if (!(t + u > 0) || !std::isfinite(t + u)) return a.y;
    return (t * c.y + u * a.y) / (t + u);
}

}  // namespace

cubic MakeCubic(const AreaRectangle& box) {
    const float hx = box.size.x / 2;
    const float hz = box.size.z / 2;
    const math::Vec3 local[4] = {{-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}};
    cubic quad;
    for (int i = 0; i < 4; ++i) quad.corners[i] = math::TransformCoord(local[i], box.worldMatrix);
    return quad;
}

bool IsFinite(const cubic& quad) {
    for (const math::Vec3& c : quad.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
    }
    return true;
}

LevelEdge FindLevelEdge(const cubic& quad) {
    const auto& p = quad.corners;
    // Edge 0-1 is tried first, so a flat quad, where both edges are level, reports First.
    if (Level(p[0], p[1])) return LevelEdge::First;
    if (Level(p[1], p[2])) return LevelEdge::Second;
    return LevelEdge::None;
}

float DistanceToLine(const math::Vec3& a, const math::Vec3& b, float x, float z) {
    const float length = LengthXZ(a, b);
    if (!(length > 0)) return std::numeric_limits<float>::infinity();
    const float cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
    return std::fabs(cross) / length;
}

bool ContainsPoint(const cubic& quad, float x, float z) {
    const auto& p = quad.corners;
    const float first = LengthXZ(p[0], p[1]);
    const float second = LengthXZ(p[1], p[2]);
    return DistanceToLine(p[0], p[1], x, z) <= second && DistanceToLine(p[1], p[2], x, z) <= first &&
           DistanceToLine(p[2], p[3], x, z) <= second && DistanceToLine(p[3], p[0], x, z) <= first;
}

std::optional<float> HeightAt(const cubic& quad, float x, float z) {
    const auto& p = quad.corners;
    switch (FindLevelEdge(quad)) {
        case LevelEdge::First:
            return Interpolate(p[0], p[1], p[2], p[3], x, z);
        case LevelEdge::Second:
            return Interpolate(p[1], p[2], p[3], p[0], x, z);
        case LevelEdge::None:
            break;
    }
    return std::nullopt;
}
