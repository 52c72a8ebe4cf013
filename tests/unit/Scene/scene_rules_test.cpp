/*
 * Tests the scene rules. Writing them out and parsing them back gives equal rules. Comment, blank
 * or malformed lines are skipped, and each refused line is logged with its line number. Rules
 * reach a model through the role name it is given, and loading resets them when the rules file is
 * absent. FullRules builds one set that fills every kind of rule and is shared by the round trip,
 * role and loading tests.
 */
#include <gtest/gtest.h>

#include "Scene/SceneRules.h"
#include "SceneFixture.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "render/D3DModel.h"

namespace {

// Every rule list gets at least one entry, so the round trip compares each field. The mirror entry
// carries two names, two roles and one set of four points.
SceneRules FullRules() {
    SceneRules rules;
    rules.stageScene = "TheatreStage.xwf";
    rules.stageCameras = {"c135", "c136"};
    rules.noBlobShadow = {"NPC_Ghost"};
    rules.twoSidedStencil = {"Tobin"};
    rules.alphaCullingOff = {"Rowan"};
    // Rowan and Tobin share one foot-planting entry. The guard's pattern carries the frame range
    // 12 to 31, and the role test later checks that 31 becomes the model's last right frame.
    rules.footPlanting.push_back({{"Rowan", "Tobin"}, {render::FootPattern::RightThenLeft, 0, 0}});
    rules.footPlanting.push_back({{"NPC_Guard"}, {render::FootPattern::RightInRange, 12, 31}});
    rules.mirrors.push_back({"Hall", "HallCam2", {"Rowan", "Tobin"}, {{{-50, 0, 300}, {-50, 200, 300}, {50, 200, 300}, {50, 0, 300}}}});
    return rules;
}

TEST(SceneRules, WrittenRulesReadBack) { EXPECT_EQ(ParseSceneRules(WriteSceneRules(FullRules())), FullRules()); }

TEST(SceneRules, LinesThatAreNoRulesAreSkipped) {
    platform::LogCapture log;
    // ParseSceneRules takes UTF-16 LE text, so the UTF-8 source is converted first. The StageScene
    // line shows that blanks around both fields are trimmed.
    const SceneRules rules = ParseSceneRules(platform::Utf8ToUtf16Le(
        "# comment\r\n"
        "\r\n"
        "  StageScene ,  Stage.xwf  \r\n"
        "Mirror, Hall, Cam, Rowan, 1 2 3, 1 2, 1 2 3, 1 2 3\r\n"
        "FootPlanting, Rowan, Sideways\r\n"
        "Gravity, 9.81\r\n",
        true));
    EXPECT_EQ(rules.stageScene, "Stage.xwf");
    EXPECT_TRUE(rules.mirrors.empty());
    EXPECT_TRUE(rules.footPlanting.empty());
    EXPECT_TRUE(log.Contains("line 4"));
    EXPECT_TRUE(log.Contains("line 5"));
    EXPECT_TRUE(log.Contains("line 6: \"Gravity, 9.81\" is not a scene rule"));
}

TEST(SceneRules, RolesGetTheirModelRules) {
    scenetest::SceneFixture fixture;
    g_SceneRules = FullRules();
    struct Case {
        const char* role;
        bool twoSided, cullingOff;
        render::FootPattern pattern;
    } cases[] = {
        {"Rowan", false, true, render::FootPattern::RightThenLeft},
        {"Tobin", true, false, render::FootPattern::RightThenLeft},
        {"NPC_Guard", false, false, render::FootPattern::RightInRange},
        {"NPC_Cook", false, false, render::FootPattern::LeftThenRight},
    };
    // NPC_Cook appears in no rule, so it gets the defaults: neither flag, and LeftThenRight as its
    // foot pattern.
    for (const Case& c : cases) {
        render::D3DMODEL model;
        ApplyRoleRules(model, c.role);
        EXPECT_EQ(model.twoSidedStencil, c.twoSided) << c.role;
        EXPECT_EQ(model.transparentCullingOff, c.cullingOff) << c.role;
        EXPECT_EQ(model.footPlanting.pattern, c.pattern) << c.role;
    }
    render::D3DMODEL guard;
    ApplyRoleRules(guard, "NPC_Guard");
    EXPECT_EQ(guard.footPlanting.lastRightFrame, 31);
}

TEST(SceneRules, AMissingFileMeansNoRules) {
    scenetest::SceneFixture fixture;
    g_SceneRules = FullRules();
    LoadSceneRules();
    // With no rules file present, LoadSceneRules replaces the previous rules with empty ones
    // rather than keeping them.
    EXPECT_EQ(g_SceneRules, SceneRules{});
    fixture.WriteBytes(kSceneRulesFile, WriteSceneRules(FullRules()));
    LoadSceneRules();
    EXPECT_EQ(g_SceneRules, FullRules());
}

}  // namespace
