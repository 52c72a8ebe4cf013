#pragma once
// The HUD's places in the shell and what other systems ask of it, on the game's one GameUI.
#include <string>

#include "platform/window/Messages.h"

namespace gfx {
class Device;
}
struct PointerState;
class CDXUTAniButton;

// The play step's HUD hook (UpdateHud): the phone, the popup, the blink, the menu's slide and
// the time and place after a scene change. The conversation's own frame (the approach, voices
// ending, lip sync) is DialogueTick, which the play and script steps call beside it.
void UpdateHud();
// Draws the six dialogs over the scene.
void DrawHud(float elapsedSeconds);
// The HUD's message handler (the last stop of the message routing); true when it used it.
// Only a world in play or in a script has a HUD, and the in-game menu over it (the game
// paused) keeps the messages from the HUD's controls beneath.
bool HudMsgProc(const window::Message& message);

// The loading status: every loading text a load sets (main thread), and the loading screen's
// frame drawing it (the loading thread). Both hold the device lock, so the text never changes
// under the drawing.
void ShowLoadingStatus(const std::string& text);
void DrawLoadingStatus(float elapsedSeconds);

void OnHudDeviceCreated(gfx::Device& device);
void OnHudDeviceReset();
void OnHudDeviceLost();
void OnHudDeviceDestroyed();

// The buttons pressed by one mouse message. The pointer's click marks last a whole frame, so
// later messages of the same frame (a move, the release) must not take them for new clicks.
struct MouseClicks {
    bool left = false;
    bool right = false;
};
// The in-game mouse handler's HUD steps, once the pointer has taken the message: a click on a
// hint box, a left click during a conversation, the right-click menu, and points on the HUD or
// while it is busy (the hover label is then emptied). True when the handling ends here.
bool HudTakesMouse(PointerState& pointer, const MouseClicks& clicks, int x, int y);

// For the menus: a conversation shows its subtitles; the inventory, phone or travel map
// closes (false when none was open); the animated pointer.
bool HudConversationShowing();
bool HudCloseTopPanel();
CDXUTAniButton* HudPointer();

// For events and scripts.
void EnableTravelMap();
void SetHoverLabel(const std::string& text);
void ShowHudMessage(const std::string& text);
void ShowHudPlayPanel(bool shown);
void ShowHintBox(int box);
void HideHintBox();

// Replay conditions "talking" (a conversation runs), "notalking" (none runs), "line ID"
// (that line is on screen) and "map PLACE..." (the travel map is open and offers exactly these
// places, in any order; none named: open and offering none).
void RegisterDialogueReplayConditions();
