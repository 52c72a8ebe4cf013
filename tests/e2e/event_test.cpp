// Act 1's events and the opening cut-scene played headless on the demo game: the key from the
// planter after the walk to its stand point, the locked gate and the way into the Hall, the
// lamp filled with oil, views changed with a fade and with a walk, and the clock's timer.
#include <gtest/gtest.h>

#include "GameProcess.h"

namespace {

// Where the demo's areas lie on the screen (the middle of each outline).
constexpr const char* kGate = "512 329";
constexpr const char* kPlanter = "325 380";
constexpr const char* kLampPostNear = "775 340";
constexpr const char* kLampPostSide = "653 335";
constexpr const char* kCupboard = "134 417";
constexpr const char* kLampHook = "705 333";
constexpr const char* kClock = "346 313";

std::string Click(const char* where) { return std::string("click ") + where; }

TEST(Events, TheOpeningRunsThenTheKeyOpensTheHallWhereTheLampIsFilled) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 2",
                                                "expect stage Game_Script",
                                                "expect noitem Lamp",
                                                "until stage Game_Play within 3000",
                                                "expect item Lamp",
                                                "expect scene Gate",
                                                "expect camera GateCam1",
                                                // Without the key the gate stays shut.
                                                Click(kGate),
                                                "frames 20",
                                                "expect scene Gate",
                                                Click(kPlanter),
                                                "frames 2",
                                                "expect noitem Brass_Key",
                                                "until item Brass_Key within 1500",
                                                "expect clue KeyFound",
                                                Click(kGate),
                                                "until scene Hall within 300",
                                                "expect camera HallCam1",
                                                "until clue HallEntered within 10",
                                                Click(kCupboard),
                                                "until item Oil_Can within 1500",
                                                Click(kLampHook),
                                                "until item Lit_Lamp within 1500",
                                                "expect noitem Lamp",
                                                "expect noitem Oil_Can",
                                                "expect clue HallLit",
                                            }),
                                            {"--start", "new-game"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

TEST(Events, ViewsChangeThroughAFadeAndAWalk) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 3",
                                                Click(kLampPostNear),
                                                "frames 2",
                                                "expect camera GateCam1",
                                                "until camera GateCam2 within 200",
                                                "until fade 2 within 200",
                                                Click(kLampPostSide),
                                                "until camera GateCam1 within 1500",
                                                "expect scene Gate",
                                            }),
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

TEST(Events, TheClockChimesOnItsTimer) {
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 3",
                                                Click(kClock),
                                                "frames 5",
                                                "expect noclue ClockChimed",
                                                "ms 2800",
                                                "expect noclue ClockChimed",
                                                "ms 400",
                                                "expect clue ClockChimed",
                                            }),
                                            {"--start", "scene:Hall,HallCam1,FromGate"});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

}  // namespace
