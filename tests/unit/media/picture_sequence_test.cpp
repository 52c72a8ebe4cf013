/*
 * Tests the layered picture sequence against the null graphics device. It covers quad geometry,
 * loading layer pictures from a temporary data folder, drawing through the 2D camera, and
 * rebuilding after device loss. The fixture writes two 4x4 TGA pictures and one damaged file. It
 * resets the process-wide sequence state both before and after each test, because remembered layer
 * parameters outlive any one sequence object. Draws are checked through the calls the null backend
 * records, including the device state each draw saw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/audio/TestSounds.h"
#include "LayerTesting.h"
#include "media/PictureSequence.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/image/Image.h"
#include "platform/math/Matrix.h"
#include "platform/sys/Log.h"

namespace {

// Opaque white, used as the quad colour wherever the colour itself is not under test.
constexpr gfx::Color kWhite = 0xFFFFFFFF;
// A default-built rect; the draws below show it spanning u and v from 0 to 1.
constexpr TextureRect kWhole{};

// Every layer vertex is expected at depth 1; `what` names the corner that failed.
void ExpectVertex(const LayerVertex& v, float x, float y, gfx::Color colour, float u, float tv, const char* what) {
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, 1.0f) << what;
    EXPECT_EQ(v.colour, colour) << what;
    EXPECT_EQ(v.u, u) << what;
    EXPECT_EQ(v.v, tv) << what;
}

TEST(PictureSequence, LayerQuadsHangFromTheTopLeftCorner) {
    // Worked example: the top-left corner sits at (-512, 384), so width 300 and height 200 put the
    // far corner at (-512+300, 384-200) = (-212, 184). The rect's values give u 0.25..0.75 and v
    // 0.5..1.0, as the four checks show.
    const LayerQuad quad = MakeLayerQuad(0x80FF0000, 300, 200, {0.25f, 0.75f, 0.5f, 1.0f});
    ExpectVertex(quad[0], -512, 384, 0x80FF0000, 0.25f, 0.5f, "top-left");
    ExpectVertex(quad[1], -212, 384, 0x80FF0000, 0.75f, 0.5f, "top-right");
    ExpectVertex(quad[2], -212, 184, 0x80FF0000, 0.75f, 1.0f, "bottom-right");
    ExpectVertex(quad[3], -512, 184, 0x80FF0000, 0.25f, 1.0f, "bottom-left");
}

class PictureSequenceTest : public testing::Test {
protected:
    PictureSequenceTest() {
        // Reset first so pictures or quads remembered by an earlier test cannot show up here.
        ResetPictureSequenceState();
        // 4 x 4 pixels of 4 bytes each, every byte 200.
        const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
        logo = folder.Write("UI/Logo.TGA", image::EncodeTga(rgba, 4, 4, false));
        other = folder.Write("UI/other.tga", image::EncodeTga(rgba, 4, 4, true));
        // Five bytes, too short to be a picture, so loading it fails and is logged.
        folder.Write("UI/damaged.tga", {0, 0, 2, 0, 0});
    }
    ~PictureSequenceTest() override { ResetPictureSequenceState(); }

    // A data name as the game builds it: the data directory, then a Windows name.
    std::string Data(const std::string& name) const { return folder.path().string() + "/" + name; }

    // Removed with everything in it when the fixture is destroyed.
    audio::test::SoundFolder folder;  // the data directory
    std::string logo, other;
    // The null device draws nothing but records each call with its state, which the tests read
    // back through NullBackendOf.
    std::unique_ptr<gfx::Device> device = gfx::CreateNullDevice();
};

TEST_F(PictureSequenceTest, TheLogoIsDrawnAsOneTexturedQuadThroughThe2DCamera) {
    const std::unique_ptr<PictureSequence> logoPicture = CreateLogoPicture(device.get(), folder.path());
    PictureSequence& sequence = *logoPicture;
    ASSERT_TRUE(sequence.HasPicture(0));
    EXPECT_FALSE(sequence.HasQuad(1));
    // Moves layer 0 by (10, -20); the check of the world matrix below expects exactly this
    // translation.
    sequence.SetLayerPosition(0, 10, -20);

    // Lighting is switched on before the capture so the final check can show DrawLayers puts back
    // a state it changes.
    device->SetRenderState(gfx::RenderState::Lighting, 1u);
    const gfx::DeviceState before = device->CaptureState();
    ASSERT_TRUE(device->BeginScene());
    sequence.DrawLayers(*device);
    device->EndScene();

    const auto draws = gfx::NullBackendOf(*device)->CallsOf(gfx::CallKind::Draw);
    // Only layer 0 has a picture and quad, so exactly one draw is expected.
    ASSERT_EQ(draws.size(), 1u);
    const gfx::RecordedCall& draw = *draws[0];
    media_test::ExpectLayerDraw(draw);
    const gfx::DeviceState& state = *draw.state;
    using gfx::StageState;
    // Both colour and alpha multiply the texture by the vertex colour.
    for (StageState op : {StageState::ColorOp, StageState::AlphaOp}) {
        EXPECT_EQ(state.Get(0, op), static_cast<uint32_t>(gfx::TextureOp::Modulate));
    }
    EXPECT_EQ(state.Get(0, StageState::ColorArg1), gfx::TextureArg::Texture);
    EXPECT_EQ(state.Get(0, StageState::ColorArg2), gfx::TextureArg::Diffuse);
    EXPECT_NE(state.textures[0], nullptr);
    EXPECT_EQ(state.textures[1], nullptr);
    EXPECT_EQ(state.textures[2], nullptr);
    EXPECT_EQ(state.world, math::Translation(10, -20, 0));
    const LayerQuad quad = media_test::QuadIn(*state.streams[0].buffer);
    // The logo quad reaches (512, -384), so it covers the whole 1024 x 768 layer space with the
    // full texture.
    ExpectVertex(quad[2], 512, -384, kWhite, 1, 1, "bottom-right");

    // DrawLayers must leave the render states as it found them, including the lighting set above.
    EXPECT_EQ(device->CaptureState().renderStates, before.renderStates);
}

TEST_F(PictureSequenceTest, RollLayersNeedAPictureAndMissingPicturesKeepTheOldOne) {
    PictureSequence sequence(device.get());
    // Setting a quad with no picture loaded builds nothing, but the roll height is still taken
    // from the call.
    sequence.SetLayer1Quad(1024, 2048, kWhite, kWhole);
    EXPECT_FALSE(sequence.HasQuad(1));  // no picture yet
    EXPECT_EQ(sequence.RollHeight(), 2048);

    platform::LogCapture log;
    // One name each for a missing file, a good file and a damaged file.
    sequence.SetLayerPictures(Data("UI\\nothing.tga"), logo, Data("UI\\damaged.tga"));
    EXPECT_FALSE(sequence.HasPicture(0));
    EXPECT_TRUE(sequence.HasPicture(1));
    EXPECT_FALSE(sequence.HasPicture(2));
    EXPECT_TRUE(log.Contains("nothing.tga does not exist"));
    EXPECT_TRUE(log.Contains("damaged.tga"));

    // Layer 1 now has a picture, so its quad is built; layer 2 still has none, so it gets no quad.
    sequence.SetLayer1Quad(1024, 2048, kWhite, kWhole);
    sequence.SetLayer2Quad(1024, 2048, kWhite, kWhole);
    EXPECT_TRUE(sequence.HasQuad(1));
    EXPECT_FALSE(sequence.HasQuad(2));

    // A name that names no file leaves the layer's picture as it was.
    sequence.SetLayerPictures("", Data("UI\\gone.tga"), "");
    EXPECT_TRUE(sequence.HasPicture(1));
    // The name is remembered even though the file is missing and the old picture stays loaded.
    EXPECT_EQ(RememberedLayerPicture(1), Data("UI\\gone.tga"));

    // Layer 0 without a picture is still drawn, in its quad's colour.
    sequence.SetLayer0Quad(1024, 1024, 0x00FFFFFF, kWhole);
    ASSERT_TRUE(device->BeginScene());
    sequence.DrawLayers(*device);
    device->EndScene();
    const auto draws = gfx::NullBackendOf(*device)->CallsOf(gfx::CallKind::Draw);
    // Layer 0 draws untextured and layer 1 textured; layer 2 has no quad and is not drawn.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->state->textures[0], nullptr);
    EXPECT_NE(draws[1]->state->textures[0], nullptr);
}

TEST_F(PictureSequenceTest, DeviceLossReleasesEverythingAndRebuildsItAsItWas) {
    PictureSequence sequence(device.get());
    sequence.SetLayerPictures(logo, other, "");
    sequence.SetLayer0Quad(1024, 768, 0x80FFFFFF, kWhole);
    sequence.SetLayer1Quad(512, 256, kWhite, {0, 0.5f, 0, 0.25f});
    // One texture per loaded picture and one vertex buffer per built quad, two of each.
    const gfx::ResourceCounts made = device->LiveResources();
    EXPECT_EQ(made.textures, 2u);
    EXPECT_EQ(made.vertexBuffers, 2u);

    sequence.OnDeviceDestroyed();
    EXPECT_EQ(device->LiveResources().Total(), 0u);
    // Quads are released with the device, so none reports as present until the device returns.
    EXPECT_FALSE(sequence.HasQuad(0));
    // Parameters set while the device is gone are kept for its return.
    sequence.SetLayer0Quad(1024, 768, kWhite, kWhole);

    auto recreated = gfx::CreateNullDevice();
    // The rebuild must make the same number of each resource as before the loss.
    sequence.OnDeviceCreated(*recreated);
    EXPECT_EQ(recreated->LiveResources(), made);
    ASSERT_TRUE(recreated->BeginScene());
    sequence.DrawLayers(*recreated);
    recreated->EndScene();
    const auto draws = gfx::NullBackendOf(*recreated)->CallsOf(gfx::CallKind::Draw);
    ASSERT_EQ(draws.size(), 2u);
    // Layer 0 comes back white, the colour set while the device was gone, not the earlier
    // 0x80FFFFFF.
    ExpectVertex(media_test::QuadIn(*draws[0]->state->streams[0].buffer)[0], -512, 384, kWhite, 0, 0, "layer 0");
    // Layer 1 was 512 x 256 with rect {0, 0.5, 0, 0.25}: its bottom-right is (-512+512, 384-256) =
    // (0, 128) with u 0.5 and v 0.25.
    ExpectVertex(media_test::QuadIn(*draws[1]->state->streams[0].buffer)[2], 0, 128, kWhite, 0.5f, 0.25f, "layer 1");

    // What was remembered is process-wide: a new sequence on a new device builds it too.
    PictureSequence next(nullptr);
    // `next` was made without a device; its resources are built only when OnDeviceCreated gives it
    // one.
    auto third = gfx::CreateNullDevice();
    next.OnDeviceCreated(*third);
    EXPECT_TRUE(next.HasQuad(0));
    EXPECT_TRUE(next.HasPicture(1));
    sequence.OnDeviceDestroyed();
    next.OnDeviceDestroyed();
}

}  // namespace
