#pragma once
// The callbacks the game gives the framework: device resources, the two frame renders (the
// game's and the loading screen's), the message router with the window rules, and the
// in-game mouse handler.
#include <cstdint>

#include "platform/window/Framework.h"

struct AnimationSet;

namespace app {

bool OnDeviceCreated(gfx::Device& device);
bool OnDeviceReset(gfx::Device& device);
void OnDeviceLost();
void OnDeviceDestroyed();

void OnFrameRender(gfx::Device& device, double totalSeconds, float elapsedSeconds);
void OnLoadingFrameRender(gfx::Device& device, double totalSeconds, float elapsedSeconds);

intptr_t OnMessage(const window::Message& message, bool& noFurtherProcessing);

void OnGameMouse(bool leftDown, bool rightDown, bool middleDown, bool side1Down, bool side2Down, int wheelDelta,
                 int x, int y);

// Installs the shell's services (loading screen, mouse handler) into g_Shell.
void InstallShellServices(window::Framework& framework);
// Waits for a loading thread that is still finishing its last frame.
void JoinLoadingThread();

// The loading screen's pictures ("loadingAni.ani", from the animation cache; not owned):
// entries 0..3 are the chapter pictures, entry 4 the overlay drawn over every one.
extern AnimationSet* g_pLoadingAnis;

// Deletes the game objects in the fixed order after the main loop ends.
void ReleaseGameObjects();

// Whether the player chose windowed or full-screen on the command line (the intro leaves a
// chosen window alone).
void SetWindowModeChosen(bool chosen);
bool WindowModeChosen();

}  // namespace app
