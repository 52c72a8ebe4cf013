// Act 1's events and the opening cut-scene played headless on the demo game: the key from the
// planter after the walk to its stand point, the locked gate and the way into the Hall, the
// lamp filled with oil, which ends the act and opens the way to the Study on the travel map,
// views changed with a fade and with a walk, and the clock's timer.
#include <gtest/gtest.h>

#include "DemoScreen.h"
#include "GameProcess.h"

namespace {

using namespace e2e::demo;

// The new game opens in Game_Script, the cut-scene, with no Lamp held. The Lamp is held once
// Game_Play begins, so the opening script is what hands it over. A failed expect or until makes
// the game exit with 1, which the status check at the end reports together with the game's output.
TEST(Events, TheOpeningRunsThenTheKeyOpensTheHallWhoseLitLampEndsTheAct) {
    // Brass_Key is still absent two frames after the planter click and turns up only within the
    // following 1500 frames, so the pickup waits for Rowan's walk to the planter's stand point.
    // Clicking the gate before the key leaves the scene at Gate after 20 frames. After talking to
    // the warden, the oil can used on the lamp hook gives Lit_Lamp and removes both Lamp and
    // Oil_Can. The same step sets HallLit and the two act-ending clues, so the map that opens next
    // already lists the Study.
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 2",
                                                "expect stage Game_Script",
                                                "expect noitem Lamp",
                                                "until stage Game_Play within 3000",
                                                "expect item Lamp",
                                                "expect scene Gate",
                                                "expect camera GateCam1",
                                                // Without the key the gate stays shut.
                                                kClickGate,
                                                "frames 20",
                                                "expect scene Gate",
                                                // "Who are you?": the warden hands over the map.
                                                kClickWarden,
                                                "until line 1GTWD01 within 200",
                                                kClickAnywhere,
                                                "frames 30",
                                                kClickChoice1,
                                                "until line 1GTWDA1 within 30",
                                                kClickAnywhere,
                                                "until notalking within 100",
                                                kClickPlanter,
                                                "frames 2",
                                                "expect noitem Brass_Key",
                                                "until item Brass_Key within 1500",
                                                "expect clue KeyFound",
                                                kClickGate,
                                                "until scene Hall within 300",
                                                "expect camera HallCam1",
                                                "until clue HallEntered within 10",
                                                kClickCupboard,
                                                "until item Oil_Can within 1500",
                                                kClickLampHook,
                                                "until item Lit_Lamp within 1500",
                                                "expect noitem Lamp",
                                                "expect noitem Oil_Can",
                                                "expect clue HallLit",
                                                // The lit hall ends the act: the map leads on to the Study.
                                                "expect clue ACT1FINISHED",
                                                "expect clue Chapter1to2",
                                                kOpenMap,
                                                "frames 30",
                                                "expect map \"The Gate\" \"The Hall\" \"The Study\"",
                                                kClickStudyOnMap,
                                                "until scene Study within 600",
                                                "expect camera StudyCam",
                                                "expect stage Game_Play",
                                            }),
                                            {"--start", "new-game"});
    // A zero status means every expect and until in the replay held; streaming run.output shows
    // the failing replay line when it does not.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// Starts straight in the Gate scene at GateCam1, without the opening, so only the two lamp-post
// clicks drive the view changes.
TEST(Events, ViewsChangeThroughAFadeAndAWalk) {
    // Two frames after the near lamp post is clicked the camera is still GateCam1, so the view
    // changes later, not at the click. GateCam2 and a fade reaching 2 then follow within 200
    // frames each. The side lamp post brings GateCam1 back within the same Gate scene.
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 3",
                                                kClickLampPostNear,
                                                "frames 2",
                                                "expect camera GateCam1",
                                                "until camera GateCam2 within 200",
                                                "until fade 2 within 200",
                                                kClickLampPostSide,
                                                "until camera GateCam1 within 1500",
                                                "expect scene Gate",
                                            }),
                                            {"--start", "scene:Gate,GateCam1,Gate"});
    // Zero means both view changes came within their frame limits and the scene never left Gate.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

// Starts in the Hall and clicks the clock, then checks the ClockChimed clue on either side of the
// timer's firing time.
TEST(Events, TheClockChimesOnItsTimer) {
    // No chime five frames after the click, and still none after a further 2800 ms; after 400 ms
    // more it has chimed. This places the timer's firing between roughly 2.8 and 3.2 seconds after
    // the click.
    const e2e::GameRun run = e2e::RunReplay(e2e::ReplayOf({
                                                "frames 3",
                                                kClickClock,
                                                "frames 5",
                                                "expect noclue ClockChimed",
                                                "ms 2800",
                                                "expect noclue ClockChimed",
                                                "ms 400",
                                                "expect clue ClockChimed",
                                            }),
                                            {"--start", "scene:Hall,HallCam1,FromGate"});
    // A nonzero status here would mean the clue came too early or not within the extra 400 ms.
    EXPECT_EQ(run.exitStatus, 0) << run.output;
}

}  // namespace
