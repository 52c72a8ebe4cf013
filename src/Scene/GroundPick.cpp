#include "Scene/GroundPick.h"

#include <cmath>

#include "Scene/Character.h"
#include "Scene/World.h"
#include "platform/math/Geometry.h"
#include "render/Camera.h"

namespace {

constexpr float kOnPlaneTolerance = 0.01f;

// Where the ray meets the box's base rectangle (its two triangles in box space).
std::optional<math::Vec3> HitGround(const math::Ray& ray, const AreaRectangle& ground) {
    const auto toBox = math::Inverse(ground.worldMatrix);
    if (!toBox) return std::nullopt;
    const math::Vec3 origin = math::TransformCoord(ray.origin, *toBox);
    const math::Vec3 direction = math::TransformNormal(ray.direction, *toBox);
    const float hx = ground.size.x / 2, hz = ground.size.z / 2;
    const math::Vec3 triangles[2][3] = {{{hx, 0, hz}, {-hx, 0, -hz}, {-hx, 0, hz}},
                                        {{hx, 0, -hz}, {-hx, 0, -hz}, {hx, 0, hz}}};
    for (const auto& t : triangles) {
        // The ray's parameter is the same in box space and in the world.
        if (const auto hit = math::IntersectTri(t[0], t[1], t[2], origin, direction)) {
            return ray.origin + ray.direction * hit->distance;
        }
    }
    return std::nullopt;
}

math::Vec3 MeetPlane(const math::Ray& ray, float planeHeight, float reach) {
    if (std::fabs(ray.origin.y - planeHeight) < kOnPlaneTolerance) return ray.origin;
    const float t = (planeHeight - ray.origin.y) / ray.direction.y;
    if (t > 0 && std::isfinite(t)) return {ray.origin.x + t * ray.direction.x, planeHeight, ray.origin.z + t * ray.direction.z};
    // The line meets the plane behind the eye (or never): walking there would go against the
    // click, so take the plane far out where the click points.
    const math::Vec3 heading = math::Normalize(math::Vec3{ray.direction.x, 0, ray.direction.z});
    return {ray.origin.x + reach * heading.x, planeHeight, ray.origin.z + reach * heading.z};
}

}  // namespace

std::optional<math::Vec3> PickGroundPoint(const render::Camera3D& camera, float x, float y, const AreaRectangle& ground,
                                          float planeHeight) {
    if (x == -1 && y == -1) return std::nullopt;
    const math::Viewport viewport{0, 0, static_cast<uint32_t>(render::Camera2D::kWidth),
                                  static_cast<uint32_t>(render::Camera2D::kHeight), 0, 1};
    const math::Matrix view = math::LookAtLH(camera.eye, camera.lookAt, camera.up);
    const math::Matrix projection =
        math::PerspectiveFovLH(camera.fov, render::Camera3D::kAspect, camera.nearPlane, camera.farPlane);
    const auto ray = math::PickRay(x, y, viewport, projection, view);
    if (!ray) return std::nullopt;
    if (const auto hit = HitGround(*ray, ground)) return hit;
    return MeetPlane(*ray, planeHeight, camera.farPlane);
}

std::optional<math::Vec3> PickGroundPoint(float x, float y, const AreaRectangle& ground) {
    const render::Camera3D* camera = CurrentCamera3D();
    if (!camera) return std::nullopt;
    const Character* leader = GetLeader();
    return PickGroundPoint(*camera, x, y, ground, leader ? leader->Position().y : 0.0f);
}
