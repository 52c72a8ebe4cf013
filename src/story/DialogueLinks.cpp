/*
 * Binds DialogueLinks to the scene. Each default looks the role up with FindCharacter and acts on
 * it. A missing role makes an action do nothing and makes the two waiting checks answer true, so a
 * conversation never stalls on it. g_DialogueLinks is built by position, so its initializers must
 * keep the struct's field order.
 */
#include "story/DialogueLinks.h"

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/World.h"
#include "render/D3DModel.h"
#include "save/Settings.h"

namespace story {

namespace {

void PlayRoleMotion(const std::string& role, const std::string& motion, bool loop) {
    Character* character = FindCharacter(role);
    if (character && character->model) PlayMotion(*character, motion, loop, true, true);
}

std::string CurrentRoleMotion(const std::string& role) {
    const Character* character = FindCharacter(role);
    return character ? character->currentMotion : std::string();
}

bool RoleMotionFinished(const std::string& role, const std::string& motion) {
    const Character* character = FindCharacter(role);
    if (!character || !character->model) return true;
    const D3DMODEL& model = *character->model;
    if (model.CurrentMotionName() != motion) return true;
    const auto& motions = model.Data().motions;
    // CurrentMotion() counts from 1. When it is 0, the subtraction wraps to the largest size_t,
    // which fails the size check, so the motion counts as finished.
    const size_t index = static_cast<size_t>(model.CurrentMotion() - 1);
    return index >= motions.size() || model.MotionFrame() >= motions[index].duration;
}

bool TurnRoleTowards(const std::string& role, const std::string& towardsRole) {
    Character* character = FindCharacter(role);
    const Character* other = FindCharacter(towardsRole);
    if (!character || !other || character == other || !character->model) return true;
    const math::Vec3 direction = other->Position() - character->Position();
    // Only the horizontal offset counts: a partner straight above or below leaves nothing to turn
    // towards, so the turn is reported done.
    if (direction.x == 0 && direction.z == 0) return true;
    return TurnTowards(*character, direction);
}

void StopRole(const std::string& role) {
    if (Character* character = FindCharacter(role)) Stop(*character);
}

void RoleLipMotion(const std::string& speaker, const std::string& motion, double seconds) {
    Character* character = FindCharacter(speaker);
    if (character && character->model) PlayLipMotion(*character, motion, static_cast<float>(seconds));
}

void CutToCamera(const std::string& camera) {
    if (g_pWorld) ChangeCamera(*g_pWorld, camera);
}

}  // namespace

DialogueLinks g_DialogueLinks{PlayRoleMotion, CurrentRoleMotion, RoleMotionFinished, TurnRoleTowards, StopRole, RoleLipMotion,
                              FireEventByName, CutToCamera, [] { return g_bSpecialScript; },
                              [] { return g_ClickSkips; }};

}  // namespace story
