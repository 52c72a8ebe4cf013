/*
 * Draws the test scenes that device tests compare against golden images. Each scene clears the
 * target, sets a camera and the render and stage states it needs, then draws quads or spheres from
 * user memory. Shared helpers supply the perspective and orthographic cameras, a UV sphere, a
 * four-vertex quad and a lit setup with a plain material. Some scenes put back a few states they
 * changed, such as culling, fog, blending or stencil, but not all of them, so state left by one
 * scene can reach the next.
 */
#include "TestScenes.h"

#include <cmath>
#include <numbers>

#include "platform/math/Matrix.h"

namespace gfx::test {

namespace {

using RS = RenderState;

// The triangle count is indices / 3; the 16-bit index format matches the mesh's uint16_t indices.
void DrawMesh(Device& device, const Mesh& mesh) {
    device.SetFVF(kLitFvf);
    device.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, static_cast<uint32_t>(mesh.vertices.size()),
                                  static_cast<uint32_t>(mesh.indices.size() / 3), mesh.indices.data(),
                                  IndexFormat::Index16, mesh.vertices.data(), sizeof(LitVertex));
}

// Two fan triangles from the four corners in the order Quad gives.
void DrawQuad(Device& device, const std::vector<ColorVertex>& quad) {
    device.SetFVF(kColorFvf);
    device.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex));
}

// Grey diffuse with white ambient and specular; power 20 gives a fairly tight highlight.
Material PlainMaterial() {
    Material material;
    material.diffuse = {0.8f, 0.8f, 0.8f, 1.0f};
    material.ambient = {1, 1, 1, 1};
    material.specular = {1, 1, 1, 1};
    material.power = 20;
    return material;
}

// Cleared, the perspective camera, lighting on with the plain material, stage 0 showing the
// lit colour.
void BeginLitScene(Device& device, Color clear, Color ambient) {
    // Stage 0 selects the diffuse colour so the vertex-lit colour is shown with no texture.
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, clear, 1.0f, 0);
    SetCamera(device);
    device.SetRenderState(RS::Lighting, 1u);
    device.SetRenderState(RS::NormalizeNormals, 1u);
    device.SetRenderState(RS::Ambient, ambient);
    device.SetMaterial(PlainMaterial());
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
}

// Exactly `light` is on among the first `lightCount` lights.
void EnableOnly(Device& device, uint32_t light, uint32_t lightCount) {
    for (uint32_t i = 0; i < lightCount; ++i) {
        device.LightEnable(i, i == light);
    }
}

// Stage 0 shows its texture alone; every later stage is off.
void TextureOnly(Device& device) {
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    // Disabling stage 1 ends the stage cascade after stage 0.
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
}

}  // namespace

// Builds (slices + 1) * (stacks + 1) vertices, with the seam column repeated so u reaches 1. For
// 24 x 16 that is 425 vertices and 24 * 16 * 2 = 768 triangles.
Mesh MakeSphere(int slices, int stacks) {
    Mesh mesh;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float v = static_cast<float>(stack) / static_cast<float>(stacks);
        // phi runs from 0 at the top (y = 1) to pi at the bottom (y = -1).
        const float phi = v * std::numbers::pi_v<float>;
        for (int slice = 0; slice <= slices; ++slice) {
            const float u = static_cast<float>(slice) / static_cast<float>(slices);
            const float theta = u * 2.0f * std::numbers::pi_v<float>;
            const float x = std::sin(phi) * std::cos(theta);
            const float y = std::cos(phi);
            const float z = std::sin(phi) * std::sin(theta);
            // Each vertex repeats the unit-sphere point (x, y, z) twice, then u and v.
            mesh.vertices.push_back({x, y, z, x, y, z, u, v});
        }
    }
    // Vertices per ring. Indices are cast to 16 bits, so the vertex count must stay at or below
    // 65536.
    const int row = slices + 1;
    for (int stack = 0; stack < stacks; ++stack) {
        for (int slice = 0; slice < slices; ++slice) {
            const auto a = static_cast<uint16_t>(stack * row + slice);
            // The same slice one ring further down.
            const auto b = static_cast<uint16_t>(a + row);
            // Clockwise as seen from outside, the front-facing winding of the game's models.
            for (const uint16_t index : {a, static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(a + 1),
                                         static_cast<uint16_t>(b + 1), b}) {
                mesh.indices.push_back(index);
            }
        }
    }
    return mesh;
}

void SetCamera(Device& device) {
    device.SetTransform(TransformState::World, math::Identity());
    // Left-handed: the eye is 4 units in front of the origin on -z, looking at it with y up.
    device.SetTransform(TransformState::View, math::LookAtLH({0, 0, -4}, {0, 0, 0}, {0, 1, 0}));
    device.SetTransform(TransformState::Projection,
                        math::PerspectiveFovLH(std::numbers::pi_v<float> / 4, 4.0f / 3.0f, 1.0f, 100.0f));
}

void Set2DCamera(Device& device, float width, float height) {
    device.SetTransform(TransformState::World, math::Identity());
    device.SetTransform(TransformState::View, math::Identity());
    // Centred orthographic view with y up. For 128 x 96, x spans -64..64 and y spans -48..48,
    // matching the cell layouts below.
    device.SetTransform(TransformState::Projection, math::OrthoLH(width, height, 0.0f, 1.0f));
}

// Corners in top-left, top-right, bottom-right, bottom-left order with texture coordinates at the
// matching corners, ready for a fan.
std::vector<ColorVertex> Quad(float left, float top, float right, float bottom, float z, Color color) {
    return {{left, top, z, color, 0, 0},
            {right, top, z, color, 1, 0},
            {right, bottom, z, color, 1, 1},
            {left, bottom, z, color, 0, 1}};
}

// Three spheres side by side, each lit by a different light type alone.
void DrawLightsScene(Device& device) {
    BeginLitScene(device, 0xFF202020, 0xFF181818);
    // Specular is enabled here only, after BeginLitScene.
    device.SetRenderState(RS::SpecularEnable, 1u);

    Light directional;
    directional.type = LightType::Directional;
    directional.diffuse = {1.0f, 0.35f, 0.3f, 1};
    directional.specular = {1, 1, 1, 1};
    directional.ambient = {0.1f, 0, 0, 1};
    directional.direction = {1, -1, 1};
    Light point;
    point.type = LightType::Point;
    point.diffuse = {0.3f, 1.0f, 0.3f, 1};
    point.specular = {0.5f, 0.5f, 0.5f, 1};
    point.position = {-0.2f, 1.0f, -1.5f};
    point.range = 10;
    point.attenuation0 = 0.2f;
    // Attenuation is 0.2 + 0.5 per unit of distance, so the light dims across the sphere.
    point.attenuation1 = 0.5f;
    Light spot;
    spot.type = LightType::Spot;
    spot.diffuse = {0.3f, 0.4f, 1.0f, 1};
    spot.position = {1.5f, 0.0f, -3.0f};
    spot.direction = {0, 0, 1};
    spot.range = 20;
    spot.attenuation0 = 1;
    spot.theta = 0.25f;
    spot.phi = 0.5f;
    spot.falloff = 1;
    const Light lights[] = {directional, point, spot};
    const Mesh sphere = MakeSphere(24, 16);
    // For each sphere, light i is set and made the only one enabled before drawing.
    for (uint32_t i = 0; i < 3; ++i) {
        device.SetLight(i, lights[i]);
        EnableOnly(device, i, 3);
        // x = -1.5 + 1.5 * i puts the spheres at -1.5, 0 and 1.5.
        const float x = -1.5f + 1.5f * static_cast<float>(i);
        device.SetTransform(TransformState::World, math::Scaling(0.6f, 0.6f, 0.6f) * math::Translation(x, 0, 0));
        DrawMesh(device, sphere);
    }
}

// Twelve 32 x 32 cells in a 4 x 3 grid, one stage-0 operation each on the checker texture and the
// vertex colour.
void DrawStageOpsScene(Device& device, Texture& checker, Texture& gradient) {
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    Set2DCamera(device, 128, 96);
    device.SetRenderState(RS::Lighting, 0u);
    // The TFactor value read by cells that name TextureArg::TFactor.
    device.SetRenderState(RS::TextureFactor, 0x80FF8020u);
    device.SetTexture(0, &checker);
    struct Cell {
        TextureOp op;
        uint32_t arg1, arg2, arg0;
    };
    using TA = uint32_t;
    const TA tex = TextureArg::Texture, dif = TextureArg::Diffuse, tf = TextureArg::TFactor;
    const Cell cells[] = {
        {TextureOp::SelectArg1, tex, dif, 0},
        {TextureOp::SelectArg2, tex, dif, 0},
        {TextureOp::Modulate, tex, dif, 0},
        {TextureOp::Modulate2x, tex, dif, 0},
        {TextureOp::Modulate4x, tex, dif, 0},
        {TextureOp::Add, tex, tf, 0},
        {TextureOp::Subtract, tex, dif, 0},
        {TextureOp::AddSigned, tex, dif, 0},
        {TextureOp::DotProduct3, tex, tf, 0},
        {TextureOp::BlendTextureAlpha, tex, dif, 0},  // stage 1 does the blend, see below
        {TextureOp::Lerp, tex, dif, tf | TextureArg::AlphaReplicate},
        {TextureOp::MultiplyAdd, tex | TextureArg::Complement, tf, dif},
    };
    for (int i = 0; i < 12; ++i) {
        const Cell& cell = cells[i];
        // Cell i=5 has left = -64 + 32 * 1 = -32 and top = 48 - 32 * 1 = 16.
        const float left = -64.0f + 32.0f * static_cast<float>(i % 4);
        const float top = 48.0f - 32.0f * static_cast<float>(i / 4);
        std::vector<ColorVertex> quad = Quad(left, top, left + 32, top - 32, 0.5f, 0xFF40A0FF);
        // A different bottom-right colour makes the diffuse colour vary across each cell.
        quad[2].color = 0xFFFFFF40;
        if (i == 9) {
            // Stage 0 shows the checkerboard, stage 1 blends a gradient over it by the
            // gradient's own alpha.
            TextureOnly(device);
            device.SetTexture(1, &gradient);
            device.SetTextureStageState(1, StageState::ColorOp, TextureOp::BlendTextureAlpha);
            device.SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
            device.SetTextureStageState(1, StageState::ColorArg2, TextureArg::Current);
            // Stage 1 reads the quad's only coordinate set.
            device.SetTextureStageState(1, StageState::TexCoordIndex, 0u);
        } else {
            device.SetTextureStageState(0, StageState::ColorOp, cell.op);
            device.SetTextureStageState(0, StageState::ColorArg1, cell.arg1);
            device.SetTextureStageState(0, StageState::ColorArg2, cell.arg2);
            device.SetTextureStageState(0, StageState::ColorArg0, cell.arg0);
            // Stage 1 is off for every cell except 9, including the last one drawn.
            device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
        }
        DrawQuad(device, quad);
    }
    // Unbinds the gradient so later draws do not sample it.
    device.SetTexture(1, nullptr);
}

void DrawBlendScene(Device& device) {
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    Set2DCamera(device, 128, 96);
    device.SetRenderState(RS::Lighting, 0u);
    device.SetRenderState(RS::ZEnable, 0u);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    // A background of 16 stripes, 8 units wide, in two colours, so each blend mode has two
    // destinations to act on.
    for (int stripe = 0; stripe < 16; ++stripe) {
        const float left = -64.0f + 8.0f * static_cast<float>(stripe);
        DrawQuad(device, Quad(left, 48, left + 8, -48, 0.5f, stripe % 2 == 0 ? 0xFF2040A0 : 0xFFC0C020));
    }
    struct Cell {
        Blend src, dst;
        BlendOp op;
    };
    const Cell cells[] = {
        {Blend::SrcAlpha, Blend::InvSrcAlpha, BlendOp::Add},   {Blend::One, Blend::One, BlendOp::Add},
        {Blend::One, Blend::One, BlendOp::Subtract},           {Blend::One, Blend::One, BlendOp::RevSubtract},
        {Blend::One, Blend::One, BlendOp::Min},                {Blend::One, Blend::One, BlendOp::Max},
        {Blend::BlendFactor, Blend::InvBlendFactor, BlendOp::Add}, {Blend::DestColor, Blend::Zero, BlendOp::Add},
        {Blend::BothSrcAlpha, Blend::Zero, BlendOp::Add},      {Blend::InvDestColor, Blend::SrcColor, BlendOp::Add},
    };
    device.SetRenderState(RS::AlphaBlendEnable, 1u);
    // Used by the BlendFactor cell, index 6.
    device.SetRenderState(RS::BlendFactor, 0xFF40C080u);
    for (int i = 0; i < 12; ++i) {
        const float left = -64.0f + 32.0f * static_cast<float>(i % 4);
        const float top = 48.0f - 32.0f * static_cast<float>(i / 4);
        // Each blended quad is inset 4 units, so 24 x 24, and half transparent.
        std::vector<ColorVertex> quad = Quad(left + 4, top - 4, left + 28, top - 28, 0.5f, 0x80FF4020);
        // The table covers cells 0 to 9; cells 10 and 11 test alpha instead.
        if (i < 10) {
            device.SetRenderState(RS::SrcBlend, cells[i].src);
            device.SetRenderState(RS::DestBlend, cells[i].dst);
            device.SetRenderState(RS::BlendOp, cells[i].op);
        } else {
            // Alpha test on a left-to-right alpha ramp: the right part passes "greater", the
            // left part "less", each against 0x80.
            device.SetRenderState(RS::SrcBlend, Blend::One);
            device.SetRenderState(RS::DestBlend, Blend::Zero);
            device.SetRenderState(RS::BlendOp, BlendOp::Add);
            device.SetRenderState(RS::AlphaTestEnable, 1u);
            device.SetRenderState(RS::AlphaRef, 0x80u);
            device.SetRenderState(RS::AlphaFunc, i == 10 ? Cmp::Greater : Cmp::Less);
            // Alpha rises from 0 on the left edge to 0xFF on the right.
            quad[0].color = quad[3].color = 0x00FF4020;
            quad[1].color = quad[2].color = 0xFFFF4020;
        }
        DrawQuad(device, quad);
    }
    // Turns blending and alpha testing back off for whatever draws next.
    device.SetRenderState(RS::AlphaTestEnable, 0u);
    device.SetRenderState(RS::AlphaBlendEnable, 0u);
}

void DrawStencilScene(Device& device) {
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer | ClearFlags::Stencil, 0xFF303030, 1.0f, 0);
    Set2DCamera(device, 128, 96);
    device.SetRenderState(RS::Lighting, 0u);
    device.SetRenderState(RS::ZEnable, 0u);
    device.SetRenderState(RS::CullMode, Cull::None);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);

    // Left half: a disc written only into the stencil buffer, then red where it is and blue
    // where it is not.
    std::vector<ColorVertex> disc{{-32, 0, 0.5f, 0xFFFFFFFF, 0, 0}};
    for (int i = 0; i <= 24; ++i) {
        const float angle = static_cast<float>(i) / 24.0f * 2.0f * std::numbers::pi_v<float>;
        disc.push_back({-32.0f + 24.0f * std::cos(angle), 24.0f * std::sin(angle), 0.5f, 0xFFFFFFFF, 0, 0});
    }
    device.SetRenderState(RS::StencilEnable, 1u);
    device.SetRenderState(RS::StencilFunc, Cmp::Always);
    device.SetRenderState(RS::StencilRef, 1u);
    device.SetRenderState(RS::StencilPass, StencilOp::Replace);
    // Colour writes off, so the disc reaches only the stencil buffer.
    device.SetRenderState(RS::ColorWriteEnable, 0u);
    device.SetFVF(kColorFvf);
    device.DrawPrimitiveUP(PrimitiveType::TriangleFan, 24, disc.data(), sizeof(ColorVertex));
    // 0xF re-enables all four colour channels.
    device.SetRenderState(RS::ColorWriteEnable, 0xFu);
    device.SetRenderState(RS::StencilPass, StencilOp::Keep);
    // Red passes where the disc wrote 1; blue below passes everywhere else.
    device.SetRenderState(RS::StencilFunc, Cmp::Equal);
    DrawQuad(device, Quad(-64, 48, 0, -48, 0.5f, 0xFFE03020));
    device.SetRenderState(RS::StencilFunc, Cmp::NotEqual);
    DrawQuad(device, Quad(-64, 48, 0, -48, 0.5f, 0xFF2040C0));

    // Top right: two overlapping translucent triangles drawn as planar shadows are: test
    // stencil against 0 and increment, so the overlap is darkened once.
    device.SetRenderState(RS::StencilFunc, Cmp::Equal);
    device.SetRenderState(RS::StencilRef, 0u);
    device.SetRenderState(RS::StencilPass, StencilOp::Incr);
    device.SetRenderState(RS::AlphaBlendEnable, 1u);
    device.SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    device.SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    const ColorVertex shadows[] = {{4, 44, 0.5f, 0x80000000, 0, 0},  {60, 44, 0.5f, 0x80000000, 0, 0},
                                   {4, 4, 0.5f, 0x80000000, 0, 0},   {20, 40, 0.5f, 0x80000000, 0, 0},
                                   {62, 6, 0.5f, 0x80000000, 0, 0},  {62, 40, 0.5f, 0x80000000, 0, 0}};
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, shadows, sizeof(ColorVertex));
    device.SetRenderState(RS::AlphaBlendEnable, 0u);

    // Bottom right: two-sided stencil. The clockwise triangle increments (green where 1), the
    // counter-clockwise one replaces with 2 (yellow). Were the two sets of operations swapped,
    // the overlap would be incremented to 3 and show white.
    device.Clear(ClearFlags::Stencil, 0, 1.0f, 0);
    device.SetRenderState(RS::TwoSidedStencilMode, 1u);
    device.SetRenderState(RS::StencilFunc, Cmp::Always);
    device.SetRenderState(RS::StencilPass, StencilOp::Incr);
    device.SetRenderState(RS::CcwStencilFunc, Cmp::Always);
    device.SetRenderState(RS::CcwStencilPass, StencilOp::Replace);
    device.SetRenderState(RS::StencilRef, 2u);
    device.SetRenderState(RS::ColorWriteEnable, 0u);
    // Screen clockwise: y goes up in this camera, so (4,-4) -> (60,-4) -> (4,-44) turns clockwise on screen.
    const ColorVertex clockwise[] = {
        {4, -4, 0.5f, 0xFFFFFFFF, 0, 0}, {60, -4, 0.5f, 0xFFFFFFFF, 0, 0}, {4, -44, 0.5f, 0xFFFFFFFF, 0, 0}};
    const ColorVertex counterClockwise[] = {
        {20, -8, 0.5f, 0xFFFFFFFF, 0, 0}, {62, -44, 0.5f, 0xFFFFFFFF, 0, 0}, {62, -8, 0.5f, 0xFFFFFFFF, 0, 0}};
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(ColorVertex));
    device.DrawPrimitiveUP(PrimitiveType::TriangleList, 1, counterClockwise, sizeof(ColorVertex));
    device.SetRenderState(RS::TwoSidedStencilMode, 0u);
    device.SetRenderState(RS::ColorWriteEnable, 0xFu);
    device.SetRenderState(RS::StencilPass, StencilOp::Keep);
    device.SetRenderState(RS::StencilFunc, Cmp::Equal);
    // Stencil 1 shows green, 2 yellow and 3 white.
    const std::pair<uint32_t, Color> marks[] = {{1, 0xFF20C040}, {2, 0xFFE0E020}, {3, 0xFFFFFFFF}};
    for (const auto& [ref, color] : marks) {
        device.SetRenderState(RS::StencilRef, ref);
        DrawQuad(device, Quad(0, 0, 64, -48, 0.5f, color));
    }
    device.SetRenderState(RS::StencilEnable, 0u);
}

void DrawClipPlaneScene(Device& device) {
    BeginLitScene(device, 0xFF102030, 0xFF404040);
    Light light;
    light.direction = {0.5f, -0.5f, 1};
    device.SetLight(0, light);
    device.LightEnable(0, true);
    // Planes in world space: the sphere is moved right, and the cut at x = 0.2 stays put.
    device.SetClipPlane(0, {1, 0, 0, -0.2f});
    // Keeps 0.6 - y >= 0, which removes the cap above y = 0.6.
    device.SetClipPlane(1, {0, -1, 0, 0.6f});
    // Bits 0 and 1 enable planes 0 and 1.
    device.SetRenderState(RS::ClipPlaneEnable, 3u);
    device.SetTransform(TransformState::World, math::Translation(0.5f, 0, 0));
    // Culling off, so the inside of the cut sphere shows.
    device.SetRenderState(RS::CullMode, Cull::None);
    DrawMesh(device, MakeSphere(24, 16));
    device.SetRenderState(RS::ClipPlaneEnable, 0u);
    // Culling goes back to Ccw afterwards.
    device.SetRenderState(RS::CullMode, Cull::Ccw);
}

void DrawFogScene(Device& device) {
    const Color fogColor = 0xFF8090A0;
    // Clearing to the fog colour lets fully fogged floor fade into the background.
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, fogColor, 1.0f, 0);
    SetCamera(device);
    device.SetRenderState(RS::Lighting, 0u);
    device.SetRenderState(RS::FogEnable, 1u);
    device.SetRenderState(RS::FogColor, fogColor);
    // Linear fog from distance 4 to 24.
    device.SetRenderStateFloat(RS::FogStart, 4.0f);
    device.SetRenderStateFloat(RS::FogEnd, 24.0f);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
    device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device.SetRenderState(RS::CullMode, Cull::None);
    // Two floors going away from the camera: vertex fog on the left, table fog on the right,
    // as strips of alternating colours.
    for (int side = 0; side < 2; ++side) {
        device.SetRenderState(RS::FogVertexMode, side == 0 ? FogMode::Linear : FogMode::None);
        device.SetRenderState(RS::FogTableMode, side == 0 ? FogMode::None : FogMode::Linear);
        // The left floor spans x -2.5..-0.1 and the right one 0.1..2.5.
        const float left = side == 0 ? -2.5f : 0.1f;
        for (int band = 0; band < 12; ++band) {
            // Bands run from z = -2 to 28 in 2.5 steps, so the farthest lie beyond the fog end.
            const float z0 = -2.0f + 2.5f * static_cast<float>(band);
            const Color color = band % 2 == 0 ? 0xFFE04020 : 0xFF20E040;
            const ColorVertex strip[] = {{left, -1, z0, color, 0, 0},
                                         {left + 2.4f, -1, z0, color, 0, 0},
                                         {left + 2.4f, -1, z0 + 2.5f, color, 0, 0},
                                         {left, -1, z0 + 2.5f, color, 0, 0}};
            device.SetFVF(kColorFvf);
            device.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, strip, sizeof(ColorVertex));
        }
    }
    device.SetRenderState(RS::FogEnable, 0u);
    device.SetRenderState(RS::CullMode, Cull::Ccw);
}

void DrawTexGenScene(Device& device, Texture& checker) {
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    SetCamera(device);
    device.SetRenderState(RS::Lighting, 0u);
    device.SetRenderState(RS::NormalizeNormals, 1u);
    device.SetTexture(0, &checker);
    TextureOnly(device);
    device.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    // Normals and reflections in -1..1 become coordinates in 0..1.
    math::Matrix toUnit = math::Scaling(0.5f, -0.5f, 1.0f);
    toUnit.m[3][0] = 0.5f;
    toUnit.m[3][1] = 0.5f;
    device.SetTransform(TextureTransformOf(0), toUnit);
    const uint32_t modes[] = {TexCoordGen::SphereMap, TexCoordGen::CameraSpaceNormal,
                              TexCoordGen::CameraSpaceReflectionVector};
    const Mesh sphere = MakeSphere(24, 16);
    for (uint32_t i = 0; i < 3; ++i) {
        // The stage's coordinate index carries the generation mode.
        device.SetTextureStageState(0, StageState::TexCoordIndex, modes[i]);
        device.SetTextureStageState(0, StageState::TextureTransformFlags,
                                    i == 0 ? TextureTransform::Disable : TextureTransform::Count2);
        const float x = -1.5f + 1.5f * static_cast<float>(i);
        device.SetTransform(TransformState::World, math::Scaling(0.6f, 0.6f, 0.6f) * math::Translation(x, 0, 0));
        DrawMesh(device, sphere);
    }
    // Returns stage 0 to plain coordinate set 0 with no transform, for later scenes.
    device.SetTextureStageState(0, StageState::TexCoordIndex, 0u);
    device.SetTextureStageState(0, StageState::TextureTransformFlags, TextureTransform::Disable);
}

}  // namespace gfx::test
