#pragma once
// The base rectangle of a ground box as four corner points (`cubic`), and the two questions the
// walking code asks of it: does a point of the x-z plane lie on it, and how high is the ground
// there. A ground may slope in one direction only: of its first two edges one must be level.
#include <array>
#include <optional>

#include "platform/math/Vector.h"

struct AreaRectangle;

// Corners in order: the box-local points (-sx/2, 0, -sz/2), (-sx/2, 0, +sz/2), (+sx/2, 0, +sz/2)
// and (+sx/2, 0, -sz/2), moved by the box's world matrix (sx, sz: the box's size in x and z).
struct cubic {
    std::array<math::Vec3, 4> corners{};
};

cubic MakeCubic(const AreaRectangle& box);

// False when a corner is not a finite point (a damaged box); such a quad holds no point.
bool IsFinite(const cubic& quad);

// The level edge, across which the ground slopes: corner 0 to 1 (First) or corner 1 to 2
// (Second), whose ends differ in height by less than 0.1. None: the ground slopes two ways and
// has no height.
enum class LevelEdge { First, Second, None };
LevelEdge FindLevelEdge(const cubic& quad);

// Whether (x, z) lies on the quad in the x-z plane: no farther from each edge's line than the
// length of the edges beside it. That is exact for the rectangle a one-way slope projects to;
// points on the edges count as on it.
bool ContainsPoint(const cubic& quad, float x, float z);

// The ground's height at (x, z), interpolated between the level edge and the edge opposite;
// nothing when the quad has no level edge.
std::optional<float> HeightAt(const cubic& quad, float x, float z);

// Distance from (x, z) to the infinite x-z line through a and b; infinity when a and b coincide
// in x-z, so that a degenerate quad contains nothing.
float DistanceToLine(const math::Vec3& a, const math::Vec3& b, float x, float z);
