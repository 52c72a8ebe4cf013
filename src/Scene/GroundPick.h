#pragma once
// A click in the scene to a point on the ground: the ray under the screen point (1024 by 768
// space) through the view's 3D camera, met with the base rectangle of a ground box.
#include <optional>

#include "platform/math/Vector.h"

struct AreaRectangle;
namespace render {
class Camera3D;
}

// The point of `ground` under the screen point (x, y) seen through `camera`. When the ray
// misses the ground, the point where it meets the level plane at `planeHeight` (the ray's
// own origin when that lies within 0.01 of the plane); a ray that climbs away from the plane
// (a click on the sky) gives the point of the plane beneath it, far out along its heading.
// Nothing for the screen point (-1, -1), which means no point.
std::optional<math::Vec3> PickGroundPoint(const render::Camera3D& camera, float x, float y, const AreaRectangle& ground,
                                          float planeHeight);
// The same through the current view's camera, the plane at the leader's feet (height 0 when
// nobody leads); nothing when no view is current.
std::optional<math::Vec3> PickGroundPoint(float x, float y, const AreaRectangle& ground);
