// A game saved through the in-game menu and loaded again from the title, on the demo game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "DemoScreen.h"
#include "GameProcess.h"
#include "platform/image/Image.h"

namespace {

namespace fs = std::filesystem;

using namespace e2e::demo;

// Rowan takes the key, goes into the Hall, puts the coat on at the coat stand and starts the
// clock's three-second timer; the game is saved into slot 3 at once, play goes to the title,
// and slot 3 is loaded: he stands at the coat stand in the coat, holding the same things, and
// the clock chimes after the load. He then hangs the coat back and slot 3 is loaded again from
// the in-game menu, over the running scene: the coat and the coat clue come back with it.
TEST(SaveAndLoad, AGameSavedInPlayComesBackFromTheTitleAsItWas) {
    const fs::path saves = fs::temp_directory_path() / ("quillmoor_e2e_saves_" + std::to_string(::getpid()));
    fs::remove_all(saves);
    const e2e::GameRun run = e2e::RunReplay(
        e2e::ReplayOf({"until stage Game_Play within 3000",
                       "frames 5",
                       "click 550 300",  // the first hint goes away
                       kClickPlanter, "until item Brass_Key within 1500",
                       kClickGate, "until scene Hall within 300", "until clue HallEntered within 10",
                       kClickCoatStand, "until wears Rowan RowanCoat.xmf within 600",
                       kClickClock, "frames 5", "expect noclue ClockChimed",
                       // Escape, save into the third row's slot.
                       "key ESC", "until menu 1 within 30", kClickSaveGame, "frames 5", kClickThirdSlotRow,
                       "frames 2", kClickSaveLoadOrOk, "frames 3", kClickYes, "frames 5",
                       "expect slot 3 exists", "expect menu 0",
                       // Quit to the title and load the same slot.
                       "key ESC", "until menu 1 within 30", kClickQuitToTitle, "frames 5", kClickYes,
                       "until stage Game_Title within 300", "frames 10", kClickLoadGame, "frames 10",
                       kClickThirdSlotRow, "frames 2", kClickSaveLoadOrOk, "frames 5", kClickYes,
                       "until stage Game_Play within 3000",
                       "expect scene Hall", "expect leader Rowan", "expect near Rowan 400 290 40",
                       "expect wears Rowan RowanCoat.xmf", "expect item Brass_Key", "expect item Lamp",
                       "expect clue WearsCoat",
                       // The timer read back still fires its target.
                       "expect noclue ClockChimed", "until clue ClockChimed within 300",
                       // Out of the coat, then the same slot loaded from the in-game menu.
                       kClickCoatStand, "until wears Rowan Rowan.xmf within 600", "expect noclue WearsCoat",
                       "key ESC", "until menu 1 within 30", kClickLoadFromGame, "frames 5", kClickThirdSlotRow,
                       "frames 2", kClickSaveLoadOrOk, "frames 5", kClickYes,
                       "until wears Rowan RowanCoat.xmf within 3000", "until stage Game_Play within 3000",
                       "expect menu 0", "expect scene Hall", "expect near Rowan 400 290 40",
                       "expect clue WearsCoat", "expect item Brass_Key", "expect item Lamp"}),
        {"--save-dir", saves.string(), "--start", "new-game"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The frame after the save, without the menu, became the slot's picture.
    const image::DecodeResult picture = image::DecodeFile(saves / "Save_Pic2.jpg");
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.value->width, 216);
    EXPECT_EQ(picture.value->height, 162);
    fs::remove_all(saves);
}

}  // namespace
