// Which states make a different program, and which do not.
#include <gtest/gtest.h>

#include "platform/gfx/Device.h"
#include "platform/gfx/gl/ShaderKey.h"

namespace gfx::gl {
namespace {

using RS = RenderState;

// kLit has a position, a normal and one texture coordinate but no vertex colours. kColored adds
// diffuse and specular colours and has no normal. kScreen is pretransformed and has a diffuse
// colour.
const std::vector<VertexElement> kLit = ElementsFromFvf(Fvf::Xyz | Fvf::Normal | Fvf::Tex1);
const std::vector<VertexElement> kColored = ElementsFromFvf(Fvf::Xyz | Fvf::Diffuse | Fvf::Specular | Fvf::Tex1);
const std::vector<VertexElement> kScreen = ElementsFromFvf(Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1);

// Both states start from defaults. Changes are made to b alone, or to both alike, so equal keys
// show that b's extra changes are ignored.
TEST(ShaderKey, StatesThatCannotChangeThePictureMakeNoNewProgram) {
    DeviceState a;
    DeviceState b;
    // Stage 1 is disabled: its arguments and everything after it do not matter.
    b.Set(1, StageState::ColorArg1, TextureArg::TFactor);
    // Stage 2 lies past the disabled stage 1, so its Add operation never runs.
    b.Set(2, StageState::ColorOp, static_cast<uint32_t>(TextureOp::Add));
    // SelectArg1 ignores its second argument.
    a.Set(0, StageState::ColorOp, static_cast<uint32_t>(TextureOp::SelectArg1));
    b.Set(0, StageState::ColorOp, static_cast<uint32_t>(TextureOp::SelectArg1));
    // This is the second argument, which SelectArg1 discards.
    b.Set(0, StageState::ColorArg2, TextureArg::Specular);
    // Values that reach the shaders as uniforms.
    b.Set(RS::TextureFactor, 0x12345678);
    b.Set(RS::AlphaRef, 99);
    b.material.power = 7;
    EXPECT_EQ(MakeShaderKey(a, kLit), MakeShaderKey(b, kLit));
    // Equal keys must also hash equal for ShaderKeyHash to serve as their hash.
    EXPECT_EQ(ShaderKeyHash()(MakeShaderKey(a, kLit)), ShaderKeyHash()(MakeShaderKey(b, kLit)));

    // ColorArg1 is the one argument SelectArg1 reads, so changing it in b alone must give a
    // different key.
    b.Set(0, StageState::ColorArg1, TextureArg::Diffuse);
    EXPECT_FALSE(MakeShaderKey(a, kLit) == MakeShaderKey(b, kLit));
}

TEST(ShaderKey, MaterialSourcesFallBackToTheMaterial) {
    DeviceState state;
    // Color2 names the specular vertex colour. With kColored the ambient source follows it, while
    // diffuse and specular keep their sources from the two vertex colours.
    state.Set(RS::AmbientMaterialSource, static_cast<uint32_t>(MaterialSource::Color2));
    const ShaderKey withColors = MakeShaderKey(state, kColored);
    EXPECT_EQ(withColors.diffuseSource, static_cast<uint8_t>(ColorSource::Diffuse));
    EXPECT_EQ(withColors.specularSource, static_cast<uint8_t>(ColorSource::Specular));
    EXPECT_EQ(withColors.ambientSource, static_cast<uint8_t>(ColorSource::Specular));
    // kLit carries no vertex colours, so every source that asks for one falls back to the
    // material.
    const ShaderKey withoutColors = MakeShaderKey(state, kLit);
    EXPECT_EQ(withoutColors.diffuseSource, static_cast<uint8_t>(ColorSource::Material));
    EXPECT_EQ(withoutColors.ambientSource, static_cast<uint8_t>(ColorSource::Material));
    // With ColorVertex off the material is used even though kColored has a diffuse colour.
    state.Set(RS::ColorVertex, 0);
    EXPECT_EQ(MakeShaderKey(state, kColored).diffuseSource, static_cast<uint8_t>(ColorSource::Material));
}

TEST(ShaderKey, FogComesFromTableVertexOrSpecularAlpha) {
    struct Case {
        FogMode table, vertex;
        bool lighting;
        const std::vector<VertexElement>* elements;
        FogSource source;
        bool onDepth;
    };
    // A table mode wins whenever it is set, even over a vertex mode. A vertex mode with lighting
    // on kLit gives vertex fog. With no mode and no lighting, specular alpha carries the fog
    // factor; lit kLit gets no source. Pretransformed vertices get no vertex fog, and table fog on
    // them is computed on depth.
    const Case cases[] = {
        {FogMode::Linear, FogMode::None, false, &kColored, FogSource::Table, false},
        {FogMode::Exp, FogMode::Linear, false, &kColored, FogSource::Table, false},
        {FogMode::None, FogMode::Linear, true, &kLit, FogSource::Vertex, false},
        {FogMode::None, FogMode::None, false, &kColored, FogSource::SpecularAlpha, false},
        {FogMode::None, FogMode::None, true, &kLit, FogSource::None, false},
        {FogMode::None, FogMode::Linear, false, &kScreen, FogSource::None, false},
        {FogMode::Linear, FogMode::None, false, &kScreen, FogSource::Table, true},
    };
    for (const Case& c : cases) {
        DeviceState state;
        // Under this perspective projection, fogOnDepth is expected only for the pretransformed
        // table-fog row.
        state.projection = math::PerspectiveFovLH(0.8f, 1.3f, 1, 100);
        state.Set(RS::FogEnable, 1);
        state.Set(RS::Lighting, c.lighting);
        state.Set(RS::FogTableMode, static_cast<uint32_t>(c.table));
        state.Set(RS::FogVertexMode, static_cast<uint32_t>(c.vertex));
        const ShaderKey key = MakeShaderKey(state, *c.elements);
        EXPECT_EQ(key.fogSource, static_cast<uint8_t>(c.source))
            << static_cast<int>(c.table) << "/" << static_cast<int>(c.vertex);
        EXPECT_EQ(key.fogOnDepth, c.onDepth);
    }
    DeviceState ortho;
    // With an orthographic projection, table fog goes on depth even for untransformed kLit
    // vertices.
    ortho.projection = math::OrthoLH(1024, 768, 0, 1);
    ortho.Set(RS::FogEnable, 1);
    ortho.Set(RS::FogTableMode, static_cast<uint32_t>(FogMode::Linear));
    EXPECT_TRUE(MakeShaderKey(ortho, kLit).fogOnDepth) << "an orthographic camera fogs by depth";
}

TEST(ShaderKey, PretransformedVerticesSkipVertexProcessing) {
    DeviceState state;
    state.Set(RS::ClipPlaneEnable, 3);
    state.Set(RS::NormalizeNormals, 1);
    state.Set(0, StageState::TexCoordIndex, TexCoordGen::SphereMap);
    state.Set(0, StageState::TextureTransformFlags, TextureTransform::Count2);
    state.textures[0] = reinterpret_cast<Texture*>(0x1000);  // only its presence is read
    // kScreen vertices are already in screen space, so clip planes, texture coordinate generation
    // and texture transforms all drop out of the key, while the same state on kLit keeps them.
    const ShaderKey key = MakeShaderKey(state, kScreen);
    EXPECT_TRUE(key.pretransformed);
    EXPECT_FALSE(key.lighting);
    EXPECT_EQ(key.clipPlanes, 0);
    EXPECT_EQ(key.stages[0].texGen, static_cast<uint8_t>(TexGen::PassThru));
    EXPECT_EQ(key.stages[0].transformCount, 0);
    const ShaderKey lit = MakeShaderKey(state, kLit);
    EXPECT_EQ(lit.clipPlanes, 3);
    EXPECT_EQ(lit.stages[0].texGen, static_cast<uint8_t>(TexGen::SphereMap));
    EXPECT_EQ(lit.stages[0].transformCount, 2);
}

TEST(ShaderKey, BumpMappingIsDrawnAsModulate) {
    DeviceState state;
    state.Set(0, StageState::ColorOp, static_cast<uint32_t>(TextureOp::BumpEnvMap));
    // The key has no bump operation, so BumpEnvMap is stored as Modulate.
    EXPECT_EQ(MakeShaderKey(state, kLit).stages[0].colorOp, static_cast<uint8_t>(TextureOp::Modulate));
    state.Set(0, StageState::ColorOp, 200);  // not an operation: the stage ends the chain
    // A stage count of 0 means not even stage 0 contributes.
    EXPECT_EQ(MakeShaderKey(state, kLit).stageCount, 0);
}

TEST(ShaderKey, ActiveLightsAreListedByType) {
    DeviceState state;
    // Of five light slots only 1 and 4 are enabled. The key lists the enabled lights' types in
    // slot order, packed from index 0.
    state.lights.resize(5);
    state.lights[1].light.type = LightType::Spot;
    state.lights[1].enabled = true;
    state.lights[4].light.type = LightType::Point;
    state.lights[4].enabled = true;
    const ShaderKey key = MakeShaderKey(state, kLit);
    EXPECT_EQ(key.lightCount, 2);
    EXPECT_EQ(key.lightTypes[0], static_cast<uint8_t>(LightType::Spot));
    EXPECT_EQ(key.lightTypes[1], static_cast<uint8_t>(LightType::Point));
    // With lighting off no light enters the key, however many are enabled.
    state.Set(RS::Lighting, 0);
    EXPECT_EQ(MakeShaderKey(state, kLit).lightCount, 0);
}

}  // namespace
}  // namespace gfx::gl
