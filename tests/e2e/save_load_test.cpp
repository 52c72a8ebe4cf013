// Saving a game through the in-game menu and loading it from the title in a second run of the
// program, on the demo game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "GameProcess.h"
#include "platform/image/Image.h"

namespace {

namespace fs = std::filesystem;

// Menu places in the 1024x768 game space.
constexpr const char* kNewGame = "271 359";
constexpr const char* kLoadGame = "271 429";
constexpr const char* kMenuButton = "40 40";
constexpr const char* kSaveGameButton = "292 318";
constexpr const char* kFirstRow = "363 204";
constexpr const char* kSaveOrLoadButton = "599 742";
constexpr const char* kYes = "452 429";

TEST(SaveAndLoad, AGameSavedInPlayLoadsFromTheTitle) {
    const fs::path saves = fs::temp_directory_path() / ("quillmoor_e2e_saves_" + std::to_string(::getpid()));
    fs::remove_all(saves);
    const std::vector<std::string> sharedSaves = {"--save-dir", saves.string(), "--start", "title"};

    const e2e::GameRun saving = e2e::RunReplay(e2e::ReplayOf({
                                                   "until stage Game_Title within 100",
                                                   "frames 10",
                                                   std::string("click ") + kNewGame,
                                                   "until stage Game_Play within 3000",
                                                   "frames 5",
                                                   "click 550 300",  // the first hint goes away
                                                   "frames 60",
                                                   "expect stage Game_Play",
                                                   std::string("click ") + kMenuButton,
                                                   "frames 10",
                                                   std::string("click ") + kSaveGameButton,
                                                   "frames 5",
                                                   std::string("click ") + kFirstRow,
                                                   "frames 2",
                                                   std::string("click ") + kSaveOrLoadButton,
                                                   "frames 3",
                                                   std::string("click ") + kYes,
                                                   "frames 5",
                                                   "expect slot 1 exists",
                                                   "expect stage Game_Play",
                                               }),
                                               sharedSaves);
    ASSERT_EQ(saving.exitStatus, 0) << saving.output;
    // The frame after the save, without the menu, became the slot's picture.
    const image::DecodeResult picture = image::DecodeFile(saves / "Save_Pic0.jpg");
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.value->width, 216);
    EXPECT_EQ(picture.value->height, 162);

    const e2e::GameRun loading = e2e::RunReplay(e2e::ReplayOf({
                                                    "until stage Game_Title within 100",
                                                    "frames 10",
                                                    std::string("click ") + kLoadGame,
                                                    "frames 10",
                                                    std::string("click ") + kFirstRow,
                                                    "frames 2",
                                                    std::string("click ") + kSaveOrLoadButton,
                                                    "frames 5",
                                                    std::string("click ") + kYes,
                                                    "until stage Game_Play within 3000",
                                                    "expect scene Gate",
                                                    "expect leader Rowan",
                                                    "expect item Lamp",
                                                }),
                                                sharedSaves);
    EXPECT_EQ(loading.exitStatus, 0) << loading.output;
    fs::remove_all(saves);
}

}  // namespace
