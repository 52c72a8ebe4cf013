// Walking in the demo game, played headless: a click on the Gate's court sends Rowan there
// along the path, Tobin sets off after him and stops a loose distance behind.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

// The screen point (257, 463) of the Gate's first view lies over the court at about (-350, 0);
// Rowan starts at (-60, -250) and Tobin at (70, -300).
TEST(Walking, AClickOnTheGroundWalksTheLeaderThereAndTheFollowerAfterHim) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 5
expect stage Game_Play
expect leader Rowan
expect near Rowan -60 -250 1
click 257 463
until moving Rowan within 60
until moving Tobin within 150
until near Rowan -350 0 16 within 900
frames 60
expect near Rowan -350 0 16
until near Tobin -350 0 170 within 900
frames 120
expect near Tobin -350 0 170
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// A click less than 3 units from the leader does not start a walk; a click on an area that
// fires (the gate) does not walk to the ground behind it.
TEST(Walking, ClicksThatDoNotWalk) {
    const e2e::GameRun run = e2e::RunReplay(R"(
frames 5
click 458 511
frames 30
expect near Rowan -60 -250 1
click 512 330
frames 30
expect near Rowan -60 -250 1
expect scene Gate
)",
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

}  // namespace
