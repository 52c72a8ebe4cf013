// Scenes of the demo game played headless: the Gate with both brothers, camera changes, a
// change within the first act, the change into the second act behind the loading screen, the
// mirror of the Hall, and a world that cannot be loaded. F5 and F6 are the scene debug keys
// (next view, next scene) standing in for the events that will change views and scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameProcess.h"
#include "support/GoldenImage.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kLoadingGrey = 0x646464;
// Where the Gate's lamp flame shows in the first view.
constexpr int kFlameLeft = 763, kFlameTop = 216, kFlameWidth = 28, kFlameHeight = 40;

int Count(const std::string& text, const std::string& piece) {
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(Scenes, TheGateWithBothBrothersAtTheirStartPoints) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 3
expect stage Game_Play
expect scene Gate
expect camera GateCam1
expect leader Rowan
screenshot gate
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(qmtest::MatchesGolden(run.Screenshot("gate"), "Scene", "gate_brothers"));
}

TEST(Scenes, ACameraChangeShowsTheOtherViewFromItsFirstFrame) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 3
screenshot first
key F5
frames 3
expect camera GateCam2
expect scene Gate
screenshot other
key F5
frames 3
expect camera GateCam1
screenshot again
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const image::Image first = run.Screenshot("first");
    const image::Image again = run.Screenshot("again");
    // Back in the first view its pictures start over: the lamp flame shows the frame it
    // showed as many frames after the first load.
    for (int y = kFlameTop; y < kFlameTop + kFlameHeight; ++y) {
        for (int x = kFlameLeft; x < kFlameLeft + kFlameWidth; ++x) {
            ASSERT_TRUE(e2e::ColourNear(e2e::PixelAt(again, x, y), e2e::PixelAt(first, x, y))) << x << "," << y;
        }
    }
    EXPECT_FALSE(e2e::ColourNear(e2e::PixelAt(run.Screenshot("other"), 900, 330), e2e::PixelAt(first, 900, 330), 20));
}

TEST(Scenes, ASceneOfTheSameActShowsNoLoadingScreen) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 3
key F6
frames 1
expect stage Game_Play
expect scene Hall
expect camera HallCam1
expect fade 0
screenshot hall
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(Count(run.output, "begin load talkDlgFile"), 1) << run.output;  // the act was entered once
    EXPECT_FALSE(e2e::ColourNear(e2e::PixelAt(run.Screenshot("hall"), 512, 600), kLoadingGrey, 10));
}

TEST(Scenes, AnActChangeFadesInBehindTheLoadingScreen) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 3
key F6
frames 1
expect scene Study
expect fade 3
screenshot black
until fade 2 within 100
expect stage Game_Play
screenshot study
)",
                                            {"--start", "scene:Hall,HallCam1,FromGate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_EQ(Count(run.output, "begin load talkDlgFile"), 2) << run.output;
    EXPECT_EQ(e2e::PixelAt(run.Screenshot("black"), 512, 600), 0u);
    const uint32_t floor = e2e::PixelAt(run.Screenshot("study"), 512, 700);
    EXPECT_FALSE(e2e::ColourNear(floor, 0, 20)) << std::hex << floor;
}

TEST(Scenes, TheHallMirrorReflectsTheBrothers) {
    const e2e::GameRun run = e2e::RunReplay("frames 3\nexpect camera HallCam2\nscreenshot mirror\n",
                                            {"--start", "scene:Hall,HallCam2,FromGate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(qmtest::MatchesGolden(run.Screenshot("mirror"), "Scene", "hall_mirror"));
}

// The demo data with the Gate's world file missing.
fs::path DataWithoutTheGatesWorld(const fs::path& folder) {
    const fs::path data = folder / "data";
    fs::create_directories(data / "XWF");
    for (const auto& entry : fs::directory_iterator(QM_DEMO_DATA)) {
        if (entry.path().filename() != "XWF") fs::create_symlink(entry.path(), data / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(fs::path(QM_DEMO_DATA) / "XWF")) {
        if (entry.path().filename() != "Gate.xwf") fs::create_symlink(entry.path(), data / "XWF" / entry.path().filename());
    }
    return data;
}

TEST(Scenes, AWorldThatCannotBeLoadedLeavesTheGameInGameErr) {
    const fs::path folder = fs::temp_directory_path() / ("quillmoor_e2e_broken_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const fs::path data = DataWithoutTheGatesWorld(folder);
    std::ofstream(folder / "replay.txt") << "frames 3\nexpect stage Game_Err\nframes 30\nexpect stage Game_Err\n";
    const e2e::GameRun run = e2e::RunGame({"--headless", "--fixed-dt", "0.02", "--data", data.string(), "--save-dir",
                                           (folder / "save").string(), "--replay", (folder / "replay.txt").string(),
                                           "--start", "scene:Gate,GateCam1,Gate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("XWFLOADFAILED"), std::string::npos) << run.output;
    fs::remove_all(folder);
}

TEST(Scenes, TheFrameBenchmarkMeasuresTheSceneOnceLoadedAndEnds) {
    const e2e::GameRun run = e2e::RunReplay("frames 500\n", {"--start", "scene:Gate,GateCam1,Gate", "--bench", "20"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("frames 20: median "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("skinning "), std::string::npos) << run.output;
}

}  // namespace
