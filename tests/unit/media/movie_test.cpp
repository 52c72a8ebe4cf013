/*
 * Tests movie playback through MoviePlayer on three devices: a recording null device, a backend
 * that refuses every texture, and, when available, a headless OpenGL device. Clips are made in a
 * temporary folder. OpenMovie looks a name up under its Movie folder and returns either a playing
 * player or one that is already over after posting a message, which the tests capture. Each frame
 * is drawn between BeginScene and EndScene. The tests inspect the recorded draw state and vertices
 * on the null device and read back the GL back buffer to check colours against game time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../platform/video/TestMovies.h"
#include "media/Movie.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Message.h"
#include "render/Camera.h"

namespace {

using video::test::kSegments;

std::vector<MovieVertex> QuadOf(const gfx::RecordedCall& draw) {
    // This copies the first four vertices of stream 0, so the bound buffer must hold at least four
    // MovieVertex entries.
    const gfx::VertexBuffer* buffer = draw.state->streams[0].buffer;
    std::vector<MovieVertex> quad(4);
    std::memcpy(quad.data(), buffer->Contents().data(), sizeof(MovieVertex) * 4);
    return quad;
}

// One frame of the movie, as the frame render draws it.
bool DrawFrame(gfx::Device& device, MoviePlayer& player) {
    EXPECT_TRUE(device.BeginScene());
    // The result reports whether the movie is still running after this frame.
    const bool running = player.DrawMovie();
    device.EndScene();
    return running;
}

// A recording device whose textures are all refused.
class TextureRefusingBackend final : public gfx::Backend {
public:
    // Texture creation returns the zero handle, while every other call passes through to the
    // wrapped null backend.
    uint32_t CreateTexture(const gfx::TextureDesc&) override { return 0; }
    bool UploadTextureLevel(uint32_t h, const gfx::TextureDesc& d, uint32_t l, std::span<const uint8_t> b) override {
        return inner_.UploadTextureLevel(h, d, l, b);
    }
    std::optional<platform::Bytes> ReadTextureLevel(uint32_t h, const gfx::TextureDesc& d, uint32_t l) override {
        return inner_.ReadTextureLevel(h, d, l);
    }
    void ReleaseTexture(uint32_t h) override { inner_.ReleaseTexture(h); }
    uint32_t CreateBuffer(gfx::BufferKind k, uint32_t s, gfx::BufferUsage u) override {
        return inner_.CreateBuffer(k, s, u);
    }
    bool UploadBuffer(uint32_t h, gfx::BufferKind k, uint32_t o, std::span<const uint8_t> b) override {
        return inner_.UploadBuffer(h, k, o, b);
    }
    void ReleaseBuffer(uint32_t h, gfx::BufferKind k) override { inner_.ReleaseBuffer(h, k); }
    gfx::ResourceCounts LiveObjects() const override { return inner_.LiveObjects(); }
    bool SetRenderTarget(const gfx::Texture* t) override { return inner_.SetRenderTarget(t); }
    void SceneBoundary(bool begin) override { inner_.SceneBoundary(begin); }
    bool Clear(uint32_t f, gfx::Color c, float z, uint32_t s, std::span<const gfx::Rect> r,
               const gfx::DeviceState& state) override {
        return inner_.Clear(f, c, z, s, r, state);
    }
    bool Draw(const gfx::DrawRequest& r, const gfx::DeviceState& s) override { return inner_.Draw(r, s); }
    bool StretchRect(const gfx::Texture* s, const gfx::Rect& sr, const gfx::Texture* d, const gfx::Rect& dr,
                     gfx::TextureFilter f) override {
        return inner_.StretchRect(s, sr, d, dr, f);
    }
    std::optional<image::Image> ReadTarget(const gfx::Texture* t, uint32_t w, uint32_t h) override {
        return inner_.ReadTarget(t, w, h);
    }
    bool Present(uint32_t w, uint32_t h) override { return inner_.Present(w, h); }

private:
    gfx::NullBackend inner_;
};

class MovieTest : public ::testing::Test {
protected:
    // Bundles the device, the present mutex, the clip folder and the texture capabilities, which
    // default to empty.
    MovieTarget Target(video::TextureCaps caps = {}) { return {*device_, presentMutex_, folder_.path(), caps}; }
    // Draw calls recorded so far by the null backend behind device_, across the whole test.
    std::vector<const gfx::RecordedCall*> Draws() { return gfx::NullBackendOf(*device_)->CallsOf(gfx::CallKind::Draw); }

    video::test::MovieFolder folder_;
    std::unique_ptr<gfx::Device> device_ = gfx::CreateNullDevice();
    std::mutex presentMutex_;
    // Captures messages for the whole test; the failure test opens its own capture for each case.
    platform::MessageCapture messages_;
};

}  // namespace

TEST_F(MovieTest, PlaysAMovieFoundWithoutRegardToCaseOnAScreenSizedQuad) {
    platform::ScopedManualClock clock;
    // The folder and file are upper case and the open uses lower case, so the lookup ignores case;
    // the name also contains a space.
    folder_.MakeClip("MOVIE/Logo Clip.WMV");
    {
        auto player = OpenMovie(Target(), "logo clip.wmv");
        ASSERT_NE(player->Stream(), nullptr);
        EXPECT_TRUE(messages_.Texts().empty());
        EXPECT_TRUE(player->IsMovieRunning());
        ASSERT_TRUE(DrawFrame(*device_, *player));

        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        const gfx::RecordedCall& draw = *draws[0];
        EXPECT_TRUE(draw.indexed);
        EXPECT_EQ(draw.type, gfx::PrimitiveType::TriangleList);
        // Two triangles, from the six indices checked below.
        EXPECT_EQ(draw.primitiveCount, 2u);
        const gfx::DeviceState& state = *draw.state;
        EXPECT_EQ(state.textures[0], &player->Stream()->Texture());
        EXPECT_EQ(state.projection, render::Camera2D::Projection());
        EXPECT_EQ(state.view, math::Identity());
        EXPECT_EQ(state.world, math::Identity());
        EXPECT_EQ(state.Get(gfx::RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::None));
        EXPECT_EQ(state.Get(gfx::RenderState::Lighting), 0u);
        EXPECT_EQ(state.Get(gfx::RenderState::ZEnable), 1u);
        // Ambient light is white while the movie draws; once the player is gone it reads 0.
        EXPECT_EQ(state.Get(gfx::RenderState::Ambient), 0xFFFFFFFFu);
        EXPECT_EQ(state.Get(0, gfx::SamplerState::AddressU), static_cast<uint32_t>(gfx::TextureAddress::Clamp));
        EXPECT_EQ(state.Get(0, gfx::SamplerState::AddressV), static_cast<uint32_t>(gfx::TextureAddress::Clamp));
        EXPECT_EQ(state.Get(0, gfx::SamplerState::MinFilter), static_cast<uint32_t>(gfx::TextureFilter::Linear));
        EXPECT_EQ(state.Get(0, gfx::SamplerState::MagFilter), static_cast<uint32_t>(gfx::TextureFilter::Linear));
        EXPECT_EQ(state.Get(0, gfx::StageState::ColorOp), static_cast<uint32_t>(gfx::TextureOp::Modulate));
        EXPECT_EQ(state.Get(0, gfx::StageState::ColorArg1), gfx::TextureArg::Texture);
        EXPECT_EQ(state.Get(0, gfx::StageState::ColorArg2), gfx::TextureArg::Diffuse);
        EXPECT_EQ(state.Get(0, gfx::StageState::AlphaOp), static_cast<uint32_t>(gfx::TextureOp::Disable));

        // Corners at half the back buffer's size around the centre, at z = 1, white, the
        // picture's top row at the top.
        const std::vector<MovieVertex> quad = QuadOf(draw);
        // Each row is x, y, u, v for a 1024x768 back buffer, going round the quad so that indices
        // 0 1 2 and 0 2 3 form the two triangles.
        const float expected[4][4] = {{-512, -384, 0, 1}, {512, -384, 1, 1}, {512, 384, 1, 0}, {-512, 384, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(quad[i].x, expected[i][0]);
            EXPECT_EQ(quad[i].y, expected[i][1]);
            EXPECT_EQ(quad[i].z, 1.0f);
            EXPECT_EQ(quad[i].colour, 0xFFFFFFFFu);
            EXPECT_EQ(quad[i].u, expected[i][2]);
            EXPECT_EQ(quad[i].v, expected[i][3]);
        }
        const auto indices = draw.state->indices->Contents();
        // 12 bytes are six 16-bit indices.
        ASSERT_EQ(indices.size(), 12u);
        const uint16_t* index = reinterpret_cast<const uint16_t*>(indices.data());
        EXPECT_EQ(std::vector<uint16_t>(index, index + 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
    // Closing puts the ambient light back and leaves nothing behind on the device.
    EXPECT_EQ(device_->GetRenderState(gfx::RenderState::Ambient), 0u);
    EXPECT_EQ(device_->LiveResources().Total(), 0u);
}

TEST_F(MovieTest, OnADeviceThatNeedsPowerOfTwoTexturesOnlyThePicturesPartIsShown) {
    platform::ScopedManualClock clock;
    folder_.MakeClip("Movie/wide.wmv", video::test::kWmv8, 320, 240);
    // A 320x240 picture gets a 512x256 texture here, so the far corner uses u = 320 / 512 = 0.625
    // and v = 240 / 256 = 0.9375.
    auto player = OpenMovie(Target({.dynamicTextures = true, .powerOfTwoOnly = true}), "wide.wmv");
    ASSERT_NE(player->Stream(), nullptr);
    EXPECT_EQ(player->Stream()->Texture().Width(), 512u);
    EXPECT_EQ(player->Stream()->Texture().Height(), 256u);
    ASSERT_TRUE(DrawFrame(*device_, *player));
    const std::vector<MovieVertex> quad = QuadOf(*Draws().back());
    EXPECT_EQ(quad[1].u, 0.625f);
    EXPECT_EQ(quad[1].v, 0.9375f);
    EXPECT_EQ(quad[3].u, 0.0f);
    EXPECT_EQ(quad[3].v, 0.0f);
}

TEST_F(MovieTest, AMovieThatCannotPlayShowsItsMessageAndIsOverAtOnce) {
    // The first file is not a movie, and secret.wmv lies outside the Movie folder.
    folder_.Write("Movie/words.wmv", "this is not a movie at all, just words\n");
    folder_.Write("secret.wmv", "outside the movie folder");
    const std::string tone = (folder_.path() / "Movie" / "tone.wmv").string();
    // ffmpeg must be on the path with the wmav2 encoder to make tone.wmv, a 0.3 s audio-only file.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=duration=0.3 -c:a wmav2 '" +
                           tone + "'")
                              .c_str()),
              0);
    struct Case {
        const char* name;
        const char* message;
    };
    // The last name climbs out of the Movie folder and is reported as not found.
    const Case cases[] = {
        {"Nothing.wmv", "Could not find the movie file!  "},
        {"words.wmv", "Could not open the movie file!  ("},
        {"tone.wmv", "Could not find a video stream!  "},
        {"..\\..\\secret.wmv", "Could not find the movie file!  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MessageCapture messages;
        auto player = OpenMovie(Target(), c.name);
        ASSERT_EQ(messages.Texts().size(), 1u);
        // rfind at position 0 tests the prefix, and the message must also contain the bare file
        // name.
        EXPECT_EQ(messages.Texts()[0].rfind(c.message, 0), 0u) << messages.Texts()[0];
        EXPECT_NE(messages.Texts()[0].find(std::filesystem::path(c.name).filename().string()), std::string::npos);
        EXPECT_EQ(player->Stream(), nullptr);
        EXPECT_FALSE(player->IsMovieRunning());
        EXPECT_FALSE(DrawFrame(*device_, *player));
        // The draw list accumulates over all cases, so an empty list means none of them drew.
        EXPECT_TRUE(Draws().empty());
    }
    // Failed opens leave no device resources behind.
    EXPECT_EQ(device_->LiveResources().Total(), 0u);
}

TEST_F(MovieTest, ADeviceThatRefusesTheTextureShowsTheTextureMessage) {
    folder_.MakeClip("Movie/clip.wmv");
    // A device built directly on the refusing backend, with an empty final argument.
    gfx::Device refusing(std::make_unique<TextureRefusingBackend>(), std::make_unique<gfx::DeviceMutex>(), {});
    auto player = OpenMovie({refusing, presentMutex_, folder_.path()}, "clip.wmv");
    ASSERT_EQ(messages_.Texts().size(), 1u);
    // The message gives the clip's 64x48 size and its pixel format.
    EXPECT_EQ(messages_.Texts()[0], "Could not create the D3DX texture!  (the device refused a 64x48 X8R8G8B8 texture)");
    EXPECT_FALSE(player->IsMovieRunning());
    EXPECT_FALSE(DrawFrame(refusing, *player));
}

TEST_F(MovieTest, DrawsThePictureOfTheGameTimeOverTheWholeScreenUntilItsEnd) {
    auto device = gfx::CreateHeadlessGlDevice();
    // Skips where no OpenGL 3.3 context can be made.
    if (!device) GTEST_SKIP() << "no OpenGL 3.3 here";
    platform::ScopedManualClock clock;
    folder_.MakeClip("Movie/clip.wmv");
    auto player = OpenMovie({*device, presentMutex_, folder_.path()}, "clip.wmv");
    ASSERT_NE(player->Stream(), nullptr);
    const double duration = player->Stream()->Info().durationSeconds;

    // Segment middles: red until 0.4 s, green until 0.8 s, blue to the end.
    const double times[] = {0.0, 0.2, 0.4, 0.3, 0.05};
    const size_t segments[] = {0, 0, 1, 2, 2};
    for (size_t i = 0; i < std::size(times); ++i) {
        clock.clock().Advance(times[i]);
        SCOPED_TRACE(testing::Message() << "at " << player->Stream()->ElapsedSeconds() << " s");
        EXPECT_TRUE(DrawFrame(*device, *player));
        const auto picture = device->ReadBackBuffer();
        ASSERT_TRUE(picture);
        // The centre and three points one pixel in from the edges of the 1024x768 buffer, so the
        // picture covers the whole screen.
        for (auto [x, y] : {std::pair{512, 384}, std::pair{1, 1}, std::pair{1022, 766}, std::pair{1022, 1}}) {
            const uint8_t* pixel = &picture->levels[0].data[(static_cast<size_t>(y) * picture->width + x) * 4];
            EXPECT_TRUE(video::test::NearColour({pixel[0], pixel[1], pixel[2]}, kSegments[segments[i]].colour))
                << x << "," << y;
        }
    }
    // Moves 10 ms past the clip's duration, after which the frame reports the movie over.
    clock.clock().Advance(duration - player->Stream()->ElapsedSeconds() + 0.01);
    EXPECT_FALSE(DrawFrame(*device, *player));
    EXPECT_FALSE(player->IsMovieRunning());

    // The picture's top row is at the top of the screen.
    folder_.MakeSplitClip("Movie/split.wmv");
    // Reassigning the player closes the previous one first.
    player = OpenMovie({*device, presentMutex_, folder_.path()}, "split.wmv");
    ASSERT_TRUE(DrawFrame(*device, *player));
    const auto picture = device->ReadBackBuffer();
    ASSERT_TRUE(picture);
    const auto colourAt = [&](int y) {
        const uint8_t* pixel = &picture->levels[0].data[(static_cast<size_t>(y) * picture->width + 512) * 4];
        return video::test::Rgb{pixel[0], pixel[1], pixel[2]};
    };
    // Segment 0 near row 100 and segment 2 near row 668 show that the picture is not upside down.
    EXPECT_TRUE(video::test::NearColour(colourAt(100), kSegments[0].colour));
    EXPECT_TRUE(video::test::NearColour(colourAt(668), kSegments[2].colour));
}
