// Who stands about in the scenes besides the brothers: the warden waits in the Hall's doorway,
// off to one side so that a walk to the door passes him. He walks with the left foot planted
// first, which is the model's default; the brothers' right-foot rule is in the scene rules.
#include <string>

#include "Content.h"
#include "Scene/WorldFile.h"
#include "models/Models.h"
#include "platform/math/Matrix.h"

namespace demo {

namespace {

constexpr const char* kWardenRole = "NPC_Warden";
// In the Hall's back doorway (the door spans x -85..85 at z 452), facing into the hall, more
// than 87.5 units from the door's stand point (0, 380) so nobody stops for him on the way out.
constexpr float kWardenX = -60;
constexpr float kWardenZ = 445;

}  // namespace

void AddWalkingCast(const std::string& scene, scene::WorldFilePlan& world) {
    if (scene != "Hall") return;
    world.modelFiles.push_back(RoleModelName("Warden"));
    const int modelId = static_cast<int>(world.modelFiles.size()) - 1;
    world.models.push_back({kWardenRole, modelId, math::Translation(kWardenX, 0, kWardenZ)});
}

}  // namespace demo
