/*
 * Tests ChangeCamera on a World built by TwoViews, where only "Wide" carries a background, placed
 * animations, a light, a click area and a board event, "LoadingCamera" shares the placed set, and
 * "Near" carries nothing. Each test builds a SceneFixture before the scene, switches views, then
 * checks what the world took from the chosen view: click areas with their marks cleared, lights,
 * pictures, board event bindings, the path graph and the controlled character's view. A name that
 * matches no view keeps the current one and logs one message.
 */
#include <gtest/gtest.h>

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/SceneRules.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "media/Animation2D.h"
#include "media/MouseCursor.h"
#include "platform/sys/Clock.h"
#include "render/D3DModel.h"

namespace {

// Two identical 8x8 frames, so a test can set an animation's current frame to 1 and see it go back
// to 0.
std::unique_ptr<AnimationSet> SetOfTwoFrames() {
    auto set = std::make_unique<AnimationSet>();
    Animation2D& animation = set->animations.emplace_back();
    animation.frames.push_back(MakeFrame("a.png", 0, 0, 8, 8, 10));
    animation.frames.push_back(MakeFrame("a.png", 0, 0, 8, 8, 10));
    FinishFrames(animation);
    return set;
}

// The two animation sets are owned here; the views and the world only hold raw pointers to them.
struct TwoViews {
    World world;
    std::unique_ptr<AnimationSet> background = SetOfTwoFrames();
    std::unique_ptr<AnimationSet> placed = SetOfTwoFrames();

    TwoViews() {
        // The order matters: tests reach "Wide" as cameras[0] and "LoadingCamera" as cameras[2].
        for (const char* name : {"Wide", "Near", "LoadingCamera"}) {
            auto view = std::make_unique<CameraScene>();
            view->name = name;
            world.cameras.push_back(std::move(view));
        }
        CameraScene& wide = *world.cameras[0];
        wide.backgroundAnis = background.get();
        wide.cameraAnis = placed.get();
        wide.lights.push_back({});
        auto area = std::make_unique<CClickableArea>();
        // Marked hit beforehand so the tests can see ChangeCamera clear the mark.
        area->hit = true;
        wide.clickAreas.push_back(std::move(area));
        EventRecord event;
        event.name = "Trip";
        // Keyed by the board's name, which matches the first of the world's two event boards
        // below; "EventBoard_Door" has no entry in any view.
        wide.boardEvents.push_back({"EventBoard_Path", event});
        // "LoadingCamera" shares the placed set with "Wide" but has no background.
        world.cameras[2]->cameraAnis = placed.get();
        for (const char* name : {"EventBoard_Path", "EventBoard_Door"}) {
            auto box = std::make_unique<AreaRectangle>();
            box->name = name;
            world.eventBoards.push_back(std::move(box));
        }
    }
};

TEST(ChangeCamera, TheViewsAreasBoardsLightsAndPicturesBecomeTheWorlds) {
    scenetest::SceneFixture fixture;
    TwoViews scene;
    World& world = scene.world;
    ChangeCamera(world, "Wide");
    EXPECT_EQ(world.cameraName, "Wide");
    EXPECT_EQ(world.currentCamera, world.cameras[0].get());
    ASSERT_EQ(world.clickAreas.size(), 1u);
    // The area came from the view marked hit, and entering the view unmarks it.
    EXPECT_FALSE(world.clickAreas[0]->hit);
    EXPECT_EQ(world.lights.size(), 1u);
    EXPECT_EQ(world.backgroundAnis, scene.background.get());
    EXPECT_EQ(world.foregroundAnis, nullptr);
    ASSERT_NE(world.eventBoards[0]->boardEvent, nullptr);
    EXPECT_EQ(world.eventBoards[0]->boardEvent->name, "Trip");
    EXPECT_TRUE(world.eventBoards[0]->active);
    EXPECT_FALSE(world.eventBoards[1]->active);  // no entry in this view: never fires here
    EXPECT_EQ(world.eventBoards[1]->boardEvent, nullptr);

    // "Near" has none of Wide's contents, so the world's areas, lights and pictures are replaced
    // rather than merged and the board goes inactive.
    ChangeCamera(world, "Near");
    EXPECT_TRUE(world.clickAreas.empty());
    EXPECT_TRUE(world.lights.empty());
    EXPECT_FALSE(world.eventBoards[0]->active);
    EXPECT_EQ(world.backgroundAnis, nullptr);
}

TEST(ChangeCamera, ChangingToTheSameViewRewindsItAndClearsItsMarks) {
    scenetest::SceneFixture fixture;
    platform::ScopedManualClock clock;
    TwoViews scene;
    ChangeCamera(scene.world, "Wide");
    Animation2D& animation = scene.background->animations[0];
    // Moves the background to its second frame, as if it had played on.
    animation.current = 1;
    animation.playing = 1;
    scene.world.clickAreas[0]->hit = true;
    ChangeCamera(scene.world, "Wide");
    EXPECT_EQ(animation.current, 0);
    EXPECT_EQ(animation.playing, 1);  // rewound, not stopped
    EXPECT_FALSE(scene.world.clickAreas[0]->hit);
    // Entering "Wide" leaves the placed animations stopped.
    EXPECT_EQ(scene.placed->animations[0].playing, 0);

    ChangeCamera(scene.world, "LoadingCamera");  // this view starts its placed animations
    EXPECT_EQ(scene.placed->animations[0].playing, 1);
}

TEST(ChangeCamera, AnUnknownViewLeavesTheCurrentOne) {
    scenetest::SceneFixture fixture;
    TwoViews scene;
    ChangeCamera(scene.world, "Wide");
    ChangeCamera(scene.world, "Attic");
    EXPECT_EQ(scene.world.cameraName, "Wide");
    EXPECT_EQ(scene.world.currentCamera, scene.world.cameras[0].get());
    // The message names the missing view exactly as it was asked for.
    EXPECT_EQ(fixture.Messages(), std::vector<std::string>{"Attic not Find,check eventeditor"});
}

TEST(ChangeCamera, TheStageSceneViewsChooseAPathGraph) {
    scenetest::SceneFixture fixture;
    // The path graph turns 1 only when the world file equals stageScene and the view is listed in
    // stageCameras; either one alone leaves it 0.
    g_SceneRules.stageScene = "Stage.xwf";
    g_SceneRules.stageCameras = {"Near"};
    TwoViews scene;
    scene.world.worldFileName = "Stage.xwf";
    ChangeCamera(scene.world, "Near");
    EXPECT_EQ(scene.world.pathGraph, 1);
    ChangeCamera(scene.world, "Wide");
    EXPECT_EQ(scene.world.pathGraph, 0);
    // Same view, different world file: back to 0.
    scene.world.worldFileName = "Other.xwf";
    ChangeCamera(scene.world, "Near");
    EXPECT_EQ(scene.world.pathGraph, 0);
}

TEST(ChangeCamera, TheSteeredCharactersAreSeenInTheNewView) {
    scenetest::SceneFixture fixture;
    // Both characters join the global registry before the scene exists, and only Tobin is steered.
    for (const char* role : {"Rowan", "Tobin"}) {
        auto model = std::make_unique<D3DMODEL>();
        model->characterName = role;
        CreateCharacter(std::move(model));
    }
    SetControlled("Tobin");
    TwoViews scene;
    ChangeCamera(scene.world, "Near");
    EXPECT_EQ(FindCharacter("Tobin")->viewName, "Near");
    // Rowan keeps the default view name a new character starts with.
    EXPECT_EQ(FindCharacter("Rowan")->viewName, "NULL");
}

}  // namespace
