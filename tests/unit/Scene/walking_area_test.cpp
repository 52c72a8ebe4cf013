// The act's grids: built from the world files of its scenes, the stage scene split over two
// grids by the path rules, the current grid picked by the world and its view, and the walk
// requests that go through it.
#include <gtest/gtest.h>

#include "PathTesting.h"
#include "Scene/ActList.h"
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "Scene/SceneRules.h"
#include "Scene/WalkingArea.h"
#include "Scene/WorldFile.h"
#include "SceneFixture.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "render/D3DModel.h"

namespace {

using math::Vec3;
using scene::BoxKind;

// Builds a ground box from its x and z corners. The transform sits at the centre at height y, and
// the size is the x and z extents with a fixed height of 10.
scene::WorldBox GroundBox(const std::string& name, float x0, float z0, float x1, float z1, float y = 0) {
    return {BoxKind::Ground, name, math::Translation((x0 + x1) / 2, y, (z0 + z1) / 2), {x1 - x0, 10, z1 - z0}};
}

// An L of two grounds: [0, 160] by [0, 64], and [0, 64] by [64, 160]; a wall over the corner.
scene::WorldFilePlan GateWorld() {
    scene::WorldFilePlan plan;
    plan.boxes.push_back(GroundBox("Ground_Path", 0, 0, 160, 64));
    plan.boxes.push_back(GroundBox("Ground_Lawn", 0, 64, 64, 160));
    // The wall is its own box kind, and the grid test expects it not to count as ground.
    plan.boxes.push_back({BoxKind::Wall, "Wall_Corner", math::Translation(120, 0, 120), {80, 100, 80}});
    return plan;
}

// A floor with a balcony above it.
scene::WorldFilePlan StageWorld() {
    scene::WorldFilePlan plan;
    plan.boxes.push_back(GroundBox("Ground_Floor", 0, 0, 320, 160));
    // The balcony lies over the floor's z 0 to 48 band at height 120. Its name starts with
    // Ground_2F, the prefix the path rules below send to the second grid.
    plan.boxes.push_back(GroundBox("Ground_2F_Balcony", 0, 0, 320, 48, 120));
    plan.boxes.push_back(GroundBox("Ground_Steps", 320, 0, 384, 160));
    return plan;
}

class WalkingAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only two of the act's three world files are written, so reading Gone.xwf fails.
        fixture_.WriteText("XWF\\Gate.xwf", scene::WriteWorldFile(GateWorld()));
        fixture_.WriteText("XWF\\Stage.xwf", scene::WriteWorldFile(StageWorld()));
        act_.actName = "Arrival";
        act_.scenes = {"Gate.xwf", "Stage.xwf", "Gone.xwf"};
        // The act and the stage scene rule are set as globals, which CreatePathForCurAct reads.
        g_pCurrentAct = &act_;
        g_SceneRules.stageScene = "Stage.xwf";
    }

    void WritePathRules(const std::string& text) {
        // Path rules are stored as UTF-16 LE text in the path rules file.
        fixture_.WriteBytes(kPathRulesFile, platform::Utf8ToUtf16Le(text, true));
    }

    // The loaded scene: this world file and one view.
    CameraScene& EnterWorld(const std::string& worldFile) {
        // Replaces any loaded world with a new one that has just one view, made current.
        g_pWorld = std::make_unique<World>();
        g_pWorld->worldFileName = worldFile;
        auto& view = g_pWorld->cameras.emplace_back(std::make_unique<CameraScene>());
        g_pWorld->currentCamera = view.get();
        return *view;
    }

    static void AddCharacter(const std::string& name, bool follower) {
        auto model = std::make_unique<D3DMODEL>();
        model->characterName = name;
        // The model is moved into CreateCharacter, and only the follower flag of the returned
        // character is set.
        CreateCharacter(std::move(model))->follower = follower;
    }

    scenetest::SceneFixture fixture_;
    Act act_;
};

// Counts the grid's walkable cells; each Walkable result adds 1 or 0.
int WalkableCells(const Astart& grid) {
    int count = 0;
    for (int cell = 0; cell < grid.CellCount(); ++cell) count += grid.Walkable(cell);
    return count;
}

TEST_F(WalkingAreaTest, EachSceneOfTheActGetsItsGrids) {
    WritePathRules("# the stage's upper floor\r\nSecondGraphGrounds, Ground_2F\r\n");
    platform::LogCapture log;
    CreatePathForCurAct();
    EXPECT_EQ(g_LoadingText, "begin CreatePathForCurAct");
    ASSERT_EQ(g_ActPaths.size(), 3u);

    const ScenePaths& gate = g_ActPaths[0];
    EXPECT_EQ(gate.worldFile, "Gate.xwf");
    ASSERT_EQ(gate.grounds.size(), 2u) << "walls are no ground";
    ASSERT_TRUE(gate.first);
    EXPECT_FALSE(gate.second);
    // At 16 units a cell, the path ground gives 10 by 4 cells and the lawn 4 by 6. The wall at x
    // and z 80 to 160 lies outside both grounds.
    EXPECT_EQ(WalkableCells(*gate.first), 10 * 4 + 4 * 6);

    const ScenePaths& stage = g_ActPaths[1];
    ASSERT_TRUE(stage.first);
    ASSERT_TRUE(stage.second);
    // The Ground_2F prefix moves the balcony to the second grid and leaves floor and steps on the
    // first. The balcony is also listed last among the stage's grounds.
    EXPECT_EQ(stage.first->Quads().size(), 2u);
    EXPECT_EQ(stage.second->Quads().size(), 1u);
    EXPECT_EQ(stage.grounds.back()->name, "Ground_2F_Balcony");
    // At x 100, z 20 both grids have a cell, at height 120 on the second and 0 on the first.
    const int balcony = stage.second->CellAt(100, 20);
    ASSERT_GE(balcony, 0);
    EXPECT_EQ(stage.second->NodeAt(balcony).height, 120);
    EXPECT_EQ(stage.first->NodeAt(stage.first->CellAt(100, 20)).height, 0);

    const ScenePaths& gone = g_ActPaths[2];
    // An unreadable world file still gets an entry, with an empty first grid, plus a log line
    // naming the file.
    EXPECT_EQ(gone.first->CellCount(), 0);
    EXPECT_TRUE(log.Contains("XWF\\Gone.xwf cannot be read"));

    ClearActPaths();
    EXPECT_TRUE(g_ActPaths.empty());
}

TEST_F(WalkingAreaTest, WithoutPathRulesTheStageKeepsAllGroundsOnItsFirstGrid) {
    CreatePathForCurAct();
    const ScenePaths& stage = g_ActPaths[1];
    // With no path rules file, all three grounds go to the first grid. A second grid still exists
    // but has no cells.
    EXPECT_EQ(stage.first->Quads().size(), 3u);
    ASSERT_TRUE(stage.second);
    EXPECT_EQ(stage.second->CellCount(), 0);
}

TEST_F(WalkingAreaTest, PathRulesSkipWhatTheyDoNotKnow) {
    platform::LogCapture log;
    const PathRules rules = ParsePathRules(platform::Utf8ToUtf16Le(
        "# comment\r\n\r\nSecondGraphGrounds ,  Upper_ \r\nSecondGraphGround, X\r\nSecondGraphGrounds\r\n", true));
    EXPECT_EQ(rules.secondGraphGrounds, "Upper_");
    EXPECT_TRUE(log.Contains("line 4: \"SecondGraphGround, X\" is not a path rule"));
    EXPECT_TRUE(log.Contains("line 5"));
}

TEST_F(WalkingAreaTest, TheWorldAndItsViewPickTheCurrentGrid) {
    WritePathRules("SecondGraphGrounds, Ground_2F\r\n");
    CreatePathForCurAct();
    EXPECT_EQ(CurrentGrid(), nullptr) << "no world loaded";
    EnterWorld("Gate.xwf");
    EXPECT_EQ(CurrentGrid(), g_ActPaths[0].first.get());
    EnterWorld("Stage.xwf");
    EXPECT_EQ(CurrentGrid(), g_ActPaths[1].first.get());
    // pathGraph 1 selects the stage's second grid. A world whose file is not in the act gets no
    // grid at all.
    g_pWorld->pathGraph = 1;
    EXPECT_EQ(CurrentGrid(), g_ActPaths[1].second.get());
    EnterWorld("Elsewhere.xwf");
    EXPECT_EQ(CurrentGrid(), nullptr);
    std::vector<Vec3> path = {{1, 2, 3}};
    EXPECT_FALSE(FindPath({8, 0, 8}, {40, 0, 8}, path, false, true, kFirstBrother));
    EXPECT_EQ(path.size(), 1u) << "a scene without a grid leaves the path alone";
}

TEST_F(WalkingAreaTest, WalkRequestsFollowTheViewAndTheTeam) {
    CreatePathForCurAct();
    CameraScene& view = EnterWorld("Gate.xwf");
    // The target cell's diagonal neighbour toward the lawn's far side is blocked: a nudged walk
    // ends 8 units away from it in x and z.
    const Vec3 start{8, 0, 8}, target{72, 0, 56};
    const Vec3 nudged{64, 0, 48};
    std::vector<Vec3> path = {{1, 2, 3}};
    // A view with viewFlag set refuses walks and leaves the caller's path untouched.
    view.viewFlag = true;
    EXPECT_FALSE(FindPath(start, target, path, false, true, kFirstBrother));
    EXPECT_EQ(path, (std::vector<Vec3>{{1, 2, 3}})) << "a view that forbids walking leaves the path alone";
    view.viewFlag = false;

    struct Case {
        bool followed;
        const char* walker;
        bool exact;
        Vec3 end;
    };
    const Case cases[] = {
        {false, kSecondBrother, false, nudged},  // nobody follows: every walk is nudged
        {true, kFirstBrother, false, nudged},    // the first brother's walks are nudged
        {true, kSecondBrother, false, target},   // the other's, with a follower about, are not
        {false, kFirstBrother, true, target},    // exact walks never are
    };
    for (const Case& c : cases) {
        // Roles are rebuilt for each case, so only the two brothers exist, with the second flagged
        // as follower or not.
        g_pRoles.reset();
        AddCharacter(kFirstBrother, false);
        AddCharacter(kSecondBrother, c.followed);
        path.clear();
        // The path is cleared first, so back() is the end of this walk alone.
        ASSERT_TRUE(FindPath(start, target, path, c.exact, true, c.walker)) << c.walker;
        EXPECT_EQ(path.back(), c.end) << c.walker << (c.followed ? " followed" : "") << (c.exact ? " exact" : "");
    }
}

}  // namespace
