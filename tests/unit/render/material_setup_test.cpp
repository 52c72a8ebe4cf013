// Material setup: the device states each kind of shader record gives, on the recording device.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gfx/Device.h"
#include "render/MaterialSetup.h"

namespace render {
namespace {

using gfx::RenderState;
using gfx::StageState;
using RS = gfx::RenderState;
using SS = gfx::StageState;

// Casts an enum to uint32_t, the form DeviceState::Get values are compared in, so expected and
// captured values compare directly.
uint32_t U(auto value) { return static_cast<uint32_t>(value); }

// A material with `layers` layers over textures 0, 1, ... and the default shader.
struct Fixture {
    // Each layer i samples texture i with Mirror on U, Clamp on V and texture coordinate set i.
    // With mips, each 4x4 texture gets 3 levels and the kTextureHasMips flag. The addressing test
    // expects a linear mip filter only in that case.
    explicit Fixture(int layers, bool mips = false) : device(gfx::CreateNullDevice()) {
        material.id = 1;
        material.name = "Test";
        material.diffuse = {0.5f, 0.25f, 1, 1};
        material.flat = true;
        for (int i = 0; i < layers; ++i) {
            material.layers.push_back({i, AddressMode::Mirror, AddressMode::Clamp, static_cast<uint32_t>(i)});
            // owned keeps each TextureRef alive for the fixture's lifetime, while references holds
            // the raw pointers that MaterialContext takes.
            auto reference = std::make_unique<TextureRef>();
            reference->texture = device->CreateTexture({4, 4, mips ? 3u : 1u});
            reference->flags = mips ? kTextureHasMips : 0;
            references.push_back(reference.get());
            owned.push_back(std::move(reference));
        }
        // DefaultShader runs after the loop, so it sees every layer added above.
        shader = DefaultShader(material);
        deviceMaterial = {material.diffuse, material.ambient, material.specular, material.emissive, 7};
    }
    // The context points into the fixture, so the fixture must outlive it. Changing fixture.shader
    // later changes what the context sees, which the multipass test relies on.
    MaterialContext Context() {
        MaterialContext context;
        context.material = &material;
        context.shader = &shader;
        context.deviceMaterial = &deviceMaterial;
        context.textures = references;
        return context;
    }
    // Lets SetupMaterial set the states for one pass on the null device, then returns a snapshot
    // of them.
    gfx::DeviceState Setup(const MaterialContext& context, int pass = 0) {
        SetupMaterial(*device, context, pass);
        return device->CaptureState();
    }

    std::unique_ptr<gfx::Device> device;
    ModelMaterial material;
    ModelShader shader;
    gfx::Material deviceMaterial;
    std::vector<std::unique_ptr<TextureRef>> owned;
    std::vector<TextureRef*> references;
};

TEST(MaterialSetup, ShaderRecordsBecomeDeviceStates) {
    // Each case checks only the render and stage states it lists; states not listed are not
    // compared. change is empty for the defaults case; in every other case it edits the fixture or
    // the context before setup.
    struct Case {
        const char* name;
        int layers;
        std::function<void(Fixture&, MaterialContext&)> change;
        std::vector<std::tuple<RS, uint32_t>> renderStates;
        std::vector<std::tuple<uint32_t, SS, uint32_t>> stageStates;
    };
    // The defaults case expects flat shading because the fixture sets flat, and the no-material
    // case expects Gouraud. With zero layers stage 0 is disabled. A layer whose texture is reset
    // disables stage 1 even with two layers. Bump mapping expects fixed matrix and luminance-scale
    // values on stage 1.
    const Case cases[] = {
        {"defaults: one layer modulated over the lit colour, opaque, culled, lit",
         1,
         {},
         {{RS::AlphaBlendEnable, 0}, {RS::AlphaTestEnable, 0}, {RS::CullMode, U(gfx::Cull::Ccw)}, {RS::ZEnable, 1},
          {RS::ZWriteEnable, 1}, {RS::Lighting, 1}, {RS::SpecularEnable, 0}, {RS::FogEnable, 0},
          {RS::ShadeMode, U(gfx::ShadeMode::Flat)}, {RS::NormalizeNormals, 1},
          {RS::DiffuseMaterialSource, U(gfx::MaterialSource::Material)}},
         {{0, SS::ColorOp, U(gfx::TextureOp::Modulate)}, {0, SS::ColorArg1, gfx::TextureArg::Texture},
          {0, SS::ColorArg2, gfx::TextureArg::Current}, {0, SS::AlphaOp, U(gfx::TextureOp::Modulate)},
          {0, SS::TexCoordIndex, 0}, {1, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
        {"flags: culling, lighting, depth test and writes off, fog on",
         0,
         [](Fixture& f, MaterialContext&) {
             // Five flags at once, each checked through its own render state in the expected list.
             f.shader.flags = kShaderCullingOff | kShaderLightingOff | kShaderDepthTestOff | kShaderDepthWriteOff | kShaderFog;
         },
         {{RS::CullMode, U(gfx::Cull::None)}, {RS::Lighting, 0}, {RS::ZEnable, 0}, {RS::ZWriteEnable, 0},
          {RS::FogEnable, 1}},
         {{0, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
        {"specular light",
         0,
         [](Fixture& f, MaterialContext&) { f.shader.flags = kShaderSpecular; },
         {{RS::Lighting, 1}, {RS::SpecularEnable, 1}},
         {}},
        {"alpha blending with an alpha test",
         1,
         [](Fixture& f, MaterialContext&) {
             // The alpha-test reference 128 reaches AlphaRef unchanged, with GreaterEqual as the
             // comparison.
             f.shader.blendStages[0] = {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, 0, true, 128};
         },
         {{RS::AlphaBlendEnable, 1}, {RS::BlendOp, U(gfx::BlendOp::Add)}, {RS::SrcBlend, U(gfx::Blend::SrcAlpha)},
          {RS::DestBlend, U(gfx::Blend::InvSrcAlpha)}, {RS::AlphaTestEnable, 1},
          {RS::AlphaFunc, U(gfx::Cmp::GreaterEqual)}, {RS::AlphaRef, 128}},
         {}},
        {"constant blend factors",
         1,
         [](Fixture& f, MaterialContext&) {
             // The constant 0.5 is expected as 0x7F7F7F7F: 0.5 × 255 = 127.5, cut to 127, which is
             // 0x7F, in each of the four bytes.
             f.shader.blendStages[0] = {BlendFactor::Constant, BlendFactor::InvConstant, BlendOp::Max, 0.5f, false, 0};
         },
         {{RS::BlendOp, U(gfx::BlendOp::Max)}, {RS::SrcBlend, U(gfx::Blend::BlendFactor)},
          {RS::DestBlend, U(gfx::Blend::InvBlendFactor)}, {RS::BlendFactor, 0x7F7F7F7F}},
         {}},
        {"two layers on two stages, the second added over the first",
         2,
         [](Fixture& f, MaterialContext&) { f.shader.textureStages[1] = {StageType::Normal, StageOp::Add, StageOp::Current}; },
         {},
         {{1, SS::ColorOp, U(gfx::TextureOp::Add)}, {1, SS::ColorArg2, gfx::TextureArg::Current},
          {1, SS::AlphaOp, U(gfx::TextureOp::SelectArg2)}, {1, SS::TexCoordIndex, 1},
          {2, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
        {"a layer without its texture ends the stages",
         2,
         [](Fixture& f, MaterialContext&) { f.references[1]->texture.reset(); },
         {},
         {{0, SS::ColorOp, U(gfx::TextureOp::Modulate)}, {1, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
        {"bump mapping",
         2,
         [](Fixture& f, MaterialContext&) { f.shader.textureStages[1].color = StageOp::Bump; },
         {},
         {{1, SS::ColorOp, U(gfx::TextureOp::BumpEnvMap)}, {1, SS::BumpEnvMat00, gfx::FloatBits(0.5f)},
          {1, SS::BumpEnvMat11, gfx::FloatBits(0.5f)}, {1, SS::BumpEnvLScale, gfx::FloatBits(4.0f)}}},
        {"textures off",
         1,
         [](Fixture&, MaterialContext& c) { c.texturesOff = true; },
         {},
         {{0, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
        {"vertex colours feed every colour source",
         0,
         [](Fixture&, MaterialContext& c) { c.meshHasColors = true; },
         {{RS::DiffuseMaterialSource, U(gfx::MaterialSource::Color1)},
          {RS::AmbientMaterialSource, U(gfx::MaterialSource::Color1)},
          {RS::SpecularMaterialSource, U(gfx::MaterialSource::Color1)},
          {RS::EmissiveMaterialSource, U(gfx::MaterialSource::Color1)}},
         {}},
        {"vertex colours switched off",
         0,
         [](Fixture&, MaterialContext& c) {
             // Vertex colours alone switch every material source to Color1. Adding vertexColorsOff
             // sends the diffuse source back to the material even though the mesh has colours.
             c.meshHasColors = true;
             c.vertexColorsOff = true;
         },
         {{RS::DiffuseMaterialSource, U(gfx::MaterialSource::Material)}},
         {}},
        {"no material: plain white",
         1,
         [](Fixture&, MaterialContext& c) { c.material = nullptr; },
         {{RS::ShadeMode, U(gfx::ShadeMode::Gouraud)}},
         {{0, SS::ColorOp, U(gfx::TextureOp::Disable)}}},
    };
    // A fresh fixture per case keeps one case's changes from reaching the next.
    for (const Case& c : cases) {
        Fixture fixture(c.layers);
        MaterialContext context = fixture.Context();
        // Skipped for the defaults case, whose change is empty.
        if (c.change) c.change(fixture, context);
        const gfx::DeviceState state = fixture.Setup(context);
        for (const auto& [which, value] : c.renderStates) {
            // The state number is streamed with each failure, so a mismatch names the state as
            // well as the case.
            EXPECT_EQ(state.Get(which), value) << c.name << ": render state " << U(which);
        }
        for (const auto& [stage, which, value] : c.stageStates) {
            EXPECT_EQ(state.Get(stage, which), value) << c.name << ": stage " << stage << " state " << U(which);
        }
    }
}

TEST(MaterialSetup, MaterialTexturesAddressingAndFiltering) {
    // Runs with and without mips; only the mip-filter expectation differs between the two.
    for (const bool mips : {false, true}) {
        Fixture fixture(1, mips);
        const gfx::DeviceState state = fixture.Setup(fixture.Context());
        EXPECT_EQ(state.textures[0], fixture.references[0]->texture.get());
        // The device material is set from the context's deviceMaterial exactly as given.
        EXPECT_EQ(state.material, fixture.deviceMaterial);
        EXPECT_EQ(state.Get(0, gfx::SamplerState::AddressU), U(gfx::TextureAddress::Mirror));
        EXPECT_EQ(state.Get(0, gfx::SamplerState::AddressV), U(gfx::TextureAddress::Clamp));
        // The min filter is linear in both runs. The mip filter is linear only for the three-level
        // textures and None otherwise.
        EXPECT_EQ(state.Get(0, gfx::SamplerState::MinFilter), U(gfx::TextureFilter::Linear));
        EXPECT_EQ(state.Get(0, gfx::SamplerState::MipFilter),
                  U(mips ? gfx::TextureFilter::Linear : gfx::TextureFilter::None));
    }
}

TEST(MaterialSetup, MultipassPutsEachLayerOnStageZeroWithItsOwnBlendStage) {
    Fixture fixture(2);
    // With the multipass flag and two layers, the pass count is 2, one per layer.
    fixture.shader.flags = kShaderMultipass;
    fixture.shader.textureStages[1] = {StageType::Normal, StageOp::Texture, StageOp::Texture};
    fixture.shader.blendStages[1] = {BlendFactor::DestColor, BlendFactor::Zero, BlendOp::Add, 0, false, 0};
    const MaterialContext context = fixture.Context();
    EXPECT_EQ(MaterialPassCount(context.material, context.shader), 2);

    // Pass 0 draws layer 0 on stage 0, modulated with the diffuse colour rather than the current
    // result. Blending is off and stage 1 is disabled.
    const gfx::DeviceState first = fixture.Setup(context, 0);
    EXPECT_EQ(first.textures[0], fixture.references[0]->texture.get());
    EXPECT_EQ(first.Get(0, SS::ColorOp), U(gfx::TextureOp::Modulate));
    EXPECT_EQ(first.Get(0, SS::ColorArg2), gfx::TextureArg::Diffuse);
    EXPECT_EQ(first.Get(1, SS::ColorOp), U(gfx::TextureOp::Disable));
    EXPECT_EQ(first.Get(RS::AlphaBlendEnable), 0u);

    // Pass 1 also puts layer 1's texture on stage 0, keeps its coordinate index 1, and uses blend
    // stage 1, so blending is on with DestColor as the source factor.
    const gfx::DeviceState second = fixture.Setup(context, 1);
    EXPECT_EQ(second.textures[0], fixture.references[1]->texture.get());
    EXPECT_EQ(second.Get(0, SS::ColorOp), U(gfx::TextureOp::SelectArg1));
    EXPECT_EQ(second.Get(0, SS::TexCoordIndex), 1u);
    EXPECT_EQ(second.Get(RS::AlphaBlendEnable), 1u);
    EXPECT_EQ(second.Get(RS::SrcBlend), U(gfx::Blend::DestColor));

    // context.shader points at fixture.shader, so clearing the flags here is what
    // MaterialPassCount sees, and the count falls back to 1.
    fixture.shader.flags = 0;
    EXPECT_EQ(MaterialPassCount(context.material, context.shader), 1);
}

}  // namespace
}  // namespace render
