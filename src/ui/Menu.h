#pragma once
// The menu object: the title menu, the in-game menu, the save and load screens, the options
// and the yes/no confirmations, as thirteen dialogs of the dialog kit (numbers and ids in
// MenuIds.h). It is built once by the title stage and lives until the program ends; while the
// game plays its dialogs are hidden.
//
// It gets every window message before the game (MenuMsgProc, which never uses one up), the
// Escape key through MenuEscape, and draws its dialogs after the HUD (RenderMenu). Its dialogs
// have their own callback: the HUD's dialogs have theirs, so each side dispatches only its own
// control ids. The slot list of the save and load screens (rows, pictures, the files) is the
// save system's (save/SlotScreens.h): the menu builds the two dialogs, registers them there and
// routes clicks, the wheel and double-clicks to it.
//
// Pictures come from the "Menu" folder of the data directory (English ones from "Menu\EN");
// a picture that is missing leaves its controls drawing nothing, and the menus still work.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"
#include "ui/MenuIds.h"

namespace gfx {
class Device;
}
class CDXUTAniButton;

// What the menus ask of the rest of the game. The shell installs these; until then each does
// nothing (and the HUD asks read as "no conversation, no panel, no pointer").
struct MenuServices {
    // A new game: the game-wide data back to a fresh start (heard lines, items, clues, journal,
    // the saved-game state).
    std::function<void()> resetGameData;
    // Quit to the title: the scene, characters, mini-games and cached textures go.
    std::function<void()> endGame;
    // The program ends.
    std::function<void()> quitProgram;
    // The HUD: a conversation is on the subtitle bar; close the inventory, phone or travel map
    // (false when none was open); the animated pointer of the HUD's overlay.
    std::function<bool()> conversationShowing;
    std::function<bool()> closeHudPanel;
    std::function<CDXUTAniButton*()> hudPointer;
};
extern MenuServices g_MenuServices;

class TitleMenu {
public:
    // Builds the dialogs on `device` (may be null: they work without drawing) with the pictures
    // of the data directory, hidden but for the title, and registers the slot screens.
    explicit TitleMenu(gfx::Device* device);
    ~TitleMenu();
    TitleMenu(const TitleMenu&) = delete;
    TitleMenu& operator=(const TitleMenu&) = delete;

    gui::Dialog& GetDialog(int index) { return *dialogs_.at(index); }
    const gui::Dialog& GetDialog(int index) const { return *dialogs_.at(index); }

    // ---- Messages, keys, drawing ----
    void MsgProc(const window::Message& message);
    void Escape();
    void Render(float elapsedSeconds);
    // The control events of every menu dialog.
    void OnGuiEvent(uint32_t event, int controlId, gui::Control* control);

    // ---- Screens ----
    void ShowTitle(bool shown);
    void ShowInGameMenu(bool shown);
    void ShowSaveScreen(bool shown);
    void ShowLoadScreen(bool shown);
    void ShowSaveConfirm(bool shown);
    void ShowLoadConfirm(bool shown);
    void ShowQuitProgramConfirm(bool shown);
    void ShowQuitToTitleConfirm(bool shown);
    void ShowBackdrop(bool shown);
    void ShowCursor(bool shown);
    void OpenOptions();
    // Opens the in-game menu over the game (Escape in play, the HUD's menu button, a right
    // click): the menu cursor shows, the HUD pointer plays its menu animation, the game pauses.
    void OpenInGameMenu();
    // The title stage brings the title back after the credits: with no other screen up
    // (g_InGameMenuState -1) the title dialogs and the cursor show.
    void EnsureTitleShown();

    // ---- Device ----
    void OnDeviceCreated(gfx::Device& device);
    void OnDeviceReset();
    void OnDeviceLost();
    void OnDeviceDestroyed();

    // ---- State ----
    bool MenuModal = false;
    int MenuReturnTo = menu::kReturnToTitle;
    bool LoadFromGame = false;
    bool OptionsFromGame = false;

private:
    void Build(gfx::Device* device);
    void BuildTitle();
    void BuildSlotScreens();
    void BuildOptions();
    void BuildConfirmations();
    void BuildInGameMenu();
    void BuildCursor();

    void OnTitleButton(int id);
    void OnInGameButton(int id);
    void OnSlotScreenButton(int id);
    void OnOptionsEvent(uint32_t event, int id, gui::Control* control);
    bool OnConfirmButton(int id);

    void NewGame();
    void StartCredits();
    void BackToGame();
    void LeaveSaveScreen();
    void LeaveLoadScreen();
    void CloseOptions(bool confirmed);
    void SaveNow();
    void LoadNow();
    void QuitToTitle();
    bool SlotDoubleClick(int x, int y);
    void PointerAnimation(int animation);

    std::array<std::unique_ptr<gui::Dialog>, menu::kDialogCount> dialogs_;
};

// The menu object while it exists (from the first title stage to the program's end).
extern std::unique_ptr<TitleMenu> g_pTitleMenu;

// The window procedure's stop at the menu: mouse moves place the menu cursor, presses and the
// wheel reach the slot list, and the message is offered to the dialogs. Never uses a message up.
void MenuMsgProc(const window::Message& message);
// The in-game menu's key machine, run by Escape (see TitleMenu::Escape).
void MenuEscape();
// Draws the menu dialogs in the order 9, 0, 1, 10, 3, 6, 7, 4, 5, 8, 11, 12.
void RenderMenu(float elapsedSeconds);

// Replay condition "menu N": g_InGameMenuState is N.
void RegisterMenuReplayConditions();
