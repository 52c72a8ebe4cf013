/*
 * Checks CAudioPlay channels with and without a sound device: volume in hundredths of a decibel,
 * play position and end by the game clock, sample formats, reloading, lip-sync timing, and the
 * mouth closed on stop. The fixture swaps in a lip-motion player that records its calls, then puts
 * the previous player back and resets the audio state on destruction. FixedStepChannel runs each
 * of its tests twice, once under ScopedNoDevice, with a manual clock the tests advance themselves.
 * Further tests check the music-channel globals, the music volume from setting and factor,
 * behaviour under the real clock, and how data paths resolve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../platform/audio/TestSounds.h"
#include "media/AudioPlay.h"
#include "platform/audio/Device.h"
#include "platform/audio/SoundFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

namespace {

// One call received by the recording lip-motion player.
struct LipCall {
    std::string speaker;
    std::string motion;
    double seconds;
};

class AudioPlayTest : public testing::Test {
protected:
    AudioPlayTest() {
        // The recorder replaces the installed player for this test. The previous player it returns
        // is kept for the destructor.
        previousPlayer_ = SetLipMotionPlayer([this](const std::string& speaker, const std::string& motion,
                                                    double seconds) {
            lipCalls_.push_back({speaker, motion, seconds});
        });
    }
    ~AudioPlayTest() override {
        SetLipMotionPlayer(previousPlayer_);
        // The audio state is reset after each test, since several tests set global channels and
        // music values.
        ResetAudioState();
    }

    std::string WriteLipSync(const std::string& relative, const std::vector<LipSyncEntry>& entries) {
        // Lip-sync data is encoded by EncodeLipSync and written under the sound folder. The full
        // path written is returned.
        return folder_.Write(relative, EncodeLipSync(entries));
    }

    audio::test::SoundFolder folder_;
    std::vector<LipCall> lipCalls_;
    LipMotionPlayer previousPlayer_;
};

// The same game behaviour is expected from a fixed-step game with and without a device.
class FixedStepChannel : public AudioPlayTest, public testing::WithParamInterface<bool> {
protected:
    FixedStepChannel() {
        // A parameter of false runs the test with no sound device. The optional keeps that scope
        // alive for the whole fixture.
        if (!GetParam()) noDevice_.emplace();
    }
    std::optional<audio::ScopedNoDevice> noDevice_;
    // Manual clock: playing channels move only when a test advances it.
    platform::ScopedManualClock clock_{0.0, 1000};
};

}  // namespace

TEST_P(FixedStepChannel, VolumeIsTheSettingMinusThreeThousandHundredthsOfADecibel) {
    CAudioPlay channel;
    EXPECT_EQ(channel.GetVolume(), 0);  // nothing loaded
    ASSERT_TRUE(channel.Load(folder_.WriteTone("click.wav", 0.2)));
    struct Case {
        int setting;
        long volume;
        float gain;
    };
    // Volume is setting - 3000. A setting of 1000 gives -2000, a gain of 10^(-2000/2000) = 0.1;
    // 2500 gives -500, a gain of 0.5623; 0 gives -3000, a gain of 0.03162. 3600 gives +600, and
    // the gain caps that at 1.
    const Case cases[] = {{3000, 0, 1.0f}, {1000, -2000, 0.1f}, {2500, -500, 0.5623f}, {0, -3000, 0.03162f},
                          {3600, 600, 1.0f}};  // not clamped; the device plays it at full
    for (const Case& c : cases) {
        channel.SetVolume(c.setting);
        EXPECT_EQ(channel.GetVolume(), c.volume) << c.setting;
        EXPECT_NEAR(audio::GainFromHundredthsOfDb(channel.GetVolume()), c.gain, 1e-4) << c.setting;
    }
}

TEST_P(FixedStepChannel, PositionAndEndFollowTheGameClock) {
    CAudioPlay channel;
    ASSERT_TRUE(channel.PlayFile(folder_.WriteTone("Sound/EN/Tobin/t01.wav", 0.8)));
    ASSERT_TRUE(channel.Play());
    // The 0.8 s tone is still playing at 0.5 s. At 1.0 s it has ended, and the position stays at
    // its end, 0.8.
    clock_.clock().Advance(0.5);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_NEAR(channel.GetPosition(), 0.5, 1e-4);
    clock_.clock().Advance(0.5);
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_NEAR(channel.GetPosition(), 0.8, 1e-4);

    // After 2.0 s of looping a 0.8 s sound the position is 0.4, since 2.0 is 2 × 0.8 + 0.4.
    ASSERT_TRUE(channel.Play(CAudioPlay::kPlayLooping));
    clock_.clock().Advance(2.0);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_NEAR(channel.GetPosition(), 0.4, 1e-4);
    channel.Stop();
    EXPECT_FALSE(channel.IsPlaying());
}

TEST_P(FixedStepChannel, PositionIsCursorBytesOverTheFileByteRate) {
    struct Case {
        int rate;
        int channels;
        audio::SoundEncoding encoding;
        int bits;
    };
    const Case cases[] = {{11025, 1, audio::SoundEncoding::WavUnsigned8, 8},
                          {22050, 1, audio::SoundEncoding::Wav16, 16},
                          {44100, 2, audio::SoundEncoding::Wav16, 16},
                          {48000, 2, audio::SoundEncoding::WavFloat, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, " << c.bits << " bits");
        CAudioPlay channel;
        ASSERT_TRUE(channel.Load(folder_.WriteTone("tone.wav", 1.0, c.rate, c.channels, c.encoding)));
        ASSERT_NE(channel.Format(), nullptr);
        EXPECT_EQ(channel.Format()->bitsPerSample, c.bits);
        // BufferSize is one second of the file: rate × channels × bytes per sample, for example
        // 44100 × 2 × 2 = 176400.
        EXPECT_EQ(channel.BufferSize(), static_cast<uint64_t>(c.rate * c.channels * c.bits / 8));
        ASSERT_TRUE(channel.Play());
        // After 0.25 s at 11025 Hz the cursor is on frame 2756, the whole part of 2756.25, so the
        // position is 2756 / 11025, just under 0.25.
        clock_.clock().Advance(0.25);
        // The cursor stands on whole sample frames.
        EXPECT_DOUBLE_EQ(channel.GetPosition(), std::floor(0.25 * c.rate) / c.rate);
    }
}

TEST_P(FixedStepChannel, LoadingReleasesTheSoundBefore) {
    CAudioPlay channel;
    ASSERT_TRUE(channel.Load(folder_.WriteTone("long.wav", 2.0, 22050, 2)));
    ASSERT_TRUE(channel.Play(CAudioPlay::kPlayLooping));
    // Volume 1000 would read -2000, and the reload below must put it back to 0.
    channel.SetVolume(1000);

    ASSERT_TRUE(channel.Load(folder_.WriteTone("short.wav", 0.5)));
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(channel.GetVolume(), 0);
    // Half a second at 22050 Hz and 2 bytes a sample is 22050 bytes.
    EXPECT_EQ(channel.BufferSize(), 22050u);  // 0.5 s of 16-bit mono

    ASSERT_TRUE(channel.Play(CAudioPlay::kPlayLooping));
    platform::LogCapture log;
    const std::string missing = (folder_.path() / "Sound" / "gone.wav").string();
    // Loading a missing file fails and logs the path. It also drops the sound that was looping, so
    // the channel has nothing to play.
    EXPECT_FALSE(channel.Load(missing));
    EXPECT_TRUE(log.Contains(missing));
    EXPECT_FALSE(channel.IsPlaying());
    EXPECT_EQ(channel.BufferSize(), 0u);
    EXPECT_EQ(channel.GetPosition(), 0.0);
    EXPECT_FALSE(channel.Play());
}

TEST_P(FixedStepChannel, LipSyncFollowsThePlayPosition) {
    CAudioPlay voice;
    ASSERT_TRUE(voice.Load(folder_.WriteTone("Sound/EN/Warden/w1.wav", 1.0)));
    // Entries as given to EncodeLipSync: two numbers and a motion name each, with the first two
    // sharing a motion.
    voice.LoadLipSync(WriteLipSync("Sound/EN/Warden/w1.txt", {{0, 120, "Warden_lip3"},
                                                              {120, 180, "Warden_lip3"},
                                                              {300, 400, "Warden_lip8"}}));
    EXPECT_EQ(voice.Speaker(), "Warden");
    ASSERT_TRUE(voice.Play());

    // Each pair is an absolute time in seconds and the motion NextLipMotion should return then, or
    // none.
    std::vector<std::pair<double, std::optional<std::string>>> steps = {
        {0.0, "Warden_lip3"}, {0.2, std::nullopt},  // the same shape again is not applied twice
        {0.35, "Warden_lip8"}, {0.5, std::nullopt}};
    double now = 0;
    for (const auto& [at, motion] : steps) {
        // The clock moves by the difference from the last step, so the times must rise.
        clock_.clock().Advance(at - now);
        now = at;
        const std::optional<LipSyncEntry> entry = voice.NextLipMotion();
        ASSERT_EQ(entry.has_value(), motion.has_value()) << at;
        if (entry) {
            EXPECT_EQ(entry->motion, *motion) << at;
        }
    }
    EXPECT_TRUE(lipCalls_.empty());  // applying shapes is the caller's part
}

// Test names end in Device for true and NoDevice for false.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutDevice, FixedStepChannel, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Device" : "NoDevice"; });

TEST_F(AudioPlayTest, StopForgetsTheLineAndClosesTheSpeakersMouth) {
    CAudioPlay voice;
    ASSERT_TRUE(voice.Load(folder_.WriteTone("v.wav", 0.3)));
    voice.LoadLipSync(WriteLipSync("v.txt", {{0, 100, "Tobin_lip2"}, {100, 200, "Tobin_lip6"}}));
    // A current file name is set so that Stop can be seen to clear it.
    voice.SetCurrentFile("t0105a");
    ASSERT_TRUE(voice.Play());

    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.CurrentFile(), "");
    EXPECT_TRUE(voice.LipSyncEntries().empty());
    // Stop calls the lip-motion player once for the known speaker, with a closing motion lasting
    // 0.5 s.
    ASSERT_EQ(lipCalls_.size(), 1u);
    EXPECT_EQ(lipCalls_[0].speaker, "Tobin");
    EXPECT_EQ(lipCalls_[0].motion, "Tobin_lip10");
    EXPECT_EQ(lipCalls_[0].seconds, 0.5);

    // A file holding only "end" leaves the speaker as it was.
    voice.LoadLipSync(folder_.Write("silent.txt", platform::Utf8ToUtf16Le("end\r\n", true)));
    EXPECT_TRUE(voice.LipSyncEntries().empty());
    EXPECT_EQ(voice.Speaker(), "Tobin");

    CAudioPlay effects;
    ASSERT_TRUE(effects.Load(folder_.WriteTone("fx.wav", 0.3)));
    effects.Stop();
    EXPECT_EQ(lipCalls_.size(), 1u);  // no speaker, no mouth
}

TEST_F(AudioPlayTest, AMissingLipSyncFileLeavesNoEntries) {
    CAudioPlay voice;
    // One entry is loaded first so the test can see the failed load clear it.
    voice.LoadLipSync(WriteLipSync("a.txt", {{0, 100, "Rowan_lip2"}}));
    ASSERT_EQ(voice.LipSyncEntries().size(), 1u);
    platform::LogCapture log;
    const std::string missing = (folder_.path() / "b.txt").string();
    // A missing file empties the entries, so NextLipMotion has nothing to return, and the path is
    // logged.
    voice.LoadLipSync(missing);
    EXPECT_TRUE(voice.LipSyncEntries().empty());
    EXPECT_FALSE(voice.NextLipMotion());
    EXPECT_TRUE(log.Contains(missing));
}

TEST_F(AudioPlayTest, TheMusicChannelRecordsWhatItPlays) {
    // Channel 0 plays music and channel 2 is another channel. Only channel 0 should touch the
    // music globals.
    g_pAudio0 = std::make_unique<CAudioPlay>();
    g_pAudio2 = std::make_unique<CAudioPlay>();
    int replaced = 0;
    auto previous = SetMusicReplacedListener([&] { ++replaced; });
    folder_.WriteTone("Sound/BackGroundMusic/Title.wav", 0.5, 22050, 2);
    const std::string base = folder_.path().string() + "/";

    g_pAudio2->SetCurrentFile("old");
    // On channel 2 the file plays, but its current-file name is cleared and the music globals and
    // listener are left untouched.
    ASSERT_TRUE(g_pAudio2->PlayFile(base + "Sound\\BackGroundMusic\\Title.wav"));
    EXPECT_EQ(g_pAudio2->CurrentFile(), "");
    EXPECT_EQ(g_CurrentMusic, "");
    EXPECT_EQ(g_MusicPlaying, 0);
    EXPECT_EQ(replaced, 0);

    // Channel 0 finds the file despite different case and backslashes. It records the name exactly
    // as given, sets g_MusicPlaying and tells the listener.
    EXPECT_TRUE(g_pAudio0->PlayFile(base + "sound\\backgroundmusic\\TITLE.WAV"));
    EXPECT_EQ(g_CurrentMusic, "TITLE.WAV");
    EXPECT_EQ(g_MusicPlaying, 1);
    EXPECT_EQ(replaced, 1);

    // A music file that is missing is still recorded as asked for.
    EXPECT_FALSE(g_pAudio0->PlayFile(base + "Sound\\BackGroundMusic\\Gone.wav"));
    EXPECT_EQ(g_CurrentMusic, "Gone.wav");
    EXPECT_EQ(replaced, 2);
    // Restores the earlier listener for later tests.
    SetMusicReplacedListener(previous);
}

TEST_F(AudioPlayTest, TheMusicChannelPlaysAtTheMusicSettingTimesTheFactor) {
    struct Case {
        int setting;
        float factor;
        int expected;
    };
    // The result is setting × factor with the fraction dropped: 2501 × 0.5 = 1250.5 gives 1250,
    // and 1250 × 2.0 gives 2500.
    const Case cases[] = {{2500, 1.0f, 2500}, {2500, 0.5f, 1250}, {2500, 0.3f, 750},
                          {2501, 0.5f, 1250}, {3000, 0.0f, 0},    {1250, 2.0f, 2500}};
    for (const Case& c : cases) {
        g_MusicVolume = c.setting;
        g_MusicFactor = c.factor;
        EXPECT_EQ(MusicChannelVolume(), c.expected) << c.setting << " x " << c.factor;
    }
}

TEST_F(AudioPlayTest, UnderTheRealClockTheDeviceDecides) {
    // No manual clock is set here, so the position and the end come from the device.
    const std::string loop = folder_.WriteTone("loop.wav", 0.5, 22050, 2);
    {
        CAudioPlay channel;
        EXPECT_TRUE(channel.Initialize());
        ASSERT_TRUE(channel.Load(loop));
        ASSERT_TRUE(channel.Play(CAudioPlay::kPlayLooping));
        EXPECT_TRUE(channel.IsPlaying());
        // Right after starting, less than one pass of the 0.5 s loop has played.
        EXPECT_LT(channel.GetPosition(), 0.5);
        channel.Stop();
        EXPECT_FALSE(channel.IsPlaying());
    }

    // Without a device the four channels answer quietly, and the player is told once.
    audio::ScopedNoDevice noDevice;
    platform::MessageCapture messages;
    platform::LogCapture log;
    // All four global channels are made fresh. Each Initialize fails, but only one message reaches
    // the player.
    for (auto* channel : {&g_pAudio0, &g_pAudio1, &g_pAudio2, &g_pAudio3}) {
        *channel = std::make_unique<CAudioPlay>();
        EXPECT_FALSE((*channel)->Initialize());
    }
    EXPECT_EQ(messages.Texts().size(), 1u);
    // Every call on a channel with no device fails or does nothing, and SetVolume leaves the
    // volume at 0.
    EXPECT_FALSE(g_pAudio1->PlayFile(loop));
    EXPECT_FALSE(g_pAudio1->Play(CAudioPlay::kPlayLooping));
    g_pAudio1->SetVolume(1000);
    EXPECT_FALSE(g_pAudio1->IsPlaying());
    EXPECT_EQ(g_pAudio1->GetVolume(), 0);
    EXPECT_EQ(g_pAudio1->GetPosition(), 0.0);
    g_pAudio1->Stop();
    EXPECT_FALSE(log.Contains(loop));  // nothing is wrong with the file
}

TEST(ResolveMediaPath, FindsDataNamesUnderTheDeepestFolderThatExists) {
    audio::test::SoundFolder folder;
    const std::string title = folder.WriteTone("Sound/BackGroundMusic/Title.wav", 0.1);
    const std::string base = folder.path().string();
    struct Case {
        std::string given;
        std::optional<std::string> expected;
    };
    // The given paths mix slashes, backslashes and case. An existing file resolves to its real
    // path. A missing name is placed under the deepest folder found, here Sound, with forward
    // slashes. Climbing out of the starting folder with .. gives nothing.
    const Case cases[] = {
        {title, title},
        {base + "/Sound\\BackGroundMusic\\Title.wav", title},
        {base + "/sound/backgroundmusic/TITLE.wav", title},
        {base + "/Sound/BackGroundMusic\\title.WAV", title},
        {base + "/Sound\\Missing.wav", base + "/Sound/Missing.wav"},
        {base + "/Sound\\..\\..\\outside.wav", std::nullopt},  // never above the folder it starts in
    };
    for (const Case& c : cases) {
        const auto resolved = ResolveMediaPath(c.given);
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.given;
        if (resolved) {
            EXPECT_EQ(resolved->string(), *c.expected) << c.given;
        }
    }
    // FileNameOf keeps what follows the last slash or backslash, or the whole string when there is
    // none.
    EXPECT_EQ(FileNameOf("C:\\game\\data\\Sound\\BackGroundMusic\\Title.wav"), "Title.wav");
    EXPECT_EQ(FileNameOf("/data/Sound/Title.wav"), "Title.wav");
    EXPECT_EQ(FileNameOf("Title.wav"), "Title.wav");
}
