#pragma once
// The parts of the demo game, each written by its own file of the generator.
#include <string>
#include <vector>

#include "DemoOutput.h"
#include "platform/math/Vector.h"

namespace scene {
struct WorldFilePlan;
struct GameDataView;
}  // namespace scene
namespace render {
class Camera3D;
}

namespace demo {

// A click area no pointer reaches: events that only timers, scene entries and lines fire by name.
inline const std::vector<math::Vec2> kOffScreen = {{-20, -20}, {-10, -20}, {-10, -10}, {-20, -10}};

void WriteIntroContent(DemoOutput& out);
// The characters, the props and the model scale table (models/Models.cpp).
void WriteModelContent(DemoOutput& out);
void WriteLoadingContent(DemoOutput& out);
void WriteStoryContent(DemoOutput& out);
// The scenes of both acts: worlds, game data, lights, painted backgrounds, the act list.
void WriteSceneContent(DemoOutput& out);
// The menu pictures, the credits and the new-game comic.
void WriteMenuContent(DemoOutput& out);
// Act 1's events (EventContent.cpp): stand points and click areas the scenes add, and the
// opening script, the follow-up table and the event sounds.
void AddActOneStandPoints(const std::string& scene, scene::WorldFilePlan& world);
void AddActOneEvents(const std::string& scene, const std::string& view, const render::Camera3D& camera,
                     scene::GameDataView& gd);
void WriteEventContent(DemoOutput& out);
// The NPCs standing in the scenes (WalkContent.cpp): the warden at the Gate. Their models in
// the scene's world file, their talk areas over their figures in each view, and the new game's
// person list ("data/start.txt") that places them.
void AddWalkingCast(const std::string& scene, scene::WorldFilePlan& world);
void AddCastTalkAreas(const std::string& scene, const render::Camera3D& camera, scene::GameDataView& gd);
std::string StartPersonList();
// Dialogue files, voices, the HUD's content and the events the warden's lines fire (after the
// scenes).
void WriteDialogueContent(DemoOutput& out);
// The new game's person list and the save rules.
void WriteSaveContent(DemoOutput& out);

}  // namespace demo
