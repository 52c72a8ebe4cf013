#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/StreamSource.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Clock.h"
#include "platform/video/MovieStream.h"
#include "TestMovies.h"

namespace video {

namespace {

using test::kFrameCount;

// The start of each picture, from a decoder of its own: the frame that must show at a time.
std::vector<double> FrameStarts(const fs::path& path) {
    std::vector<double> starts;
    auto decoder = MovieDecoder::Open(path, {.decodeAudio = false});
    VideoFrame frame;
    while (decoder && decoder->NextFrame(frame)) starts.push_back(frame.startSeconds);
    return starts;
}

int64_t FrameAt(const std::vector<double>& starts, double elapsed) {
    int64_t shown = 0;
    for (size_t i = 1; i < starts.size() && starts[i] <= elapsed; ++i) shown = static_cast<int64_t>(i);
    return shown;
}

test::Rgb TexturePixel(gfx::Texture& texture, uint32_t x, uint32_t y) {
    const gfx::LockedRect locked = texture.Lock(0, gfx::LockFlags::ReadOnly);
    if (locked.bits == nullptr) return {-1, -1, -1};
    const test::Rgb pixel = test::PixelOfBgrx(locked.bits, locked.pitch, x, y);
    texture.Unlock(0);
    return pixel;
}

// Waits (at most a few seconds of real time) until `done` holds.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

class MovieStreamTest : public ::testing::Test {
protected:
    std::unique_ptr<MovieStream> Open(const fs::path& path, const StreamOptions& options = {}) {
        OpenFailure failure;
        auto stream = MovieStream::Open(path, *device_, presentMutex_, options, failure);
        EXPECT_TRUE(stream) << failure.detail;
        return stream;
    }

    test::MovieFolder folder_;
    std::unique_ptr<gfx::Device> device_ = gfx::CreateNullDevice();
    std::mutex presentMutex_;
};

}  // namespace

TEST(MovieTextureLayout, PowerOfTwoOnlyWhereTheDeviceNeedsIt) {
    struct Case {
        uint32_t width, height;
        bool powerOfTwoOnly;
        TextureLayout expected;
    };
    const Case cases[] = {
        {320, 240, true, {512, 256, 0.625f, 0.9375f}},
        {320, 240, false, {320, 240, 1.0f, 1.0f}},
        {640, 480, true, {1024, 512, 0.625f, 0.9375f}},
        {512, 256, true, {512, 256, 1.0f, 1.0f}},
        {64, 48, true, {64, 64, 1.0f, 0.75f}},
        {1, 1, true, {2, 2, 0.5f, 0.5f}},
        {513, 3, true, {1024, 4, 513.0f / 1024, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.powerOfTwoOnly ? " pow2" : ""));
        EXPECT_EQ(ChooseTextureLayout(c.width, c.height, c.powerOfTwoOnly), c.expected);
    }
}

TEST(MovieTexture, APictureInALargerTextureRepeatsItsLastColumnAndRow) {
    auto device = gfx::CreateNullDevice();
    OpenFailure failure;
    auto texture = MovieTexture::Create(*device, 3, 3, {.dynamicTextures = true, .powerOfTwoOnly = true}, failure);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Layout(), (TextureLayout{4, 4, 0.75f, 0.75f}));
    EXPECT_TRUE(texture->IsDynamic());

    VideoFrame frame{0, 0.0, 3, 3, {}};
    for (uint8_t i = 0; i < 9; ++i) frame.pixels.insert(frame.pixels.end(), {i, uint8_t(10 * i), uint8_t(20 * i), 255});
    ASSERT_TRUE(texture->Copy(frame));
    // Pixel (x, y) of the picture has blue x + 3y; the column x = 3 repeats x = 2, the row
    // y = 3 repeats y = 2 (including its repeated pixel).
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            if (x == 3 && y == 3) continue;
            const int expected = static_cast<int>(std::min(x, 2u) + 3 * std::min(y, 2u));
            EXPECT_EQ(TexturePixel(texture->Texture(), x, y).b, expected) << x << "," << y;
        }
    }
    EXPECT_EQ(TexturePixel(texture->Texture(), 3, 3).b, 8);
}

TEST_F(MovieStreamTest, UnderAFixedStepTheTextureHoldsThePictureOfTheGameTime) {
    const auto path = folder_.MakeClip("clip.wmv");
    const std::vector<double> starts = FrameStarts(path);
    ASSERT_EQ(starts.size(), static_cast<size_t>(kFrameCount));

    // Steps slower than the movie skip pictures, faster ones show some twice; on a device
    // without dynamic textures the main thread copies them in itself.
    struct Case {
        double step;
        bool dynamicTextures;
    };
    for (const Case& c : {Case{1.0 / 60, true}, Case{0.1, true}, Case{1.0 / 30, false}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << (c.dynamicTextures ? "" : ", managed"));
        platform::ScopedManualClock clock(c.step, 5000);
        auto stream = Open(path, {.textureCaps = {.dynamicTextures = c.dynamicTextures}});
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->Texture().Usage(),
                  c.dynamicTextures ? gfx::TextureUsage::Dynamic : gfx::TextureUsage::Managed);
        EXPECT_EQ(stream->ShownFrame(), 0);  // before the first draw
        for (int step = 0; stream->ElapsedSeconds() <= stream->Info().durationSeconds; ++step) {
            stream->Update();
            const double elapsed = stream->ElapsedSeconds();
            EXPECT_NEAR(elapsed, step * c.step, 1e-4);  // the clock counts microseconds
            const int64_t expected = FrameAt(starts, elapsed);
            ASSERT_EQ(stream->ShownFrame(), expected) << "at " << elapsed << " s";
            EXPECT_TRUE(test::NearColour(TexturePixel(stream->Texture(), 32, 24), test::SegmentColourOfFrame(expected)));
            EXPECT_FALSE(stream->Ended());
            clock.clock().Advance(c.step);
        }
        stream->Update();
        EXPECT_EQ(stream->ShownFrame(), kFrameCount - 1);
        EXPECT_TRUE(stream->Ended());
    }
}

TEST_F(MovieStreamTest, EndsOnlyOnceTheGameTimePassesTheDuration) {
    platform::ScopedManualClock clock;
    auto stream = Open(folder_.MakeClip("clip.wmv"));
    ASSERT_TRUE(stream);
    const double duration = stream->Info().durationSeconds;
    ASSERT_GT(duration, 0.9);
    clock.clock().Advance(duration * 2);
    EXPECT_FALSE(stream->Ended());  // the movie's time starts at its first draw
    stream->Update();
    EXPECT_FALSE(stream->Ended());
    clock.clock().AdvanceMilliseconds(static_cast<uint64_t>(duration * 1000));
    EXPECT_FALSE(stream->Ended());
    clock.clock().AdvanceMilliseconds(2);
    EXPECT_TRUE(stream->Ended());
}

TEST_F(MovieStreamTest, UnderAFixedStepTheSoundIsQueuedAsGameTimeReachesIt) {
    platform::ScopedManualClock clock;
    auto stream = Open(folder_.MakeClip("clip.wmv"));
    ASSERT_TRUE(stream);
    audio::StreamSource* sound = stream->Sound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->HasDevice());
    auto queuedSeconds = [&] {
        return static_cast<double>(sound->QueuedFrames() + sound->PlayedFrames()) / sound->SamplesPerSecond();
    };
    // A chunk is queued once game time reaches its start, never before; one chunk of this
    // codec is well under 0.1 s.
    for (int step = 0; step <= 40; ++step) {
        stream->Update();
        EXPECT_LE(queuedSeconds(), stream->ElapsedSeconds() + 0.1) << "at " << stream->ElapsedSeconds() << " s";
        clock.clock().Advance(1.0 / 30);
    }
    // Past the last picture everything has been decoded, and all of it is due.
    EXPECT_NEAR(queuedSeconds(), 1.0, 0.05);

    auto silent = Open(folder_.MakeClip("clip2.wmv"), {.textureCaps = {}, .playSound = false});
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->Sound(), nullptr);
}

TEST_F(MovieStreamTest, WithTheRealClockTheWorkerCopiesPicturesInAsTheirTimeComes) {
    auto stream = Open(folder_.MakeClip("clip.wmv"));
    ASSERT_TRUE(stream);
    stream->Update();  // the only one: from here on the worker alone moves the pictures
    int64_t last = 0;
    EXPECT_TRUE(WaitFor([&] {
        const int64_t shown = stream->ShownFrame();
        EXPECT_GE(shown, last);
        last = shown;
        return shown == kFrameCount - 1;
    }));
    EXPECT_TRUE(test::NearColour(TexturePixel(stream->Texture(), 32, 24), test::kSegments.back().colour));
    EXPECT_TRUE(WaitFor([&] { return stream->Ended(); }));
    EXPECT_GT(stream->ElapsedSeconds(), stream->Info().durationSeconds);
}

TEST_F(MovieStreamTest, DeletingMidPlayJoinsTheWorkerEvenUnderTheLocksItWaitsFor) {
    const auto path = folder_.MakeClip("clip.wmv");
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto stream = Open(path);
        ASSERT_TRUE(stream);
        stream->Update();
        ASSERT_TRUE(WaitFor([&] { return stream->ShownFrame() >= attempt; }));
        // The game deletes a movie from its device-lost handler and on Escape; the worker may
        // be waiting for the present lock at that moment.
        std::lock_guard deviceLock(device_->Mutex());
        std::lock_guard presentLock(presentMutex_);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
        stream.reset();
    }
    EXPECT_EQ(device_->LiveResources().textures, 0u);
}

}  // namespace video
