#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"
#include "render/Camera.h"

namespace render {
namespace {

using gfx::TransformState;

math::Matrix Garbage() { return math::Translation(7, 8, 9) * math::Scaling(2, 3, 4); }

void ExpectNear(const math::Vec3& actual, const math::Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Camera2D, MapsTheGameScreenOntoClipSpaceWithTheOriginAtTheCentre) {
    auto device = gfx::CreateNullDevice();
    device->SetTransform(TransformState::World, Garbage());
    device->SetTransform(TransformState::View, Garbage());
    g_Camera2D.Apply(*device);

    EXPECT_EQ(device->GetTransform(TransformState::World), math::Identity());
    EXPECT_EQ(device->GetTransform(TransformState::View), math::Identity());
    const math::Matrix projection = device->GetTransform(TransformState::Projection);
    EXPECT_EQ(projection, math::OrthoLH(1024, 768, 0, 1));
    // The top-right corner of the screen at the near plane and the bottom-left at the far one.
    ExpectNear(math::TransformCoord({512, 384, 0}, projection), {1, 1, 0});
    ExpectNear(math::TransformCoord({-512, -384, 1}, projection), {-1, -1, 1});
}

TEST(Camera3D, AppliesLookAtAndAFourByThreePerspective) {
    Camera3D camera;
    EXPECT_EQ(camera.eye, (math::Vec3{0, 0, -200}));
    EXPECT_EQ(camera.lookAt, (math::Vec3{0, 0, 0}));
    EXPECT_EQ(camera.up, (math::Vec3{0, 1, 0}));
    EXPECT_FLOAT_EQ(camera.fov, 0.7853982f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 1.0f);
    EXPECT_FLOAT_EQ(camera.farPlane, 5000.0f);

    camera.eye = {100, 50, -300};
    camera.lookAt = {10, 20, 30};
    camera.aspect = 1.7777778f;  // a world file's 16:9 is not honoured
    auto device = gfx::CreateNullDevice();
    device->SetTransform(TransformState::World, Garbage());
    camera.Apply(*device);

    EXPECT_FLOAT_EQ(camera.aspect, 1.3333334f);
    EXPECT_EQ(camera.view, math::LookAtLH(camera.eye, camera.lookAt, camera.up));
    EXPECT_EQ(camera.projection, math::PerspectiveFovLH(camera.fov, 1.3333334f, 1.0f, 5000.0f));
    EXPECT_EQ(device->GetTransform(TransformState::View), camera.view);
    EXPECT_EQ(device->GetTransform(TransformState::Projection), camera.projection);
    // The world transform belongs to whatever is drawn next.
    EXPECT_EQ(device->GetTransform(TransformState::World), Garbage());

    // What the camera looks at lands in the middle of the screen, and the x scale is the
    // y scale over 4:3.
    const math::Matrix viewProjection = camera.view * camera.projection;
    const math::Vec3 centre = math::TransformCoord(camera.lookAt, viewProjection);
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    EXPECT_NEAR(camera.projection.m[1][1] / camera.projection.m[0][0], 4.0f / 3.0f, 1e-6f);
}

}  // namespace
}  // namespace render
