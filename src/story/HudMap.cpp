// The HUD's views of the world: the inventory grid and the item in the hand following the
// mouse, the travel map, and the time and place of the scene with its music.
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "logic/Condition.h"
#include "media/MouseCursor.h"
#include "media/Music.h"
#include "platform/gui/Button.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Static.h"
#include "platform/sys/Text.h"
#include "story/GameUI.h"
#include "story/Hud.h"
#include "story/HudIds.h"
#include "ui/AniButton.h"

namespace {

// The brother's line when the travel map is used while the brothers are apart.
constexpr const char* kNotTogetherLine = "hgtogether1aa";
// The hand's item is drawn this large, beside the pointer.
constexpr int kHandItemSide = 96;
// Offsets in pixels from the pointer, used by FollowMouse: the hand item and hover label sit below
// and right, the animated pointer above and right. With the pointer at (100, 100), the hand item
// goes to (112, 112), the pointer to (118, 82) and the label to (128, 128).
constexpr int kHandItemOffset = 12;
constexpr int kPointerOffset = 18;
constexpr int kHoverLabelOffset = 28;

}  // namespace

// ---- Inventory -------------------------------------------------------------------------------------

void Hud::ShowInventory(bool shown) {
    // Opening the inventory ends the button's blink, so UpdateBlink shows the button steadily
    // again. The grid is then redrawn from the current cells.
    inventory_->SetVisible(shown);
    if (shown) {
        BlinkActive = false;
        RefreshGrid();
    }
}

void Hud::RefreshGrid() {
    gui::ScrollBar& scroll = *inventory_->GetScrollBar(hud::kInventoryScrollBar);
    const int rows = static_cast<int>(ui_.InventoryCells.size()) / GameUI::kGridColumns;
    // The scroll bar counts rows, and its range is never shorter than one page. With 4 columns and
    // 16 slots, 24 cells give 6 rows: range 0 to 6 and page size 4. A FirstShownItem of 8 puts the
    // thumb at row 2.
    scroll.SetTrackRange(0, std::max(rows, GameUI::kGridSlots / GameUI::kGridColumns));
    scroll.SetPageSize(GameUI::kGridSlots / GameUI::kGridColumns);
    scroll.SetTrackPos(ui_.FirstShownItem / GameUI::kGridColumns);
    for (int slot = 0; slot < GameUI::kGridSlots; ++slot) {
        const std::string picture = ui_.ItemPicture(ui_.SlotItem(slot).name).value_or("");
        // slotPictures_ remembers each slot's picture, so only slots whose item changed load a
        // texture again. A missing picture counts as the empty string.
        if (picture == slotPictures_[static_cast<size_t>(slot)]) continue;
        slotPictures_[static_cast<size_t>(slot)] = picture;
        // Each slot owns its own texture index, kFirstSlotTexture plus the slot, so slot 5 loads
        // into its own texture without touching the others.
        const int texture = kFirstSlotTexture + slot;
        if (const auto path = DataPath(picture)) inventory_->SetTexture(texture, *path);
        inventory_->GetControl(hud::kFirstSlotButton + slot)->GetElement(0)->SetTexture(texture, {});
    }
    gui::Static& hand = *overlay_->GetStatic(hud::kHandItem);
    // The hand uses the same cache as the slots: its picture is empty when nothing is held, and it
    // is reloaded only when the held item's picture changes.
    const std::string handPicture = ui_.HandHoldsItem() ? ui_.ItemPicture(ui_.HandItem.name).value_or("") : "";
    if (handPicture != handPicture_) {
        handPicture_ = handPicture;
        if (const auto path = DataPath(handPicture)) overlay_->SetTexture(kHandItemTexture, *path);
        hand.SetSize(kHandItemSide, kHandItemSide);
    }
    hand.SetVisible(!handPicture_.empty());
}

// False when the overlay control is missing. The inventory asks this through its service, so a
// click on a slot whose overlay shows never counts as a double click.
bool Hud::SlotOverlayShown(int slot) const {
    const gui::Control* overlay = inventory_->GetControl(hud::kFirstSlotOverlay + slot);
    return overlay && overlay->GetVisible();
}

void Hud::FollowMouse() {
    if (!g_pCursor) return;
    const PointerPosition at = g_pCursor->pointer.position;
    if (!at.Known()) return;
    overlay_->GetControl(hud::kHandItem)->SetLocation(at.x + kHandItemOffset, at.y + kHandItemOffset);
    pointer_->SetLocation(at.x + kPointerOffset, at.y - kPointerOffset);
    overlay_->GetControl(hud::kHoverLabel)->SetLocation(at.x + kHoverLabelOffset, at.y + kHoverLabelOffset);
}

// ---- Travel map -------------------------------------------------------------------------------------

void Hud::EnableTravelMap() {
    // The flag is set first because ShowTravelMap refuses to open the map without it.
    TravelMapEnabled = true;
    sideMenu_->SetControlEnabled(hud::kTravelMapButton, true);
    RefreshTravelMap();
}

void Hud::ShowTravelMap(bool shown) {
    if (shown && !TravelMapEnabled) return;
    if (shown) RefreshTravelMap();
    travelMap_->SetVisible(shown);
}

// A place is available (state 2) while its condition holds; only those are shown.
void Hud::RefreshTravelMap() {
    // Every place starts hidden (0), and only rows of the travel table whose condition holds get
    // state 2. The index comes from the button id, so button 103 is place 2.
    PlaceState.fill(0);
    for (const story::TravelPlace& place : content.travel) {
        const size_t index = static_cast<size_t>(place.button - hud::kFirstPlaceButton);
        gui::Button& button = *travelMap_->GetButton(place.button);
        button.SetText(place.place);
        button.SetLocation(place.x, place.y);
        button.SetSize(kPlaceButtonWidth, kPlaceButtonHeight);
        if (EvaluateClueExpression(ui_, place.condition)) PlaceState[index] = 2;
    }
    // This loop covers all 15 buttons, so a button with no table row stays hidden.
    for (int index = 0; index < hud::kPlaceCount; ++index) {
        travelMap_->GetControl(hud::kFirstPlaceButton + index)->SetVisible(PlaceState[static_cast<size_t>(index)] == 2);
    }
}

std::vector<std::string> Hud::ShownPlaces() const {
    std::vector<std::string> places;
    if (!travelMap_->GetVisible()) return places;
    for (int index = 0; index < hud::kPlaceCount; ++index) {
        const gui::Button& button = *travelMap_->GetButton(hud::kFirstPlaceButton + index);
        if (button.GetVisible()) places.push_back(button.GetText());
    }
    return places;
}

void Hud::TravelTo(int button) {
    const int index = button - hud::kFirstPlaceButton;
    if (index < 0 || index >= hud::kPlaceCount || PlaceState[static_cast<size_t>(index)] != 2) return;
    // The target is kept even when the trip is then refused because the brothers are apart.
    TravelTarget = button;
    if (!g_pRoles || !g_pRoles->team) {
        ui_.conversation.SayLine(kNotTogetherLine, false);
        return;
    }
    for (const story::TravelPlace& place : content.travel) {
        if (place.button != button) continue;
        ShowTravelMap(false);
        RequestSceneChange(place.scene, place.camera, place.startPoint);
        return;
    }
}

// ---- Time and place ---------------------------------------------------------------------------------

std::string Hud::PlaceSceneName() const {
    const Character* leader = GetLeader();
    // The leader's scene is used unless there is no leader or it reads "NULL"; then the world's
    // name is used, or else an empty string. A ".gd" ending is cut in any case, so "Dock.GD"
    // becomes "Dock".
    std::string scene = leader && leader->sceneName != "NULL" ? leader->sceneName : g_pWorld ? g_pWorld->name : "";
    if (platform::EndsWithIgnoreCase(scene, ".gd")) scene.resize(scene.size() - 3);
    return scene;
}

void Hud::UpdateTimeAndPlace() {
    if (g_GameStage == Game_Script) return;
    placeScene_ = PlaceSceneName();
    std::string time;
    // The first time row whose condition holds wins, so the table's order is its priority. If no
    // row holds, the text is left empty.
    for (const story::TimeRow& row : content.times) {
        if (EvaluateClueExpression(ui_, row.condition)) {
            time = row.text;
            break;
        }
    }
    sideMenu_->GetStatic(hud::kTimeText)->SetText(time);
    for (const story::PlaceRow& row : content.places) {
        // The first place row for this scene (matched in any case) whose condition holds sets the
        // text. It switches the music only when the row names some. With no match, the text is
        // emptied and the music is left playing.
        if (!platform::EqualsIgnoreCase(row.scene, placeScene_) || !EvaluateClueExpression(ui_, row.condition)) continue;
        sideMenu_->GetStatic(hud::kPlaceText)->SetText(row.place);
        if (!row.music.empty()) SwitchMusic(row.music);
        return;
    }
    sideMenu_->GetStatic(hud::kPlaceText)->SetText("");
}
