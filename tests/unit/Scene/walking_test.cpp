// A character's walk: the movement states and the motion chosen on each change, turning before
// stepping, speed-driven steps that never pass a point, the refusals of a walk request, turning
// in place, mouth motions, and the operations events use to move characters about.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/World.h"
#include "WalkFixture.h"
#include "logic/Condition.h"
#include "media/AudioPlay.h"
#include "render/D3DModel.h"

namespace {

using walktest::FlatDistance;
using walktest::WalkFixture;

// Most characters start here, and targets are given relative to it. The "ahead" case below shows
// that a fresh character faces toward smaller z: {320, 0, 200} lies 120 units ahead, and {320, 0,
// 440} lies 120 units behind.
constexpr math::Vec3 kCentre{320, 0, 320};

// Compares each component within the tolerance and labels any failure with `what`. A tolerance of
// 0 requires an exact match, which is used where a position must not change at all.
void ExpectNear(const math::Vec3& actual, const math::Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The list mixes unit directions with unnormalised ones and one that has a y component. Facing
// must return the direction flattened onto the ground and then normalised, so {-1, 5, -1} must
// face about {-0.707, 0, -0.707}.
TEST(Facing, TheRotationTowardADirectionFacesIt) {
    const math::Vec3 directions[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {3, 0, 4}, {-1, 5, -1}, {0.2f, 0, -7}};
    for (const math::Vec3& direction : directions) {
        // Each direction gets a fresh fixture, so no earlier rotation carries over.
        WalkFixture fixture;
        Character& c = fixture.Add("NPC_Post", kCentre);
        c.SetRotation(FacingRotation(direction));
        const math::Vec3 flat = math::Normalize(math::Vec3{direction.x, 0, direction.z});
        ExpectNear(Facing(c), flat, 1e-4f, "facing");
    }
}

// Each change of state picks its motion: the idle motion, "Walk" for walking and turning (the
// feet skip their first measurement), "Run_1" for running.
TEST(Walking, StatesFollowThePathAndEachChangePicksItsMotion) {
    // Each case gives the target, whether the walker runs, whether a final turn is queued, and the
    // (moveState, currentMotion) pairs expected in the order the state changes.
    struct Case {
        const char* what;
        math::Vec3 target;
        bool running;
        bool finalTurn;
        std::vector<std::pair<int, std::string>> changes;
    };
    const Case cases[] = {
        {"ahead", {320, 0, 200}, false, false, {{kMoveWalking, "Walk"}, {kMoveIdle, "Default"}}},
        {"behind", {320, 0, 440}, false, false,
         {{kMoveTurning, "Walk"}, {kMoveWalking, "Walk"}, {kMoveIdle, "Default"}}},
        {"behind, running", {320, 0, 440}, true, false,
         {{kMoveTurning, "Walk"}, {kMoveRunning, "Run_1"}, {kMoveIdle, "Default"}}},
        {"ahead, then a final turn", {320, 0, 200}, false, true,
         {{kMoveWalking, "Walk"}, {kMoveTurning, "Walk"}, {kMoveIdle, "Default"}}},
    };
    for (const Case& c : cases) {
        WalkFixture fixture;
        Character& walker = fixture.Add("NPC_Walker", kCentre);
        walker.running = c.running;
        // The motion is resolved here so that the check against "Default" sees the idle motion,
        // and the walk starts from a settled state.
        fixture.Frame();  // the initial motion is resolved
        EXPECT_EQ(walker.currentMotion, "Default") << c.what;
        ASSERT_TRUE(WalkTo(walker, c.target, true)) << c.what;
        EXPECT_TRUE(walker.walking);
        if (c.finalTurn) {
            // The final turn is queued after WalkTo has accepted the walk. On arrival the walker
            // should turn to face +x before going idle.
            walker.turnPending = true;
            walker.finalFacing = FacingRotation({1, 0, 0});
        }
        std::vector<std::pair<int, std::string>> seen;
        // 300 frames are enough for every case to finish. A pair is recorded only when moveState
        // changes, together with the motion current in that frame.
        for (int frame = 0; frame < 300; ++frame) {
            fixture.Frame();
            if (seen.empty() || seen.back().first != walker.moveState) {
                seen.emplace_back(walker.moveState, walker.currentMotion);
                if (walker.moveState == kMoveTurning || walker.moveState == kMoveWalking) {
                    // Every entry into turning or walking must set skipFootStep, not only the
                    // first entry.
                    EXPECT_TRUE(walker.skipFootStep);
                }
            }
        }
        EXPECT_EQ(seen, c.changes) << c.what;
        // The 0.01 above 8 is slack for float rounding.
        EXPECT_LE(FlatDistance(walker.Position(), c.target), 8.01f) << c.what;  // the target cell's centre
        EXPECT_FALSE(walker.walking) << c.what;
        if (c.finalTurn) {
            ExpectNear(Facing(walker), {1, 0, 0}, 1e-3f, c.what);
        }
        // stateBeforeChange holds the state that the last change left, which is the second-to-last
        // expected entry. For example, it is kMoveWalking for "ahead" and kMoveTurning for "ahead,
        // then a final turn".
        EXPECT_EQ(walker.stateBeforeChange, c.changes[c.changes.size() - 2].first) << c.what;
    }
}

TEST(Walking, ASpeedDrivenStepNeverPassesTheNextPoint) {
    WalkFixture fixture;
    Character& runner = fixture.Add("NPC_Runner", kCentre);
    // One step at this speed is 150 * kFrame.
    runner.runSpeed = 150;
    runner.path = {{320, 0, 318}, {320, 0, 100}};  // the first point is less than a step (5) away
    fixture.Frame();
    EXPECT_EQ(runner.moveState, kMoveWalking);
    // The point is only 2 units away, so the step is clamped to land exactly on it instead of
    // running past toward the next point.
    ExpectNear(runner.Position(), {320, 0, 318}, 1e-4f, "stopped at the first point");
    fixture.Frame();  // reached: dropped, and a full step toward the next one
    EXPECT_EQ(runner.path.size(), 1u);
    // The next point lies at z 100, along -z, so z drops by one whole unclamped step from 318.
    EXPECT_NEAR(runner.Position().z, 318 - 150 * walktest::kFrame, 1e-3f);
}

// A run over a slope follows the ground's height and arrives.
TEST(Walking, ASpeedDrivenWalkArrivesAtAPointOfAnotherHeight) {
    WalkFixture fixture;
    Character& runner = fixture.Add("NPC_Runner", kCentre);
    // The target's y of 12 differs from the start height of 0. The run must still empty its path
    // within 60 frames, 70 units away, and settle to idle.
    runner.path = {{320, 12, 250}};
    ASSERT_TRUE(fixture.FramesUntil([&] { return runner.path.empty(); }, 60));
    EXPECT_EQ(runner.moveState, kMoveIdle);
}

TEST(Walking, AWalkRequestIsRefusedWithoutMoving) {
    // There are three refusals: a target within 3 units, a camera scene whose viewFlag forbids
    // walking, and a walker placed far off the grid.
    struct Case {
        const char* what;
        math::Vec3 target;
        bool viewForbids;
        math::Vec3 start;
    };
    const Case cases[] = {
        {"closer than 3 units", {322, 0, 321}, false, kCentre},
        {"the view forbids walking", {100, 0, 100}, true, kCentre},
        {"the walker stands off the grid", {100, 0, 100}, false, {-500, 0, -500}},
    };
    for (const Case& c : cases) {
        WalkFixture fixture;
        CameraScene view;
        view.viewFlag = c.viewForbids;
        // The camera is set on the global world only for this case and cleared at its end, so
        // later cases and tests see no camera.
        g_pWorld->currentCamera = &view;
        Character& walker = fixture.Add("NPC_Walker", c.start);
        // The walk flags and destination are preset so the test can check which of them a refusal
        // clears and which it leaves alone.
        walker.walking = walker.turnPending = true;
        walker.destination = {1, 2, 3};
        EXPECT_FALSE(WalkTo(walker, c.target, true)) << c.what;
        // Only the two refusals that do not come from the view must clear walking and turnPending.
        // The view case leaves the flags unchecked.
        if (!c.viewForbids) {
            EXPECT_FALSE(walker.walking || walker.turnPending) << c.what;
        }
        // Every refusal must leave the destination exactly as it was.
        ExpectNear(walker.destination, {1, 2, 3}, 0, c.what);
        // Ten frames confirm that nothing starts moving later.
        fixture.Frames(10);
        ExpectNear(walker.Position(), c.start, 0, c.what);
        g_pWorld->currentCamera = nullptr;
    }
}

// At rest a character turns in place; a brother under way keeps going while he turns toward a
// far point, but not toward a near one, and an NPC never does.
TEST(Walking, OnlyABrotherUnderWayMovesWhileHeTurns) {
    // A case gives the role, the state before the turn, how far along +x the next path point lies,
    // and whether the turn step also advances. Rowan is the brother here, and NPC_Walker is an
    // NPC.
    struct Case {
        const char* role;
        int stateBeforeChange;
        float pointDistance;
        bool moves;
    };
    const Case cases[] = {{"Rowan", kMoveWalking, 100, true},
                          {"Rowan", kMoveIdle, 100, false},
                          {"Rowan", kMoveWalking, 20, false},
                          {"NPC_Walker", kMoveWalking, 100, false}};
    for (const Case& c : cases) {
        WalkFixture fixture;
        Character& walker = fixture.Add(c.role, kCentre);
        walker.path = {{320 + c.pointDistance, 0, 320}};
        walker.stateBeforeChange = c.stateBeforeChange;
        // One step of 0.1 cannot finish the turn toward +x, so TurnStep returns false in every
        // case.
        EXPECT_FALSE(TurnStep(walker, FacingRotation({1, 0, 0}), 0.1f));
        const float moved = FlatDistance(walker.Position(), kCentre);
        // A brother who moves advances one full step of 5 units. Every other case must stay
        // exactly at the centre.
        EXPECT_NEAR(moved, c.moves ? 5.0f : 0.0f, 1e-3f) << c.role << " " << c.pointDistance;
        if (c.moves) {
            // z below 320 shows that the step followed the facing held before the turn (smaller
            // z), not the direction of the point at +x.
            EXPECT_LT(walker.Position().z, 320) << "along the old facing";
        }
    }
}

TEST(Walking, TurningTakesAsLongAsTheTurnRateSays) {
    WalkFixture fixture;
    Character& c = fixture.Add("NPC_Walker", kCentre);
    // This facing is half a turn from the starting facing.
    const math::Quat back = FacingRotation({0, 0, 1});
    // frames counts only the calls that return false, not the finishing call.
    int frames = 0;
    while (!TurnStep(c, back, 0.09f)) ++frames;
    // Half a turn at a full turn a second: 0.565 radians a step, five steps and the last one
    // that finishes.
    EXPECT_EQ(frames, 5);
    ExpectNear(Facing(c), {0, 0, 1}, 1e-4f, "turned round");
}

TEST(Walking, TurnTowardsStepsUntilItFacesTheDirection) {
    WalkFixture fixture;
    Character& c = fixture.Add("NPC_Walker", kCentre);
    const math::Vec3 wanted = math::Normalize(math::Vec3{1, 0, -1});  // 45 degrees to the right
    int steps = 0;
    // TurnTowards returns false while it is still turning, and during that time the motion must be
    // "Walk". The bound of 20 stops a loop that never finishes.
    while (!TurnTowards(c, wanted)) {
        EXPECT_EQ(c.currentMotion, "Walk");
        ASSERT_LT(++steps, 20);
    }
    // Once the character faces the direction, it goes back to its idle motion.
    EXPECT_EQ(c.currentMotion, "Default");
    ExpectNear(Facing(c), wanted, 1e-4f, "faces it");
    // 0.785 radians: steps of 0.09 until within acos(0.96) = 0.284, then the rest at once.
    EXPECT_EQ(steps, 6);
}

TEST(Walking, ACharacterStartsWithItsPersonRecordsIdleMotion) {
    WalkFixture fixture;
    // Two person records share the name NPC_Sitter. The later one's "Walk" wins over the earlier
    // "Stand", and the model itself plays it after one frame.
    PersonInfo& earlier = g_PersonList.emplace_back();
    earlier.name = "NPC_Sitter";
    earlier.defaultMotion = "Stand";
    PersonInfo& later = g_PersonList.emplace_back();
    later.name = "NPC_Sitter";
    later.defaultMotion = "Walk";
    Character& sitter = fixture.Add("NPC_Sitter", kCentre);
    Character& other = fixture.Add("NPC_Other", {100, 0, 100});
    fixture.Frame();
    EXPECT_EQ(sitter.motionState, "Walk");
    EXPECT_EQ(sitter.currentMotion, "Walk");
    EXPECT_EQ(sitter.model->CurrentMotionName(), "Walk");
    // A character with no person record falls back to "Default".
    EXPECT_EQ(other.currentMotion, "Default");
}

// Leaving the grounds while stepping aside undoes the step and stops.
TEST(Walking, AStepAsideThatLeavesTheGroundsIsUndone) {
    WalkFixture fixture;
    // The character starts at x 635 with a fast step toward x 700, so one frame takes it past the
    // grounds.
    Character& c = fixture.Add("NPC_Walker", {635, 0, 320});
    c.runSpeed = 300;
    c.stepAside = 1;
    c.path = {{700, 0, 320}};
    c.SetRotation(FacingRotation({1, 0, 0}));
    fixture.Frame();
    EXPECT_EQ(c.moveState, kMoveIdle);
    EXPECT_TRUE(c.path.empty());
    ExpectNear(c.Position(), {635, 0, 320}, 1e-4f, "back where it was drawn");
    EXPECT_EQ(c.stepAside, 1) << "cleared once it has no path";
    fixture.Frame();
    // The frame after the path empties clears stepAside.
    EXPECT_EQ(c.stepAside, 0);
}

TEST(Walking, WaypointsAreJoinedOverTheGrounds) {
    WalkFixture fixture;
    Character& c = fixture.Add("NPC_Walker", kCentre);
    // The two waypoints are joined into one walk, and the destination becomes the last waypoint.
    ASSERT_TRUE(WalkWaypoints(c, {{320, 0, 200}, {200, 0, 200}}));
    EXPECT_TRUE(c.walking);
    ExpectNear(c.destination, {200, 0, 200}, 0, "the last waypoint");
    ASSERT_TRUE(fixture.FramesUntil([&] { return c.path.empty(); }, 200));
    // A tolerance of 0.11 allows for float drift over many steps.
    ExpectNear(c.Position(), {200, 0, 200}, 0.11f, "arrived");
    // An empty waypoint list is refused, and the walk started before is stopped.
    EXPECT_FALSE(WalkWaypoints(c, {}));
    EXPECT_FALSE(c.walking);
}

TEST(Walking, MouthMotionsComeFromTheLipSyncPlayer) {
    WalkFixture fixture;
    Character& rowan = fixture.Add("Rowan", kCentre);
    // InstallCharacterHooks installs the lip-sync player. SetLipMotionPlayer({}) takes it back out
    // and returns it, so the test can call it directly.
    InstallCharacterHooks();
    const LipMotionPlayer player = SetLipMotionPlayer({});
    ASSERT_TRUE(player);
    // Rowan's motion name is re-cased to "Rowan_Lip3_Lip", with 0.25 seconds remaining.
    player("Rowan", "Rowan_lip3_lip", 0.25);
    // An unknown character name adds no part motion.
    player("Nobody", "Nobody_lip1", 0.25);
    // A multi-byte character begins at byte 99, so the name is cut at 99 bytes instead of
    // splitting that character.
    PlayLipMotion(rowan, std::string(99, 'a') + "\xC3\xA9" + "tail", 0.5f);
    const auto& parts = rowan.model->PartMotions();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "Rowan_Lip3_Lip");
    EXPECT_FLOAT_EQ(parts[0].remaining, 0.25f);
    EXPECT_EQ(parts[1].name, std::string(99, 'a')) << "cut before a split character";
    // The lip player was already emptied above. Clearing the brothers-state source leaves no
    // character hook installed for later tests.
    SetBrothersStateSource({});
}

TEST(Walking, WhoLeadsAndFollowsReachesTheFlagConditions) {
    WalkFixture fixture;
    fixture.Add("Rowan", kCentre);
    fixture.Add("Tobin", {200, 0, 200});
    InstallCharacterHooks();
    // The first name leads and the second follows, and CurrentBrothersState reports each brother's
    // flags through the installed source.
    JoinTeam("Tobin", "Rowan", false);
    BrothersState state = CurrentBrothersState();
    EXPECT_TRUE(state.tobin.leading && !state.tobin.following);
    EXPECT_TRUE(state.rowan.following && !state.rowan.leading);
    // After Rowan separates, he leads on his own and Tobin neither leads nor follows.
    Separate("Rowan", false);
    state = CurrentBrothersState();
    EXPECT_TRUE(state.rowan.leading && !state.tobin.leading && !state.tobin.following);
    SetBrothersStateSource({});
    SetLipMotionPlayer({});
}

TEST(Walking, PushingAwayAndBringingCharacters) {
    WalkFixture fixture;
    Character& rowan = fixture.Add("Rowan", kCentre);
    Character& left = fixture.Add("NPC_Left", {300, 0, 320});
    Character& right = fixture.Add("NPC_Right", {330, 0, 330});
    Character& far = fixture.Add("NPC_Far", {400, 0, 320});
    SetControlled("Rowan");
    // With Rowan controlled at x 320, characters within reach are moved 50 units along x away from
    // him: 300 goes to 250, and 330 goes to 380. NPC_Far, 80 units off, is left in place.
    PushAwayFromLeader();
    ExpectNear(left.Position(), {250, 0, 320}, 0, "to smaller x");
    ExpectNear(right.Position(), {380, 0, 330}, 0, "to larger x");
    ExpectNear(far.Position(), {400, 0, 320}, 0, "out of reach");

    // Either name being unknown makes BringCharacter return 0 and move nothing.
    EXPECT_EQ(BringCharacter("Nobody", "Rowan", 1), 0);
    EXPECT_EQ(BringCharacter("NPC_Far", "Nobody", 2), 0);
    far.SetRotation(FacingRotation({1, 0, 0}));
    // Mode 1 puts Rowan on NPC_Far's spot with NPC_Far's facing and returns 1. NPC_Far is pushed
    // 50 units to x 350, and NPC_Right stays where it was.
    EXPECT_EQ(BringCharacter("Rowan", "NPC_Far", 1), 1);
    ExpectNear(rowan.Position(), {400, 0, 320}, 0, "taken the place");
    ExpectNear(Facing(rowan), {1, 0, 0}, 1e-5f, "and the facing");
    ExpectNear(far.Position(), {350, 0, 320}, 0, "made room");
    ExpectNear(right.Position(), {330, 0, 330}, 0, "made room too");

    // Mode 2 makes the character walk over as summoned and returns 1. For a character standing off
    // the grid, it returns 4 and no walk starts.
    EXPECT_EQ(BringCharacter("NPC_Left", "Rowan", 2), 1);
    EXPECT_TRUE(left.summoned && left.walking);
    Character& stranded = fixture.Add("NPC_Stranded", {-900, 0, -900});
    EXPECT_EQ(BringCharacter("NPC_Stranded", "Rowan", 2), 4);
    EXPECT_FALSE(stranded.walking);
}

TEST(Walking, StopControlledStopsOnlyTheLeader) {
    WalkFixture fixture;
    Character& rowan = fixture.Add("Rowan", kCentre);
    Character& tobin = fixture.Add("Tobin", {200, 0, 200});
    // Rowan, named first, leads. Both brothers then start walks, so the test can see that stopping
    // leaves Tobin's walk intact.
    JoinTeam("Rowan", "Tobin", false);
    ASSERT_TRUE(WalkTo(rowan, {320, 0, 100}, true));
    ASSERT_TRUE(WalkTo(tobin, {100, 0, 100}, true));
    rowan.turnPending = true;
    // Only the controlled leader loses his path, walking and turnPending flags. Tobin keeps his
    // path.
    StopControlled();
    EXPECT_TRUE(rowan.path.empty());
    EXPECT_FALSE(rowan.walking || rowan.turnPending);
    EXPECT_FALSE(tobin.path.empty());
    // WalkControlledTo sends the leader, not Tobin, to the given point.
    WalkControlledTo({500, 0, 500});
    EXPECT_TRUE(rowan.walking);
    ExpectNear(rowan.destination, {500, 0, 500}, 0, "the leader walks");
}

}  // namespace
