// OpenGL device behaviour with exact answers: where things land on the screen, which faces
// are culled, what depth, viewport, shading and colour sources do.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "TestScenes.h"
#include "platform/gfx/Device.h"
#include "platform/math/Matrix.h"

namespace gfx::test {
namespace {

using RS = RenderState;

// A pretransformed vertex whose fields follow the order kScreenFvf declares: screen position in
// pixels, depth z, rhw, the diffuse colour, then one u,v pair. Draws pass sizeof(ScreenVertex) as
// the stride, so adding a field without changing the FVF would shift every attribute the device
// reads.
struct ScreenVertex {
    float x, y, z, rhw;
    Color color;
    float u, v;
};
constexpr uint32_t kScreenFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;

// Each test gets a small device with a scene already begun. A test draws, then either calls Finish
// or reads the back buffer while the scene is still open.
class GlPixels : public ::testing::Test {
protected:
    // GTEST_SKIP and ASSERT_TRUE only leave this helper. gtest still records the skip or fatal
    // failure while SetUp runs and then does not run the test body. The early return is needed so
    // BeginScene is never called on a null device.
    void Open(uint32_t width = kSmallWidth, uint32_t height = kSmallHeight) {
        device_ = MakeGlDevice(width, height);
        if (!device_) {
            GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
        }
        ASSERT_TRUE(device_->BeginScene());
    }
    void SetUp() override { Open(); }

    // EXPECT is used rather than ASSERT because an ASSERT cannot sit in a function that returns a
    // value. The frame is read only after EndScene has run.
    image::Image Finish() {
        EXPECT_TRUE(device_->EndScene());
        return *device_->ReadBackBuffer();
    }

    // Lighting is turned off so the vertex colour is not replaced by a lit one. Stage 0 selects
    // arg2, the diffuse, so whatever texture is bound has no effect. Exact pixel checks can then
    // compare against the vertex colours with zero tolerance.
    void UseDiffuseOnly() {
        device_->SetRenderState(RS::Lighting, 0u);
        device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        device_->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    }

    // A quad of screen pixels in the device's convention (pixel centres on whole numbers).
    void ScreenQuad(float left, float top, float right, float bottom, Color color, float z = 0.5f) {
        // Corners run top-left, top-right, bottom-right, bottom-left, so the fan's two triangles
        // wind clockwise on screen with y going down. The cull test below shows that Cull::Ccw
        // keeps this winding. The u and v values span 0..1 across the quad.
        const ScreenVertex quad[] = {{left, top, z, 1, color, 0, 0},
                                     {right, top, z, 1, color, 1, 0},
                                     {right, bottom, z, 1, color, 1, 1},
                                     {left, bottom, z, 1, color, 0, 1}};
        device_->SetFVF(kScreenFvf);
        // Inside this void helper, a failed ASSERT returns only from the helper. The test records
        // a fatal failure but keeps going.
        ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex)));
    }

    std::unique_ptr<Device> device_;
};

// The game's 2D rule: a quad from -W/2 to W/2 at depth 1 under an orthographic W x H camera
// shows a W x H picture texel for texel, the picture's top row at the top of the screen,
// with point and with linear filtering.
TEST(GlFullScreen, TwoDCameraShowsPicturesTexelForTexel) {
    // The back buffer is the same size as the picture, so the byte-by-byte compare at the end can
    // walk both images' level 0 with one index.
    auto device = MakeGlDevice(1024, 768);
    if (!device) {
        GTEST_SKIP() << "no headless OpenGL 3.3 on this machine";
    }
    // Every texel gets a distinct colour. Red is x mod 256 and green is y mod 256. Blue packs x>>8
    // (0..3) in its low bits and y>>8 (0..2) shifted up by 4. For example (700, 500) gives r 188,
    // g 244 and b 2|16 = 18, so a picture shifted or flipped by even one texel makes mismatches.
    const image::Image picture = MakeImage(1024, 768, [](int x, int y) {
        return ColorXrgb(static_cast<uint32_t>(x & 0xFF), static_cast<uint32_t>(y & 0xFF),
                         static_cast<uint32_t>((x >> 8) | ((y >> 8) << 4)));
    });
    // Only one level is requested, so the sampler has just the full-size image to read.
    auto texture = device->CreateTextureFromImage(picture, {.fullMipChain = false});
    ASSERT_TRUE(texture);
    // Linear filtering gives the exact texel value only when each pixel centre lands on a texel
    // centre. Passing both filters therefore checks the half-texel alignment, not just the texture
    // coordinates.
    for (const TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear}) {
        ASSERT_TRUE(device->BeginScene());
        device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
        Set2DCamera(*device, 1024, 768);
        device->SetRenderState(RS::Lighting, 0u);
        device->SetSamplerState(0, SamplerState::MagFilter, filter);
        device->SetSamplerState(0, SamplerState::MinFilter, filter);
        device->SetTexture(0, texture.get());
        // The quad spans half of 1024 on each side and half of 768 above and below, at depth 1.
        // This matches the W x H rule in the comment above.
        const std::vector<ColorVertex> quad = Quad(-512, 384, 512, -384, 1.0f, 0xFFFFFFFF);
        device->SetFVF(kColorFvf);
        ASSERT_TRUE(device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(ColorVertex)));
        ASSERT_TRUE(device->EndScene());
        const image::Image frame = *device->ReadBackBuffer();
        // Mismatches are counted over the whole frame rather than stopping at the first one, so a
        // failure reports how many elements differ.
        size_t wrong = 0;
        for (size_t i = 0; i < frame.levels[0].data.size(); ++i) {
            wrong += frame.levels[0].data[i] != picture.levels[0].data[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << "filter " << static_cast<int>(filter);
    }
}

TEST_F(GlPixels, PretransformedQuadCoversExactlyItsPixels) {
    device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    UseDiffuseOnly();
    // Pixels 10..29 across and 20..39 down: the edges lie half a pixel off the centres.
    ScreenQuad(9.5f, 19.5f, 29.5f, 39.5f, 0xFFFF8000);
    const image::Image frame = Finish();
    // 0xFFFF8000 unpacks to r 255, g 128, b 0, a 255. The checks below test the first and last
    // covered pixel in each direction and the uncovered neighbour just outside each edge.
    const Rgba orange{255, 128, 0, 255}, black{0, 0, 0, 255};
    EXPECT_TRUE(PixelNear(frame, 10, 20, orange, 0));
    EXPECT_TRUE(PixelNear(frame, 29, 39, orange, 0));
    EXPECT_TRUE(PixelNear(frame, 9, 20, black, 0));
    EXPECT_TRUE(PixelNear(frame, 30, 39, black, 0));
    EXPECT_TRUE(PixelNear(frame, 10, 19, black, 0));
    EXPECT_TRUE(PixelNear(frame, 29, 40, black, 0));
}

TEST_F(GlPixels, CullModesCullTheWindingSeenOnScreen) {
    // Each case gives a cull mode and which of the two triangles should survive it.
    struct Case {
        Cull cull;
        bool clockwiseShown, counterClockwiseShown;
    };
    // The enum names the winding that gets removed as seen on screen: Ccw drops the
    // counter-clockwise triangle and Cw drops the clockwise one.
    for (const Case& c : {Case{Cull::Ccw, true, false}, Case{Cull::Cw, false, true}, Case{Cull::None, true, true}}) {
        // Each case clears and sets its state again, so the triangles from the previous cull mode
        // do not carry over.
        device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
        UseDiffuseOnly();
        device_->SetRenderState(RS::CullMode, c.cull);
        // Left: clockwise on screen (right, then down-left). Right: the same turned around.
        const ScreenVertex clockwise[] = {
            {10, 10, 0.5f, 1, 0xFFFF0000, 0, 0}, {50, 10, 0.5f, 1, 0xFFFF0000, 0, 0}, {10, 50, 0.5f, 1, 0xFFFF0000, 0, 0}};
        const ScreenVertex counterClockwise[] = {
            {70, 10, 0.5f, 1, 0xFF00FF00, 0, 0}, {70, 50, 0.5f, 1, 0xFF00FF00, 0, 0}, {110, 10, 0.5f, 1, 0xFF00FF00, 0, 0}};
        device_->SetFVF(kScreenFvf);
        device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, clockwise, sizeof(ScreenVertex));
        device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, counterClockwise, sizeof(ScreenVertex));
        // Pixel (20, 20) lies inside the left triangle, since x + y = 40 is at most 60. Pixel (80,
        // 20) lies inside the right one, since (80 - 70) + (20 - 10) = 20 is at most 40. Each
        // pixel can only be coloured by its own triangle.
        const image::Image frame = *device_->ReadBackBuffer();
        EXPECT_EQ(PixelAt(frame, 20, 20).r == 255, c.clockwiseShown) << "cull " << static_cast<int>(c.cull);
        EXPECT_EQ(PixelAt(frame, 80, 20).g == 255, c.counterClockwiseShown) << "cull " << static_cast<int>(c.cull);
    }
}

// The viewport covers pixels x 32..95 and y 16..63. The first clear blackens the whole target. The
// blue clear after SetViewport is confined to the viewport, so black left outside it shows that
// the clear was limited.
TEST_F(GlPixels, ViewportLimitsClearsAndMapsClipSpace) {
    device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
    // The fields are x, y, width, height, then the 0..1 depth range. GetViewport comparisons in
    // the render tests use the same order.
    ASSERT_TRUE(device_->SetViewport({32, 16, 64, 48, 0.0f, 1.0f}));
    device_->Clear(ClearFlags::Target, 0xFF0000FF, 1.0f, 0);
    UseDiffuseOnly();
    // A quad over the whole of clip space fills the viewport; its top half is red.
    const ColorVertex half[] = {{-1, 1, 0.5f, 0xFFFF0000, 0, 0},
                                {1, 1, 0.5f, 0xFFFF0000, 0, 0},
                                {1, 0, 0.5f, 0xFFFF0000, 0, 0},
                                {-1, 0, 0.5f, 0xFFFF0000, 0, 0}};
    // Clip-space y from 1 down to 0 maps to the top half of the viewport, rows 16..39 (24 of the
    // 48). The check at (95, 39) is therefore red and (95, 40) is blue.
    device_->SetFVF(kColorFvf);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, half, sizeof(ColorVertex)));
    const image::Image frame = Finish();
    EXPECT_TRUE(PixelNear(frame, 31, 16, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 32, 16, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 95, 39, {255, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 95, 40, {0, 0, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 95, 63, {0, 0, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 96, 63, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 50, 64, {0, 0, 0, 255}, 0));
    // A 64-wide viewport starting at x 100 does not fit, so SetViewport is expected to return
    // false.
    EXPECT_FALSE(device_->SetViewport({100, 0, 64, 48, 0.0f, 1.0f})) << "a viewport must fit the target";
}

TEST_F(GlPixels, DepthFunctionAndWrites) {
    // Each case holds the depth function for the middle quad, whether depth writes are on, and the
    // colour seen when they are.
    struct Case {
        Cmp func;
        bool write;
        Rgba expected;
    };
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    // Traced with writes on: under LessEqual, green at 0.6 fails against red's 0.3, so red stays.
    // Under Greater or Always, green passes and stores 0.6, then blue at 0.9 fails LessEqual, so
    // green stays. With writes off the buffer keeps 1.0, so each later, farther quad still passes
    // and blue ends on top.
    for (const Case& c : {Case{Cmp::LessEqual, true, red}, Case{Cmp::Greater, true, green},
                          Case{Cmp::Always, true, green}, Case{Cmp::LessEqual, false, blue}}) {
        device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
        UseDiffuseOnly();
        // ZFunc is reset for every case, because the previous case left its own function behind.
        device_->SetRenderState(RS::ZFunc, Cmp::LessEqual);
        device_->SetRenderState(RS::ZWriteEnable, c.write ? 1u : 0u);
        ScreenQuad(0, 0, 64, 64, 0xFFFF0000, 0.3f);
        device_->SetRenderState(RS::ZFunc, c.func);
        ScreenQuad(0, 0, 64, 64, 0xFF00FF00, 0.6f);
        // With writes off the near quad left no depth behind: a farther one still passes.
        device_->SetRenderState(RS::ZFunc, Cmp::LessEqual);
        ScreenQuad(0, 0, 64, 64, 0xFF0000FF, 0.9f);
        const image::Image frame = *device_->ReadBackBuffer();
        const Rgba expected = c.write ? c.expected : blue;
        EXPECT_TRUE(PixelNear(frame, 30, 30, expected, 0)) << "func " << static_cast<int>(c.func);
    }
}

TEST_F(GlPixels, FlatShadingTakesTheFirstVertexColour) {
    device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    UseDiffuseOnly();
    device_->SetRenderState(RS::ShadeMode, ShadeMode::Flat);
    // The first vertex is green, the others red and blue. Each checked pixel sits near a different
    // corner, yet all of them must be green.
    const ScreenVertex triangle[] = {
        {0, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {120, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {0, 90, 0.5f, 1, 0xFF0000FF, 0, 0}};
    device_->SetFVF(kScreenFvf);
    device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, triangle, sizeof(ScreenVertex));
    const image::Image frame = Finish();
    EXPECT_TRUE(PixelNear(frame, 5, 5, {0, 255, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 100, 5, {0, 255, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 5, 70, {0, 255, 0, 255}, 0));
}

// Lit quad facing the camera under a white light along the view direction: the four colour
// source states choose between the material and the vertex colours.
TEST_F(GlPixels, MaterialSourcesChooseVertexOrMaterialColours) {
    // The field order matches the FVF set before the draw: position, normal, then the diffuse
    // colour and the specular colour.
    struct Vertex {
        float x, y, z, nx, ny, nz;
        Color diffuse, specular;
    };
    // Each case sets which source feeds the diffuse, ambient and emissive terms, whether
    // ColorVertex is on, and the expected lit colour.
    struct Case {
        MaterialSource diffuse, ambient, emissive;
        bool colorVertex;
        Rgba expected;
    };
    const Case cases[] = {
        // Diffuse from the vertex (red); material diffuse would be green.
        {MaterialSource::Color1, MaterialSource::Material, MaterialSource::Material, true, {255, 0, 0, 255}},
        {MaterialSource::Material, MaterialSource::Material, MaterialSource::Material, true, {0, 255, 0, 255}},
        // Colour vertex off: sources are ignored, the material is used.
        {MaterialSource::Color1, MaterialSource::Material, MaterialSource::Material, false, {0, 255, 0, 255}},
        // Emissive from the specular vertex colour (blue) on top of the material diffuse.
        {MaterialSource::Material, MaterialSource::Material, MaterialSource::Color2, true, {0, 255, 255, 255}},
        // Ambient from the vertex diffuse, lit by the global ambient (grey 0x40) only: diffuse
        // material black.
        {MaterialSource::Material, MaterialSource::Color1, MaterialSource::Material, true, {64 + 0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1.0f, 0);
        SetCamera(*device_);
        device_->SetRenderState(RS::Lighting, 1u);
        // The global ambient is 0x40 in each channel. That is the 64 in the last case's red: the
        // vertex red used as the ambient colour, times 0x40.
        device_->SetRenderState(RS::Ambient, 0xFF404040u);
        device_->SetRenderState(RS::ColorVertex, c.colorVertex ? 1u : 0u);
        device_->SetRenderState(RS::DiffuseMaterialSource, c.diffuse);
        device_->SetRenderState(RS::AmbientMaterialSource, c.ambient);
        device_->SetRenderState(RS::EmissiveMaterialSource, c.emissive);
        // Stage 0 passes the lit diffuse straight through, so the pixel is the lighting result
        // alone.
        device_->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        device_->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
        // Only the diffuse is set, to green. The other material colours keep whatever Material's
        // default construction gives them.
        Material material;
        material.diffuse = {0, 1, 0, 1};
        device_->SetMaterial(material);
        device_->SetLight(0, Light{});  // white, along +z, straight at the quad
        device_->LightEnable(0, true);
        // The normals point along -z, against the light's +z direction, so the diffuse term gets
        // the light's full strength. Every vertex has red as its diffuse colour and blue as its
        // specular colour.
        const Vertex quad[] = {{-1, 1, 0, 0, 0, -1, 0xFFFF0000, 0xFF0000FF},
                               {1, 1, 0, 0, 0, -1, 0xFFFF0000, 0xFF0000FF},
                               {1, -1, 0, 0, 0, -1, 0xFFFF0000, 0xFF0000FF},
                               {-1, -1, 0, 0, 0, -1, 0xFFFF0000, 0xFF0000FF}};
        device_->SetFVF(Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Specular);
        ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(Vertex)));
        const image::Image frame = *device_->ReadBackBuffer();
        // A tolerance of 2 allows for rounding in the lighting arithmetic.
        EXPECT_TRUE(PixelNear(frame, 64, 48, c.expected, 2))
            << "sources " << static_cast<int>(c.diffuse) << static_cast<int>(c.ambient)
            << static_cast<int>(c.emissive) << " colour vertex " << c.colorVertex;
    }
}

// The models' layout: each attribute in a stream of its own, 32-bit indices, a base vertex.
TEST_F(GlPixels, SeparateStreamsAnd32BitIndicesMakeOneVertex) {
    // Position and colour come from different streams, 0 and 1, each at offset 0. PositionT marks
    // the positions as pretransformed screen coordinates with rhw.
    const VertexElement elements[] = {{0, 0, DeclType::Float4, 0, DeclUsage::PositionT, 0},
                                      {1, 0, DeclType::D3dColor, 0, DeclUsage::Color, 0},
                                      kDeclEnd};
    auto declaration = device_->CreateVertexDeclaration(elements);
    // Two unused vertices first: the base vertex index skips them.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 9.5f, 9.5f, 0.5f, 1, 49.5f, 9.5f, 0.5f, 1,
                               49.5f, 29.5f, 0.5f, 1, 9.5f, 29.5f, 0.5f, 1};
    // The first two colours belong to the two unused vertices. The four quad vertices share
    // 0xFF0080FF, which unpacks to (0, 128, 255).
    const Color colors[] = {0, 0, 0xFF0080FF, 0xFF0080FF, 0xFF0080FF, 0xFF0080FF};
    // These are 32-bit indices for two triangles over the quad's four corners. They stay small
    // because the base vertex adds 2 to each one.
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    auto positionStream = device_->CreateVertexBuffer(sizeof(positions));
    auto colorStream = device_->CreateVertexBuffer(sizeof(colors));
    auto indexBuffer = device_->CreateIndexBuffer(sizeof(indices), IndexFormat::Index32);
    ASSERT_TRUE(declaration && positionStream && colorStream && indexBuffer);
    positionStream->Write(0, std::span(reinterpret_cast<const uint8_t*>(positions), sizeof(positions)));
    colorStream->Write(0, std::span(reinterpret_cast<const uint8_t*>(colors), sizeof(colors)));
    indexBuffer->Write(0, std::span(reinterpret_cast<const uint8_t*>(indices), sizeof(indices)));
    device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    UseDiffuseOnly();
    device_->SetVertexDeclaration(declaration.get());
    // The strides are 16 bytes for four floats and 4 bytes for one packed colour.
    device_->SetStreamSource(0, positionStream.get(), 0, 16);
    device_->SetStreamSource(1, colorStream.get(), 0, 4);
    device_->SetIndices(indexBuffer.get());
    // The arguments follow the Direct3D 9 order: base vertex 2, minimum index 0, 4 vertices used,
    // start index 0, 2 triangles. Index 0 therefore reads vertex 2 at (9.5, 9.5). The quad covers
    // pixels 10..49 across and 10..29 down, so (50, 29) and (0, 0) stay black.
    ASSERT_TRUE(device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 2, 0, 4, 0, 2));
    const image::Image frame = Finish();
    EXPECT_TRUE(PixelNear(frame, 10, 10, {0, 128, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 49, 29, {0, 128, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 50, 29, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 0, 0, {0, 0, 0, 255}, 0));
}

TEST_F(GlPixels, PointsTakeTheirSizeAndLinesTheirPixels) {
    device_->Clear(ClearFlags::Target, 0xFF000000, 1.0f, 0);
    UseDiffuseOnly();
    device_->SetRenderStateFloat(RS::PointSize, 6.0f);
    const ScreenVertex point[] = {{20, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    device_->SetFVF(kScreenFvf);
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::PointList, 1, point, sizeof(ScreenVertex)));
    const ScreenVertex strip[] = {{40, 60, 0.5f, 1, 0xFF00FF00, 0, 0},
                                  {100, 60, 0.5f, 1, 0xFF00FF00, 0, 0},
                                  {100, 80, 0.5f, 1, 0xFF00FF00, 0, 0}};
    // The strip runs right along row 60 from x 40 to 100, then down column 100 to row 80. The
    // black check at (70, 62) shows the line is drawn thin, not thick.
    ASSERT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::LineStrip, 2, strip, sizeof(ScreenVertex)));
    const image::Image frame = Finish();
    // A 6-pixel point centred on pixel 20 covers pixels 18..23 (whole pixels around 20.5).
    EXPECT_TRUE(PixelNear(frame, 18, 18, {255, 255, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 22, 22, {255, 255, 255, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 16, 20, {0, 0, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 70, 60, {0, 255, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 100, 70, {0, 255, 0, 255}, 0));
    EXPECT_TRUE(PixelNear(frame, 70, 62, {0, 0, 0, 255}, 0));
}

TEST_F(GlPixels, BackBufferReadsBackOpaque) {
    // The clear colour has alpha 0, yet the read-back pixel must have alpha 255. The tolerance of
    // 1 allows for channel rounding.
    device_->Clear(ClearFlags::Target, ColorArgb(0, 10, 20, 30), 1.0f, 0);
    const image::Image frame = Finish();
    EXPECT_TRUE(PixelNear(frame, 0, 0, {10, 20, 30, 255}, 1));
    EXPECT_EQ(frame.width, static_cast<int>(kSmallWidth));
    EXPECT_EQ(frame.height, static_cast<int>(kSmallHeight));
}

}  // namespace
}  // namespace gfx::test
