/*
 * Keeps the shared slot-screen state and draws the rows of the registered save and load dialogs
 * from the save folder. Selecting, scrolling and picture reloads all end in UpdateSlotList. It
 * redraws the three rows of both dialogs from FirstShownSlot and SelectedSlot, checking the save
 * files each time rather than caching them. Saving and loading act on SelectedSlot and
 * SelectedSlotEmpty, which SelectSlot sets. Rows and pictures appear only on dialogs registered
 * through SetSlotScreenDialogs; a null dialog is skipped everywhere.
 */
#include "save/SlotScreens.h"

#include <array>

#include "Scene/PersonList.h"
#include "app/state/GameState.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Static.h"
#include "platform/sys/Log.h"
#include "save/SaveFile.h"

SlotScreenState g_SlotScreen;

namespace {

struct SlotScreenDialogs {
    gui::Dialog* save = nullptr;
    gui::Dialog* load = nullptr;
    SlotListLayout layout = SlotListLayout::Standard;
};
SlotScreenDialogs g_Dialogs;

const ResetRegistration kSlotScreenReset([] { ResetSlotScreens(); });

constexpr int kRowPicture = 1000;
constexpr int kRowText = 2000;
constexpr int kRowShade = 1003;
constexpr int kScreenTexture = 1;
// The same 216 by 162 size the slot pictures are written at.
constexpr gfx::Rect kSlotPictureArea = {0, 0, 216, 162};
constexpr gfx::Rect kEmptySlotArea = {750, 289, 969, 454};
constexpr gfx::Rect kHighlightArea = {341, 512, 694, 635};

std::array<gui::Dialog*, 2> Dialogs() { return {g_Dialogs.save, g_Dialogs.load}; }

void ShowAreaOf(gui::Control* control, int texture, const gfx::Rect& area) {
    if (!control) return;
    // Element 0 is created on first use, so any row control can be pointed at a texture area.
    if (!control->GetElement(0)) control->SetElement(0, gui::Element{});
    gui::Element& element = *control->GetElement(0);
    element.texture = texture;
    element.textureRect = area;
}

void SetRowText(gui::Dialog& dialog, int row, const std::string& text) {
    if (gui::Static* label = dialog.GetStatic(kRowText + row)) label->SetText(text);
}

void LoadPicture(int slot) {
    const auto picture = SlotPicturePath(slot);
    const bool saved = SaveSlotExists(slot);
    for (gui::Dialog* dialog : Dialogs()) {
        if (!dialog) continue;
        // Without a save or a path the texture is removed, so a slot whose save is gone stops
        // showing its old picture.
        if (saved && picture) {
            dialog->SetTexture(kSlotTextureBase + slot, *picture);
        } else {
            dialog->RemoveTexture(kSlotTextureBase + slot);
        }
    }
}

std::string RowLabel(int slot) {
    const std::optional<SlotTime> time = SaveSlotTime(slot);
    if (!time) return {};
    // An unreadable save time gives an empty label.
    return g_Dialogs.layout == SlotListLayout::Alternative ? AlternativeSlotLabel(*time) : SlotLabel(*time, slot);
}

void UpdateRow(gui::Dialog& dialog, int row) {
    const int slot = g_SlotScreen.FirstShownSlot + row;
    // With FirstShownSlot 5 and SelectedSlot 6, row 1 is the selected one.
    const bool selected = slot == g_SlotScreen.SelectedSlot;
    if (gui::Control* shade = dialog.GetControl(kRowShade + row)) {
        // The alternative layout shows the highlight area only on the selected row; the standard
        // layout instead shades every row but the selected one.
        if (g_Dialogs.layout == SlotListLayout::Alternative) {
            ShowAreaOf(shade, kScreenTexture, kHighlightArea);
            shade->SetVisible(selected);
        } else {
            shade->SetVisible(!selected);
        }
    }
    gui::Control* picture = dialog.GetControl(kRowPicture + row);
    // An empty slot shows the empty-slot area of the screen texture and has no text.
    if (SaveSlotExists(slot)) {
        ShowAreaOf(picture, kSlotTextureBase + slot, kSlotPictureArea);
        SetRowText(dialog, row, RowLabel(slot));
    } else {
        ShowAreaOf(picture, kScreenTexture, kEmptySlotArea);
        SetRowText(dialog, row, "");
    }
}

bool ContainsScreenPoint(const gui::Dialog& dialog, const gui::Control* control, int x, int y) {
    if (!control) return false;
    const gui::Point origin = dialog.Origin();
    // The point is made relative to the dialog's origin before it is tested against the control's
    // box.
    return gui::RectContains(control->BoundingBox(), gui::Point{x - origin.x, y - origin.y});
}

}  // namespace

void SetSlotScreenDialogs(gui::Dialog* saveScreen, gui::Dialog* loadScreen, SlotListLayout layout) {
    g_Dialogs = {saveScreen, loadScreen, layout};
}

const char* DaySuffix(int day) {
    switch (day) {
        case 1:
        case 21:
        // Days 11, 12 and 13 fall to the default and read "th".
        case 31: return "st   ";
        case 2:
        case 22: return "nd   ";
        case 3:
        case 23: return "rd   ";
        default: return "th   ";
    }
}

const char* MonthText(int month) {
    static constexpr const char* kMonths[] = {"Jan   ", "Feb   ", "Mar   ", "Apr   ", "May   ", "Jun   ",
                                              "Jul   ", "Aug   ", "Sep   ", "Oct   ", "Nov   ", "Dec   "};
    // An out-of-range month gives empty text rather than indexing outside the table.
    return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

std::string SlotLabel(const SlotTime& time, int slot) {
    // Each time field is printed as its tens and units digits, so hour 9 reads "09". The slot is
    // shown counted from 1.
    return platform::Format("\n\n%d", time.day) + DaySuffix(time.day) + MonthText(time.month) +
           platform::Format("%d \n  %d%d : %d%d : %d%d \n%d", time.year, time.hour / 10, time.hour % 10,
                            time.minute / 10, time.minute % 10, time.second / 10, time.second % 10, slot + 1);
}

std::string AlternativeSlotLabel(const SlotTime& time) {
    // Here the fields are printed unpadded, so 9:05:07 reads "9 : 5 : 7".
    return platform::Format("Day %d Month %d Year %d \n  %d : %d : %d", time.day, time.month, time.year, time.hour,
                            time.minute, time.second);
}

void LoadSlotPictures() {
    for (int slot = 0; slot < kSlotCount; ++slot) LoadPicture(slot);
}

// Only the texture is reloaded; the rows are not redrawn.
void RefreshSlotPicture() { LoadPicture(g_SlotScreen.SelectedSlot); }

void ReloadSlotPicture(int slot) {
    LoadPicture(slot);
    // The redraw follows so rows showing this slot pick up the new texture.
    UpdateSlotList();
}

void UpdateSlotList() {
    for (gui::Dialog* dialog : Dialogs()) {
        if (!dialog) continue;
        for (int row = 0; row < kSlotRowCount; ++row) UpdateRow(*dialog, row);
    }
}

int HitTestRow(int x, int y) {
    // Only the dialog of the screen that is up is tested.
    const gui::Dialog* dialog = g_SlotScreen.SlotScreenIsLoad ? g_Dialogs.load : g_Dialogs.save;
    if (!dialog) return -1;
    for (int row = 0; row < kSlotRowCount; ++row) {
        // Within a row the picture is tested before the text, and earlier rows win where controls
        // overlap.
        if (ContainsScreenPoint(*dialog, dialog->GetControl(kRowPicture + row), x, y)) return row;
        if (ContainsScreenPoint(*dialog, dialog->GetControl(kRowText + row), x, y)) return row;
    }
    return -1;
}

int SlotRowAtClick(int x, int y) {
    // The line itself is excluded: y = 705 gives -1.
    if (!g_SlotScreen.SlotScreenShown || y >= kSlotPickMaxY) return -1;
    return HitTestRow(x, y);
}

void SelectSlot(int row) {
    // A row outside 0..2 is ignored, so the -1 from the hit tests can be passed straight in.
    if (row < 0 || row >= kSlotRowCount) return;
    g_SlotScreen.SelectedSlot = g_SlotScreen.FirstShownSlot + row;
    g_SlotScreen.SelectedSlotEmpty = !SaveSlotExists(g_SlotScreen.SelectedSlot);
    UpdateSlotList();
}

void ScrollSlotsUp() {
    // At the top the list stays put but is still redrawn.
    if (g_SlotScreen.FirstShownSlot > 0) --g_SlotScreen.FirstShownSlot;
    UpdateSlotList();
}

void ScrollSlotsDown() {
    // Stopping at 96 keeps the three shown rows within slots 0 to 98.
    if (g_SlotScreen.FirstShownSlot < kLastFirstShownSlot) ++g_SlotScreen.FirstShownSlot;
    UpdateSlotList();
}

void ScrollSlotsByWheel(int wheelDelta) {
    if (!g_SlotScreen.SlotScreenShown || wheelDelta == 0) return;
    // Only the sign counts: any forward turn moves one slot up, however large the delta.
    if (wheelDelta > 0) {
        ScrollSlotsUp();
    } else {
        ScrollSlotsDown();
    }
}

bool SaveSelectedSlot() {
    // The person list is refreshed first so the save holds the current characters.
    UpdatePersonList();
    if (!WriteSaveFile(g_SlotScreen.SelectedSlot)) return false;
    g_SlotScreen.SelectedSlotEmpty = false;
    return true;
}

SlotLoadResult LoadSelectedSlot(bool fromGame) {
    // g_bNewGame is cleared on every outcome, including an empty slot or a failed read.
    g_bNewGame = false;
    if (g_SlotScreen.SelectedSlotEmpty) {
        g_SlotScreen.SelectedSlotEmpty = false;
        return SlotLoadResult::EmptySlot;
    }
    if (fromGame) {
        // From the game the save is read right away. From the title it is only checked, and the
        // Game_LoadGame stage reads it later.
        if (!ReadSaveFile(g_SlotScreen.SelectedSlot)) return SlotLoadResult::Failed;
        g_GameStage = Game_ChangeScene;
    } else {
        if (!CheckSaveFile(g_SlotScreen.SelectedSlot)) return SlotLoadResult::Failed;
        g_GameStage = Game_LoadGame;
    }
    // The slot and the load flag are set only once the read or check succeeded.
    g_LoadSlot = g_SlotScreen.SelectedSlot;
    g_bLoadSave = true;
    return SlotLoadResult::Started;
}

// Dialog registration is left as it is; only the screen state returns to its defaults.
void ResetSlotScreens() { g_SlotScreen = {}; }
