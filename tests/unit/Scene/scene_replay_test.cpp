/*
 * Tests the replay conditions that the scene code registers, and the scene debug keys. Each
 * condition is looked up by name in a registry and bound to its text arguments. The resulting test
 * is then polled as the game starts, the view or the controlled character changes, or a character
 * walks. Argument lists of the wrong shape must give a binding with an error.
 */
#include <gtest/gtest.h>

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "Scene/SceneReplay.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "WalkFixture.h"
#include "app/state/GameState.h"
#include "platform/window/Messages.h"
#include "platform/window/ReplayConditions.h"

namespace {

// Dereferences the lookup unchecked, so callers pass only registered names. A binding error fails
// the test, but the test is returned all the same.
window::ConditionTest Bind(const window::ConditionRegistry& registry, const std::string& name,
                           const std::vector<std::string>& arguments) {
    const window::BoundCondition bound = (*registry.Find(name))(arguments);
    EXPECT_TRUE(bound.error.empty()) << bound.error;
    return bound.test;
}

TEST(SceneReplay, ConditionsFollowTheSceneTheViewAndTheLeader) {
    scenetest::SceneFixture fixture;
    window::ConditionRegistry registry;
    RegisterSceneReplayConditions(registry);
    // The conditions are bound before any world exists and become true later, so each one reads
    // the current world and controlled character when it is called, not when it is bound.
    const auto inYard = Bind(registry, "scene", {"Yard"});
    const auto wide = Bind(registry, "camera", {"YardWide"});
    const auto rowanLeads = Bind(registry, "leader", {"Rowan"});
    EXPECT_FALSE(inYard() || wide() || rowanLeads());  // no world, nobody leading
    fixture.StartGame();
    EXPECT_TRUE(inYard() && wide() && rowanLeads());
    ChangeCamera(*g_pWorld, "YardNear");
    EXPECT_FALSE(wide());
    SetControlled("Tobin");
    EXPECT_FALSE(rowanLeads());
    // A scene with no name, and a leader with two names, are both refused at binding.
    EXPECT_FALSE((*registry.Find("scene"))({}).error.empty());
    EXPECT_FALSE((*registry.Find("leader"))({"Rowan", "Tobin"}).error.empty());
}

TEST(SceneReplay, DebugKeysStepThroughViewsAndScenes) {
    scenetest::SceneFixture fixture;
    fixture.StartGame();
    // Key codes are counted from F1, so f5 and f6 are the fifth and sixth function keys. F1 itself
    // is not a scene debug key and returns false.
    const int f5 = window::VK_F1 + 4, f6 = window::VK_F1 + 5;
    EXPECT_FALSE(HandleSceneDebugKey(window::VK_F1));
    // Each F5 press moves to the next view of the scene. With this fixture's two views, it goes to
    // YardNear and then wraps back to YardWide.
    EXPECT_TRUE(HandleSceneDebugKey(f5));
    EXPECT_EQ(g_pWorld->cameraName, "YardNear");
    EXPECT_TRUE(HandleSceneDebugKey(f5));
    EXPECT_EQ(g_pWorld->cameraName, "YardWide");
    // F6 loads nothing at once. It only sets the game stage and the scene, view and start point to
    // go to, and the change happens in GameChangeSceneStep.
    EXPECT_TRUE(HandleSceneDebugKey(f6));
    EXPECT_EQ(g_GameStage, Game_ChangeScene);
    EXPECT_EQ(g_NextScene, "Porch");
    EXPECT_EQ(g_NextCamera, "PorchCam");
    EXPECT_EQ(g_NextStartPoint, "Door");
    GameChangeSceneStep();
    EXPECT_EQ(g_pWorld->name, "Porch");
}

TEST(SceneReplay, NearAndMovingFollowACharactersWalk) {
    walktest::WalkFixture fixture;
    window::ConditionRegistry registry;
    RegisterSceneReplayConditions(registry);
    // Three numbers follow the name. Rowan's walk ends at x 320, z 120, so this condition is
    // expected to hold only once he has arrived nearby, not at his start 200 away.
    const auto near = Bind(registry, "near", {"Rowan", "320", "120.5", "10"});
    const auto moving = Bind(registry, "moving", {"Rowan"});
    EXPECT_FALSE(near() || moving());  // nobody of that name yet
    Character& rowan = fixture.Add("Rowan", {320, 0, 320});
    EXPECT_FALSE(near() || moving());
    ASSERT_TRUE(WalkTo(rowan, {320, 0, 120}, true));
    fixture.Frame();
    EXPECT_TRUE(moving());
    // Up to 200 frames are allowed for the walk to bring him near the point.
    EXPECT_TRUE(fixture.FramesUntil([&] { return near(); }, 200));
    // A few more frames let the walk finish. After that, moving is false while near still holds.
    fixture.Frames(5);
    EXPECT_FALSE(moving());
    EXPECT_TRUE(near());
    // Each list must be refused: too few numbers, a non-numeric one, a NaN, and no arguments at
    // all.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"Rowan", "1", "2"}, {"Rowan", "x", "2", "3"}, {"Rowan", "1", "2", "nan"}, {}}) {
        EXPECT_FALSE((*registry.Find("near"))(wrong).error.empty());
    }
    EXPECT_FALSE((*registry.Find("moving"))({"Rowan", "Tobin"}).error.empty());
}

}  // namespace
