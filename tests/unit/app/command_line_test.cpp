/*
 * These tests check ParseCommandLine, which turns an argument list into Options or into an error
 * message, never both. Every valued option takes the following argument. The start option accepts
 * the forms intro (the default), title, new-game, load:slot and scene:name,camera,point.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace app {

TEST(CommandLine, ReadsEveryOption) {
    const auto result = ParseCommandLine({"--data", "d", "--save-dir", "s", "--windowed", "--headless", "--start",
                                          "scene:Gate,Cam1,SP01", "--replay", "r.txt", "--fixed-dt", "0.02",
                                          "--screenshot-dir", "shots", "--exit-after-frames", "30", "--bench",
                                          "100", "--log", "q.log"});
    // On failure the error text is shown, which helps find which option broke parsing.
    ASSERT_TRUE(result.options) << result.error;
    const Options& o = *result.options;
    EXPECT_EQ(*o.dataDir, "d");
    EXPECT_EQ(*o.saveDir, "s");
    EXPECT_EQ(o.windowMode, WindowMode::Windowed);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.start.kind, StartKind::Scene);
    EXPECT_EQ(o.start.scene, "Gate");
    EXPECT_EQ(o.start.camera, "Cam1");
    EXPECT_EQ(o.start.startPoint, "SP01");
    EXPECT_EQ(*o.replayFile, "r.txt");
    EXPECT_DOUBLE_EQ(*o.fixedDt, 0.02);
    EXPECT_EQ(*o.screenshotDir, "shots");
    EXPECT_EQ(*o.exitAfterFrames, 30);
    EXPECT_EQ(*o.benchFrames, 100);
    EXPECT_EQ(*o.logFile, "q.log");
}

TEST(CommandLine, StartForms) {
    // When --start is absent, the start kind is Intro.
    EXPECT_EQ(ParseCommandLine({}).options->start.kind, StartKind::Intro);
    EXPECT_EQ(ParseCommandLine({"--start", "title"}).options->start.kind, StartKind::Title);
    EXPECT_EQ(ParseCommandLine({"--start", "new-game"}).options->start.kind, StartKind::NewGame);
    const auto load = ParseCommandLine({"--start", "load:3"});
    EXPECT_EQ(load.options->start.kind, StartKind::Load);
    EXPECT_EQ(load.options->start.slot, 3);
    // The scene form needs all three comma-separated parts. The camera and start point may be
    // empty.
    const auto emptyParts = ParseCommandLine({"--start", "scene:Gate,,"});
    ASSERT_TRUE(emptyParts.options);
    EXPECT_EQ(emptyParts.options->start.camera, "");
}

TEST(CommandLine, RejectsBadArguments) {
    // The rejected inputs include: an unknown option, a missing value, an unknown start form, two
    // scene parts, or an empty scene name; a slot of 0, 100 or not a number; a dt that is not
    // positive or not a number; zero frames or trailing junk; a negative bench count; or two
    // window modes at once.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--data"},
        {"--start"},
        {"--start", "somewhere"},
        {"--start", "scene:Gate,Cam1"},
        {"--start", "scene:,Cam1,SP"},
        {"--start", "load:0"},
        {"--start", "load:100"},
        {"--start", "load:x"},
        {"--fixed-dt", "abc"},
        {"--fixed-dt", "-1"},
        {"--fixed-dt", "0"},
        {"--exit-after-frames", "0"},
        {"--exit-after-frames", "12x"},
        {"--bench", "-5"},
        {"--windowed", "--fullscreen"},
    };
    for (const auto& arguments : bad) {
        const auto result = ParseCommandLine(arguments);
        EXPECT_FALSE(result.options) << arguments[0];
        // Every rejection must carry a non-empty message.
        EXPECT_FALSE(result.error.empty()) << arguments[0];
    }
}

}  // namespace app
