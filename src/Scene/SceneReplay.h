#pragma once
// The replay conditions of scenes: `scene NAME` (the current scene), `camera NAME` (its
// current view) and `leader ROLE` (the character the player steers).
namespace window {
class ConditionRegistry;
}

void RegisterSceneReplayConditions(window::ConditionRegistry& registry);
