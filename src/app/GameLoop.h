#pragma once
// The stage machine: one step of the current g_GameStage per idle pass, run before the frame.

namespace app {

void GameLoop();

// The replay conditions of the shell: `stage NAME` and `music FILE`.
void RegisterShellReplayConditions();

}  // namespace app
