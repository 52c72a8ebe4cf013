// Voiced lines: the recording from the speaker's folder, the mouth moved by its lip-sync file
// while it plays, the pause after it ends, and a click that may cut it short.
#include <gtest/gtest.h>

#include <cstring>

#include "DialogueTesting.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/LipSync.h"

namespace storytest {
namespace {

// Two seconds of a quiet hum as 16-bit mono PCM.
platform::Bytes HumWav() {
    constexpr uint32_t kRate = 22050, kSamples = kRate * 2;
    platform::Bytes bytes(44 + kSamples * 2, 0);
    const auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    const auto put16 = [&](size_t at, uint16_t value) { std::memcpy(&bytes[at], &value, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, 36 + kSamples * 2);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, kRate);
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, kSamples * 2);
    for (uint32_t i = 0; i < kSamples; ++i) put16(44 + i * 2, static_cast<uint16_t>((i % 50) * 40));
    return bytes;
}

class LineVoice : public ConversationTest {
protected:
    LineVoice() : previousData_(g_DataDir) {
        g_DataDir = dir_.path();
        previousVoice_ = std::move(g_pAudio1);
        g_pAudio1 = std::make_unique<CAudioPlay>();
        g_pAudio1->Initialize();
        previousLips_ = SetLipMotionPlayer([this](const std::string& speaker, const std::string& motion, double) {
            closedMouths_.push_back(speaker + ":" + motion);
        });
        dir_.WriteBytes("Sound/EN/Warden/A1.wav", HumWav());
        dir_.WriteBytes("Sound/EN/Warden/A1.txt", EncodeLipSync({{0, 300, "Warden_lip2"}, {300, 400, "Warden_lip5"}}));
        dir_.WriteBytes("Sound/EN/Tobin/Q1.wav", HumWav());
        Load({{"Q1", {{"Speaker", "rowan/tobin"}, {kText, "Who are you?"}, {"jumpto", "A1"}}},
              {"A1", {{"Speaker", "Warden"}, {kText, "The warden."}, {"jumpto", "A2"}}},
              {"A2", {{"Speaker", "Warden"}, {kText, "Off you go."}}}});
    }
    ~LineVoice() override {
        g_pAudio1 = std::move(previousVoice_);
        SetLipMotionPlayer(previousLips_);
        g_DataDir = previousData_;
    }

    TempDataDir dir_;
    std::vector<std::string> closedMouths_;

private:
    std::filesystem::path previousData_;
    std::unique_ptr<CAudioPlay> previousVoice_;
    LipMotionPlayer previousLips_;
};

TEST_F(LineVoice, TheVoiceMovesTheMouthAndTheLineMovesOnAfterItEnds) {
    if (!g_pAudio1->Load((dir_.path() / "Sound/EN/Warden/A1.wav").string())) GTEST_SKIP() << "no sound device";
    Say("A1");
    EXPECT_EQ(g_pAudio1->CurrentFile(), "A1");
    EXPECT_EQ(g_pAudio1->Speaker(), "Warden");
    ASSERT_TRUE(Talk().LineVoicePlaying());
    Talk().Tick();
    ASSERT_FALSE(links_.mouths.empty());
    EXPECT_EQ(links_.mouths.front(), "Warden:Warden_lip2");
    // A voiced line is not timed: it shows while the voice plays.
    Run(1500);
    EXPECT_EQ(LineOnScreen(), "The warden.");

    // The voice ends: the mouth closes and half a second later the next line follows.
    g_pAudio1->Release();
    Talk().Tick();
    EXPECT_TRUE(Talk().state.voiceEnded);
    Run(450);
    EXPECT_EQ(LineOnScreen(), "The warden.");
    Run(100);
    EXPECT_EQ(LineOnScreen(), "Off you go.");
    EXPECT_FALSE(closedMouths_.empty());
    // Off you go has no recording: a silent line, shown for a second.
    EXPECT_EQ(g_pAudio1->CurrentFile(), "");
    Run(1100);
    Run(100);
    EXPECT_FALSE(Talking());
}

TEST_F(LineVoice, AClickCutsAVoiceShortOnlyWhenTheSettingAllows) {
    if (!g_pAudio1->Load((dir_.path() / "Sound/EN/Warden/A1.wav").string())) GTEST_SKIP() << "no sound device";
    links_.clickSkips = false;
    Say("A1");
    ASSERT_TRUE(Talk().LineVoicePlaying());
    Talk().Click();
    EXPECT_EQ(LineOnScreen(), "The warden.");
    links_.clickSkips = true;
    Talk().Click();
    EXPECT_EQ(LineOnScreen(), "Off you go.");
}

TEST_F(LineVoice, EitherBrothersLinesAreTobinsRecording) {
    if (!g_pAudio1->Load((dir_.path() / "Sound/EN/Tobin/Q1.wav").string())) GTEST_SKIP() << "no sound device";
    Say("Q1");
    EXPECT_EQ(SpeakerOnScreen(), "Tobin:");
    EXPECT_EQ(g_pAudio1->CurrentFile(), "Q1");
}

}  // namespace
}  // namespace storytest
