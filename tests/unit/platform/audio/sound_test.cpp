/*
 * Tests the audio layer above the null OpenAL driver. It covers the volume-to-gain conversion,
 * device acquisition, and what happens when no device can be opened. Sound playback is timed by a
 * manual fixed-step clock, and each fixed-step test runs twice, with and without a device, to show
 * both paths end on the same frame. Other tests cover playback under the real clock, where the
 * device reports the state, and logging of files that fail to load.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/Device.h"
#include "platform/audio/Sound.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "TestSounds.h"

namespace audio {

TEST(GainFromHundredthsOfDb, TwentyDecibelsPerTenfoldAndNoAmplification) {
    struct Case {
        long volume;
        float gain;
    };
    // Gain is 10^(volume / 2000) capped at 1: -600 gives 10^-0.3 = 0.5012, -2000 gives 0.1, and
    // +500 stays at 1.0.
    const Case cases[] = {{0, 1.0f}, {-600, 0.5012f}, {-2000, 0.1f}, {-500, 0.5623f}, {-3000, 0.03162f}, {500, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(GainFromHundredthsOfDb(c.volume), c.gain, 1e-4) << c.volume;
}

TEST(Device, TheNullDriverGivesADeviceThatStaysOpen) {
    const auto first = AcquireDevice();
    ASSERT_TRUE(first) << "ALSOFT_DRIVERS=null should open a silent device";
    // A second request returns the same device as the first.
    EXPECT_EQ(AcquireDevice(), first);
}

TEST(Device, AMissingDeviceIsReportedOnceAndSoundsStaySilent) {
    test::SoundFolder folder;
    const std::string path = folder.WriteTone("beep.wav", 0.1);
    // Makes device acquisition fail for the rest of this scope.
    ScopedNoDevice noDevice;
    platform::MessageCapture messages;
    platform::LogCapture log;
    for (int channel = 0; channel < 4; ++channel) EXPECT_FALSE(AcquireDevice());
    // Four failed acquisitions must produce a single user message.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("without sound"), std::string::npos);
    EXPECT_TRUE(log.Contains("alcOpenDevice"));

    // Under the real clock there is nothing to play a sound on, so it is not made at all.
    EXPECT_FALSE(Sound::Load(path));
    // Failing to load because there is no device adds no further message.
    EXPECT_EQ(messages.Texts().size(), 1u);
}

// Sounds timed by a fixed-step clock must end on the same frame with or without a device.
class FixedStepSound : public testing::TestWithParam<bool> {
protected:
    // With the parameter false, the no-device scope covers only the load; the sound's HasDevice
    // must then match the parameter.
    std::unique_ptr<Sound> LoadTone(double seconds, int rate, int channels) {
        std::optional<ScopedNoDevice> noDevice;
        if (!GetParam()) noDevice.emplace();
        auto sound = Sound::Load(folder_.WriteTone("tone.wav", seconds, rate, channels));
        if (sound) {
            EXPECT_EQ(sound->HasDevice(), GetParam());
        }
        return sound;
    }

    test::SoundFolder folder_;
    // A manual clock starting at 0 that moves only when a test advances it.
    platform::ScopedManualClock clock_{0.0, 5000};
};

TEST_P(FixedStepSound, APlainSoundRunsForItsLengthThenStopsAtTheEnd) {
    auto sound = LoadTone(1.0, 22050, 1);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->PositionSeconds(), 0.0);
    ASSERT_TRUE(sound->Play(false));

    struct Step {
        double advance;
        bool playing;
        double position;
    };
    // Advances add up to 0, 0.25, 0.75, 0.9999, 1.0 and 4.0 seconds. The one-second tone stops at
    // exactly 1.0, and its position then stays at the end.
    const Step steps[] = {{0.0, true, 0.0}, {0.25, true, 0.25}, {0.5, true, 0.75}, {0.2499, true, 0.9999},
                          {0.0001, false, 1.0}, {3.0, false, 1.0}};
    for (const Step& step : steps) {
        clock_.clock().Advance(step.advance);
        EXPECT_EQ(sound->IsPlaying(), step.playing) << platform::GameClock().Seconds();
        EXPECT_NEAR(sound->PositionSeconds(), step.position, 1e-4) << platform::GameClock().Seconds();
    }
}

TEST_P(FixedStepSound, ALoopingSoundWrapsAndPlaysUntilStopped) {
    auto sound = LoadTone(0.5, 44100, 2);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->Play(true));
    // 1.2 s into a 0.5 s loop wraps to 1.2 - 2 * 0.5 = 0.2.
    clock_.clock().Advance(1.2);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NEAR(sound->PositionSeconds(), 0.2, 1e-4);
    // Total time is now 101.25 s, which wraps to 0.25 in a 0.5 s loop.
    clock_.clock().Advance(100.05);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NEAR(sound->PositionSeconds(), 0.25, 1e-4);

    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    // Stop rewinds to the start.
    EXPECT_EQ(sound->PositionSeconds(), 0.0);

    // Playing again starts over.
    ASSERT_TRUE(sound->Play(false));
    clock_.clock().Advance(0.1);
    EXPECT_NEAR(sound->PositionSeconds(), 0.1, 1e-4);
}

TEST_P(FixedStepSound, VolumeIsKeptAsGiven) {
    auto sound = LoadTone(0.1, 22050, 1);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->Volume(), 0);
    // Values past the gain cap and far below it are stored unchanged.
    for (long volume : {-2000L, -10000L, 700L}) {
        sound->SetVolume(volume);
        EXPECT_EQ(sound->Volume(), volume);
    }
}

// Names the two runs Device and NoDevice instead of by number.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutDevice, FixedStepSound, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "NoDevice"; });

TEST(Sound, UnderTheRealClockTheDeviceSaysWhetherItPlays) {
    test::SoundFolder folder;
    auto sound = Sound::Load(folder.WriteTone("loop.ogg", 0.5, 22050, 2, SoundEncoding::OggVorbis));
    ASSERT_TRUE(sound);
    ASSERT_TRUE(sound->HasDevice());
    ASSERT_TRUE(sound->Play(true));
    EXPECT_TRUE(sound->IsPlaying());
    // Under the real clock time passes between calls, so only an upper bound of the loop length is
    // checked.
    EXPECT_LE(sound->PositionSeconds(), 0.5);
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->PositionSeconds(), 0.0);
}

TEST(Sound, AMissingOrDamagedFileIsLoggedWithItsPath) {
    test::SoundFolder folder;
    // A six-byte RIFF header with nothing after it.
    const std::string damaged = folder.Write("damaged.wav", {'R', 'I', 'F', 'F', 0, 0});
    const std::string missing = (folder.path() / "missing.wav").string();
    for (const std::string& path : {damaged, missing}) {
        // A fresh capture for each path so one path's log cannot satisfy the other's check.
        platform::LogCapture log;
        EXPECT_FALSE(Sound::Load(path));
        EXPECT_TRUE(log.Contains(path)) << path;
    }
}

}  // namespace audio
