// Texture contents on the OpenGL device: what goes in comes back out of a lock, in Direct3D's
// byte order, for plain and compressed formats; and what cannot be done is refused.
#include <gtest/gtest.h>

#include <cstring>

#include "GfxTestSupport.h"
#include "platform/gfx/Device.h"

namespace gfx::test {
namespace {

// Each test builds its own device in SetUp; when no headless GL 3.3 device can be made, GTEST_SKIP
// ends the test before its body runs and device_ stays null.
class GlTextures : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = MakeGlDevice();
        if (!device_) {
            GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
        }
    }
    std::unique_ptr<Device> device_;
};

TEST_F(GlTextures, ImageTexelsReadBackAsBgraWithAFullMipChain) {
    // ColorArgb takes alpha, red, green, blue: red rises 30 per column and green 60 per row, which
    // is how texel (3, 2) gets red 90 and green 120.
    const image::Image picture = MakeImage(8, 4, [](int x, int y) {
        return ColorArgb(0x80, static_cast<uint32_t>(x * 30), static_cast<uint32_t>(y * 60), 7);
    });
    auto texture = device_->CreateTextureFromImage(picture);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetFormat(), Format::A8R8G8B8);
    // An 8 x 4 image halves to 4 x 2, 2 x 1 and 1 x 1, so the full chain has four levels and level
    // 3 is a single texel.
    EXPECT_EQ(texture->LevelCount(), 4u);
    const LockedRect locked = texture->Lock(0, LockFlags::ReadOnly);
    ASSERT_NE(locked.bits, nullptr);
    // Eight texels of four bytes with no row padding.
    EXPECT_EQ(locked.pitch, 32u);
    // Texel (3, 2): blue 7, green 120, red 90, alpha 0x80.
    const uint8_t* texel = locked.bits + 2 * locked.pitch + 3 * 4;
    // The bytes run blue, green, red, alpha, which is the A8R8G8B8 word 0x805A7807 read from
    // little-endian memory.
    EXPECT_EQ(texel[0], 7);
    EXPECT_EQ(texel[1], 120);
    EXPECT_EQ(texel[2], 90);
    EXPECT_EQ(texel[3], 0x80);
    EXPECT_TRUE(texture->Unlock(0));
    // The last level is the average of everything: blue stays 7.
    const LockedRect last = texture->Lock(3, LockFlags::ReadOnly);
    ASSERT_NE(last.bits, nullptr);
    EXPECT_EQ(last.bits[0], 7);
    EXPECT_TRUE(texture->Unlock(3));
}

TEST_F(GlTextures, LockedWritesReachTheDeviceAndReadBack) {
    auto texture = device_->CreateTexture({4, 4, 1, Format::A8R8G8B8, TextureUsage::Managed});
    ASSERT_TRUE(texture);
    // Without ReadOnly the lock is taken for writing; the writes are checked only after Unlock,
    // through a second, read-only lock.
    LockedRect locked = texture->Lock(0);
    ASSERT_NE(locked.bits, nullptr);
    for (uint32_t i = 0; i < 16; ++i) {
        // Each texel is opaque, with blue equal to its index. Writing at i * 4 treats the 16
        // texels as one run, which assumes a pitch of exactly 16 bytes (four texels of four
        // bytes). Index 9 is row 2, column 1.
        const uint32_t texel = 0xFF000000u | i;
        std::memcpy(locked.bits + i * 4, &texel, 4);
    }
    ASSERT_TRUE(texture->Unlock(0));
    locked = texture->Lock(0, LockFlags::ReadOnly);
    ASSERT_NE(locked.bits, nullptr);
    uint32_t texel = 0;
    std::memcpy(&texel, locked.bits + 9 * 4, 4);
    EXPECT_EQ(texel, 0xFF000009u);
    EXPECT_TRUE(texture->Unlock(0));
}

TEST_F(GlTextures, CompressedLevelsKeepTheirBlocks) {
    const image::Image picture = MakeImage(16, 8, [](int x, int y) {
        return ColorArgb(static_cast<uint32_t>(x * 16), 0x80, static_cast<uint32_t>(y * 32), 0x40);
    });
    const image::Image compressed = image::CompressDxt(picture, image::PixelFormat::Dxt5);
    // Without the full chain the texture keeps exactly the levels the compressed image carries,
    // which the next check compares.
    auto texture = device_->CreateTextureFromImage(compressed, {.fullMipChain = false});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->LevelCount(), compressed.levels.size());
    const LockedRect locked = texture->Lock(0, LockFlags::ReadOnly);
    ASSERT_NE(locked.bits, nullptr);
    EXPECT_EQ(locked.pitch, 64u) << "four blocks of 16 bytes a row";
    // Level 0 of a 16 x 8 DXT5 image is 4 x 2 blocks of 16 bytes, 128 bytes in all, so both block
    // rows are compared byte for byte.
    EXPECT_EQ(std::memcmp(locked.bits, compressed.levels[0].data.data(), compressed.levels[0].data.size()), 0);
    EXPECT_TRUE(texture->Unlock(0));
}

TEST_F(GlTextures, AlphaOnlyTexturesReadAsWhiteWithAlpha) {
    // An A8 texture holds one coverage byte per texel, so the 4 x 4 level is the 16 bytes written
    // below, and 0xFF marks every texel as fully covered.
    auto glyphs = device_->CreateTexture({4, 4, 1, Format::A8, TextureUsage::Managed});
    ASSERT_TRUE(glyphs);
    const platform::Bytes coverage(16, 0xFF);
    ASSERT_TRUE(glyphs->WriteLevel(0, coverage));
    ASSERT_TRUE(device_->BeginScene());
    device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(RenderState::Lighting, 0u);
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device_->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device_->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Alpha becomes texture alpha times vertex alpha. The colour operation is left as it is, so
    // the expected pixel equals the vertex colour only if the A8 texture samples as white.
    device_->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device_->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device_->SetTexture(0, glyphs.get());
    struct Vertex {
        float x, y, z, rhw;
        Color color;
        float u, v;
    };
    const Color text = 0xFF30C060;
    // Corners at -0.5 and 31.5 put the quad's edges on pixel boundaries, so it covers pixels 0 to
    // 31 and the checked pixel (16, 16) lies well inside.
    const Vertex quad[] = {{-0.5f, -0.5f, 0.5f, 1, text, 0, 0},
                           {31.5f, -0.5f, 0.5f, 1, text, 1, 0},
                           {31.5f, 31.5f, 0.5f, 1, text, 1, 1},
                           {-0.5f, 31.5f, 0.5f, 1, text, 0, 1}};
    device_->SetFVF(Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
    ASSERT_TRUE(device_->EndScene());
    // Vertex alpha 0xFF times coverage 0xFF gives a source alpha of 1, so the blend leaves red
    // 0x30, green 0xC0 and blue 0x60 over the black clear; a tolerance of 1 allows for rounding.
    EXPECT_TRUE(PixelNear(*device_->ReadBackBuffer(), 16, 16, {0x30, 0xC0, 0x60, 255}, 1))
        << "the glyph takes the vertex colour";
}

TEST_F(GlTextures, RefusesWhatTheDeviceCannotDo) {
    struct Case {
        TextureDesc desc;
        const char* why;
    };
    // A 16 x 16 chain has five levels (16, 8, 4, 2, 1), so six is one too many. Each case must
    // return null and leave no live texture behind.
    const Case refused[] = {
        {{0, 16, 1, Format::A8R8G8B8, TextureUsage::Managed}, "empty"},
        {{20000, 16, 1, Format::A8R8G8B8, TextureUsage::Managed}, "too large"},
        {{16, 16, 6, Format::A8R8G8B8, TextureUsage::Managed}, "more levels than a chain has"},
        {{16, 16, 1, Format::D24S8, TextureUsage::Managed}, "depth formats are not textures"},
        {{16, 16, 1, Format::Dxt1, TextureUsage::RenderTarget}, "compressed render target"},
        {{16, 16, 2, Format::A8R8G8B8, TextureUsage::RenderTarget}, "render targets have one level"},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(device_->CreateTexture(c.desc), nullptr) << c.why;
    }
    auto target = device_->CreateTexture({16, 16, 1, Format::A8R8G8B8, TextureUsage::RenderTarget});
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Lock(0).bits, nullptr) << "render targets are read with ReadRenderTarget";
    auto texture = device_->CreateTexture({16, 16, 0, Format::A8R8G8B8, TextureUsage::Managed});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->LevelCount(), 5u) << "0 levels asks for the whole chain";
    // A 16 x 16 A8R8G8B8 level is 1024 bytes, so 100 bytes is refused.
    EXPECT_FALSE(texture->WriteLevel(0, platform::Bytes(100))) << "wrong size";
    EXPECT_FALSE(device_->SetRenderTarget(texture.get())) << "not a render target";
    // Only the render target and this texture are live; none of the refused creations counts.
    EXPECT_EQ(device_->LiveResources().textures, 2u);
}

}  // namespace
}  // namespace gfx::test
