/*
 * Tests background-music switching and volume ramps, which work through globals. Each fixture
 * resets game and audio state, points g_DataDir at a temporary folder holding two 2 s tones, and
 * installs a fresh CAudioPlay as g_pAudio0. The destructor resets audio state and restores the
 * data directory. SwitchMusic plays a piece from Sound/BackGroundMusic and records its name. The
 * ramp functions move g_MusicFactor and the channel volume by game time.
 */
#include <gtest/gtest.h>

#include "../platform/audio/TestSounds.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Music.h"
#include "platform/sys/Clock.h"

namespace {

class MusicTest : public testing::Test {
protected:
    MusicTest() {
        ResetGameState();
        ResetAudioState();
        // Saved so the destructor can put back the directory that later tests expect.
        previousDataDir_ = g_DataDir;
        g_DataDir = folder_.path();
        folder_.WriteTone("Sound/BackGroundMusic/Title.wav", 2.0);
        folder_.WriteTone("Sound/BackGroundMusic/Hall.wav", 2.0);
        g_pAudio0 = std::make_unique<CAudioPlay>();
        g_pAudio0->Initialize();
    }
    ~MusicTest() override {
        ResetAudioState();
        g_DataDir = previousDataDir_;
    }

    platform::ScopedManualClock clock_{0.0, 5000};
    audio::test::SoundFolder folder_;
    std::filesystem::path previousDataDir_;
};

TEST_F(MusicTest, SwitchingPlaysAndRecordsAPieceOnce) {
    EXPECT_TRUE(SwitchMusic("Title.wav"));
    EXPECT_TRUE(g_pAudio0->IsPlaying());
    EXPECT_EQ(g_pAudio0->CurrentFile(), "Title.wav");
    EXPECT_EQ(g_CurrentMusic, "Title.wav");

    // The same piece again does not start it over.
    clock_.clock().AdvanceMilliseconds(500);
    // The position after 500 ms of game time, which a repeated switch must leave within 1e-6.
    const double before = g_pAudio0->GetPosition();
    EXPECT_TRUE(SwitchMusic("Title.wav"));
    EXPECT_NEAR(g_pAudio0->GetPosition(), before, 1e-6);

    // Once it stopped, the same name starts it again.
    g_pAudio0->Stop();
    // The name is still recorded but nothing is playing, so the switch has to restart the piece
    // instead of skipping it.
    g_pAudio0->SetCurrentFile("Title.wav");
    EXPECT_TRUE(SwitchMusic("Title.wav"));
    EXPECT_TRUE(g_pAudio0->IsPlaying());

    // Matches Hall.wav regardless of case and records the name as it was given.
    EXPECT_TRUE(SwitchMusic("hall.WAV"));
    EXPECT_EQ(g_pAudio0->CurrentFile(), "hall.WAV");
}

TEST_F(MusicTest, AMissingPieceRecordsNoName) {
    SwitchMusic("Title.wav");
    // A failed switch stops the previous piece and clears the recorded name.
    EXPECT_FALSE(SwitchMusic("Missing.wav"));
    EXPECT_EQ(g_pAudio0->CurrentFile(), "");
    EXPECT_FALSE(g_pAudio0->IsPlaying());
}

TEST_F(MusicTest, NothingHappensWithoutAMusicChannel) {
    // With no channel, switching fails and a ramp never becomes active.
    g_pAudio0.reset();
    EXPECT_FALSE(SwitchMusic("Title.wav"));
    StartMusicRamp(0.0f, 100.0f);
    UpdateMusicRamp();
    clock_.clock().AdvanceMilliseconds(200);
    UpdateMusicRamp();
    EXPECT_FALSE(MusicRampActive());
}

TEST_F(MusicTest, ARampMovesTheFactorFromTheFirstUpdateAndAZeroTargetStops) {
    SwitchMusic("Title.wav");
    StartMusicRamp(0.0f, 1000.0f);
    clock_.clock().AdvanceMilliseconds(300);  // time before the first update does not count
    UpdateMusicRamp();
    EXPECT_FLOAT_EQ(g_MusicFactor, 1.0f);
    clock_.clock().AdvanceMilliseconds(250);
    UpdateMusicRamp();
    // 250 ms into a 1000 ms ramp toward 0 moves the factor from 1 to 0.75.
    EXPECT_FLOAT_EQ(g_MusicFactor, 0.75f);
    // The channel volume is 2500 × factor − 3000: 1875 − 3000 = −1125.
    EXPECT_EQ(g_pAudio0->GetVolume(), static_cast<long>(2500 * 0.75f) - 3000);
    clock_.clock().AdvanceMilliseconds(750);
    UpdateMusicRamp();
    // At the full 1000 ms, a zero target stops playback and resets the factor to 1.
    EXPECT_FALSE(MusicRampActive());
    EXPECT_FALSE(g_pAudio0->IsPlaying());
    EXPECT_FLOAT_EQ(g_MusicFactor, 1.0f);
}

TEST_F(MusicTest, ARampToANonZeroTargetEndsAtThatVolume) {
    SwitchMusic("Title.wav");
    StartMusicRamp(0.5f, 100.0f);
    UpdateMusicRamp();
    clock_.clock().AdvanceMilliseconds(100);
    UpdateMusicRamp();
    EXPECT_FALSE(MusicRampActive());
    EXPECT_TRUE(g_pAudio0->IsPlaying());
    // Ending at factor 0.5 gives 1250 − 3000 = −1750, and the piece keeps playing.
    EXPECT_EQ(g_pAudio0->GetVolume(), 2500 / 2 - 3000);
}

}  // namespace
