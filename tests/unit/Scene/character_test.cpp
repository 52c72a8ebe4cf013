/*
 * Tests the global character registry g_pRoles: defaults of a new character, forming and splitting
 * a team, taking control across scenes, choosing each character's grounds, placing characters at a
 * world's start points on a scene change or a game load, and dropping non-brothers when an act
 * ends. Make creates and registers a character from a fresh model, and WorldWithStartPoints lays
 * start points along x so a character's x shows which point placed him. PlaceForSceneChange runs
 * one placing and then resets g_pRoles, so no call inherits the previous call's characters or
 * team.
 */
#include <gtest/gtest.h>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "app/state/GameState.h"
#include "platform/math/Quaternion.h"
#include "render/D3DModel.h"

namespace {

// CreateCharacter takes ownership of the model; the returned reference points at the character the
// registry holds.
Character& Make(const std::string& role) {
    auto model = std::make_unique<D3DMODEL>();
    model->characterName = role;
    return *CreateCharacter(std::move(model));
}

// Each point is a pure translation along x, so after placing, Position().x names the point used.
World WorldWithStartPoints(const std::vector<std::pair<std::string, float>>& points) {
    World world;
    world.name = "Yard";
    for (const auto& [name, x] : points) world.startPoints.push_back({name, math::Translation(x, 0, 0)});
    return world;
}

struct Placement {
    const char* role;
    float x;
};

TEST(Characters, ANewCharacterTakesItsSceneFromItsPersonRecord) {
    scenetest::SceneFixture fixture;
    PersonInfo& person = g_PersonList.emplace_back();
    person.name = "NPC_Guard";
    person.scene = "Yard";
    // A person record with the same name supplies the scene; Rowan has none and gets the default
    // "NULL".
    EXPECT_EQ(Make("NPC_Guard").sceneName, "Yard");
    const Character& rowan = Make("Rowan");
    EXPECT_EQ(rowan.sceneName, "NULL");
    EXPECT_EQ(rowan.motionState, "Init");
    EXPECT_FLOAT_EQ(rowan.runSpeed, 150.0f);
    EXPECT_TRUE(rowan.footDriven);
    EXPECT_EQ(FindCharacter("Rowan"), &rowan);
    // Lookup is case-sensitive.
    EXPECT_EQ(FindCharacter("rowan"), nullptr);
}

TEST(Characters, LeadingFollowingAndTeams) {
    scenetest::SceneFixture fixture;
    Character& rowan = Make("Rowan");
    Character& tobin = Make("Tobin");
    EXPECT_EQ(GetLeader(), nullptr);
    // With no team and no leader, the other brother reported is Rowan.
    EXPECT_STREQ(GetOtherBrother(), "Rowan");

    rowan.sceneName = tobin.sceneName = "Yard";
    rowan.viewName = "Wide";
    tobin.viewName = "Near";
    // With the last argument true, the two must stand in the same view: Wide and Near differ, so 0
    // is returned and no team forms.
    EXPECT_EQ(JoinTeam("Rowan", "Tobin", true), 0);  // not in the same view
    EXPECT_EQ(GetLeader(), nullptr);
    // Without the check the team forms; the first name leads and the second follows him.
    EXPECT_EQ(JoinTeam("Rowan", "Tobin", false), 1);
    EXPECT_EQ(GetLeader(), &rowan);
    EXPECT_EQ(GetFollower(), &tobin);
    EXPECT_EQ(tobin.followTarget, &rowan);
    EXPECT_TRUE(g_pRoles->team);
    EXPECT_STREQ(GetOtherBrother(), "Tobin");

    // Separating makes the named brother the leader and clears both steering flags on the other.
    Separate("Tobin", false);
    EXPECT_FALSE(g_pRoles->team);
    EXPECT_EQ(GetLeader(), &tobin);
    EXPECT_FALSE(rowan.controlled || rowan.follower);
    EXPECT_EQ(GetFollower(), nullptr);
}

TEST(Characters, TakingControlOfABrotherElsewhereChangesTheScene) {
    scenetest::SceneFixture fixture;
    // The current world is Yard in view Wide, while Tobin stands in Porch at PorchCam.
    g_pWorld = std::make_unique<World>();
    g_pWorld->name = "Yard";
    g_pWorld->cameraName = "Wide";
    Character& tobin = Make("Tobin");
    tobin.sceneName = "Porch";
    tobin.viewName = "PorchCam";
    g_GameStage = Game_Play;
    g_NextStartPoint = "Gate";
    g_bRestoreFromSave = true;
    // Taking control of a brother in another scene during play asks for a scene change to his
    // scene and view.
    TakeControl("Tobin");
    EXPECT_TRUE(tobin.controlled);
    EXPECT_EQ(g_GameStage, Game_ChangeScene);
    EXPECT_EQ(g_NextScene, "Porch");
    EXPECT_EQ(g_NextCamera, "PorchCam");
    EXPECT_EQ(g_NextStartPoint, "");  // both keep where they stand
    EXPECT_FALSE(g_bRestoreFromSave);
}

// Three grounds: the first is open to all, the second is tagged for Tobin only, the third excludes
// Rowan; Rowan ends with the first alone, Tobin with all three.
TEST(Characters, GroundsApplyByTagsAndExclusions) {
    scenetest::SceneFixture fixture;
    Make("Rowan");
    Make("Tobin");
    std::vector<std::unique_ptr<AreaRectangle>> grounds;
    for (int i = 0; i < 3; ++i) grounds.push_back(std::make_unique<AreaRectangle>());
    grounds[1]->tags = {"Tobin"};
    grounds[2]->excludedRoles = {"Rowan"};
    SetupCharactersForScene(grounds);
    EXPECT_EQ(FindCharacter("Rowan")->usableGrounds, (std::vector<AreaRectangle*>{grounds[0].get()}));
    EXPECT_EQ(FindCharacter("Tobin")->usableGrounds.size(), 3u);
    // An empty list leaves every character without grounds.
    SetupCharactersForScene({});
    EXPECT_TRUE(FindCharacter("Tobin")->usableGrounds.empty());
}

// Who stands where after a scene change's placing: x is 0 for a character left alone.
std::vector<float> PlaceForSceneChange(bool team, const char* leader, const std::string& startPoint,
                                       const std::vector<std::pair<std::string, float>>& points) {
    Make("Rowan");
    Make("Tobin");
    if (team) {
        // The follower is always the other brother.
        JoinTeam(leader, std::string(leader) == "Rowan" ? "Tobin" : "Rowan", false);
    } else {
        Separate(leader, false);
    }
    PlaceAtStartPoint(WorldWithStartPoints(points), startPoint);
    // Read before the reset below destroys the characters.
    std::vector<float> xs = {FindCharacter("Rowan")->Position().x, FindCharacter("Tobin")->Position().x};
    g_pRoles.reset();
    return xs;
}

TEST(Characters, SceneChangePlacingByName) {
    scenetest::SceneFixture fixture;
    // Door.L at x 10, Door.F at x 20, Doorway.L at x 30. In team mode Rowan takes ".L" and Tobin
    // ".F" whichever leads; alone, only the leader is placed, by his own suffix.
    const std::vector<std::pair<std::string, float>> door = {{"Door.L", 10}, {"Door.F", 20}, {"Doorway.L", 30}};
    struct Case {
        bool team;
        const char* leader;
        std::string startPoint;
        std::vector<float> xs;
    } cases[] = {
        {true, "Rowan", "Door", {10, 20}},
        {true, "Tobin", "Door", {10, 20}},  // Tobin on ".F" whoever leads
        {false, "Rowan", "Door", {10, 0}},
        {false, "Tobin", "Door", {0, 20}},  // single mode: Tobin leading takes ".F"
        {true, "Rowan", "Doorwa", {0, 0}},  // the name without its suffix must equal
        {true, "Rowan", "", {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceForSceneChange(c.team, c.leader, c.startPoint, door), c.xs)
            << (c.team ? "team " : "single ") << c.leader << " at " << c.startPoint;
    }
    // None of these cases logs anything, including the empty start point.
    EXPECT_TRUE(fixture.Messages().empty());
    // "Door.X" has an unknown suffix: it logs one message and is passed over, while "Door.L" still
    // puts Rowan at 7 and Tobin stays at 0 with no ".F" point.
    EXPECT_EQ(PlaceForSceneChange(true, "Rowan", "Door", {{"Door.X", 5}, {"Door.L", 7}}), (std::vector<float>{7, 0}));
    EXPECT_EQ(fixture.Messages().size(), 1u);
}

TEST(Characters, SceneChangePlacingTakesTheStartPointsTurnAndStops) {
    scenetest::SceneFixture fixture;
    Character& rowan = Make("Rowan");
    Make("Tobin");
    JoinTeam("Rowan", "Tobin", false);
    rowan.path = {{1, 0, 1}};
    rowan.walking = true;
    World world;
    const math::Quat turn = math::QuatFromAxisAngle({0, 1, 0}, 1.0f);
    // Scale 2, a turn of 1 radian about y, and a move to (5, 1, 9).
    world.startPoints.push_back({"Gate.L", math::ScaleRotateTranslate({2, 2, 2}, turn, {5, 1, 9})});
    PlaceAtStartPoint(world, "Gate");
    EXPECT_EQ(rowan.Position(), (math::Vec3{5, 1, 9}));
    // q and -q are the same turn, so the test compares the absolute dot product with 1; the scale
    // does not disturb the rotation read from the matrix.
    EXPECT_NEAR(std::abs(math::Dot(rowan.Rotation(), turn)), 1.0f, 1e-5f);
    // The old path and the walking flag do not survive placing.
    EXPECT_TRUE(rowan.path.empty());
    EXPECT_FALSE(rowan.walking);
}

TEST(Characters, GameLoadPlacingBySubstring) {
    scenetest::SceneFixture fixture;
    // "Gate" is found inside all three names, OldGate.F included.
    const World world = WorldWithStartPoints({{"Gate.L", 10}, {"Gate.F", 20}, {"OldGate.F", 30}});
    Make("Rowan");
    Make("Tobin");
    JoinTeam("Rowan", "Tobin", false);
    PlaceAtLoadStartPoints(world, "Gate");
    // Rowan, leading the team, takes Gate.L at x 10.
    EXPECT_EQ(FindCharacter("Rowan")->Position().x, 10);
    EXPECT_EQ(FindCharacter("Tobin")->Position().x, 30);  // every match is applied, the last one wins

    Separate("Tobin", false);
    // Back at the origin, so x 30 below can only come from this second placing.
    FindCharacter("Tobin")->SetPosition({});
    PlaceAtLoadStartPoints(world, "Gate");  // single mode: ".F" places the leader, ".L" is passed over
    EXPECT_EQ(FindCharacter("Tobin")->Position().x, 30);
    // A matching point with no ".F" or ".L" suffix logs the one message below.
    PlaceAtLoadStartPoints(WorldWithStartPoints({{"Gate", 1}}), "Gate");
    EXPECT_EQ(fixture.Messages(),
              std::vector<std::string>{"Check SP_NAME with .F or .L,,.L represent Leader, .F represent follower"});
}

TEST(Characters, LeavingAnActKeepsOnlyTheBrothers) {
    scenetest::SceneFixture fixture;
    Make("Rowan");
    Character& guard = Make("NPC_Guard");
    Make("Tobin");
    // Rowan follows the guard who is about to be deleted.
    FindCharacter("Rowan")->followTarget = &guard;
    DeleteActCharacters();
    ASSERT_EQ(g_pRoles->characters.size(), 2u);
    EXPECT_EQ(FindCharacter("NPC_Guard"), nullptr);
    // The pointer to the deleted guard is cleared, not left dangling.
    EXPECT_EQ(FindCharacter("Rowan")->followTarget, nullptr);
}

}  // namespace
