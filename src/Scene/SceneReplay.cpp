#include "Scene/SceneReplay.h"

#include "Scene/Character.h"
#include "Scene/World.h"
#include "platform/window/ReplayConditions.h"

namespace {

using Reading = std::string (*)();

// A condition that holds while `read` gives the one argument.
window::ConditionFactory NameCondition(const char* what, Reading read) {
    return [what, read](const std::vector<std::string>& arguments) -> window::BoundCondition {
        if (arguments.size() != 1) return {{}, std::string(what) + " takes one name"};
        return {[read, name = arguments[0]] { return read() == name; }, {}};
    };
}

}  // namespace

void RegisterSceneReplayConditions(window::ConditionRegistry& registry) {
    registry.Register("scene", NameCondition("scene", [] { return g_pWorld ? g_pWorld->name : std::string(); }));
    registry.Register("camera", NameCondition("camera", [] { return g_pWorld ? g_pWorld->cameraName : std::string(); }));
    registry.Register("leader", NameCondition("leader", [] {
                          const Character* leader = GetLeader();
                          return leader ? leader->Name() : std::string();
                      }));
}
