#include "Scene/SceneReplay.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "Scene/Character.h"
#include "Scene/World.h"
#include "platform/sys/Text.h"
#include "platform/window/ReplayConditions.h"
#include "render/D3DModel.h"

namespace {

using Reading = std::string (*)();

// A condition that holds while `read` gives the one argument.
window::ConditionFactory NameCondition(const char* what, Reading read) {
    return [what, read](const std::vector<std::string>& arguments) -> window::BoundCondition {
        if (arguments.size() != 1) return {{}, std::string(what) + " takes one name"};
        return {[read, name = arguments[0]] { return read() == name; }, {}};
    };
}

std::optional<float> NumberOf(const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// `near ROLE X Z RADIUS`: the role stands within RADIUS of (X, Z) on the ground plane.
window::BoundCondition NearCondition(const std::vector<std::string>& arguments) {
    constexpr const char* kUsage = "near takes a role, X, Z and a radius";
    if (arguments.size() != 4) return {{}, kUsage};
    const auto x = NumberOf(arguments[1]);
    const auto z = NumberOf(arguments[2]);
    const auto radius = NumberOf(arguments[3]);
    if (!x || !z || !radius) return {{}, kUsage};
    return {[role = arguments[0], x = *x, z = *z, radius = *radius] {
                const Character* character = FindCharacter(role);
                if (!character) return false;
                const math::Vec3 at = character->Position();
                return std::hypot(at.x - x, at.z - z) <= radius;
            },
            {}};
}

// `moving ROLE`: the role walks, runs, or turns on the way.
window::BoundCondition MovingCondition(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1) return {{}, "moving takes one role"};
    return {[role = arguments[0]] {
                const Character* character = FindCharacter(role);
                return character && IsMoving(*character);
            },
            {}};
}

// `wears ROLE FILE`: the role's model is read from FILE (the model file's name, "Rowan.xmf";
// compared without regard to case, as the data folder's names are).
window::BoundCondition WearsCondition(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) return {{}, "wears takes a role and a model file name"};
    return {[role = arguments[0], file = platform::AsciiLower(arguments[1])] {
                const Character* character = FindCharacter(role);
                return character && character->model && platform::AsciiLower(character->model->FileName()) == file;
            },
            {}};
}

}  // namespace

void RegisterSceneReplayConditions(window::ConditionRegistry& registry) {
    registry.Register("scene", NameCondition("scene", [] { return g_pWorld ? g_pWorld->name : std::string(); }));
    registry.Register("camera", NameCondition("camera", [] { return g_pWorld ? g_pWorld->cameraName : std::string(); }));
    registry.Register("leader", NameCondition("leader", [] {
                          const Character* leader = GetLeader();
                          return leader ? leader->Name() : std::string();
                      }));
    registry.Register("near", NearCondition);
    registry.Register("moving", MovingCondition);
    registry.Register("wears", WearsCondition);
}
