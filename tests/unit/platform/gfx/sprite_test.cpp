// The 2D sprite helper: quads placed in back-buffer pixels, batched by texture, with the
// device state saved and put back around them.
#include <gtest/gtest.h>

#include <cstring>

#include "GfxTestSupport.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/math/Matrix.h"

namespace gfx::test {
namespace {

// Mirrors the bytes the sprite submits for each vertex: a pretransformed position, a colour and
// one texture coordinate, 28 bytes in all.
struct SpriteVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};

// Integer division drops any trailing bytes that do not fill a whole vertex.
std::vector<SpriteVertex> VerticesOf(const RecordedCall& draw) {
    std::vector<SpriteVertex> vertices(draw.userVertices.size() / sizeof(SpriteVertex));
    std::memcpy(vertices.data(), draw.userVertices.data(), vertices.size() * sizeof(SpriteVertex));
    return vertices;
}

// The null device records calls instead of drawing, and calls_ reads them back. BeginScene is
// already called here, so tests only drive the sprite. a_ is 64 x 32 and b_ is 16 x 16, and these
// sizes set the texture coordinates checked below.
class SpriteOnNull : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = CreateNullDevice();
        calls_ = NullBackendOf(*device_);
        a_ = device_->CreateTexture({64, 32, 1, Format::A8R8G8B8});
        b_ = device_->CreateTexture({16, 16, 1, Format::A8R8G8B8});
        ASSERT_TRUE(device_->BeginScene());
    }
    std::unique_ptr<Device> device_;
    NullBackend* calls_ = nullptr;
    std::unique_ptr<Texture> a_, b_;
};

TEST_F(SpriteOnNull, PlacesQuadsOnPixelEdgesWithTheirSourceRectangles) {
    Sprite sprite(*device_);
    ASSERT_TRUE(sprite.Begin());
    // This is 32 x 16 texels from (16, 8). In the 64 x 32 texture, u runs from 16/64 = 0.25 to
    // 48/64 = 0.75 and v from 8/32 = 0.25 to 24/32 = 0.75.
    const Rect source{16, 8, 48, 24};
    const math::Vec3 center{4, 2, 0};
    const math::Vec3 position{100, 50, 0};
    // The centre is subtracted from the position: (100, 50) - (4, 2) = (96, 48). The far corner
    // lies 32 x 16 further at (128, 64), and each edge is then moved by -0.5.
    ASSERT_TRUE(sprite.Draw(a_.get(), &source, &center, &position, 0x80FFFFFF));
    ASSERT_TRUE(sprite.End());
    const auto draws = calls_->CallsOf(CallKind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    const std::vector<SpriteVertex> v = VerticesOf(*draws[0]);
    ASSERT_EQ(v.size(), 4u);
    // Top-left at (96, 48), 32 x 16 pixels; half a pixel up and left in pixel-centre terms.
    EXPECT_FLOAT_EQ(v[0].x, 95.5f);
    EXPECT_FLOAT_EQ(v[0].y, 47.5f);
    EXPECT_FLOAT_EQ(v[2].x, 127.5f);
    EXPECT_FLOAT_EQ(v[2].y, 63.5f);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[0].v, 0.25f);
    EXPECT_FLOAT_EQ(v[2].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.75f);
    EXPECT_EQ(v[1].color, 0x80FFFFFFu);
    // Each recorded draw keeps the device state it was made with, so the sprite's own settings can
    // be checked: texture a_, blending on, lighting and depth test off.
    const DeviceState& state = *draws[0]->state;
    EXPECT_EQ(state.textures[0], a_.get());
    EXPECT_TRUE(state.Enabled(RenderState::AlphaBlendEnable));
    EXPECT_FALSE(state.Enabled(RenderState::Lighting));
    EXPECT_EQ(state.Get(RenderState::ZEnable), 0u);
}

TEST_F(SpriteOnNull, BatchesRunsOfOneTextureInOrder) {
    Sprite sprite(*device_);
    ASSERT_TRUE(sprite.Begin());
    const math::Vec3 at{0, 0, 0};
    // A null source uses the whole texture, and a null centre puts the top-left at the position.
    sprite.Draw(a_.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.Draw(a_.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.Draw(b_.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite.DrawSolidRect({0, 0, 10, 10}, 0xFF000000);
    sprite.DrawSolidRect({20, 0, 30, 10}, 0xFF000000);
    sprite.Draw(a_.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    ASSERT_TRUE(sprite.End());
    const auto draws = calls_->CallsOf(CallKind::Draw);
    ASSERT_EQ(draws.size(), 4u);
    // Consecutive quads with one texture share a draw: a_ twice, then b_, then both solid
    // rectangles with no texture, then a_ again in a new draw because the run was broken. Each
    // quad is two triangles.
    const Texture* expected[] = {a_.get(), b_.get(), nullptr, a_.get()};
    const uint32_t quads[] = {2, 1, 2, 1};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i]->state->textures[0], expected[i]) << i;
        EXPECT_EQ(draws[i]->primitiveCount, quads[i] * 2) << i;
    }
}

TEST_F(SpriteOnNull, TransformMovesTheCorners) {
    Sprite sprite(*device_);
    ASSERT_TRUE(sprite.Begin());
    // In this order the corners are scaled first and then moved: (1, 1) becomes (12, 22) and (5,
    // 3) becomes (20, 26), each then less 0.5.
    sprite.SetTransform(math::Scaling(2, 2, 1) * math::Translation(10, 20, 0));
    ASSERT_TRUE(sprite.DrawStretched(b_.get(), nullptr, {1, 1, 5, 3}, 0xFFFFFFFF));
    ASSERT_TRUE(sprite.End());
    const std::vector<SpriteVertex> v = VerticesOf(*calls_->CallsOf(CallKind::Draw)[0]);
    EXPECT_FLOAT_EQ(v[0].x, 11.5f);
    EXPECT_FLOAT_EQ(v[0].y, 21.5f);
    EXPECT_FLOAT_EQ(v[2].x, 19.5f);
    EXPECT_FLOAT_EQ(v[2].y, 25.5f);
}

TEST_F(SpriteOnNull, PutsTheDeviceStateBack) {
    // These are a non-default cull mode, texture, sampler addressing and FVF, so putting them back
    // can be told apart from the defaults.
    device_->SetRenderState(RenderState::CullMode, Cull::Cw);
    device_->SetTexture(0, b_.get());
    device_->SetSamplerState(0, SamplerState::AddressU, TextureAddress::Mirror);
    device_->SetFVF(Fvf::Xyz | Fvf::Normal);
    const DeviceState before = device_->CaptureState();
    Sprite sprite(*device_);
    // alphaBlend = false must reach the recorded draw, while the comparison after End shows the
    // device's own state restored.
    ASSERT_TRUE(sprite.Begin({.alphaBlend = false}));
    sprite.DrawSolidRect({0, 0, 10, 10}, 0xFF000000);
    ASSERT_TRUE(sprite.End());
    const DeviceState after = device_->CaptureState();
    EXPECT_EQ(after.renderStates, before.renderStates);
    EXPECT_EQ(after.stageStates, before.stageStates);
    EXPECT_EQ(after.samplerStates, before.samplerStates);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.fvf, before.fvf);
    const auto draws = calls_->CallsOf(CallKind::Draw);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws[0]->state->Enabled(RenderState::AlphaBlendEnable));
    // A second End fails, and so does drawing after End.
    EXPECT_FALSE(sprite.End()) << "not begun";
    EXPECT_FALSE(sprite.DrawSolidRect({0, 0, 1, 1}, 0)) << "outside Begin/End";
}

// On the GL device a sprite shows its texels one to a pixel where it is put, tinted by its
// colour; a solid rectangle covers exactly its pixels.
TEST(SpriteOnGl, DrawsTexelsOneToAPixel) {
    auto device = MakeGlDevice();
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    // The expectations take Checkerboard's top-left square to be red and 8 texels wide, with its
    // neighbour (0x30, 0x60, 0xC0).
    auto checker = device->CreateTextureFromImage(Checkerboard());
    ASSERT_TRUE(device->BeginScene());
    device->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    Sprite sprite(*device);
    ASSERT_TRUE(sprite.Begin());
    const Rect source{0, 0, 16, 16};
    // With no centre, texel (0, 0) lands on pixel (10, 20), and the 16 x 16 source ends before
    // pixel (26, 36).
    const math::Vec3 at{10, 20, 0};
    ASSERT_TRUE(sprite.Draw(checker.get(), &source, nullptr, &at, 0xFFFFFFFF));
    // Right and bottom edges are exclusive, so the rectangle covers pixels 40 to 49 across and 20
    // to 29 down. Alpha 0x80 blends the green to about 128 over black, hence a tolerance of 1.
    ASSERT_TRUE(sprite.DrawSolidRect({40, 20, 50, 30}, 0x8000FF00));
    ASSERT_TRUE(sprite.End());
    ASSERT_TRUE(device->EndScene());
    const image::Image frame = *device->ReadBackBuffer();
    EXPECT_TRUE(PixelNear(frame, 10, 20, {255, 0, 0, 255}, 0)) << "the red corner texel";
    EXPECT_TRUE(PixelNear(frame, 17, 27, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 18, 20, {0x30, 0x60, 0xC0, 255}, 0));
    // Pixel 9 is just left of the sprite.
    EXPECT_TRUE(PixelNear(frame, 9, 20, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 26, 36, {0, 0, 0, 255}, 0)) << "16 x 16 pixels, no more";
    EXPECT_TRUE(PixelNear(frame, 40, 20, {0, 128, 0, 255}, 1)) << "half-transparent green over black";
    EXPECT_TRUE(PixelNear(frame, 49, 29, {0, 128, 0, 255}, 1));
    EXPECT_TRUE(PixelNear(frame, 50, 30, {0, 0, 0, 255}, 0));
}

}  // namespace
}  // namespace gfx::test
