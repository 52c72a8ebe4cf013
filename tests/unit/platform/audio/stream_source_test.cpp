/*
 * Tests StreamSource's queueing and counting of PCM chunks on the null driver, which plays in real
 * time. Checks that depend on playback poll with WaitFor instead of assuming timings. Frames move
 * from queued to played as the device consumes them. Stop drops both counts, and a stream with no
 * device or an unsupported channel count answers with zeros and refuses data.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/Device.h"
#include "platform/audio/StreamSource.h"
#include "TestSounds.h"

namespace audio {

namespace {

// frames * channels zero samples.
std::vector<int16_t> Silence(size_t frames, int channels) { return std::vector<int16_t>(frames * channels, 0); }

// The null device plays in real time: wait (at most a few seconds) until `done` holds.
template <typename Condition>
bool WaitFor(Condition done) {
    // Ten-second deadline; the final check after the loop lets a condition met right at the
    // deadline still count.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

TEST(StreamSource, CountsWhatIsQueuedAndDropsItOnStop) {
    StreamSource stream(22050, 2);
    ASSERT_TRUE(stream.HasDevice());
    for (size_t frames : {2205u, 4410u, 1000u}) EXPECT_TRUE(stream.Queue(Silence(frames, 2)));
    // 2205 + 4410 + 1000 = 7615 frames queued before play.
    EXPECT_EQ(stream.QueuedFrames(), 7615u);
    EXPECT_EQ(stream.PlayedFrames(), 0u);

    stream.SetVolume(-600);
    stream.Play();
    ASSERT_TRUE(WaitFor([&] { return stream.PlayedFrames() > 0; }));
    const uint64_t played = stream.PlayedFrames();
    EXPECT_GT(played, 0u);
    // Frames only move from queued to played, so the two together never exceed what was queued.
    EXPECT_LE(played + stream.QueuedFrames(), 7615u);
    // The device keeps playing between the two reads, hence the 0.2 s tolerance.
    EXPECT_NEAR(stream.PlayedSeconds(), static_cast<double>(stream.PlayedFrames()) / 22050, 0.2);

    stream.Stop();
    EXPECT_EQ(stream.QueuedFrames(), 0u);
    EXPECT_EQ(stream.PlayedFrames(), 0u);
    // Buffers come back for reuse and the stream can be fed again.
    EXPECT_TRUE(stream.Queue(Silence(500, 2)));
    EXPECT_EQ(stream.QueuedFrames(), 500u);
}

TEST(StreamSource, PlayingBeforeTheFirstChunkAndAfterRunningDryResumesByItself) {
    StreamSource stream(8000, 1);
    stream.Play();
    // 400 frames at 8000 Hz is 0.05 s of sound.
    ASSERT_TRUE(stream.Queue(Silence(400, 1)));
    ASSERT_TRUE(WaitFor([&] { return stream.QueuedFrames() == 0; }));
    EXPECT_EQ(stream.PlayedFrames(), 400u);

    // The next chunk after running dry counts as queued, not as already played.
    ASSERT_TRUE(stream.Queue(Silence(4000, 1)));
    EXPECT_GT(stream.QueuedFrames(), 0u);
    // Played frames keep counting across the dry spell: 400 + 4000 = 4400.
    ASSERT_TRUE(WaitFor([&] { return stream.PlayedFrames() == 4400u; }));
    EXPECT_EQ(stream.QueuedFrames(), 0u);
}

TEST(StreamSource, WithoutADeviceEverythingAnswersSilently) {
    ScopedNoDevice noDevice;
    StreamSource stream(44100, 2);
    EXPECT_FALSE(stream.HasDevice());
    EXPECT_FALSE(stream.Queue(Silence(1000, 2)));
    stream.Play();
    stream.SetVolume(-100);
    EXPECT_EQ(stream.QueuedFrames(), 0u);
    EXPECT_EQ(stream.PlayedFrames(), 0u);
    EXPECT_EQ(stream.PlayedSeconds(), 0.0);
    stream.Stop();
}

TEST(StreamSource, OnlyMonoAndStereoStreamsPlay) {
    // Zero, three and six channels all fail to open a source and refuse data.
    for (int channels : {0, 3, 6}) {
        StreamSource stream(44100, channels);
        EXPECT_FALSE(stream.HasDevice()) << channels;
        EXPECT_FALSE(stream.Queue(Silence(100, 2))) << channels;
    }
    StreamSource mono(8000, 1);
    EXPECT_TRUE(mono.HasDevice());
    EXPECT_TRUE(mono.Queue(Silence(800, 1)));
    EXPECT_EQ(mono.QueuedFrames(), 800u);
}

}  // namespace audio
