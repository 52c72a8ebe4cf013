#pragma once
// Scenes the device tests draw, each into the whole (small) back buffer. The GL tests compare
// what they draw with goldens; the null-device tests check the calls and states they make.
#include <cstdint>
#include <vector>

#include "platform/gfx/Device.h"

namespace gfx::test {

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
inline constexpr uint32_t kLitFvf = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;

struct ColorVertex {
    float x, y, z;
    Color color;
    float u, v;
};
inline constexpr uint32_t kColorFvf = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;

struct Mesh {
    std::vector<LitVertex> vertices;
    std::vector<uint16_t> indices;
};
// A unit sphere (radius 1, centre at the origin) with normals and wrapped texture coordinates.
Mesh MakeSphere(int slices, int stacks);

// Perspective camera at (0, 0, -4) looking at the origin, 4:3.
void SetCamera(Device& device);
// The game's 2D camera: orthographic 1024 x 768 box (or the back buffer's size), world and view identity.
void Set2DCamera(Device& device, float width, float height);
// A quad in the x-y plane as a fan, corners (left, top) .. (right, bottom), colour, uv 0..1.
std::vector<ColorVertex> Quad(float left, float top, float right, float bottom, float z, Color color);

// Three spheres: directional, point and spot light, with specular and ambient.
void DrawLightsScene(Device& device);
// Twelve 32x32 cells, each a texture-stage operation on a checkerboard and a gradient.
void DrawStageOpsScene(Device& device, Texture& checker, Texture& gradient);
// Blending operators and factors, and alpha test, over a striped background.
void DrawBlendScene(Device& device);
// A shape written into the stencil buffer, then quads that draw only where it is (or is not).
void DrawStencilScene(Device& device);
// A sphere cut by two user clip planes.
void DrawClipPlaneScene(Device& device);
// Quads going into the distance under linear vertex fog (left) and table fog (right).
void DrawFogScene(Device& device);
// Spheres with generated texture coordinates: sphere map, camera-space normal, reflection.
void DrawTexGenScene(Device& device, Texture& checker);

}  // namespace gfx::test
