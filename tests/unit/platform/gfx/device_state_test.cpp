// The device's state model and its checks, on the recording (null) device.
#include <gtest/gtest.h>

#include <cstring>

#include "TestScenes.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/sys/Log.h"

namespace gfx::test {
namespace {

using RS = RenderState;

// Fixture for the recording device: each test gets a fresh null device, plus the backend behind it
// that records every call with a snapshot of the state it saw. log_ collects the messages the
// device logs, so tests can check a refusal by its text.
class NullDevice : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = CreateNullDevice();
        // NullBackendOf yields nullptr for a device that is not a null device; the ASSERT then
        // ends the test before any body dereferences calls_.
        calls_ = NullBackendOf(*device_);
        ASSERT_NE(calls_, nullptr);
    }
    // calls_ points into the device that device_ owns, so it is only usable while device_ lives;
    // ObjectsMayOutliveTheirDevice resets device_ and never touches calls_ afterwards.
    std::unique_ptr<Device> device_;
    NullBackend* calls_ = nullptr;
    platform::LogCapture log_;
};

TEST_F(NullDevice, StartsWithDirect3DDefaults) {
    // Expected value of each render state on a fresh device. Float states such as FogEnd and
    // PointSize are compared as their bit patterns via FloatBits, because GetRenderState returns
    // uint32_t.
    const std::pair<RS, uint32_t> renderDefaults[] = {
        {RS::ZEnable, 1},
        {RS::ZWriteEnable, 1},
        {RS::ZFunc, static_cast<uint32_t>(Cmp::LessEqual)},
        {RS::CullMode, static_cast<uint32_t>(Cull::Ccw)},
        {RS::Lighting, 1},
        {RS::ShadeMode, static_cast<uint32_t>(ShadeMode::Gouraud)},
        {RS::FillMode, static_cast<uint32_t>(FillMode::Solid)},
        {RS::SrcBlend, static_cast<uint32_t>(Blend::One)},
        {RS::DestBlend, static_cast<uint32_t>(Blend::Zero)},
        {RS::AlphaBlendEnable, 0},
        {RS::AlphaFunc, static_cast<uint32_t>(Cmp::Always)},
        {RS::StencilMask, 0xFFFFFFFF},
        {RS::StencilFunc, static_cast<uint32_t>(Cmp::Always)},
        {RS::TextureFactor, 0xFFFFFFFF},
        {RS::ColorVertex, 1},
        {RS::LocalViewer, 1},
        {RS::DiffuseMaterialSource, static_cast<uint32_t>(MaterialSource::Color1)},
        {RS::SpecularMaterialSource, static_cast<uint32_t>(MaterialSource::Color2)},
        {RS::AmbientMaterialSource, static_cast<uint32_t>(MaterialSource::Material)},
        {RS::FogEnd, FloatBits(1.0f)},
        {RS::PointSize, FloatBits(1.0f)},
        {RS::ColorWriteEnable, 0xF},
        {RS::BlendOp, static_cast<uint32_t>(BlendOp::Add)},
        {RS::BlendFactor, 0xFFFFFFFF},
    };
    for (const auto& [state, value] : renderDefaults) {
        // The state's number is streamed into the message so a failure names the entry.
        EXPECT_EQ(device_->GetRenderState(state), value) << "render state " << static_cast<uint32_t>(state);
    }
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::ColorOp), static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(device_->GetTextureStageState(0, StageState::AlphaOp), static_cast<uint32_t>(TextureOp::SelectArg1));
    // Stage 0 modulates and selects its first alpha argument, while stage 1 is disabled, so a
    // fresh device textures from stage 0 alone.
    EXPECT_EQ(device_->GetTextureStageState(1, StageState::ColorOp), static_cast<uint32_t>(TextureOp::Disable));
    // The default texture-coordinate index of a stage is its own number, here 3.
    EXPECT_EQ(device_->GetTextureStageState(3, StageState::TexCoordIndex), 3u);
    EXPECT_EQ(device_->GetTextureStageState(2, StageState::ColorArg1), TextureArg::Texture);
    EXPECT_EQ(device_->GetTextureStageState(2, StageState::ColorArg2), TextureArg::Current);
    EXPECT_EQ(device_->GetSamplerState(5, SamplerState::AddressU), static_cast<uint32_t>(TextureAddress::Wrap));
    EXPECT_EQ(device_->GetSamplerState(5, SamplerState::MinFilter), static_cast<uint32_t>(TextureFilter::Point));
    EXPECT_EQ(device_->GetSamplerState(5, SamplerState::MipFilter), static_cast<uint32_t>(TextureFilter::None));
    // The default viewport covers the whole 1024 x 768 back buffer with depth 0..1.
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    EXPECT_EQ(device_->GetTransform(TransformState::World), math::Identity());
}

TEST_F(NullDevice, RefusesIndicesOutOfRange) {
    // kMaxTextureStages is one past the last stage, so it is the first refused index.
    EXPECT_FALSE(device_->SetTextureStageState(kMaxTextureStages, StageState::ColorOp, 1u));
    EXPECT_FALSE(device_->SetTextureStageState(0, static_cast<StageState>(40), 1u));
    EXPECT_FALSE(device_->SetSamplerState(kMaxTextureStages, SamplerState::AddressU, 1u));
    // Neither 4 nor 24 is an accepted transform number, while TextureTransformOf(7) below is.
    EXPECT_FALSE(device_->SetTransform(static_cast<TransformState>(4), math::Identity()));
    EXPECT_FALSE(device_->SetTransform(static_cast<TransformState>(24), math::Identity()));
    EXPECT_FALSE(device_->SetLight(kMaxLightIndex + 1, Light{}));
    EXPECT_FALSE(device_->SetClipPlane(kMaxClipPlanes, ClipPlane{}));
    // x 1000 plus width 100 reaches 1100, past the 1024-wide back buffer.
    EXPECT_FALSE(device_->SetViewport({1000, 0, 100, 100, 0, 1}));
    // MinZ 0.8 above MaxZ 0.2 is refused.
    EXPECT_FALSE(device_->SetViewport({0, 0, 100, 100, 0.8f, 0.2f}));
    EXPECT_FALSE(device_->SetStreamSource(kMaxStreams, nullptr, 0, 0));
    // This call's result is not checked; the refusal shows only as a log line naming the state's
    // number.
    device_->SetRenderState(static_cast<RS>(500), 1u);
    EXPECT_TRUE(log_.Contains("SetRenderState: unknown state 500"));
    EXPECT_TRUE(device_->SetTransform(TextureTransformOf(7), math::Scaling(2, 2, 2)));
    EXPECT_EQ(device_->GetTransform(TextureTransformOf(7)), math::Scaling(2, 2, 2));
}

TEST_F(NullDevice, LightsEnableUpToEightAndDefaultWhenNeverSet) {
    // Light 40 was never set, yet enabling it succeeds and creates it with defaults: directional,
    // white diffuse with zero alpha, pointing along +z.
    EXPECT_TRUE(device_->LightEnable(40, true));
    const std::optional<Light> created = device_->GetLight(40);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->type, LightType::Directional);
    EXPECT_EQ(created->diffuse, (ColorValue{1, 1, 1, 0}));
    EXPECT_EQ(created->direction, (math::Vec3{0, 0, 1}));
    // Lights 0..6 plus 40 make eight enabled lights.
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(device_->LightEnable(i, true));
    }
    // The ninth distinct light is refused and stays disabled.
    EXPECT_FALSE(device_->LightEnable(9, true)) << "a ninth light";
    EXPECT_FALSE(device_->IsLightEnabled(9));
    // Re-enabling light 3 does not take a second slot.
    EXPECT_TRUE(device_->LightEnable(3, true)) << "enabling an enabled light again is fine";
    EXPECT_TRUE(device_->LightEnable(3, false));
    // Disabling light 3 frees a slot, so light 9 now fits and the count is eight again, which the
    // next line compares with kMaxActiveLights.
    EXPECT_TRUE(device_->LightEnable(9, true));
    EXPECT_EQ(device_->CaptureState().ActiveLights().size(), kMaxActiveLights);
}

TEST_F(NullDevice, SceneBracketsAreChecked) {
    const ColorVertex triangle[3] = {};
    device_->SetFVF(kColorFvf);
    EXPECT_FALSE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ColorVertex)))
        << "drawing outside a scene";
    EXPECT_FALSE(device_->EndScene());
    EXPECT_TRUE(device_->BeginScene());
    EXPECT_FALSE(device_->BeginScene()) << "a scene is already begun";
    EXPECT_TRUE(device_->EndScene());
    // Exactly the next two BeginScene calls fail; the third opens a scene.
    device_->FailNextBeginScenes(2);
    EXPECT_FALSE(device_->BeginScene());
    EXPECT_FALSE(device_->BeginScene());
    EXPECT_TRUE(device_->BeginScene());
    EXPECT_TRUE(device_->InScene());
}

TEST_F(NullDevice, UserPointerDrawsLeaveNoStreamOrIndicesBound) {
    auto buffer = device_->CreateVertexBuffer(3 * sizeof(ColorVertex));
    auto indices = device_->CreateIndexBuffer(6, IndexFormat::Index16);
    ASSERT_TRUE(buffer && indices);
    // Both a stream and an index buffer are bound first, so the check below can see that the
    // user-pointer draw unbinds them.
    device_->SetStreamSource(0, buffer.get(), 0, sizeof(ColorVertex));
    device_->SetIndices(indices.get());
    ASSERT_TRUE(device_->BeginScene());
    const ColorVertex triangle[3] = {};
    device_->SetFVF(kColorFvf);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ColorVertex)));
    const DeviceState after = device_->CaptureState();
    EXPECT_EQ(after.streams[0].buffer, nullptr);
    EXPECT_EQ(after.indices, nullptr);
    const auto draws = calls_->CallsOf(CallKind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_TRUE(draws[0]->userPointer);
    // The recorded draw keeps a copy of the user vertices: 3 vertices of sizeof(ColorVertex)
    // bytes.
    EXPECT_EQ(draws[0]->userVertices.size(), 3 * sizeof(ColorVertex));
    // The snapshot attached to the draw was taken before the unbinding, so it still names the
    // buffer.
    EXPECT_EQ(draws[0]->state->streams[0].buffer, buffer.get()) << "the draw itself saw the state as it was";
}

// The vertex buffer holds 4 ColorVertex and the index buffer 6 16-bit indices (12 bytes).
TEST_F(NullDevice, DrawsThatWouldReadPastTheirBuffersAreRefused) {
    auto vertices = device_->CreateVertexBuffer(4 * sizeof(ColorVertex));
    auto indices = device_->CreateIndexBuffer(6 * 2, IndexFormat::Index16);
    ASSERT_TRUE(vertices && indices);
    ASSERT_TRUE(device_->BeginScene());
    device_->SetFVF(kColorFvf);
    struct Case {
        const char* what;
        std::function<bool()> draw;
        const char* message;
    };
    // The cases run in order and share bindings: each later case relies on the stream or index
    // buffer bound by an earlier one, so reordering them changes what is being tested.
    const Case cases[] = {
        {"no stream", [&] { return device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 1); }, "stream 0 is not bound"},
        {"too many vertices",
         [&] {
             device_->SetStreamSource(0, vertices.get(), 0, sizeof(ColorVertex));
             // Starting at vertex 2, one triangle needs vertices 2..4, but the buffer holds only
             // 0..3.
             return device_->DrawPrimitive(PrimitiveType::TriangleList, 2, 1);
         },
         "too short"},
        {"no stride",
         [&] {
             device_->SetStreamSource(0, vertices.get(), 0, 0);
             return device_->DrawPrimitive(PrimitiveType::PointList, 0, 1);
         },
         "has no stride"},
        {"no index buffer",
         [&] {
             device_->SetStreamSource(0, vertices.get(), 0, sizeof(ColorVertex));
             // No index buffer has been bound yet at this point.
             return device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
         },
         "no index buffer"},
        {"too many indices",
         [&] {
             device_->SetIndices(indices.get());
             // Starting at index 3, two triangles need indices 3..8, but the buffer holds 6.
             return device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 3, 2);
         },
         "index buffer is too short"},
        {"vertex range past the buffer",
         [&] { return device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 2, 0, 4, 0, 2); }, "too short"},
        {"no primitives", [&] { return device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 0); }, "no primitives"},
    };
    // The log accumulates across cases, so Contains only shows the message appeared by this case,
    // not that this draw produced it.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.draw()) << c.what;
        EXPECT_TRUE(log_.Contains(c.message)) << c.what;
    }
    // With every binding in place, two triangles from 6 indices over 4 vertices pass all the
    // checks above.
    EXPECT_TRUE(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2));
    device_->SetVertexDeclaration(nullptr);
    // With the declaration cleared, the FVF set earlier no longer gives the draw a vertex format.
    EXPECT_FALSE(device_->DrawPrimitive(PrimitiveType::TriangleList, 0, 1)) << "no vertex format set";
    // Refused draws reach no backend call; only the one successful draw is recorded.
    EXPECT_EQ(calls_->CallsOf(CallKind::Draw).size(), 1u);
}

TEST_F(NullDevice, ReleasedObjectsAreCountedAndUnbound) {
    // kDeclEnd terminates the list and is not stored as an element.
    const VertexElement elements[] = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                      {1, 0, DeclType::D3dColor, 0, DeclUsage::Color, 0},
                                      kDeclEnd};
    auto declaration = device_->CreateVertexDeclaration(elements);
    auto texture = device_->CreateTexture({8, 8, 1, Format::A8R8G8B8});
    auto target = device_->CreateTexture({8, 8, 1, Format::A8R8G8B8, TextureUsage::RenderTarget});
    auto vertices = device_->CreateVertexBuffer(64);
    auto indices = device_->CreateIndexBuffer(64, IndexFormat::Index32);
    ASSERT_TRUE(declaration && texture && target && vertices && indices);
    EXPECT_EQ(declaration->Elements().size(), 2u) << "the end marker is not an element";
    // The four counts together cover the five objects created above.
    EXPECT_EQ(device_->LiveResources(), (ResourceCounts{2, 1, 1, 1}));
    device_->SetVertexDeclaration(declaration.get());
    device_->SetTexture(3, texture.get());
    device_->SetStreamSource(1, vertices.get(), 0, 4);
    device_->SetIndices(indices.get());
    device_->SetRenderTarget(target.get());
    // This snapshot still names every object, for the RestoreState check below.
    const DeviceState saved = device_->CaptureState();

    // Releasing an object unbinds it from every slot it was bound to, as the captures below show.
    declaration.reset();
    texture.reset();
    target.reset();
    vertices.reset();
    indices.reset();
    EXPECT_EQ(device_->LiveResources().Total(), 0u);
    const DeviceState now = device_->CaptureState();
    EXPECT_EQ(now.declaration, nullptr);
    EXPECT_EQ(now.textures[3], nullptr);
    EXPECT_EQ(now.streams[1].buffer, nullptr);
    EXPECT_EQ(now.indices, nullptr);
    EXPECT_EQ(device_->GetRenderTarget(), nullptr);
    // Releasing the bound render target puts the device back on the back buffer, whose width is
    // 1024.
    EXPECT_EQ(device_->GetViewport().width, 1024u) << "back on the back buffer";
    // A saved state that still names them binds nothing when put back.
    device_->RestoreState(saved);
    EXPECT_EQ(device_->GetTexture(3), nullptr);
    EXPECT_EQ(device_->CaptureState().indices, nullptr);
    // The two textures and the two buffers (vertex and index) each reach the backend as one
    // release.
    EXPECT_EQ(calls_->CallsOf(CallKind::ReleaseTexture).size(), 2u);
    EXPECT_EQ(calls_->CallsOf(CallKind::ReleaseBuffer).size(), 2u);
}

TEST_F(NullDevice, ObjectsMayOutliveTheirDevice) {
    auto texture = device_->CreateTexture({8, 8, 1, Format::A8R8G8B8});
    auto buffer = device_->CreateVertexBuffer(16);
    // Destroying the device while objects remain logs how many outlive it; from then on those
    // objects fail their operations instead of reaching the backend.
    device_.reset();
    EXPECT_TRUE(log_.Contains("2 device objects outlive the device"));
    EXPECT_EQ(texture->Lock(0).bits, nullptr);
    EXPECT_FALSE(buffer->Write(0, platform::Bytes(4)));
    // Releasing them after the device is gone must still work.
    texture.reset();
    buffer.reset();
}

TEST_F(NullDevice, DeclarationsAreChecked) {
    // TexCoord usage index 9 is refused.
    const VertexElement badUsage[] = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                      {0, 12, DeclType::Float2, 0, DeclUsage::TexCoord, 9}};
    // Stream 20 is refused.
    const VertexElement badStream[] = {{20, 0, DeclType::Float3, 0, DeclUsage::Position, 0}};
    const VertexElement unused[] = {{0, 0, DeclType::Unused, 0, DeclUsage::Position, 0}};
    EXPECT_EQ(device_->CreateVertexDeclaration(badUsage), nullptr);
    EXPECT_EQ(device_->CreateVertexDeclaration(badStream), nullptr);
    EXPECT_EQ(device_->CreateVertexDeclaration(unused), nullptr);
    // An empty element list makes no declaration either.
    EXPECT_EQ(device_->CreateVertexDeclaration(std::span<const VertexElement>{}), nullptr);
    EXPECT_FALSE(device_->SetFVF(Fvf::Diffuse)) << "a format without a position";
}

TEST(Fvf, LaysOutElementsAsDirect3DDoes) {
    struct Case {
        uint32_t fvf;
        std::vector<VertexElement> elements;
        uint32_t stride;
    };
    // Each element's offset is the running sum of the sizes before it, e.g. position 12 + normal
    // 12 = 24, point size 4 gives 28, a 3-float texcoord 12 gives 40, and a 1-float texcoord makes
    // the stride 44. Blend weights come before the normal: 12 + 8 = 20, then the normal ends at
    // 32.
    const Case cases[] = {
        {Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1,
         {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
          {0, 12, DeclType::D3dColor, 0, DeclUsage::Color, 0},
          {0, 16, DeclType::Float2, 0, DeclUsage::TexCoord, 0}},
         24},
        {Fvf::XyzRhw | Fvf::Diffuse | Fvf::Specular,
         {{0, 0, DeclType::Float4, 0, DeclUsage::PositionT, 0},
          {0, 16, DeclType::D3dColor, 0, DeclUsage::Color, 0},
          {0, 20, DeclType::D3dColor, 0, DeclUsage::Color, 1}},
         24},
        {Fvf::Xyz | Fvf::Normal | Fvf::PSize | Fvf::Tex2 | Fvf::TexCoordSize(3, 0) | Fvf::TexCoordSize(1, 1),
         {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
          {0, 12, DeclType::Float3, 0, DeclUsage::Normal, 0},
          {0, 24, DeclType::Float1, 0, DeclUsage::PointSize, 0},
          {0, 28, DeclType::Float3, 0, DeclUsage::TexCoord, 0},
          {0, 40, DeclType::Float1, 0, DeclUsage::TexCoord, 1}},
         44},
        // XYZB2: position and two blend weights.
        {0x008 | Fvf::Normal,
         {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
          {0, 12, DeclType::Float2, 0, DeclUsage::BlendWeight, 0},
          {0, 20, DeclType::Float3, 0, DeclUsage::Normal, 0}},
         32},
    };
    for (const Case& c : cases) {
        // std::hex prints the failing FVF in hex.
        EXPECT_EQ(ElementsFromFvf(c.fvf), c.elements) << std::hex << c.fvf;
        EXPECT_EQ(FvfStride(c.fvf), c.stride) << std::hex << c.fvf;
    }
}

TEST_F(NullDevice, BuffersKeepTheirContentsAndCheckRanges) {
    auto buffer = device_->CreateVertexBuffer(16, BufferUsage::Dynamic);
    ASSERT_TRUE(buffer);
    const platform::Bytes bytes{1, 2, 3, 4};
    // A write at offset 12 of 4 bytes ends exactly at 16, the buffer's size; at 13 it would end at
    // 17.
    EXPECT_TRUE(buffer->Write(12, bytes));
    EXPECT_FALSE(buffer->Write(13, bytes)) << "past the end";
    // Size 0 locks from offset 8 to the end; locked[4] is byte 12, which the write above set.
    uint8_t* locked = buffer->Lock(8, 0);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked[4], 1) << "a lock reads the contents back";
    // A second lock is refused while the first is held.
    EXPECT_EQ(buffer->Lock(0, 4), nullptr) << "locked twice";
    locked[0] = 9;
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_FALSE(buffer->Unlock());
    EXPECT_EQ(buffer->Contents()[8], 9);
    // Offset 17 lies past the 16-byte buffer.
    EXPECT_EQ(buffer->Lock(17, 0), nullptr);
}

TEST_F(NullDevice, DamagedImagesMakeNoTexture) {
    image::Image truncated;
    truncated.width = 8;
    truncated.height = 8;
    truncated.levels.push_back({8, 8, platform::Bytes(100)});
    EXPECT_EQ(device_->CreateTextureFromImage(truncated, {.fullMipChain = false}), nullptr);
    // An 8 x 8 level needs 8 x 8 x 4 = 256 bytes, and the message gives both sizes.
    EXPECT_TRUE(log_.Contains("level 0 holds 100 bytes, 256 expected"));
    EXPECT_EQ(device_->CreateTextureFromImage(image::Image()), nullptr);
    EXPECT_TRUE(log_.Contains("the image has no pixels"));
    // Failed creations leave no resource behind.
    EXPECT_EQ(device_->LiveResources().Total(), 0u);

    image::Image single;
    single.width = 4;
    single.height = 2;
    single.levels.push_back({4, 2, platform::Bytes(32, 0x40)});
    // Default options build the full mip chain, halving each side down to 1: 4x2, 2x1, 1x1.
    auto texture = device_->CreateTextureFromImage(single);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->LevelCount(), 3u) << "4x2, 2x1, 1x1";
}

TEST_F(NullDevice, TexturesReadBackWhatWasWritten) {
    auto texture = device_->CreateTexture({4, 2, 1, Format::A8R8G8B8, TextureUsage::Managed});
    ASSERT_TRUE(texture);
    // 4 x 2 pixels at 4 bytes each make 32 bytes, numbered 0..31 so any misplaced byte shows.
    platform::Bytes level(32);
    for (size_t i = 0; i < level.size(); ++i) {
        level[i] = static_cast<uint8_t>(i);
    }
    ASSERT_TRUE(texture->WriteLevel(0, level));
    const LockedRect locked = texture->Lock(0, LockFlags::ReadOnly);
    ASSERT_NE(locked.bits, nullptr);
    EXPECT_EQ(std::memcmp(locked.bits, level.data(), level.size()), 0);
    // While the read-only lock is held, a second lock is refused.
    EXPECT_EQ(texture->Lock(0).bits, nullptr) << "locked twice";
    EXPECT_TRUE(texture->Unlock(0));
    // A second unlock of the same level is refused.
    EXPECT_FALSE(texture->Unlock(0));
}

// The lights scene on the recording device: one clear, then three draws, each with one light
// of the right type enabled and the sphere moved along.
TEST_F(NullDevice, RecordsTheCallsAndStatesOfAScene) {
    // DrawLightsScene draws inside a scene, so the test brackets it.
    ASSERT_TRUE(device_->BeginScene());
    DrawLightsScene(*device_);
    ASSERT_TRUE(device_->EndScene());
    std::vector<CallKind> kinds;
    for (const RecordedCall& call : calls_->Calls()) {
        kinds.push_back(call.kind);
    }
    EXPECT_EQ(kinds, (std::vector<CallKind>{CallKind::BeginScene, CallKind::Clear, CallKind::Draw, CallKind::Draw,
                                            CallKind::Draw, CallKind::EndScene}));
    const auto draws = calls_->CallsOf(CallKind::Draw);
    const LightType types[] = {LightType::Directional, LightType::Point, LightType::Spot};
    // Draw i is expected to have only light types[i] enabled.
    for (size_t i = 0; i < draws.size(); ++i) {
        const DeviceState& state = *draws[i]->state;
        const auto active = state.ActiveLights();
        ASSERT_EQ(active.size(), 1u);
        EXPECT_EQ(active[0]->light.type, types[i]);
        // The world translation x sits in m[3][0]: -1.5, 0 and 1.5 for the three spheres.
        EXPECT_EQ(state.world.m[3][0], -1.5f + 1.5f * static_cast<float>(i));
        EXPECT_TRUE(state.Enabled(RS::Lighting));
        EXPECT_TRUE(state.Enabled(RS::SpecularEnable));
        EXPECT_EQ(draws[i]->type, PrimitiveType::TriangleList);
        // The expected count is 24 x 16 quads of two triangles each, 768 per sphere.
        EXPECT_EQ(draws[i]->primitiveCount, 24u * 16u * 2u);
        EXPECT_EQ(draws[i]->elements, ElementsFromFvf(kLitFvf));
    }
    const auto clears = calls_->CallsOf(CallKind::Clear);
    // The clear colour is checked exactly as it reaches the backend.
    EXPECT_EQ(clears[0]->color, 0xFF202020u);
    EXPECT_EQ(clears[0]->clearFlags, ClearFlags::Target | ClearFlags::ZBuffer);
}

// The save picture's path on the recording device: the back buffer's clear colour survives a
// stretch into a small render target and reads back opaque.
TEST_F(NullDevice, ReadBackGivesTheLastClearThroughCopies) {
    // The render target is 216 x 162.
    auto thumbnail = device_->CreateTexture({216, 162, 1, Format::A8R8G8B8, TextureUsage::RenderTarget});
    ASSERT_TRUE(thumbnail);
    ASSERT_TRUE(device_->BeginScene());
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, ColorArgb(0, 40, 50, 60), 1.0f, 0);
    ASSERT_TRUE(device_->EndScene());
    // Null rectangles mean the whole back buffer stretched into the whole target.
    ASSERT_TRUE(device_->StretchRect(nullptr, nullptr, thumbnail.get(), nullptr, TextureFilter::Linear));
    const std::optional<image::Image> picture = device_->ReadRenderTarget(*thumbnail);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 216);
    // The first byte of the thumbnail equals one of the values passed to Clear, so the colour
    // survived the clear and the stretch.
    EXPECT_EQ(picture->levels[0].data[0], 40);
    // Byte 3 of the first back-buffer pixel reads 255, opaque.
    EXPECT_EQ(device_->ReadBackBuffer()->levels[0].data[3], 255) << "the back buffer has no alpha";
    // x 200..300 runs past the 216-wide target.
    const Rect outside{200, 0, 300, 10};
    EXPECT_FALSE(device_->StretchRect(nullptr, nullptr, thumbnail.get(), &outside, TextureFilter::Point));
    // Copying a texture onto itself is refused.
    EXPECT_FALSE(device_->StretchRect(thumbnail.get(), nullptr, thumbnail.get(), nullptr, TextureFilter::Point));
    auto plain = device_->CreateTexture({8, 8, 1, Format::A8R8G8B8});
    EXPECT_FALSE(device_->StretchRect(nullptr, nullptr, plain.get(), nullptr, TextureFilter::Point))
        << "only render targets take copies";
}

}  // namespace
}  // namespace gfx::test
