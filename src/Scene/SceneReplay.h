#pragma once
// The replay conditions of scenes: `scene NAME` (the current scene), `camera NAME` (its
// current view), `leader ROLE` (the character the player steers), `near ROLE X Z RADIUS` (the
// role stands within RADIUS of the ground point) and `moving ROLE` (it walks, runs or turns on
// its way).
namespace window {
class ConditionRegistry;
}

void RegisterSceneReplayConditions(window::ConditionRegistry& registry);
