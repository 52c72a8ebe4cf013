// The start of the game: logo, fades, the logo movie and the title, and the ways out of them.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

// Expected colours as 0xRRGGBB, compared with ColourNear so that the renderer's rounding does not
// fail the checks.
constexpr uint32_t kLogoMoon = 0x6C6469;     // the pale disc behind the logo's name
constexpr uint32_t kLogoSky = 0x121628;      // the top of the logo's sky
constexpr uint32_t kMovieParchment = 0xECDEBC;  // the movie's background, scaled to the screen
constexpr uint32_t kTitleSky = 0x2C2540;  // the title picture's sky between the buttons and the moon

// The logo is captured on frame 1. The fade must stay at 0 through frame 96, then step through 5,
// 4 and 2 within the given frame limits. The movie is captured 40 frames after that, still in
// Game_Intro.
TEST(Intro, LogoThenFadeThenMovieThenTitle) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 1
expect stage Game_Intro
screenshot logo
frames 95
expect fade 0              # the logo stands for 2 s
until fade 5 within 15     # then fades to black
until fade 4 within 40
until fade 2 within 40     # and back in, on the movie
frames 40
expect stage Game_Intro
screenshot movie
until stage Game_Title within 200
until music Title.wav within 5
frames 60                  # the title menu has faded in
screenshot title
)");
    // ASSERT stops the test here, so no screenshot is read from a run that failed.
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const image::Image logo = run.Screenshot("logo");
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(logo, 512, 300), kLogoMoon)) << std::hex << e2e::PixelAt(logo, 512, 300);
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(logo, 0, 0), kLogoSky)) << std::hex << e2e::PixelAt(logo, 0, 0);
    const image::Image movie = run.Screenshot("movie");
    // A wider tolerance of 12 for the movie's background, against the default used for the logo
    // and title.
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(movie, 20, 20), kMovieParchment, 12)) << std::hex << e2e::PixelAt(movie, 20, 20);
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(run.Screenshot("title"), 512, 384), kTitleSky))
        << std::hex << e2e::PixelAt(run.Screenshot("title"), 512, 384);
}

// Escape ten frames into the movie reaches Game_Title by the very next frame, and the title music
// must still begin within 5 frames.
TEST(Intro, EscapeDuringTheMovieGoesToTheTitleWithItsMusic) {
    const e2e::GameRun run = e2e::RunReplay(R"(
until fade 2 within 200
frames 10
key ESC
frames 1
expect stage Game_Title
until music Title.wav within 5
)");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// A lost device during the movie must not stall the intro; the title follows within 10 frames.
TEST(Intro, ALostDeviceEndsTheMovieAndTheIntroGoesOn) {
    const e2e::GameRun run = e2e::RunReplay(R"(
until fade 2 within 200
frames 10
device lost 3
until stage Game_Title within 10
)");
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// With "--start title" the title stage holds from the first frame, with no logo or movie before
// it.
TEST(Intro, StartAtTheTitleSkipsTheIntro) {
    const e2e::GameRun run = e2e::RunReplay("frames 1\nexpect stage Game_Title\nuntil music Title.wav within 5\n",
                                            {"--start", "title"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// A failed expectation exits with 1 and names replay.txt:2, the expect line that follows "frames
// 1".
TEST(Intro, AFailedExpectationNamesTheLineAndExitsWithOne) {
    const e2e::GameRun run = e2e::RunReplay("frames 1\nexpect stage Game_Credits\n");
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("replay.txt:2"), std::string::npos) << run.output;
}

// An unknown condition exits with 2, set apart from the 1 of a failed expectation, because the
// replay is refused before any frame runs.
TEST(Intro, AnUnknownConditionIsRefusedBeforeTheGameStarts) {
    const e2e::GameRun run = e2e::RunReplay("expect weather sunny\n");
    EXPECT_EQ(run.exitStatus, 2) << run.output;
}

}  // namespace
