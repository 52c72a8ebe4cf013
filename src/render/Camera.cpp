/*
 * Sets the device's world, view and projection transforms for the shared 2D camera and for 3D
 * cameras.
 */
#include "render/Camera.h"

#include "platform/gfx/Device.h"

namespace render {

Camera2D g_Camera2D;

math::Matrix Camera2D::Projection() { return math::OrthoLH(kWidth, kHeight, 0.0f, 1.0f); }

void Camera2D::Apply(gfx::Device& device) {
    device.SetTransform(gfx::TransformState::Projection, Projection());
    device.SetTransform(gfx::TransformState::World, math::Identity());
    device.SetTransform(gfx::TransformState::View, math::Identity());
}

void Camera3D::Apply(gfx::Device& device) {
    // The aspect is overwritten on every Apply, so any value stored in `aspect` beforehand is
    // lost.
    aspect = kAspect;
    view = math::LookAtLH(eye, lookAt, up);
    device.SetTransform(gfx::TransformState::View, view);
    projection = math::PerspectiveFovLH(fov, aspect, nearPlane, farPlane);
    device.SetTransform(gfx::TransformState::Projection, projection);
}

}  // namespace render
