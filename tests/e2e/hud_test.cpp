// The HUD in the running game, headless on the demo: its dialogs take the clicks on their
// buttons and draw over the scene (the inventory panel, the phone).
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

TEST(Hud, ItsButtonsOpenTheInventoryAndThePhoneOverTheScene) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 10
expect notalking
screenshot play
click 40 120
frames 10
screenshot inventory
click 40 120
frames 10
screenshot closed
click 40 200
frames 10
screenshot phone
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const image::Image play = run.Screenshot("play");
    // The inventory's frame (its left edge at x 235) covers the scene while it is open and is
    // gone once closed; the phone's frame (left edge at x 20) shows after its button.
    const auto same = [&](const char* shot, int x, int y) {
        return e2e::ColourNear(e2e::PixelAt(run.Screenshot(shot), x, y), e2e::PixelAt(play, x, y), 8);
    };
    for (int y : {300, 400, 500}) {
        EXPECT_FALSE(same("inventory", 237, y)) << y;
        EXPECT_TRUE(same("closed", 237, y)) << y;
        EXPECT_FALSE(same("phone", 22, y)) << y;
    }
}

}  // namespace
