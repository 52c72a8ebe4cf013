// The team on the move: when the follower sets off, pauses and gives up a long walk, and who
// makes way when a walking brother meets someone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Scene/Character.h"
#include "Scene/Team.h"
#include "Scene/World.h"
#include "WalkFixture.h"
#include "app/state/GameState.h"
#include "platform/math/Matrix.h"

namespace {

using walktest::FlatDistance;
using walktest::kFrame;
using walktest::WalkFixture;

constexpr math::Vec3 kCentre{320, 0, 320};
constexpr math::Vec3 kNorth{320, 0, 40};  // where the leader is sent: straight ahead of him

// Holds references into the fixture's characters, so a Team is usable only while its fixture
// lives.
struct Team {
    Character& rowan;
    Character& tobin;
};

// Adds both characters and joins them with Rowan first. The tests below treat Rowan as leader and
// Tobin as follower.
Team MakeTeam(WalkFixture& fixture, const math::Vec3& rowanAt, const math::Vec3& tobinAt) {
    Character& rowan = fixture.Add("Rowan", rowanAt);
    Character& tobin = fixture.Add("Tobin", tobinAt);
    JoinTeam("Rowan", "Tobin", false);
    return {rowan, tobin};
}

// Seconds until the follower sets off; nothing when he has not within `most` seconds.
std::optional<float> SecondsUntilFollowing(WalkFixture& fixture, const Character& follower, float most) {
    // The loop runs frames 0 through most / kFrame inclusive, one frame past most. Setting off on
    // the first frame returns one frame's time, not zero.
    const int frames = static_cast<int>(most / kFrame);
    for (int frame = 0; frame <= frames; ++frame) {
        fixture.Frame();
        if (follower.walking) return static_cast<float>(frame + 1) * kFrame;
    }
    return std::nullopt;
}

TEST(Following, TheFollowerSetsOffByDistancePauseAndTheLeadersWalk) {
    struct Case {
        const char* what;
        float distance;
        float pause;
        bool leaderWalks;
        std::optional<float> earliest, latest;  // nothing: stays
    };
    // The bounds say the follower stays put 120 or 200 behind a standing leader. He starts about
    // half a second after the leader walks off, and waits out a set pause first. At 350 behind he
    // starts within one frame, whatever the pause.
    const Case cases[] = {
        {"120 behind a standing leader", 120, 0, false, {}, {}},
        {"200 behind a standing leader", 200, 0, false, {}, {}},
        {"200 behind, once the leader has walked half a second", 200, 0, true, 0.5f, 0.6f},
        {"200 behind, once the pause has run out", 200, 2, true, 2.0f, 2.1f},
        {"350 behind: at once", 350, 3, false, 0.0f, kFrame},
    };
    for (const Case& c : cases) {
        WalkFixture fixture;
        // Seeding fixes the rand sequence, so any random draws during the frames repeat from run
        // to run.
        std::srand(1);
        auto [rowan, tobin] = MakeTeam(fixture, {320, 0, 120}, {320, 0, 120 + c.distance});
        rowan.runSpeed = 20;  // slow enough that the follower does not fall 300 behind
        // A non-zero pauseTimer holds the follower back until it runs out, as the 2-second case
        // checks.
        tobin.pauseTimer = c.pause;
        if (c.leaderWalks) {
            ASSERT_TRUE(WalkTo(rowan, {320, 0, 20}, true));
        }
        const std::optional<float> started = SecondsUntilFollowing(fixture, tobin, 3.0f);
        if (!c.earliest) {
            // The message dereferences started, but gtest builds it only on failure, that is when
            // started does hold a value.
            EXPECT_FALSE(started) << c.what << ": set off after " << *started;
            continue;
        }
        ASSERT_TRUE(started) << c.what;
        // The 1e-4 tolerance absorbs float error from multiplying frame counts by kFrame.
        EXPECT_GE(*started, *c.earliest - 1e-4f) << c.what;
        EXPECT_LE(*started, *c.latest + 1e-4f) << c.what;
        // On the frame he sets off, his move is foot-driven. followStartDistance holds the gap at
        // that moment, so it matches the current gap within one unit.
        EXPECT_TRUE(tobin.footDriven) << c.what;
        EXPECT_NEAR(tobin.followStartDistance, FlatDistance(rowan.Position(), tobin.Position()), 1.0f) << c.what;
    }
}

TEST(Following, TheFollowerStopsAndPausesWhenCloseEnough) {
    struct Case {
        const char* what;
        float distance;
        float followStartDistance;
    };
    // Two ways to be close enough: 120 away while walking with no follow start recorded, or 90
    // away after a follow that began 320 away.
    const Case cases[] = {
        {"within 150 while walking", 120, 0},
        {"caught up after a long way", 90, 320},
    };
    for (const Case& c : cases) {
        // Six seeds cover the random pause, which must come out as a whole 3, 4 or 5 seconds.
        for (unsigned seed = 1; seed <= 6; ++seed) {
            WalkFixture fixture;
            std::srand(seed);
            auto [rowan, tobin] = MakeTeam(fixture, kCentre, {320, 0, 320 + c.distance});
            // Tobin is turned toward and sent to a point away from the leader. That way it is the
            // closeness check, not reaching the target, that stops him.
            const math::Vec3 away{100, 0, 600};
            tobin.SetRotation(FacingRotation(away - tobin.Position()));
            ASSERT_TRUE(WalkTo(tobin, away, true));
            // A non-zero followStartDistance marks a follow begun that far off, and it must be
            // back at 0 once he stops.
            tobin.followStartDistance = c.followStartDistance;
            // One frame is enough for the stop and the new pause to take effect.
            fixture.Frame();
            EXPECT_TRUE(tobin.path.empty()) << c.what;
            EXPECT_FALSE(tobin.walking) << c.what;
            EXPECT_TRUE(tobin.pauseTimer == 3 || tobin.pauseTimer == 4 || tobin.pauseTimer == 5)
                << c.what << ": " << tobin.pauseTimer;
            EXPECT_EQ(tobin.followStartDistance, 0) << c.what;
        }
    }
}

// A follow walk is given up after 5 to 7 seconds, for a second's pause.
TEST(Following, AFollowWalkEndsAfterFiveToSevenSeconds) {
    // Each seed draws a different give-up time, and every draw must fall in the 5 to 7 second
    // window.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        WalkFixture fixture;
        std::srand(seed);
        // The follower's standing box has no feet, so it walks on the spot: the distance stays
        // between 150 and 300 while the leader creeps away.
        auto [rowan, tobin] = MakeTeam(fixture, {320, 0, 400}, {320, 0, 600});
        rowan.runSpeed = 5;
        ASSERT_TRUE(WalkTo(rowan, {320, 0, 20}, true));
        ASSERT_TRUE(SecondsUntilFollowing(fixture, tobin, 1.0f));
        int walkingFrames = 0;
        // The 400-frame cap ends the loop if the walk never stops. The count allows one frame of
        // slack past 7 seconds for the frame that ends the walk.
        while (tobin.walking && walkingFrames < 400) {
            fixture.Frame();
            ++walkingFrames;
        }
        const float walked = static_cast<float>(walkingFrames) * kFrame;
        EXPECT_GE(walked, 5.0f) << seed;
        EXPECT_LE(walked, 7.0f + kFrame) << seed;
        // Giving up sets a one-second pause. Following resumes about a second later, within two
        // frames.
        EXPECT_FLOAT_EQ(tobin.pauseTimer, 1.0f);
        const std::optional<float> restarted = SecondsUntilFollowing(fixture, tobin, 2.0f);
        ASSERT_TRUE(restarted) << seed;
        EXPECT_NEAR(*restarted, 1.0f, 2 * kFrame) << seed;
    }
}

// The two stand 320 apart, far enough to follow, yet nothing moves during Game_Script. Back in
// Game_Play, the follower sets off on the next frame.
TEST(Following, NothingFollowsWhileAScriptRuns) {
    WalkFixture fixture;
    auto [rowan, tobin] = MakeTeam(fixture, kCentre, {320, 0, 640});
    g_GameStage = Game_Script;
    fixture.Frames(10);
    EXPECT_FALSE(tobin.walking);
    g_GameStage = Game_Play;
    fixture.Frame();
    EXPECT_TRUE(tobin.walking);
}

// The leader walks toward kNorth; who stands where decides who makes way.
TEST(MakingWay, StepAsideOutcomes) {
    struct Case {
        const char* what;
        const char* other;
        math::Vec3 at;
        bool summoned;
        int result;
        bool otherStepsAside;
    };
    // Ahead means toward smaller z, the way the leader walks from z 320. Only the brother makes
    // way, and only when he is ahead and the leader is not summoned. An NPC ahead, or a brother
    // ahead of a summoned leader, makes both stop, and anyone behind is no conflict.
    const Case cases[] = {
        {"an NPC ahead", "NPC_Guard", {320, 0, 270}, false, kBothStop, false},
        {"an NPC behind", "NPC_Guard", {320, 0, 370}, false, kNoConflict, false},
        {"an NPC beside and behind", "NPC_Guard", {380, 0, 330}, false, kNoConflict, false},
        {"the idle brother ahead", "Tobin", {330, 0, 270}, false, kOtherMakesWay, true},
        {"the idle brother straight ahead", "Tobin", {320, 0, 280}, false, kOtherMakesWay, true},
        {"the idle brother behind", "Tobin", {320, 0, 370}, false, kNoConflict, false},
        {"the brother ahead of a summoned leader", "Tobin", {330, 0, 270}, true, kBothStop, false},
    };
    for (const Case& c : cases) {
        WalkFixture fixture;
        Character& rowan = fixture.Add("Rowan", kCentre);
        Character& other = fixture.Add(c.other, c.at);
        SetControlled("Rowan");
        ASSERT_TRUE(WalkTo(rowan, kNorth, true));
        rowan.summoned = c.summoned;
        EXPECT_EQ(StepAside(rowan, other), c.result) << c.what;
        // Making way shows on the other character twice: as a non-zero stepAside and as a new
        // path.
        EXPECT_EQ(other.stepAside != 0, c.otherStepsAside) << c.what;
        EXPECT_EQ(!other.path.empty(), c.otherStepsAside) << c.what;
        if (!c.otherStepsAside) continue;
        // Out of the leader's way, to the side rather than ahead of him.
        const math::Vec3 step = other.destination - other.Position();
        EXPECT_GT(std::abs(step.x), std::abs(step.z)) << c.what;
        EXPECT_GT(std::abs(other.destination.x - 320), 50.0f) << c.what;
    }
}

TEST(MakingWay, TheBrotherNeverStepsBackTheWayHeCame) {
    WalkFixture fixture;
    Character& rowan = fixture.Add("Rowan", kCentre);
    Character& tobin = fixture.Add("Tobin", {330, 0, 270});
    SetControlled("Rowan");
    ASSERT_TRUE(WalkTo(rowan, kNorth, true));
    ASSERT_EQ(StepAside(rowan, tobin), kOtherMakesWay);
    // The sign of firstSide records which way he stepped the first time.
    const float firstSide = tobin.destination.x - tobin.Position().x;

    // Now he stands on the other side of the leader's line: his way out points back.
    Stop(tobin);
    // Stop and a zeroed stepAside do not clear the side he stepped to before. At x 310, across the
    // line at x 320, his way out is the other side. StepAside refuses it with kBothStop and leaves
    // stepAside at 0.
    tobin.stepAside = 0;
    tobin.SetPosition({310, 0, 270});
    EXPECT_EQ(StepAside(rowan, tobin), kBothStop);
    EXPECT_EQ(tobin.stepAside, 0);
    // The refusal is forgotten: the next step aside may go either way.
    Stop(tobin);
    // From the same spot, after the refusal, he now makes way toward the side opposite firstSide,
    // so the product of the two x offsets is negative.
    const int again = StepAside(rowan, tobin);
    EXPECT_EQ(again, kOtherMakesWay);
    EXPECT_LT((tobin.destination.x - tobin.Position().x) * firstSide, 0);
}

TEST(MakingWay, AnNpcAheadStopsTheLeaderAndOneBehindDoesNot) {
    for (const bool ahead : {true, false}) {
        WalkFixture fixture;
        Character& rowan = fixture.Add("Rowan", kCentre);
        // The guard stands 80 ahead of, or 50 behind, the leader's start on his walk from z 320
        // toward z 40.
        Character& guard = fixture.Add("NPC_Guard", {320, 0, ahead ? 240.0f : 370.0f});
        SetControlled("Rowan");
        int stops = 0;
        // The listener counts each both-stop event. It is cleared at the end of each pass so the
        // lambda holding a reference to stops does not outlive it.
        SetBothStoppedListener([&stops] { ++stops; });
        ASSERT_TRUE(WalkTo(rowan, kNorth, true));
        fixture.Frames(60);
        if (ahead) {
            EXPECT_TRUE(rowan.path.empty());
            EXPECT_EQ(rowan.moveState, kMoveIdle);
            EXPECT_GE(stops, 1);
            // The leader halts while still at least 69 from the guard, short of reaching him.
            EXPECT_GE(FlatDistance(rowan.Position(), guard.Position()), 69.0f) << "stopped where he was drawn";
        } else {
            // A leader who stands close to someone behind him can walk away.
            EXPECT_EQ(stops, 0);
            // Walking away is judged by passing z 200, 120 units north of the start.
            EXPECT_LT(rowan.Position().z, 200.0f);
        }
        // In neither case does the NPC get a path of its own.
        EXPECT_TRUE(guard.path.empty());
        SetBothStoppedListener({});
    }
}

TEST(MakingWay, TheLeaderWaitsWhileTheIdleBrotherStepsAside) {
    WalkFixture fixture;
    Character& rowan = fixture.Add("Rowan", kCentre);
    Character& tobin = fixture.Add("Tobin", {325, 0, 200});
    Separate("Rowan", false);
    ASSERT_TRUE(WalkTo(rowan, kNorth, true));
    bool waited = false;
    bool tobinMoved = false;
    // The loop runs until the leader's path is used up or 300 frames pass. A frame in which Tobin
    // is stepping aside and Rowan does not move counts as waiting.
    for (int frame = 0; frame < 300 && !rowan.path.empty(); ++frame) {
        const math::Vec3 before = rowan.Position();
        const math::Vec3 tobinBefore = tobin.Position();
        fixture.Frame();
        if (tobin.stepAside && FlatDistance(before, rowan.Position()) < 1e-4f) waited = true;
        if (FlatDistance(tobinBefore, tobin.Position()) > 0) tobinMoved = true;
        // Checked every frame: the two never come within 30 units of each other.
        EXPECT_GE(FlatDistance(rowan.Position(), tobin.Position()), 30.0f) << "never walks through him";
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(tobinMoved);
    // After the wait, he still reaches kNorth within 12 units.
    EXPECT_LT(FlatDistance(rowan.Position(), kNorth), 12.0f) << "and arrives";
}

TEST(MakingWay, TheFollowerStepsAroundOrBothStop) {
    struct Case {
        const char* what;
        bool island;  // the follower stands on a small ground with nowhere to go
        int result;
    };
    for (const Case& c : {Case{"room to go round", false, kNoConflict}, Case{"nowhere to go", true, kBothStop}}) {
        // The island case builds the fixture from a four-by-four map, and the other uses the
        // fixture's default ground. The unique_ptr lets either be built inside the loop.
        std::unique_ptr<WalkFixture> owner =
            c.island ? std::make_unique<WalkFixture>(std::vector<std::string>{"....", "....", "....", "...."})
                     : std::make_unique<WalkFixture>();
        WalkFixture& fixture = *owner;
        const math::Vec3 base = c.island ? math::Vec3{32, 0, 56} : kCentre;
        // The leader stands 300 ahead and the guard 40 ahead, between the follower and his path
        // target 200 ahead.
        auto [rowan, tobin] = MakeTeam(fixture, base - math::Vec3{0, 0, 300}, base);
        Character& guard = fixture.Add("NPC_Guard", base - math::Vec3{0, 0, 40});
        // A path and kMoveWalking make Tobin a walking follower before StepAsideAround is called
        // directly.
        tobin.path = {base - math::Vec3{0, 0, 200}};
        tobin.moveState = kMoveWalking;
        EXPECT_EQ(StepAsideAround(tobin, guard), c.result) << c.what;
        EXPECT_EQ(tobin.stepAside != 0, c.result == kNoConflict) << c.what;
        if (c.result == kNoConflict) {
            // The step around lands 87.5 units from where he stands, checked to within 0.01.
            EXPECT_NEAR(FlatDistance(tobin.destination, tobin.Position()), 87.5f, 0.01f) << c.what;
        }
        // The step-aside state is reset and the walk restored, so TeamPass must reach the same
        // outcome on its own. When both stop, both paths are cleared and Tobin's motion returns to
        // Default.
        tobin.stepAside = 0;
        tobin.path = {base - math::Vec3{0, 0, 200}};
        tobin.walking = true;
        TeamPass();
        EXPECT_EQ(tobin.stepAside != 0, c.result == kNoConflict) << c.what;
        if (c.result == kBothStop) {
            EXPECT_TRUE(tobin.path.empty() && guard.path.empty()) << c.what;
            EXPECT_EQ(tobin.currentMotion, "Default") << c.what;
        }
        EXPECT_TRUE(guard.path.empty()) << c.what;
    }
}

TEST(MakingWay, BrothersPlacedTooCloseTogetherPart) {
    struct Case {
        const char* what;
        float tobinZ;
        bool parts;
    };
    for (const Case& c : {Case{"Tobin placed ahead", 280, true}, Case{"Tobin placed behind", 370, false},
                          Case{"Tobin placed far ahead", 200, false}}) {
        WalkFixture fixture;
        // Both start at the origin before placing. Rowan is expected at the .L point, z 320, and
        // the .F point takes each case's z.
        auto [rowan, tobin] = MakeTeam(fixture, {0, 0, 0}, {0, 0, 0});
        World& world = *g_pWorld;
        world.startPoints = {{"SP_Door.L", math::Translation(320, 0, 320)}, {"SP_Door.F", math::Translation(320, 0, c.tobinZ)}};
        PlaceAtStartPoint(world, "SP_Door");
        // Only a brother placed 40 ahead parts by stepping aside; one 50 behind or 120 ahead
        // stays. In every case the leader keeps z 320 and gets no path.
        EXPECT_EQ(tobin.stepAside != 0, c.parts) << c.what;
        EXPECT_FLOAT_EQ(rowan.Position().z, 320) << c.what;
        EXPECT_TRUE(rowan.path.empty()) << c.what;
    }
}

}  // namespace
