#pragma once
// The slot list of the save and load screens: which three slots are shown, which one is
// selected, what each row shows, and what saving into or loading from the selected slot does
// to the game's files and state. The menu object owns the two dialogs and their controls and
// registers them here; it decides which dialogs to show or hide and keeps its own menu states.
//
// Row controls on both dialogs, for row r = 0..2: picture 1000 + r, text 2000 + r, shade
// 1003 + r. Texture 100 + slot on both dialogs holds the slot's picture; texture 1 is the
// screen's own picture (the empty-slot and highlight areas are cut from it).
#include <string>

#include "save/SaveSlots.h"

namespace gui {
class Dialog;
}

inline constexpr int kSlotRowCount = 3;
inline constexpr int kLastFirstShownSlot = kSlotCount - kSlotRowCount;  // 96
inline constexpr int kSlotTextureBase = 100;
// Presses and double-clicks at or below this line are never slot picks.
inline constexpr int kSlotPickMaxY = 705;

struct SlotScreenState {
    int FirstShownSlot = 0;  // 0..96
    int SelectedSlot = 0;
    bool SelectedSlotEmpty = false;  // the selected slot has no save file
    bool SlotScreenShown = false;    // a slot screen is up and not covered by its confirmation
    bool SlotScreenIsLoad = false;   // the screen shown is the load screen
};
extern SlotScreenState g_SlotScreen;

// The two layouts of a row's label: the slot screens' own, and the alternative screen's plain
// numbers (which also marks the selected row with the highlight area instead of unshading it).
enum class SlotListLayout { Standard, Alternative };

// The menu registers its save and load dialogs (either may be null) once they are built and
// clears them (null, null) before it destroys them. The layout applies to both.
void SetSlotScreenDialogs(gui::Dialog* saveScreen, gui::Dialog* loadScreen,
                          SlotListLayout layout = SlotListLayout::Standard);

// ---- Labels ----
// "st   ", "nd   ", "rd   " for days 1/21/31, 2/22, 3/23; "th   " for every other day.
const char* DaySuffix(int day);
// "Jan   " .. "Dec   "; empty outside 1..12.
const char* MonthText(int month);
// "\n\n22nd   Mar   2026 \n  09 : 05 : 07 \n99" for slot 98.
std::string SlotLabel(const SlotTime& time, int slot);
// "Day 22 Month 3 Year 2026 \n  9 : 5 : 7".
std::string AlternativeSlotLabel(const SlotTime& time);

// ---- The list ----
// Loads the picture of every slot that has a save as texture 100 + slot on both dialogs.
void LoadSlotPictures();
// The same for SelectedSlot only.
void RefreshSlotPicture();
// The same for one slot (the frame render has just written its picture); redraws the rows.
void ReloadSlotPicture(int slot);
// Redraws the three rows of both dialogs from the files in the save folder.
void UpdateSlotList();
// The row (0..2) whose picture or text control holds the point (screen space) on the screen
// shown (SlotScreenIsLoad picks it), testing picture then text of row 0, then row 1, then
// row 2; -1 when none does.
int HitTestRow(int x, int y);
// The row a left press or double-click at (x, y) picks: -1 unless a slot screen is shown and
// y < 705, else HitTestRow.
int SlotRowAtClick(int x, int y);
// SelectedSlot = FirstShownSlot + row, SelectedSlotEmpty from the save folder, redraw.
void SelectSlot(int row);
// One slot up or down (buttons 522/532 and 523/533), kept within 0..96; redraws.
void ScrollSlotsUp();
void ScrollSlotsDown();
// The mouse wheel while a slot screen is shown: forward scrolls up, backward down.
void ScrollSlotsByWheel(int wheelDelta);

// ---- Actions ----
// Saving into SelectedSlot (540, and a double-click on the save screen): refreshes the person
// list from the characters, writes the save file and asks the frame render for the slot's
// picture (the picture is reloaded once it is written). False when the file could not be
// written (the player has been told; the slot's old save is intact).
bool SaveSelectedSlot();

enum class SlotLoadResult {
    EmptySlot,  // nothing to load: SelectedSlotEmpty was cleared; the load screen stays up
    Failed,     // the save could not be read (the player has been told); nothing changed
    Started,    // the game is loading the slot
};
// Loading SelectedSlot (550, and a double-click on the load screen). Clears g_bNewGame.
// From the game: reads the save file, sets g_bLoadSave and Game_ChangeScene. From the title:
// checks the save file, sets g_bLoadSave and Game_LoadGame (whose load stage reads it).
SlotLoadResult LoadSelectedSlot(bool fromGame);

// Puts the screen state back to its start values (also done by ResetGameState).
void ResetSlotScreens();
