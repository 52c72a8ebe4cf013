#pragma once
// Routes for scripted walks, planned over the walker's ground boxes rather than a grid: from
// the start, across the grounds where they overlap, to the target. And where a walk line meets
// the space around another character, for making way.
#include <optional>
#include <vector>

#include "Scene/GroundQuad.h"
#include "platform/math/Vector.h"

struct AreaRectangle;

// Whether (x, z) lies inside the quad's corner polygon (crossing count); a point on an edge
// counts as outside.
bool InsideCorners(const cubic& quad, float x, float z);
// Inside the corners, and at the ground's level: within 20 of corner 0's height, or between the
// heights of corners 0 and 2.
bool HoldsPoint(const cubic& quad, const math::Vec3& point);

// The route from `start` to `target` over the quads (at most the first 50 are used): the start,
// one waypoint in each overlap of two grounds the route crosses, and the target; of all
// sequences of overlapping grounds, the one whose route is shortest (the first found of equal
// lengths). A start or target on no ground counts as on the ground nearest to it. Empty when
// there are no quads or no sequence of overlapping grounds joins the two (logged).
std::vector<math::Vec3> PlanRoute(const std::vector<cubic>& quads, const math::Vec3& start, const math::Vec3& target);
// The same over a character's usable grounds.
std::vector<math::Vec3> PlanRoute(const std::vector<AreaRectangle*>& grounds, const math::Vec3& start,
                                  const math::Vec3& target);

// The two points where the line through a and b meets the sphere of radius r around p: the
// first further along a -> b, the second behind it. Nothing when the line passes farther than
// r from p, or a and b coincide.
struct LinePoints {
    math::Vec3 ahead;
    math::Vec3 behind;
};
std::optional<LinePoints> PerpendicularIntersectPoint(const math::Vec3& a, const math::Vec3& b, const math::Vec3& p,
                                                      float r);
