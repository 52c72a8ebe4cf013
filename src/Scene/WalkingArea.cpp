/*
 * Builds the act's walking grids and finds the one to walk on. CreatePathForCurAct reads the path
 * rules once, then reads each scene's world file and passes its ground boxes to BuildScenePaths.
 * BuildScenePaths makes one Astart grid, or two for the stage scene, and appends them to
 * g_ActPaths in scene order. CurrentGrid matches the loaded world's file name against those
 * entries and picks a grid by the world's pathGraph. FindPath sends its search to that grid.
 */
#include "Scene/WalkingArea.h"

#include "Scene/ActList.h"
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "Scene/SceneRules.h"
#include "Scene/WorldFile.h"
#include "app/state/GameState.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

std::vector<ScenePaths> g_ActPaths;

namespace {

const ResetRegistration kPathsReset([] { g_ActPaths.clear(); });

// The grids get non-owning pointers. The boxes themselves stay owned by the ScenePaths that holds
// the grids.
std::vector<const AreaRectangle*> Boxes(std::span<const std::unique_ptr<AreaRectangle>> grounds) {
    std::vector<const AreaRectangle*> boxes;
    for (const auto& box : grounds) boxes.push_back(box.get());
    return boxes;
}

// With no data path, or a file that cannot be read, the rules are default: an empty marker, so
// BuildScenePaths puts every stage ground in the first grid.
PathRules LoadPathRules() {
    const auto path = DataPath(kPathRulesFile);
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    return bytes ? ParsePathRules(*bytes) : PathRules{};
}

}  // namespace

PathRules ParsePathRules(std::span<const uint8_t> bytes) {
    PathRules rules;
    platform::Utf16LineReader reader(bytes);
    std::string line;
    // Every line read is counted, blank and comment lines too, so a warning names the line as it
    // stands in the file.
    for (int number = 1; reader.Next(line); ++number) {
        const std::string_view content = platform::TrimSpaces(line);
        if (content.empty() || content.front() == '#') continue;
        const auto fields = platform::Split(content, ',');
        // "SecondGraphGrounds, Ground_2F" gives exactly two fields, and both are trimmed. Any
        // other key or field count is warned about. A later valid line overrides an earlier one.
        if (fields.size() == 2 && platform::TrimSpaces(fields[0]) == "SecondGraphGrounds") {
            rules.secondGraphGrounds = platform::TrimSpaces(fields[1]);
        } else {
            platform::LogWarning(platform::Format("%s, line %d: \"%s\" is not a path rule; it is skipped", kPathRulesFile,
                                                  number, line.c_str()));
        }
    }
    return rules;
}

ScenePaths BuildScenePaths(const std::string& worldFile, std::vector<std::unique_ptr<AreaRectangle>> grounds,
                           bool stageScene, std::string_view secondGraphMarker) {
    // The grounds are moved in before Boxes is called, so the grids point at boxes this ScenePaths
    // owns. Moving the unique_ptrs later, as the partition does, leaves the boxes where they are.
    ScenePaths paths{worldFile, std::move(grounds), nullptr, nullptr};
    if (!stageScene) {
        paths.first = std::make_unique<Astart>(Boxes(paths.grounds), worldFile);
        return paths;
    }
    // The partition is stable, so each half keeps world-file order. With marker "2F", grounds A,
    // 2F_B, C become A, C | 2F_B and split is 2. With an empty marker every box stays in front, so
    // the second grid gets no boxes.
    const auto upper = std::stable_partition(paths.grounds.begin(), paths.grounds.end(), [&](const auto& box) {
        return secondGraphMarker.empty() || box->name.find(secondGraphMarker) == std::string::npos;
    });
    const auto split = static_cast<size_t>(upper - paths.grounds.begin());
    const std::span<const std::unique_ptr<AreaRectangle>> all(paths.grounds);
    paths.first = std::make_unique<Astart>(Boxes(all.first(split)), worldFile);
    paths.second = std::make_unique<Astart>(Boxes(all.subspan(split)), worldFile);
    return paths;
}

void CreatePathForCurAct() {
    g_ActPaths.clear();
    if (!g_pCurrentAct) return;
    const PathRules rules = LoadPathRules();
    for (const std::string& worldFile : g_pCurrentAct->scenes) {
        // The empty check keeps an unset StageScene rule from matching a scene.
        const bool stageScene = !g_SceneRules.stageScene.empty() && worldFile == g_SceneRules.stageScene;
        SetLoadingText("begin CreatePathForCurAct");
        World world;
        // On failure the world's grounds stay empty. An entry is still pushed, with grids built
        // from no boxes.
        if (!ReadWorldFile(worldFile, world)) {
            platform::LogWarning("XWF\\" + worldFile + " cannot be read: the scene has no walking areas");
        }
        g_ActPaths.push_back(BuildScenePaths(worldFile, std::move(world.grounds), stageScene, rules.secondGraphGrounds));
    }
}

void ClearActPaths() { g_ActPaths.clear(); }

Astart* CurrentGrid() {
    if (!g_pWorld) return nullptr;
    for (ScenePaths& paths : g_ActPaths) {
        if (paths.worldFile == g_pWorld->worldFileName) {
            // Only pathGraph 1 picks the second grid. In a scene that is not the stage scene that
            // grid is null, so the result is null.
            return g_pWorld->pathGraph == 1 ? paths.second.get() : paths.first.get();
        }
    }
    return nullptr;
}

bool FindPath(const math::Vec3& start, const math::Vec3& target, std::vector<math::Vec3>& path, bool exact,
              bool retry, std::string_view walker) {
    if (g_pWorld && g_pWorld->currentCamera && g_pWorld->currentCamera->viewFlag) return false;
    Astart* grid = CurrentGrid();
    if (!grid) return false;
    // The nudge flag goes to the grid's search together with exact and retry. The header explains
    // what it does.
    const bool nudge = !GetFollower() || walker == kFirstBrother;
    return grid->FindPath(start, target, path, {exact, retry, nudge});
}
