/*
 * Thin free functions give the shell, menus, events and scripts their way to the HUD and
 * conversation of the one GameUI, mostly by forwarding through GetGameUI(). ConnectGameUI fills
 * the story services that the inventory and conversation call back through. It also hands the HUD
 * the device when one already exists; otherwise OnHudDeviceCreated does so later. HudTakesMouse
 * decides which mouse messages stop at the HUD, and RegisterDialogueReplayConditions adds
 * conditions a replay can wait on.
 */
#include "story/HudShell.h"

#include <algorithm>

#include "Scene/World.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/MouseCursor.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Clock.h"
#include "platform/window/ReplayConditions.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"


void ConnectGameUI(GameUI& ui) {
    g_StoryServices.sayLine = [](const std::string& lines) { SayLine(lines, false); };
    // A reaction line never cuts short the voice of a conversation's line.
    g_StoryServices.playLineVoice = [](const std::string& line, const std::string& speaker) {
        Conversation& conversation = GetGameUI().conversation;
        if (!conversation.LineVoicePlaying()) conversation.PlayLineVoice(line, speaker);
    };
    g_StoryServices.slotOverlayShown = [](int slot) { return GetGameUI().hud.SlotOverlayShown(slot); };
    // The GameUI passed in by the inventory is the one refreshed; no lookup through GetGameUI is
    // made.
    g_StoryServices.inventoryChanged = [](GameUI& changed) { changed.hud.RefreshGrid(); };
    if (g_pDevice) ui.hud.OnDeviceCreated(*g_pDevice);
}

void UpdateHud() { GetGameUI().hud.Update(platform::TimeMs()); }

void DrawHud(float elapsedSeconds) { GetGameUI().hud.Render(elapsedSeconds); }

bool HudMsgProc(const window::Message& message) {
    // Returning false lets the message go on elsewhere when there is no world, the game is paused,
    // or the stage is neither play nor script.
    if (!g_pWorld || g_GamePaused || (g_GameStage != Game_Play && g_GameStage != Game_Script)) return false;
    return GetGameUI().hud.MsgProc(message);
}

void ShowLoadingStatus(const std::string& text) {
    std::unique_lock<gfx::DeviceMutex> lock;
    // Without a device the lock stays empty, and nothing is locked.
    if (g_pDevice) lock = std::unique_lock(g_pDevice->Mutex());
    GetGameUI().hud.SetLoadingStatus(text);
}

// A load sets its first text (and so makes the GameUI) before the loading thread starts.
void DrawLoadingStatus(float elapsedSeconds) {
    // FindGameUI gives null when no GameUI exists, and then nothing is drawn.
    if (GameUI* ui = FindGameUI()) ui->hud.RenderLoadingStatus(elapsedSeconds);
}

void OnHudDeviceCreated(gfx::Device& device) { GetGameUI().hud.OnDeviceCreated(device); }
void OnHudDeviceReset() { GetGameUI().hud.OnDeviceReset(); }
void OnHudDeviceLost() { GetGameUI().hud.OnDeviceLost(); }
void OnHudDeviceDestroyed() { GetGameUI().hud.OnDeviceDestroyed(); }

bool HudTakesMouse(PointerState& pointer, const MouseClicks& clicks, int x, int y) {
    GameUI& ui = GetGameUI();
    if (clicks.left && g_InGameMenuState > 0) pointer.clickPosition = {-1, -1};
    // Order matters: a hint box takes a left click before the conversation does, and both come
    // before the right click.
    if (clicks.left && ui.hud.HintClick()) return true;
    if (clicks.left && ui.conversation.TakesClicks()) {
        ui.conversation.Click();
        return true;
    }
    // A right click always ends the handling here. It opens the game menu only outside a
    // conversation.
    if (clicks.right) {
        if (!ui.conversation.Running() && g_StoryServices.openGameMenu) g_StoryServices.openGameMenu();
        return true;
    }
    const bool notOnTheScene = ui.hud.ContainsPoint(x, y) || ui.conversation.Running() || ui.hud.Busy();
    // The scene's hover test is skipped here, so a label left from the last area would name a
    // thing the pointer is no longer on.
    if (notOnTheScene) ui.hud.SetHoverLabel("");
    return notOnTheScene;
}

bool HudConversationShowing() { return GetGameUI().conversation.TakesClicks(); }
bool HudCloseTopPanel() { return GetGameUI().hud.CloseTopPanel(); }
CDXUTAniButton* HudPointer() { return GetGameUI().hud.Pointer(); }

void EnableTravelMap() { GetGameUI().hud.EnableTravelMap(); }
void SetHoverLabel(const std::string& text) { GetGameUI().hud.SetHoverLabel(text); }
void ShowHudMessage(const std::string& text) { GetGameUI().hud.ShowMessageText(text); }
void ShowHudPlayPanel(bool shown) { GetGameUI().hud.ShowPlayPanel(shown); }
void ShowHintBox(int box) { GetGameUI().hud.ShowHintBox(box); }
void HideHintBox() { GetGameUI().hud.HideHintBox(); }

void RegisterDialogueReplayConditions() {
    window::ConditionRegistry& registry = window::ReplayConditions();
    // One loop registers both "talking" (wanted true) and "notalking" (wanted false), and each
    // refuses any argument.
    for (const bool wanted : {true, false}) {
        const char* name = wanted ? "talking" : "notalking";
        registry.Register(name, [name, wanted](const std::vector<std::string>& arguments) -> window::BoundCondition {
            if (!arguments.empty()) return {{}, std::string(name) + " takes nothing"};
            return {[wanted] { return IsConversationRunning() == wanted; }, {}};
        });
    }
    registry.Register("line", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        if (arguments.size() != 1) return {{}, "line takes one line id, as the dialogue file writes it"};
        // True only while a conversation takes clicks, no choice menu shows, the current line is
        // this id and the subtitles are in view.
        return {[id = arguments[0]] {
                    const Conversation& conversation = GetGameUI().conversation;
                    return conversation.TakesClicks() && !conversation.state.menuShown &&
                           conversation.state.currentLineId == id && GetGameUI().hud.SubtitlesInView();
                },
                {}};
    });
    registry.Register("map", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        std::vector<std::string> wanted = arguments;
        // Both lists are sorted, so order does not count but repeats do: "map A A" needs two shown
        // buttons reading A.
        std::ranges::sort(wanted);
        return {[wanted] {
                    const Hud& hud = GetGameUI().hud;
                    std::vector<std::string> shown = hud.ShownPlaces();
                    std::ranges::sort(shown);
                    return hud.TravelMapShown() && shown == wanted;
                },
                {}};
    });
}
