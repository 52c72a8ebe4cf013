// The title menu in the real program: a new game through the comic into the game, the credits
// to their end and back, and options that survive a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "DemoScreen.h"
#include "GameProcess.h"

namespace {

namespace fs = std::filesystem;

using namespace e2e::demo;

constexpr uint32_t kComicParchment = 0xECDEBC;  // the gutter between a comic page's panels

std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The settings file: the mark, then four "%d\n" lines, in UTF-16LE.
std::vector<uint8_t> SettingsBytes(const std::string& lines) {
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    for (char c : lines) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

// A replay in a folder of the caller's, with its saves in "save" there; for runs that take long
// or that follow an earlier run's saves.
e2e::GameRun RunInFolder(const fs::path& folder, const std::string& replay, int timeoutSeconds = 120) {
    fs::create_directories(folder / "save");
    std::ofstream(folder / "replay.txt") << replay;
    e2e::GameRun run = e2e::RunGame({"--headless", "--fixed-dt", "0.02", "--data", QM_DEMO_DATA, "--save-dir",
                                     (folder / "save").string(), "--replay", (folder / "replay.txt").string(),
                                     "--screenshot-dir", (folder / "shots").string(), "--start", "title"},
                                    timeoutSeconds);
    run.folder = folder;
    return run;
}

// A fresh folder of this process for one test's runs.
fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("quillmoor_menus_" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    return folder;
}

TEST(Menus, ANewGamePlaysTheComicAndLoadsTheGame) {
    // The comic and the game load take a while on a busy machine.
    const e2e::GameRun run = RunInFolder(FreshFolder("new_game"), e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickNewGame, "frames 1",
        "expect stage Game_NewGameComic", "expect music Prologue.wav", "until fade 4 within 60", "frames 260",
        "screenshot page", "until stage Game_LoadGame within 3000", "until stage Game_Script within 300",
        "expect menu 0",
    }), 400);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The second panel is lit by then: the top-right of the page in its full colours.
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(run.Screenshot("page"), 600, 4), kComicParchment))
        << std::hex << e2e::PixelAt(run.Screenshot("page"), 600, 4);
}

TEST(Menus, EscapeDuringTheComicGoesStraightToTheGameLoad) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickNewGame,
        "until fade 4 within 60", "frames 100", "key ESC",
        // The load follows at once instead of after the comic's twenty seconds.
        "until stage Game_Script within 5",
    }), {"--start", "title"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

TEST(Menus, TheCreditsRunToTheirEndAndTheTitleComesBack) {
    // Half a minute of credits at 50 frames a second: longer than most replays take.
    const e2e::GameRun run = RunInFolder(FreshFolder("credits"), e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickCredits, "frames 1",
        "expect stage Game_Credits", "expect music Credits.wav", "until stage Game_Title within 3000",
        "expect music Title.wav", "expect menu -1", "frames 30", "screenshot title",
    }), 400);
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const image::Image title = run.Screenshot("title");
    // The title's buttons are back: their brass frame at the New Game button's top edge.
    EXPECT_TRUE(e2e::ColourNear(e2e::PixelAt(title, 271, 328), 0xC4A046, 24)) << std::hex << e2e::PixelAt(title, 271, 328);
}

TEST(Menus, EscapeDuringTheCreditsReturnsToTheTitleWithItsMusic) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickCredits, "frames 300", "key ESC",
        "frames 1", "expect stage Game_Title", "expect music Title.wav", "expect menu -1",
    }), {"--start", "title"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

TEST(Menus, OptionsConfirmedSurviveARestart) {
    const e2e::GameRun first = e2e::RunReplay(e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickOptions, "frames 5",
        "expect menu 6", kClickNoShadows, kClickSkipsOff,
        "click 190 229",  // one step down the music slider's track: 82 of 100
        kClickSaveLoadOrOk, "frames 2", "expect menu -1",
    }), {"--start", "title"});
    ASSERT_EQ(first.exitStatus, 0) << first.output;
    const std::vector<uint8_t> written = FileBytes(first.folder / "save" / "settings.txt");
    EXPECT_EQ(written, SettingsBytes("0\n0\n2500\n2460\n"));

    // A second run reads them: confirming the options unchanged writes the same bytes again.
    const fs::path second = first.folder / "second";
    fs::create_directories(second / "save");
    fs::copy_file(first.folder / "save" / "settings.txt", second / "save" / "settings.txt");
    const e2e::GameRun again = RunInFolder(second, e2e::ReplayOf({
        "until stage Game_Title within 5", "frames 10", kClickOptions, "frames 5",
        kClickSaveLoadOrOk, "frames 2", "expect menu -1",
    }));
    ASSERT_EQ(again.exitStatus, 0) << again.output;
    EXPECT_EQ(FileBytes(second / "save" / "settings.txt"), written);
}

TEST(Menus, AGameStartedWithoutTheTitleStillHasItsInGameMenu) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({"until stage Game_Play within 50", "frames 5", "expect menu 0",
                                                    "key ESC", "frames 3", "expect menu 1", "key ESC", "frames 3",
                                                    "expect menu 0", "expect stage Game_Play"}),
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

}  // namespace
