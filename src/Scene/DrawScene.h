#pragma once
// Drawing the current scene each frame, back to front: the background pictures (2D camera),
// the 3D layer through the view's camera (lights, character shadows, the characters sorted
// far to near, mirror reflections), the animations placed in the 3D scene, and the
// foreground pictures.
#include <memory>

#include "platform/math/Vector.h"

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

struct World;
struct AreaRectangle;

// Character shadows: 0 none, 1 blob shadows, 2 stencil shadows (the settings choose).
extern int g_ShadowMode;

// The blob shadow: "UI\LowShadow.tga" on a 100 by 100 quad lying flat at y = 0.
class ShadowTextures {
public:
    // Makes the texture and the quad on the device; a picture that cannot be made shows "can
    // not create shadow texture" and leaves the holder without texture (no blob is drawn).
    void Create(gfx::Device& device);
    void Release();
    // The blob under a point on the ground.
    void DrawBlob(gfx::Device& device, const math::Vec3& position) const;
    bool Ready() const { return texture_ && quad_; }

private:
    std::unique_ptr<gfx::Texture> texture_;
    std::unique_ptr<gfx::VertexBuffer> quad_;
};

// Made by the title stage, released and made again around device re-creation.
extern std::unique_ptr<ShadowTextures> g_pShadowTextures;

// The device hooks of what scenes draw (the blob shadow, the characters' models): released when
// the device goes, made again when it is back.
void OnSceneDeviceDestroyed();
void OnSceneDeviceCreated(gfx::Device& device);
// The end of the program: the world, the characters and the blob shadow go.
void ReleaseSceneObjects();

// Draws the world for one frame, inside the scene the frame render began. A world that does
// not exist shows "Scene does not Exist" instead.
void DrawScene(World& world);

// Whether the segment from `from` to `to` passes through the box (walls hide what stands
// behind them from the camera).
bool SegmentHitsBox(const math::Vec3& from, const math::Vec3& to, const AreaRectangle& box);
