#pragma once
// The cameras the game draws through. A camera only sets the device's transforms; what is
// drawn through it is the caller's business. Every 2D layer (menus, HUD, loading screen,
// scene backgrounds, fades, picture sequences) is laid out for the one 2D camera: a 1024 by
// 768 space with its origin at the screen centre and y up. A scene's views each have a 3D
// camera whose values come from the world file.
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace gfx {
class Device;
}

namespace render {

class Camera {
public:
    virtual ~Camera() = default;
    // Sets the device's transforms for drawing through this camera.
    virtual void Apply(gfx::Device& device) = 0;
};

class Camera2D final : public Camera {
public:
    static constexpr float kWidth = 1024.0f;
    static constexpr float kHeight = 768.0f;

    // Orthographic projection of the 1024 by 768 space, depth 0..1; world and view identity.
    void Apply(gfx::Device& device) override;
    static math::Matrix Projection();
};

// The camera used for all 2D layers.
extern Camera2D g_Camera2D;

class Camera3D final : public Camera {
public:
    // Pictures are painted for a 4:3 screen, so the projection always uses this aspect,
    // whatever a world file says.
    static constexpr float kAspect = 1.3333334f;

    // Builds `view` and `projection` from the fields (forcing `aspect` to 4:3) and sets them.
    void Apply(gfx::Device& device) override;

    math::Vec3 lookAt{0, 0, 0};
    math::Vec3 up{0, 1, 0};
    math::Matrix view = math::Identity();
    math::Matrix projection = math::Identity();
    float aspect = kAspect;
    float fov = 0.7853982f;  // a quarter turn of pi: 45 degrees vertically
    float nearPlane = 1.0f;
    float farPlane = 5000.0f;
    int inCameraView = 0;  // 1 for the cameras of a scene's views
    math::Vec3 eye{0, 0, -200};
};

}  // namespace render
