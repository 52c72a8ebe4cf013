// The new-game comic: its timeline file, the steps from the black screen through the pages to
// step 460 and the game load, and Escape.
#include <gtest/gtest.h>

#include "../platform/audio/TestSounds.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "media/IntroComic.h"
#include "media/PictureSequence.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"

namespace {

// The timeline reader takes UTF-16LE bytes, so every test text goes through this conversion.
platform::Bytes Utf16(std::string_view text) { return platform::Utf8ToUtf16Le(text, true); }

TEST(ComicTimeline, ReadsTheHeaderAndEachKindOfStep) {
    using Action = ComicStep::Action;
    const ComicTimelineReadResult read = ParseComicTimeline(Utf16(
        "chapter UI\\EN\\comic\\chapter0.tga\r\nvoice Sound\\EN\\Open.wav\r\nfirstpage UI\\EN\\comic\\1.tga\r\n"
        "music SilverChase.wav\r\n"
        "step 500 panel 1 10 -20 512 384 0 0 0.25 0.5 128\r\n"
        "step end:1 page UI\\EN\\comic\\2 b.tga\r\n"
        "step 0 sound 2 Sound\\Door.wav\r\n"
        "step 100 hide 2\r\n"
        "step 100 stop 0\r\n"
        "step 250 none\r\n"));
    EXPECT_TRUE(read.problems.empty());
    const ComicTimeline& t = read.timeline;
    EXPECT_EQ(t.chapter, "UI\\EN\\comic\\chapter0.tga");
    EXPECT_EQ(t.voice, "Sound\\EN\\Open.wav");
    EXPECT_EQ(t.firstPage, "UI\\EN\\comic\\1.tga");
    EXPECT_EQ(t.music, "SilverChase.wav");
    ASSERT_EQ(t.steps.size(), 6u);
    const ComicStep& panel = t.steps[0];
    EXPECT_EQ(panel.waitMs, 500);
    EXPECT_EQ(panel.action, Action::Panel);
    EXPECT_EQ(panel.layer, 1);
    EXPECT_EQ(panel.x, 10);
    EXPECT_EQ(panel.y, -20);
    EXPECT_EQ(panel.width, 512);
    EXPECT_EQ(panel.height, 384);
    // The rectangle's four numbers in the file, 0 0 0.25 0.5, come back in TextureRect's field
    // order as {0, 0.25, 0, 0.5}.
    EXPECT_EQ(panel.rect, (TextureRect{0, 0.25f, 0, 0.5f}));
    EXPECT_EQ(panel.alpha, 128);
    // "end:1" waits for channel 1 to finish instead of a number of milliseconds.
    EXPECT_EQ(t.steps[1].waitChannel, 1);
    EXPECT_EQ(t.steps[1].file, "UI\\EN\\comic\\2 b.tga");  // names keep their spaces
    EXPECT_EQ(t.steps[2].action, Action::Sound);
    EXPECT_EQ(t.steps[2].layer, 2);
    EXPECT_EQ(t.steps[3].action, Action::Hide);
    EXPECT_EQ(t.steps[4].action, Action::Stop);
    EXPECT_EQ(t.steps[5].action, Action::None);
}

TEST(ComicTimeline, BadStepsAreLeftOutAndNamedByLine) {
    // The bad lines are: a wait that is not a number, channel 4, layer 3, too few panel fields,
    // alpha 300, a sound with no file, a layer that is not a number, an unknown action, a negative
    // wait, and a trailing word.
    const char* bad[] = {
        "step soon none",         "step end:4 none",           "step 10 panel 3 0 0 1 1 0 0 1 1",
        "step 10 panel 0 0 0 1",  "step 10 panel 0 0 0 1 1 0 0 1 1 300", "step 10 sound 1",
        "step 10 hide one",       "step 10 dance",             "step -5 none",
        "step 10 none extra",
    };
    for (const char* line : bad) {
        // A good step follows each bad line. The bad line is dropped on its own, and parsing goes
        // on to the next line.
        const ComicTimelineReadResult read = ParseComicTimeline(Utf16(std::string(line) + "\r\nstep 1 none\r\n"));
        EXPECT_EQ(read.timeline.steps.size(), 1u) << line;
        ASSERT_EQ(read.problems.size(), 1u) << line;
        EXPECT_EQ(read.problems[0].rfind("line 1: the step cannot be read:", 0), 0u) << read.problems[0];
    }
}

class IntroComicTest : public testing::Test {
protected:
    // The game, audio, picture and fade globals are reset, and the data folder points at a scratch
    // folder. That folder gets three 4 × 4 white TGAs and two one-second tones, and all four audio
    // channels are made fresh.
    IntroComicTest() {
        ResetGameState();
        ResetAudioState();
        ResetPictureSequenceState();
        ResetFade();
        previousDataDir_ = g_DataDir;
        g_DataDir = folder.path();
        const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
        for (const char* name : {"UI/EN/comic/chapter0.tga", "UI/EN/comic/1.tga", "UI/EN/comic/2.tga"}) {
            folder.Write(name, image::EncodeTga(rgba, 4, 4, true));
        }
        folder.WriteTone("Sound/EN/Open.wav", 1.0);
        folder.WriteTone("Sound/EN/Line.wav", 1.0);
        for (auto* channel : {&g_pAudio0, &g_pAudio1, &g_pAudio2, &g_pAudio3}) {
            *channel = std::make_unique<CAudioPlay>();
            (*channel)->Initialize();
        }
    }
    // Resetting every global again and restoring g_DataDir stops one test's comic, sounds or fade
    // from reaching the next.
    ~IntroComicTest() override {
        ResetGameState();
        ResetAudioState();
        ResetPictureSequenceState();
        ResetFade();
        g_DataDir = previousDataDir_;
    }

    ComicTimeline Timeline() const {
        ComicTimeline timeline;
        timeline.chapter = "UI\\EN\\comic\\chapter0.tga";
        timeline.voice = "Sound\\EN\\Open.wav";
        timeline.firstPage = "UI\\EN\\comic\\1.tga";
        // Three steps: after 1000 ms, a line on channel 1; then page 2 once channel 1 ends; then,
        // 300 ms later, a full-screen panel showing a quarter of its texture.
        timeline.steps = ParseComicTimeline(Utf16("step 1000 sound 1 Sound\\EN\\Line.wav\r\n"
                                                  "step end:1 page UI\\EN\\comic\\2.tga\r\n"
                                                  "step 300 panel 0 0 0 1024 768 0 0 0.5 0.5\r\n"))
                             .timeline.steps;
        return timeline;
    }
    void Frame(uint32_t ms) {
        clock.clock().AdvanceMilliseconds(ms);
        // The clock and the fade move before the comic steps. The comic therefore sees the black
        // screen on the same frame the fade reaches it.
        GetFade().Advance(ms / 1000.0);
        StepAndDrawIntroComic(*device);
    }
    // Starts the comic as the new-game action does and waits until the chapter shows.
    void StartToChapter() {
        g_GameStage = Game_NewGameComic;
        g_pIntroComic = std::make_unique<IntroComic>(device.get(), g_DataDir, Timeline());
        GetFade().FadeOut(500);
        // Up to 40 frames of 20 ms, 800 ms in all, is enough for a 500 ms fade-out to reach its
        // held black.
        for (int frame = 0; frame < 40 && g_pIntroComic->Step() == IntroComic::kStartStep; ++frame) Frame(20);
    }

    platform::ScopedManualClock clock{0.0, 1000};
    audio::test::SoundFolder folder;
    std::unique_ptr<gfx::Device> device = gfx::CreateNullDevice();

private:
    std::filesystem::path previousDataDir_;
};

TEST_F(IntroComicTest, RunsFromTheBlackScreenThroughItsStepsToTheGameLoad) {
    g_GameStage = Game_NewGameComic;
    g_pIntroComic = std::make_unique<IntroComic>(device.get(), g_DataDir, Timeline());
    GetFade().FadeOut(500);
    Frame(20);
    // After 20 ms the 500 ms fade has not reached black, so the comic stays at its start step and
    // the voice has not begun.
    EXPECT_EQ(g_pIntroComic->Step(), IntroComic::kStartStep);  // the screen is not black yet
    EXPECT_FALSE(g_pAudio1->IsPlaying());
    for (int frame = 0; frame < 40 && g_pIntroComic->Step() == IntroComic::kStartStep; ++frame) Frame(20);
    EXPECT_EQ(g_pIntroComic->Step(), IntroComic::kChapterStep);
    EXPECT_TRUE(g_pAudio1->IsPlaying());
    EXPECT_EQ(RememberedLayerQuad(0).colour, 0xFFFFFFFFu);  // the chapter picture shows

    // 1990 + 20 ms is about the two seconds the chapter picture stays up before step 0 begins.
    Frame(1990);
    EXPECT_EQ(g_pIntroComic->Step(), IntroComic::kChapterStep);
    Frame(20);
    EXPECT_EQ(g_pIntroComic->Step(), 0);
    EXPECT_EQ(RememberedLayerQuad(0).width, 2048);
    EXPECT_EQ(RememberedLayerPicture(1), (g_DataDir / "UI\\EN\\comic\\1.tga").string());

    // The first step waits 1000 ms. At 999 ms it has not run, and one more millisecond runs it.
    Frame(999);
    EXPECT_EQ(g_pIntroComic->Step(), 0);
    Frame(1);
    EXPECT_EQ(g_pIntroComic->Step(), 1);  // the line plays; the page waits for it
    Frame(500);
    EXPECT_EQ(g_pIntroComic->Step(), 1);
    // The line is a one-second tone. Step 2 comes only after channel 1 stops playing.
    for (int frame = 0; frame < 100 && g_pIntroComic->Step() == 1; ++frame) Frame(20);
    EXPECT_FALSE(g_pAudio1->IsPlaying());
    EXPECT_EQ(g_pIntroComic->Step(), 2);
    EXPECT_EQ(RememberedLayerPicture(0), (g_DataDir / "UI\\EN\\comic\\2.tga").string());

    // The last step runs and the comic is at its end: the frame that draws it is its last.
    Frame(300);
    EXPECT_EQ(g_pIntroComic, nullptr);
    EXPECT_EQ(RememberedLayerQuad(0).rect, (TextureRect{0, 0.5f, 0, 0.5f}));
    EXPECT_EQ(g_GameStage, Game_LoadGame);
}

TEST_F(IntroComicTest, EscapeJumpsToTheEndSilencingEveryChannelAndTheLoadFollows) {
    StartToChapter();
    Frame(2000);
    Frame(1000);  // the line is playing
    ASSERT_TRUE(g_pAudio1->IsPlaying());
    // JumpToEnd stops all four channels at once, but the stage changes only on the next frame.
    g_pIntroComic->JumpToEnd();
    EXPECT_EQ(g_pIntroComic->Step(), IntroComic::kEndStep);
    for (const auto* channel : {&g_pAudio0, &g_pAudio1, &g_pAudio2, &g_pAudio3}) EXPECT_FALSE((*channel)->IsPlaying());
    EXPECT_EQ(g_GameStage, Game_NewGameComic);
    Frame(20);
    EXPECT_EQ(g_pIntroComic, nullptr);
    EXPECT_EQ(g_GameStage, Game_LoadGame);
}

TEST_F(IntroComicTest, AComicWithoutStepsEndsOnceItsChapterHasShown) {
    g_GameStage = Game_NewGameComic;
    g_pIntroComic = std::make_unique<IntroComic>(device.get(), g_DataDir, ComicTimeline{});
    GetFade().FadeOut(500);
    // With no steps, the comic goes straight from the chapter picture to its end, within 200
    // frames of 20 ms.
    for (int frame = 0; frame < 200 && g_pIntroComic; ++frame) Frame(20);
    EXPECT_EQ(g_pIntroComic, nullptr);
    EXPECT_EQ(g_GameStage, Game_LoadGame);
}

}  // namespace
