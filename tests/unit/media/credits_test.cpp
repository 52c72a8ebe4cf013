// The credits: the list file, the page cycle's timing, the caption roll's speed and chain, and
// the music they raise and put back.
#include <gtest/gtest.h>

#include "../platform/audio/TestSounds.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Credits.h"
#include "media/Music.h"
#include "media/PictureSequence.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"

namespace {

// Credits lists are read as UTF-16LE text, so test input is converted first.
platform::Bytes Utf16(std::string_view text) { return platform::Utf8ToUtf16Le(text, true); }

TEST(CreditsList, ReadsMusicPagesAndCaptionsInOrderAndNamesBadLines) {
    const CreditsListReadResult read = ParseCreditsList(Utf16(
        "# the credits\r\nmusic UI\\EN\\Credit\\BloodRush.wav\r\npage UI\\EN\\Credit\\001.dds\r\n\r\n"
        "caption UI\\EN\\Credit\\zimu01.dds\r\npage UI\\EN\\Credit\\002.dds\r\npage\r\nfanfare x.wav\r\n"));
    // Paths are kept as written, backslashes included.
    EXPECT_EQ(read.list.music, "UI\\EN\\Credit\\BloodRush.wav");
    EXPECT_EQ(read.list.pages, (std::vector<std::string>{"UI\\EN\\Credit\\001.dds", "UI\\EN\\Credit\\002.dds"}));
    EXPECT_EQ(read.list.captions, (std::vector<std::string>{"UI\\EN\\Credit\\zimu01.dds"}));
    EXPECT_EQ(read.problems,
              (std::vector<std::string>{"line 7: \"page\" names no file", "line 8: unknown entry \"fanfare\""}));
}

class CreditsTest : public testing::Test {
protected:
    CreditsTest() {
        // Game, audio and picture-sequence state are reset on both sides of each test. g_DataDir
        // is pointed at the temporary folder and put back afterwards.
        ResetGameState();
        ResetAudioState();
        ResetPictureSequenceState();
        previousDataDir_ = g_DataDir;
        g_DataDir = folder.path();
        // Five 4 by 4 pictures, with every byte of the 4 × 4 × 4 RGBA data set to 255, serve as
        // the pages and captions.
        const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        for (const char* name : {"UI/EN/Credit/001.tga", "UI/EN/Credit/002.tga", "UI/EN/Credit/z1.tga",
                                 "UI/EN/Credit/z2.tga", "UI/EN/Credit/z3.tga"}) {
            folder.Write(name, image::EncodeTga(rgba, 4, 4, true));
        }
        // The credits music is 60 s long and the title music 2 s.
        folder.WriteTone("UI/EN/Credit/Roll.wav", 60.0);
        folder.WriteTone("Sound/BackGroundMusic/Title.wav", 2.0);
        g_pAudio0 = std::make_unique<CAudioPlay>();
        g_pAudio0->Initialize();
    }
    ~CreditsTest() override {
        ResetGameState();
        ResetAudioState();
        ResetPictureSequenceState();
        g_DataDir = previousDataDir_;
    }

    CreditsList Pages(int count, std::string music = "UI\\EN\\Credit\\Roll.wav") const {
        std::vector<std::string> pages;
        // Pages alternate between 001 and 002 for the given count, and the captions are always z1
        // to z3.
        for (int page = 0; page < count; ++page) pages.push_back(page % 2 ? "UI\\EN\\Credit\\002.tga" : "UI\\EN\\Credit\\001.tga");
        return {std::move(music),
                pages,
                {"UI\\EN\\Credit\\z1.tga", "UI\\EN\\Credit\\z2.tga", "UI\\EN\\Credit\\z3.tga"}};
    }
    // One clock advance followed by one Advance, so each call is a single frame after the given
    // gap.
    void Wait(CreditsSequence& credits, uint32_t ms) {
        clock.clock().AdvanceMilliseconds(ms);
        credits.Advance();
    }

    platform::ScopedManualClock clock{0.0, 1000};
    audio::test::SoundFolder folder;
    std::unique_ptr<gfx::Device> device = gfx::CreateNullDevice();

private:
    std::filesystem::path previousDataDir_;
};

TEST_F(CreditsTest, APageFadesInOver85StepsHoldsAndFadesOutBeforeTheNext) {
    CreditsSequence credits(device.get(), g_DataDir, Pages(2));
    // Before the first Advance the sequence is at kStartStep. The first Advance loads page 0 at
    // alpha 0 and moves to step -75.
    EXPECT_EQ(credits.Step(), CreditsSequence::kStartStep);
    credits.Advance();
    EXPECT_EQ(credits.Step(), -75);
    EXPECT_EQ(credits.PageAlpha(), 0);
    EXPECT_TRUE(credits.Layers().HasPicture(0));

    // A fade step needs more than 40 ms. 40 ms changes nothing, and the next millisecond raises
    // alpha by 3.
    Wait(credits, 40);  // too soon for a fade step
    EXPECT_EQ(credits.PageAlpha(), 0);
    Wait(credits, 1);
    EXPECT_EQ(credits.PageAlpha(), 3);
    // 85 steps of 3 reach 255, and then the page holds at step -70.
    for (int step = 2; step <= 85; ++step) Wait(credits, 41);
    EXPECT_EQ(credits.PageAlpha(), 255);
    EXPECT_EQ(credits.CurrentPhase(), CreditsSequence::Phase::Hold);
    EXPECT_EQ(credits.Step(), -70);
    EXPECT_EQ(RememberedLayerQuad(0).colour, 0xFFFFFFFFu);

    // The hold also needs more than its time. After 9250 ms it still holds, and one more
    // millisecond starts the fade out at step -60.
    Wait(credits, 9250);
    EXPECT_EQ(credits.CurrentPhase(), CreditsSequence::Phase::Hold);
    Wait(credits, 1);
    EXPECT_EQ(credits.Step(), -60);
    // 84 steps of 41 ms take alpha from 255 down to 3. The 85th step reaches 0 and moves to page
    // index 1.
    for (int step = 1; step <= 84; ++step) Wait(credits, 41);
    EXPECT_EQ(credits.PageAlpha(), 3);
    Wait(credits, 41);
    EXPECT_EQ(credits.PageAlpha(), 0);
    EXPECT_EQ(credits.PageIndex(), 1);
    credits.Advance();
    EXPECT_EQ(credits.Step(), -40);  // page 2 loaded (-50) and fading in
    // The remembered picture is the data folder joined with the list's backslash path.
    EXPECT_EQ(RememberedLayerPicture(0), (g_DataDir / "UI\\EN\\Credit\\002.tga").string());
}

TEST_F(CreditsTest, CaptionsRollAtMost3PixelsEvery20MsAndChainThroughTheirPictures) {
    CreditsSequence credits(device.get(), g_DataDir, Pages(4));
    credits.Advance();
    // Once page 0 has faded in, the roll is at position 2, with the first caption at y -768 and
    // the second 2048 below it.
    for (int step = 1; step <= 85; ++step) Wait(credits, 41);
    ASSERT_EQ(credits.RollPosition(), 2);
    EXPECT_EQ(credits.Layers().LayerY(1), -768);
    EXPECT_EQ(credits.Layers().LayerY(2), -768 - 2048);

    Wait(credits, 20);  // 20 ms after the last move is not yet "more than 20"
    EXPECT_EQ(credits.Layers().LayerY(1), -768);
    Wait(credits, 1);
    EXPECT_EQ(credits.Layers().LayerY(1), -765);
    // One second of 10 ms frames moves it 3 pixels a little under 50 times: at most 150.
    float before = credits.Layers().LayerY(1);
    for (int frame = 0; frame < 100; ++frame) Wait(credits, 10);
    const float moved = credits.Layers().LayerY(1) - before;
    EXPECT_GT(moved, 0);
    EXPECT_LE(moved, 150);

    // Past 3000 the first caption goes and the next pair shows; after the last pair, no more.
    int swaps = 0;
    // Frames of 21 ms each allow one 3-pixel move. The loop runs until caption 1 passes 3003, or
    // for at most 4000 frames.
    for (int frame = 0; frame < 4000 && credits.Layers().LayerY(1) <= 3000 + 3; ++frame) {
        before = credits.Layers().LayerY(1);
        Wait(credits, 21);
        // A drop in y marks the swap: layer 1 takes z2 with 2048 taken off, layer 2 takes z3, and
        // the roll moves to position 3.
        if (credits.Layers().LayerY(1) < before) {
            ++swaps;
            EXPECT_EQ(credits.RollPosition(), 3);
            EXPECT_NEAR(credits.Layers().LayerY(1), before + 3 - 2048, 0.01);
            EXPECT_EQ(RememberedLayerPicture(1), (g_DataDir / "UI\\EN\\Credit\\z2.tga").string());
            EXPECT_EQ(RememberedLayerPicture(2), (g_DataDir / "UI\\EN\\Credit\\z3.tga").string());
        }
        // The second layer stays exactly 2048 below the first on every frame.
        EXPECT_FLOAT_EQ(credits.Layers().LayerY(2), credits.Layers().LayerY(1) - 2048);
    }
    // With three captions only one swap is possible.
    EXPECT_EQ(swaps, 1);
}

TEST_F(CreditsTest, TheMusicPlaysLouderAndLeavingPutsTheVolumeAndTheTitleMusicBack) {
    struct Case {
        const char* what;
        const char* music;
        int volumeWhileRunning;
    };
    // With music that plays, g_MusicVolume doubles from 2500 to 5000. A missing file leaves it at
    // 2500.
    const Case cases[] = {
        {"music that plays doubles the volume", "UI\\EN\\Credit\\Roll.wav", 5000},
        {"music that is missing changes nothing", "UI\\EN\\Credit\\Gone.wav", 2500},
    };
    for (const Case& c : cases) {
        g_MusicVolume = 2500;
        g_GameStage = Game_Credits;
        g_pCredits = std::make_unique<CreditsSequence>(device.get(), g_DataDir, Pages(2, c.music));
        StepAndDrawCredits(*device);
        EXPECT_EQ(g_MusicVolume, c.volumeWhileRunning) << c.what;
        // Escape while the last page's fade runs: no ramp may go on to silence the title music.
        StartMusicRamp(0.0f, 100.0f);
        // Leaving drops the sequence, returns to the title stage, puts the volume back, stops the
        // ramp, sets the factor to 1 and starts the title music on channel 0.
        LeaveCredits();
        EXPECT_EQ(g_pCredits, nullptr) << c.what;
        EXPECT_EQ(g_GameStage, Game_Title) << c.what;
        EXPECT_EQ(g_MusicVolume, 2500) << c.what;
        EXPECT_FALSE(MusicRampActive()) << c.what;
        EXPECT_EQ(g_MusicFactor, 1.0f) << c.what;
        EXPECT_EQ(g_pAudio0->CurrentFile(), "Title.wav") << c.what;
    }
}

TEST_F(CreditsTest, TheLastPageFadesTheMusicAndTheEndReturnsToTheTitle) {
    g_GameStage = Game_Credits;
    g_pCredits = std::make_unique<CreditsSequence>(device.get(), g_DataDir, Pages(2));
    StepAndDrawCredits(*device);
    EXPECT_EQ(g_pAudio0->CurrentFile(), "Roll.wav");
    // Page 1 in, held, out; page 2 loads and fades in: then the music fade starts.
    for (int call = 0; call < 85 + 1 + 85 + 1; ++call) {
        // Call 85 waits 9251 ms to end page 1's hold. Every other call is a single 41 ms step: 85
        // fading in, 85 fading out and one that loads page 2.
        clock.clock().AdvanceMilliseconds(call == 85 ? 9251 : 41);
        StepAndDrawCredits(*device);
        EXPECT_FALSE(MusicRampActive());
    }
    // 85 more steps fade page 2 in. Its hold is where the music ramp begins.
    for (int call = 0; call < 85; ++call) {
        clock.clock().AdvanceMilliseconds(41);
        StepAndDrawCredits(*device);
    }
    EXPECT_EQ(g_pCredits->Step(), -30);  // the last page's hold
    EXPECT_TRUE(MusicRampActive());
    // First the last hold ends, then come at most 86 fade steps. The loop stops as soon as the
    // sequence has been destroyed.
    clock.clock().AdvanceMilliseconds(9251);
    StepAndDrawCredits(*device);
    for (int call = 0; call < 86 && g_pCredits; ++call) {
        clock.clock().AdvanceMilliseconds(41);
        StepAndDrawCredits(*device);
    }
    // Finishing the credits destroys the sequence, returns to the title, and restores the volume
    // and the title music.
    EXPECT_EQ(g_pCredits, nullptr);
    EXPECT_EQ(g_GameStage, Game_Title);
    EXPECT_EQ(g_MusicVolume, 2500);
    EXPECT_EQ(g_pAudio0->CurrentFile(), "Title.wav");
}

}  // namespace
