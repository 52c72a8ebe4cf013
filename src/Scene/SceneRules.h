#pragma once
// The scene rules of a game's content, read from "GameLoader\SceneRules.txt" of the data
// folder: UTF-16LE text, one rule a line, fields separated by commas (blanks around them are
// dropped), lists inside a field separated by ";"; blank lines and lines starting with "#"
// are skipped.
//
//   StageScene, TheatreStage.xwf              the world file whose views choose a path graph
//   StageCameras, c135;c136;c137              views of the stage scene that use its second
//                                             path graph (every other view: the first)
//   NoBlobShadow, Warden                      roles that never cast a blob shadow
//   Mirror, Hall, HallCam2, Rowan;Tobin, X Y Z, X Y Z, X Y Z, X Y Z
//                                             a mirror seen in one view of one scene: the roles
//                                             it reflects and its four corners (game
//                                             coordinates, in order around the rectangle)
//
//   TwoSidedStencil, Tobin                    roles whose single-pass materials draw with the
//                                             two-sided stencil
//   AlphaCullingOff, Rowan                    roles whose "ALPHA" parts draw without culling
//   FootPlanting, Rowan;Tobin, RightThenLeft  which toe stands while a role walks: LeftThenRight
//   FootPlanting, Warden, RightInRange 12 31  (the default), RightThenLeft, or the right toe
//                                             for a range of frames
//
// A missing file means no stage scene, no mirrors, shadows for everyone and default role rules.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "render/D3DModel.h"

struct MirrorRule {
    std::string scene;  // the world's name (scene name without extension)
    std::string view;
    std::vector<std::string> roles;
    std::array<math::Vec3, 4> corners{};
    bool operator==(const MirrorRule&) const = default;
};

struct FootPlantingRule {
    std::vector<std::string> roles;
    render::FootPlanting planting;
    bool operator==(const FootPlantingRule& o) const {
        return roles == o.roles && planting.pattern == o.planting.pattern &&
               planting.firstRightFrame == o.planting.firstRightFrame && planting.lastRightFrame == o.planting.lastRightFrame;
    }
};

struct SceneRules {
    std::string stageScene;
    std::vector<std::string> stageCameras;
    std::vector<std::string> noBlobShadow;
    std::vector<MirrorRule> mirrors;
    std::vector<std::string> twoSidedStencil;
    std::vector<std::string> alphaCullingOff;
    std::vector<FootPlantingRule> footPlanting;
    bool operator==(const SceneRules&) const = default;
};

inline constexpr const char* kSceneRulesFile = "GameLoader\\SceneRules.txt";

extern SceneRules g_SceneRules;

// The rules of the file's bytes; a line that is not a rule is skipped (logged with its number).
SceneRules ParseSceneRules(std::span<const uint8_t> bytes);
std::vector<uint8_t> WriteSceneRules(const SceneRules& rules);
// Reads the data folder's file into g_SceneRules (no rules when it cannot be read).
void LoadSceneRules();
// Gives a role's model the role's drawing and walking rules.
void ApplyRoleRules(render::D3DMODEL& model, const std::string& role);
