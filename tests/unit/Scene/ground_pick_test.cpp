// Clicks to ground points: hits on level and sloped grounds, misses onto the leader's plane,
// clicks on the sky, and "no point".
#include <gtest/gtest.h>

#include <cmath>

#include "PathTesting.h"
#include "Scene/Character.h"
#include "Scene/GroundPick.h"
#include "Scene/GroundQuad.h"
#include "app/state/GameState.h"
#include "platform/math/Geometry.h"
#include "render/Camera.h"
#include "render/D3DModel.h"

namespace {

using math::Vec3;

// Near plane 10, far plane 4000; the near plane sets where a pick ray starts, which the level-eye
// case checks.
render::Camera3D CameraAt(Vec3 eye, Vec3 lookAt) {
    render::Camera3D camera;
    camera.eye = eye;
    camera.lookAt = lookAt;
    camera.nearPlane = 10;
    camera.farPlane = 4000;
    return camera;
}

// Where a world point shows on the 1024 by 768 screen through the camera.
math::Vec2 ScreenOf(const render::Camera3D& camera, const Vec3& point) {
    // The full 1024 by 768 screen with depth 0 to 1.
    const math::Viewport viewport{0, 0, 1024, 768, 0, 1};
    // Projects through the camera's field of view and aspect, the left-handed look-at view and no
    // world transform; depth is dropped, leaving screen x and y.
    const Vec3 screen = math::Project(point, viewport,
                                      math::PerspectiveFovLH(camera.fov, render::Camera3D::kAspect, camera.nearPlane,
                                                             camera.farPlane),
                                      math::LookAtLH(camera.eye, camera.lookAt, camera.up), math::Identity());
    return {screen.x, screen.y};
}

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(GroundPick, AClickOnTheGroundGivesThePointUnderIt) {
    const render::Camera3D camera = CameraAt({0, 300, -500}, {0, 0, 0});
    // Ground over x -300..300 and z -200..300 with its surface at y = 10; each point, projected to
    // the screen and picked back with the leader plane at -50, must land within 0.05 of where it
    // started.
    const auto level = pathtest::Ground(-300, -200, 300, 300, 10);
    for (const Vec3& point : {Vec3{0, 10, 0}, Vec3{-250, 10, 120}, Vec3{180, 10, -150}, Vec3{299, 10, 299}}) {
        const math::Vec2 screen = ScreenOf(camera, point);
        const auto picked = PickGroundPoint(camera, screen.x, screen.y, *level, -50);
        ASSERT_TRUE(picked);
        ExpectNear(*picked, point, 0.05f);
    }
}

TEST(GroundPick, ASlopedGroundIsHitOnItsSlope) {
    const render::Camera3D camera = CameraAt({0, 400, -600}, {0, 0, 100});
    auto ramp = std::make_unique<AreaRectangle>();
    ramp->size = {200, 10, 400};
    // Tilted by -0.3 about x and centred at (0, 40, 100); the expected points take their height
    // from HeightAt, so picking must hit the slope, not a level plane.
    ramp->worldMatrix = math::RotationX(-0.3f) * math::Translation(0, 40, 100);
    const cubic quad = MakeCubic(*ramp);
    for (const Vec3& onSlope : {Vec3{0, 0, 100}, Vec3{-60, 0, 200}, Vec3{80, 0, -30}}) {
        const Vec3 point{onSlope.x, *HeightAt(quad, onSlope.x, onSlope.z), onSlope.z};
        const math::Vec2 screen = ScreenOf(camera, point);
        const auto picked = PickGroundPoint(camera, screen.x, screen.y, *ramp, 0);
        ASSERT_TRUE(picked);
        ExpectNear(*picked, point, 0.05f);
    }
}

TEST(GroundPick, AMissMeetsTheLeadersPlane) {
    const render::Camera3D camera = CameraAt({0, 300, -500}, {0, 0, 0});
    // A 40 by 40 ground around the origin; the point beside it at y = 35 misses the ground and is
    // found on the leader's plane at height 35.
    const auto small = pathtest::Ground(-20, -20, 20, 20);
    // Beside the ground: the plane at the given height, in front of the eye.
    const Vec3 beside{200, 35, 100};
    const math::Vec2 screen = ScreenOf(camera, beside);
    const auto picked = PickGroundPoint(camera, screen.x, screen.y, *small, 35);
    ASSERT_TRUE(picked);
    ExpectNear(*picked, beside, 0.05f);
    // An eye on the plane itself: the ray's start.
    const render::Camera3D level = CameraAt({0, 35.005f, -500}, {0, 35.005f, 0});
    const auto onPlane = PickGroundPoint(level, 700, 384, *small, 35);
    ASSERT_TRUE(onPlane);
    EXPECT_NEAR(onPlane->z, -500 + 10, 0.5f) << "the ray starts on the near plane";
}

TEST(GroundPick, AClickOnTheSkyGivesAPointOnThePlaneAheadOfTheClick) {
    // Looking level from 150 up: the upper half of the screen is sky.
    const render::Camera3D camera = CameraAt({0, 150, -500}, {0, 150, 0});
    const auto ground = pathtest::Ground(-300, -300, 300, 300);
    // All three clicks lie above screen row 384, where a level view sees no ground; each gives a
    // point on the plane y = 12 more than 1000 units ahead of the eye, on the side of x = 512 the
    // click is on.
    for (const math::Vec2 click : {math::Vec2{600, 100}, math::Vec2{900, 20}, math::Vec2{100, 383}}) {
        const auto picked = PickGroundPoint(camera, click.x, click.y, *ground, 12);
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->y, 12);
        EXPECT_GT(picked->z, camera.eye.z + 1000) << "ahead of the eye, where the click points";
        EXPECT_EQ(picked->x > 0, click.x > 512) << "on the side of the click";
    }
}

TEST(GroundPick, MinusOneIsNoPointAndTheCurrentViewIsUsed) {
    ResetGameState();
    const auto ground = pathtest::Ground(-300, -300, 300, 300);
    // A click at (-1, -1) means no point and gives nothing.
    EXPECT_FALSE(PickGroundPoint(CameraAt({0, 300, -500}, {0, 0, 0}), -1, -1, *ground, 0));
    // The overload without a camera uses the world's current view; with no world after
    // ResetGameState it gives nothing.
    EXPECT_FALSE(PickGroundPoint(512, 384, *ground)) << "no view is current";

    g_pWorld = std::make_unique<World>();
    auto& view = g_pWorld->cameras.emplace_back(std::make_unique<CameraScene>());
    view->camera = CameraAt({0, 150, -500}, {0, 150, 0});
    g_pWorld->currentCamera = view.get();
    auto model = std::make_unique<D3DMODEL>();
    model->characterName = "Rowan";
    // The controlled character's model stands at y = 42, and that height becomes the plane a sky
    // click lands on.
    model->position = {0, 42, 0};
    CreateCharacter(std::move(model))->controlled = true;
    const auto sky = PickGroundPoint(512, 100, *ground);
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->y, 42) << "the plane at the leader's feet";
    // Global state is reset so later tests do not see this world.
    ResetGameState();
}

}  // namespace
