// The OpenGL device drawing headless (Mesa llvmpipe), checked pixel by pixel where the answer
// is exact and against small goldens where it is a picture.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "TestScenes.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/math/Matrix.h"

namespace gfx::test {
namespace {

using RS = RenderState;

// Each test gets the default-size device plus a checkerboard texture and a gradient texture. The
// gradient's red is x times 4 and its green is y times 4 (0..252 over 64 texels), with blue 0x40
// and alpha 0xE0.
class GlRender : public ::testing::Test {
protected:
    void SetUp() override {
        device_ = MakeGlDevice();
        if (!device_) {
            GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
        }
        checker_ = device_->CreateTextureFromImage(Checkerboard());
        gradient_ = device_->CreateTextureFromImage(MakeImage(64, 64, [](int x, int y) {
            return ColorArgb(static_cast<uint32_t>(x * 4), static_cast<uint32_t>(y * 4), 0x40, 0xE0);
        }));
        ASSERT_TRUE(checker_ && gradient_);
    }

    // This takes a plain function of the device only. Scenes that also need the fixture's textures
    // begin and end the scene themselves, as StageOperations and GeneratedTexCoords do.
    image::Image Frame(void (*scene)(Device&)) {
        EXPECT_TRUE(device_->BeginScene());
        scene(*device_);
        EXPECT_TRUE(device_->EndScene());
        return *device_->ReadBackBuffer();
    }

    std::unique_ptr<Device> device_;
    std::unique_ptr<Texture> checker_;
    std::unique_ptr<Texture> gradient_;
};

TEST_F(GlRender, LightTypesMatchGolden) { EXPECT_TRUE(MatchesGolden(Frame(DrawLightsScene), "lights")); }

TEST_F(GlRender, StageOperationsMatchGolden) {
    ASSERT_TRUE(device_->BeginScene());
    DrawStageOpsScene(*device_, *checker_, *gradient_);
    ASSERT_TRUE(device_->EndScene());
    EXPECT_TRUE(MatchesGolden(*device_->ReadBackBuffer(), "stage_ops"));
}

TEST_F(GlRender, BlendingAndAlphaTestMatchGolden) { EXPECT_TRUE(MatchesGolden(Frame(DrawBlendScene), "blend")); }

TEST_F(GlRender, StencilMatchesGolden) { EXPECT_TRUE(MatchesGolden(Frame(DrawStencilScene), "stencil")); }

TEST_F(GlRender, ClipPlanesMatchGolden) { EXPECT_TRUE(MatchesGolden(Frame(DrawClipPlaneScene), "clip_planes")); }

TEST_F(GlRender, FogMatchesGolden) { EXPECT_TRUE(MatchesGolden(Frame(DrawFogScene), "fog")); }

TEST_F(GlRender, GeneratedTexCoordsMatchGolden) {
    ASSERT_TRUE(device_->BeginScene());
    DrawTexGenScene(*device_, *checker_);
    ASSERT_TRUE(device_->EndScene());
    EXPECT_TRUE(MatchesGolden(*device_->ReadBackBuffer(), "texgen"));
}

// DXT1, DXT3 and DXT5 textures (a colour ramp whose alpha falls from left to right) blended
// over stripes; the device samples the blocks itself.
TEST_F(GlRender, CompressedTexturesMatchGolden) {
    // Across the 32 texels, red falls from 255 to 7 and green rises from 0 to 248 in steps of 8.
    // Blue rises the same way downward, and alpha is 0xC0 everywhere.
    const image::Image ramp = MakeImage(32, 32, [](int x, int y) {
        return ColorArgb(static_cast<uint32_t>(255 - x * 8), static_cast<uint32_t>(x * 8), static_cast<uint32_t>(y * 8),
                         0xC0);
    });
    std::unique_ptr<Texture> textures[3];
    const image::PixelFormat formats[] = {image::PixelFormat::Dxt1, image::PixelFormat::Dxt3, image::PixelFormat::Dxt5};
    for (int i = 0; i < 3; ++i) {
        textures[i] = device_->CreateTextureFromImage(image::CompressDxt(ramp, formats[i]));
        ASSERT_TRUE(textures[i]);
    }
    EXPECT_EQ(textures[0]->GetFormat(), Format::Dxt1);
    // A 32 x 32 image has levels 32, 16, 8, 4, 2 and 1, which makes six.
    EXPECT_EQ(textures[0]->LevelCount(), 6u) << "a full chain is made for a one-level DXT image";
    ASSERT_TRUE(device_->BeginScene());
    // The blend scene is drawn first as the background. The camera, blending and stage states are
    // then set again for the three textured quads.
    DrawBlendScene(*device_);
    Set2DCamera(*device_, 128, 96);
    device_->SetRenderState(RS::AlphaBlendEnable, 1u);
    device_->SetRenderState(RS::SrcBlend, Blend::SrcAlpha);
    device_->SetRenderState(RS::DestBlend, Blend::InvSrcAlpha);
    device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device_->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    for (int i = 0; i < 3; ++i) {
        device_->SetTexture(0, textures[i].get());
        // The quads start at x -60, -20 and 20. Each is 32 wide, leaving 8-unit gaps between them.
        const float left = -60.0f + 40.0f * static_cast<float>(i);
        const std::vector<ColorVertex> quad = Quad(left, 16, left + 32, -16, 0.5f, 0xFFFFFFFF);
        device_->SetFVF(kColorFvf);
        ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex)));
    }
    ASSERT_TRUE(device_->EndScene());
    EXPECT_TRUE(MatchesGolden(*device_->ReadBackBuffer(), "dxt"));
}

// Address modes (wrap, mirror, clamp, border, mirror once) on coordinates -1..2, then point,
// linear and mipmapped minification of the checkerboard.
TEST_F(GlRender, SamplerStatesMatchGolden) {
    ASSERT_TRUE(device_->BeginScene());
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    Set2DCamera(*device_, 128, 96);
    device_->SetRenderState(RS::Lighting, 0u);
    device_->SetTexture(0, checker_.get());
    // The border colour is set to green so the Border mode's quad shows it around the texture.
    device_->SetSamplerState(0, SamplerState::BorderColor, 0xFF00C000u);
    const TextureAddress modes[] = {TextureAddress::Wrap, TextureAddress::Mirror, TextureAddress::Clamp,
                                    TextureAddress::Border, TextureAddress::MirrorOnce};
    for (int i = 0; i < 5; ++i) {
        device_->SetSamplerState(0, SamplerState::AddressU, modes[i]);
        device_->SetSamplerState(0, SamplerState::AddressV, modes[i]);
        // The five quads start 25 units apart and are 24 wide, so each address mode gets its own
        // strip with a gap of 1.
        const float left = -64.0f + 25.0f * static_cast<float>(i);
        std::vector<ColorVertex> quad = Quad(left, 48, left + 24, 24, 0.5f, 0xFFFFFFFF);
        for (ColorVertex& v : quad) {
            // Coordinates that ran from 0 to 1 now run from -1 to 2, three times the texture's
            // span. Each mode decides what the parts outside 0..1 show.
            v.u = v.u * 3.0f - 1.0f;
            v.v = v.v * 3.0f - 1.0f;
        }
        device_->SetFVF(kColorFvf);
        ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex)));
    }
    device_->SetSamplerState(0, SamplerState::AddressU, TextureAddress::Wrap);
    device_->SetSamplerState(0, SamplerState::AddressV, TextureAddress::Wrap);
    // Each row holds the min and mag filter first and the mip filter second. None turns mipmapping
    // off.
    const TextureFilter filters[][2] = {{TextureFilter::Point, TextureFilter::None},
                                        {TextureFilter::Linear, TextureFilter::None},
                                        {TextureFilter::Linear, TextureFilter::Point},
                                        {TextureFilter::Linear, TextureFilter::Linear}};
    for (int i = 0; i < 4; ++i) {
        device_->SetSamplerState(0, SamplerState::MinFilter, filters[i][0]);
        device_->SetSamplerState(0, SamplerState::MagFilter, filters[i][0]);
        device_->SetSamplerState(0, SamplerState::MipFilter, filters[i][1]);
        const float left = -64.0f + 32.0f * static_cast<float>(i);
        // 64 texels squeezed into 24 pixels, the checkerboard repeated five times.
        std::vector<ColorVertex> quad = Quad(left + 2, 16, left + 30, -44, 0.5f, 0xFFFFFFFF);
        for (ColorVertex& v : quad) {
            // Scaling u and v by 5 repeats the checkerboard five times across the quad, under Wrap
            // set just above.
            v.u *= 5.0f;
            v.v *= 5.0f;
        }
        device_->SetFVF(kColorFvf);
        ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex)));
    }
    ASSERT_TRUE(device_->EndScene());
    EXPECT_TRUE(MatchesGolden(*device_->ReadBackBuffer(), "samplers"));
}

// A render target drawn into, then shown on the back buffer; and the back buffer copied,
// shrunk, into a render target of the save-picture size and read back.
TEST_F(GlRender, RenderTargetAndStretchCopyMatchGolden) {
    auto target = device_->CreateTexture({64, 48, 1, Format::A8R8G8B8, TextureUsage::RenderTarget});
    ASSERT_TRUE(target);
    ASSERT_TRUE(device_->BeginScene());
    ASSERT_TRUE(device_->SetRenderTarget(target.get()));
    // Setting a render target resets the viewport to the target's full 64 x 48.
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, 64, 48, 0.0f, 1.0f}));
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF204080, 1.0f, 0);
    Set2DCamera(*device_, 64, 48);
    device_->SetRenderState(RS::Lighting, 0u);
    device_->SetTexture(0, checker_.get());
    std::vector<ColorVertex> inner = Quad(-24, 20, 8, -12, 0.5f, 0xFFFFFFFF);
    device_->SetFVF(kColorFvf);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, inner.data(), sizeof(ColorVertex)));
    // A null target returns drawing to the back buffer, and the viewport goes back to its full
    // size.
    ASSERT_TRUE(device_->SetRenderTarget(nullptr));
    EXPECT_EQ(device_->GetViewport(), (Viewport{0, 0, kSmallWidth, kSmallHeight, 0.0f, 1.0f}));

    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    Set2DCamera(*device_, 128, 96);
    // The texture just drawn into is now sampled as an ordinary texture.
    device_->SetTexture(0, target.get());
    const std::vector<ColorVertex> shown = Quad(-60, 44, 4, -4, 0.5f, 0xFFFFFFFF);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, shown.data(), sizeof(ColorVertex)));
    ASSERT_TRUE(device_->EndScene());
    const image::Image frame = *device_->ReadBackBuffer();
    EXPECT_TRUE(MatchesGolden(frame, "render_target"));

    auto thumbnail = device_->CreateTexture({216, 162, 1, Format::A8R8G8B8, TextureUsage::RenderTarget});
    ASSERT_TRUE(thumbnail);
    // Null source and destination rectangles mean whole surfaces: the back buffer is scaled into
    // the full 216 x 162 target.
    ASSERT_TRUE(device_->StretchRect(nullptr, nullptr, thumbnail.get(), nullptr, TextureFilter::Linear));
    const std::optional<image::Image> copy = device_->ReadRenderTarget(*thumbnail);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width, 216);
    EXPECT_EQ(copy->height, 162);
    // The shown render target's blue corner lands near (20, 10) of the 216 x 162 copy.
    EXPECT_TRUE(PixelNear(*copy, 20, 10, {0x20, 0x40, 0x80, 0xFF}, 4));
    // The bottom-right of the copy comes from back buffer that only the black clear touched.
    EXPECT_TRUE(PixelNear(*copy, 200, 150, {0, 0, 0, 0xFF}, 4));
}

// Present into a window twice as tall as the back buffer and wider than its aspect: the
// picture is scaled to the window's height and centred between black bars.
TEST(GlPresent, LetterboxesIntoTheWindow) {
    // The back buffer is the small size, and the window is 320 x 192.
    auto device = MakeGlDevice(kSmallWidth, kSmallHeight, 320, 192);
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    auto checker = device->CreateTextureFromImage(Checkerboard());
    ASSERT_TRUE(device->BeginScene());
    device->Clear(ClearFlags::Target, 0xFF808080, 1.0f, 0);
    Set2DCamera(*device, 128, 96);
    device->SetRenderState(RS::Lighting, 0u);
    device->SetTexture(0, checker.get());
    const std::vector<ColorVertex> quad = Quad(-64, 48, 0, -16, 0.5f, 0xFFFFFFFF);
    device->SetFVF(kColorFvf);
    ASSERT_TRUE(device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex)));
    ASSERT_TRUE(device->EndScene());
    ASSERT_TRUE(device->Present(320, 192));
    const std::optional<image::Image> window = ReadHeadlessWindow(*device, 320, 192);
    ASSERT_TRUE(window);
    // The checks place the picture at x 32..287, which is 256 pixels wide. The back buffer's rows
    // are doubled to fill 192, and 32-pixel black bars fill the sides.
    EXPECT_TRUE(PixelNear(*window, 31, 100, {0, 0, 0, 255}, 0)) << "left bar";
    EXPECT_TRUE(PixelNear(*window, 288, 100, {0, 0, 0, 255}, 0)) << "right bar";
    EXPECT_TRUE(PixelNear(*window, 33, 2, {255, 0, 0, 255}, 8)) << "the red corner at the top left";
    // The bottom right of the picture shows the grey clear, since the quad covers only the
    // top-left part of the screen.
    EXPECT_TRUE(PixelNear(*window, 286, 190, {128, 128, 128, 255}, 2));
    EXPECT_TRUE(MatchesGolden(*window, "present"));
}

}  // namespace
}  // namespace gfx::test
