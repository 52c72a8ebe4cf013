#pragma once
// The walking grids of the current act: one pair per scene of the act, built from the ground
// boxes of its world file when the act is entered and dropped when it is left. The stage
// scene (the scene rules' "StageScene") splits its grounds over two grids, an upper floor and
// the rest; its camera views choose between them (World::pathGraph). Which grounds form the
// upper floor is content, read from "GameLoader\PathRules.txt" (UTF-16LE, "#" starts a
// comment, blank lines skipped):
//
//   SecondGraphGrounds, Ground_2F       stage grounds whose name holds this text
//
// Without the file the stage scene has one grid of all its grounds and an empty second one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/PathGrid.h"
#include "Scene/World.h"

struct ScenePaths {
    std::string worldFile;  // as the act lists it
    // The boxes the grids came from: the first grid's, then the second's.
    std::vector<std::unique_ptr<AreaRectangle>> grounds;
    std::unique_ptr<Astart> first;
    std::unique_ptr<Astart> second;  // the stage scene's upper floor; null in other scenes
};

// The current act's grids, in the order of its scenes.
extern std::vector<ScenePaths> g_ActPaths;

struct PathRules {
    std::string secondGraphGrounds;
    bool operator==(const PathRules&) const = default;
};
inline constexpr const char* kPathRulesFile = "GameLoader\\PathRules.txt";
// The rules of the file's bytes; a line that is not a rule is skipped (logged with its number).
PathRules ParsePathRules(std::span<const uint8_t> bytes);

// The grids of one scene from its ground boxes (in world-file order). In the stage scene the
// grounds whose name holds `secondGraphMarker` (when not empty) make the second grid.
ScenePaths BuildScenePaths(const std::string& worldFile, std::vector<std::unique_ptr<AreaRectangle>> grounds,
                           bool stageScene, std::string_view secondGraphMarker);

// Builds g_ActPaths for g_pCurrentAct from its world files (entering an act). A world file that
// cannot be read gets no grids (logged); nobody walks there.
void CreatePathForCurAct();
// Drops the grids (leaving an act).
void ClearActPaths();

// The grid of the loaded scene and its current view; null when the scene is not one of the
// current act's.
Astart* CurrentGrid();

// Sends a walker's path from `start` toward `target` on the current grid (Astart::FindPath).
// Fails, leaving the path alone, while the current view forbids walking or when the scene has
// no grid. Unless `exact`, points are nudged away from corners when nobody follows or when the
// walker is the first brother.
bool FindPath(const math::Vec3& start, const math::Vec3& target, std::vector<math::Vec3>& path, bool exact,
              bool retry, std::string_view walker);
