// The HUD's dialogs: their controls with the ids, places and sizes the game knows them by,
// their pictures and fonts, drawing, messages and the one callback of all six.
#include "story/Hud.h"

#include "app/state/GameState.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Static.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/text/Font.h"
#include "story/GameUI.h"
#include "story/HudIds.h"
#include "ui/AniButton.h"
#include "ui/StaticChoice.h"

using gfx::ColorArgb;
using text::DT_LEFT;
using text::DT_TOP;
using text::DT_WORDBREAK;

namespace {

// Registered in LoadPictures when the data folder has it; the dialogs name their fonts by the face
// below, not by this path.
constexpr const char* kFontFile = "Font\\vornt.ttf";
constexpr const char* kHudFace = "Comic Sans MS";
constexpr uint32_t kTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK;
constexpr gfx::Color kWhite = 0xFFFFFFFF;
// Black at alpha 190 of 255, so the scene shows through the subtitle bar.
constexpr gfx::Color kBarShade = ColorArgb(190, 0, 0, 0);
constexpr gfx::Color kPanelShade = ColorArgb(220, 24, 22, 30);

// The subtitle dialog and its shaded bar share this height, so the bar covers the whole dialog.
constexpr int kSubtitleHeight = 140;
constexpr int kInventoryX = 235, kInventoryY = 143;
constexpr int kTravelMapX = 111, kTravelMapY = 33;
// The y of each choice row inside the subtitle dialog, one entry per hud::kChoiceCount; a count
// above three would leave the extra rows at y 0.
constexpr int kChoiceRows[hud::kChoiceCount] = {20, 50, 80};

// Picture numbers of the dialogs' texture lists.
constexpr int kBackgroundTexture = 1;
constexpr int kSecondTexture = 2;
constexpr int kFlatPhoneTexture = 4;
constexpr int kGrayTexture = 10;  // the overlay's ".\data\UI\EN\grayBG.tga"

// The text statics of the HUD: font 1 of their dialog, white, top-left, wrapped.
gui::Static* AddText(gui::Dialog& dialog, int id, std::string_view text, int x, int y, int width, int height,
                     int font = 1) {
    // Sets element 0's font by index; what size font 1 has depends on SetDialogFonts for that
    // dialog.
    gui::Static* control = dialog.AddStatic(id, text, x, y, width, height);
    control->GetElement(0)->SetFont(font, kWhite, kTextFormat);
    return control;
}

// A static with no text whose element 0 is filled with `color`; ShowPicture may later put a
// texture on the same element.
gui::Static* AddFill(gui::Dialog& dialog, int id, int x, int y, int width, int height, gfx::Color color) {
    gui::Static* control = dialog.AddStatic(id, "", x, y, width, height);
    control->GetElement(0)->SetFill(color);
    return control;
}

// A picture of the dialog's texture list on the control (the whole texture when `area` is
// empty).
void ShowPicture(gui::Control& control, int texture, const gfx::Rect& area = {}) {
    control.GetElement(0)->SetTexture(texture, area);
}

// DataPath yields nothing when the file is not found. The dialog's texture slot is then left as it
// was, with no error.
void SetTextureFromData(gui::Dialog& dialog, int index, std::string_view name) {
    if (const auto path = DataPath(name)) dialog.SetTexture(index, *path);
}

}  // namespace

// All six dialogs exist before any callback is set. Every callback captures this Hud, so the Hud
// must stay at its address while the dialogs live.
Hud::Hud(GameUI& ui) : ui_(ui) {
    CreateSubtitleDialog();
    CreateInventoryDialog();
    CreateSideMenuDialog();
    CreateTravelMapDialog();
    CreateOverlayDialog();
    CreatePopupDialog();
    for (gui::Dialog* dialog : Dialogs()) {
        dialog->SetCallback([this](uint32_t event, int id, gui::Control* control, void*) { OnGuiEvent(event, id, control); });
    }
}

Hud::~Hud() = default;

// Back to front: Render draws in this order, so the popup dialog lands on top, and MsgProc asks
// the dialogs in reverse.
std::array<gui::Dialog*, 6> Hud::Dialogs() const {
    return {subtitle_.get(), inventory_.get(), sideMenu_.get(), travelMap_.get(), overlay_.get(), popup_.get()};
}

// Font 1 is 24 points everywhere but the side menu. There it is 18 points, and font 2 carries the
// 24-point size.
void Hud::SetDialogFonts(gui::Dialog& dialog, bool sideMenu) {
    dialog.SetFont(1, kHudFace, sideMenu ? 18 : 24, text::FW_NORMAL);
    if (sideMenu) dialog.SetFont(2, kHudFace, 24, text::FW_NORMAL);
}

// ---- Creation ------------------------------------------------------------------------------------

void Hud::CreateSubtitleDialog() {
    subtitle_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *subtitle_;
    SetDialogFonts(d, false);
    // The dialog starts at the hidden y; ShowSubtitles moves it into view rather than toggling its
    // visibility.
    d.SetLocation(0, Conversation::kSubtitleHiddenY);
    d.SetSize(kScreenWidth, kSubtitleHeight);
    AddFill(d, hud::kSubtitleBar, 0, 0, kScreenWidth, kSubtitleHeight, kBarShade);
    AddText(d, hud::kSpeakerName, "", 25, 20, 100, 140);
    AddText(d, hud::kLineText, "", 130, 20, 874, 140);
    ShowPicture(*AddFill(d, hud::kConversationMarker, 978, 90, 26, 26, kWhite), kBackgroundTexture);
    for (int slot = 0; slot < hud::kChoiceCount; ++slot) {
        // Each choice row reaches OnGuiEvent as id kFirstChoice + slot and stays hidden until
        // ShowChoice fills it.
        CDXUTStaticChoice* choice = AddStaticChoice(d, hud::kFirstChoice + slot, kChoiceRows[slot], nullptr);
        choice->GetElement(0)->SetFont(1, kWhite, kTextFormat);
        choice->SetVisible(false);
    }
    // Made with the talk marker texture, then hidden; ShowConversationMarker turns it on.
    d.GetStatic(hud::kConversationMarker)->SetVisible(false);
}

void Hud::CreateInventoryDialog() {
    inventory_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *inventory_;
    SetDialogFonts(d, false);
    d.SetLocation(kInventoryX, kInventoryY);
    d.SetSize(555, 482);
    d.SetVisible(false);
    ShowPicture(*AddFill(d, hud::kInventoryBackground, 0, 0, 555, 482, kWhite), kBackgroundTexture);
    // SetSendsEvents makes track moves reach OnGuiEvent, which turns the track position into
    // FirstShownItem.
    gui::ScrollBar* scroll = d.AddScrollBar(hud::kInventoryScrollBar, 500, 52, 24, 375, 0, 4, 0, 4);
    scroll->SetSendsEvents(true);
    constexpr int kColumns[] = {88, 189, 290, 391};
    constexpr int kRows[] = {52, 153, 254, 355};
    // Slot to place: column slot % 4 and row slot / 4, so slot 6 sits at x 290, y 153. Columns and
    // rows are 101 pixels apart for 72-pixel buttons.
    for (int slot = 0; slot < GameUI::kGridSlots; ++slot) {
        const int x = kColumns[slot % GameUI::kGridColumns];
        const int y = kRows[slot / GameUI::kGridColumns];
        d.AddButton(hud::kFirstSlotButton + slot, "", x, y, 72, 72);
    }
    // A second pass, after every button exists, reads each button's place so its overlay covers it
    // exactly; all overlays start hidden.
    for (int slot = 0; slot < GameUI::kGridSlots; ++slot) {
        const gui::Control* button = d.GetControl(hud::kFirstSlotButton + slot);
        gui::Static* overlay = d.AddStatic(hud::kFirstSlotOverlay + slot, "", button->X(), button->Y(), 72, 72);
        ShowPicture(*overlay, kSecondTexture);
        overlay->SetVisible(false);
    }
}

void Hud::CreateSideMenuDialog() {
    sideMenu_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *sideMenu_;
    SetDialogFonts(d, true);
    d.SetLocation(0, 0);
    d.SetSize(280, 768);
    ShowPicture(*AddFill(d, hud::kSideMenuBackground, 82, 0, 197, 124, kWhite), kBackgroundTexture);
    AddText(d, hud::kTimeText, "TIME:10:00 AM", 144, 25, 138, 21);
    AddText(d, hud::kPlaceText, "", 144, 46, 138, 70);
    AddFill(d, hud::kTeamPanel, 146, 194, 128, 102, kPanelShade);
    // The map button answers to the M key and starts disabled.
    d.AddButton(hud::kTravelMapButton, "Map", 96, 32, 44, 60, 'M');
    d.SetControlEnabled(hud::kTravelMapButton, false);
    // The three buttons without a fixed place go down the left edge.
    d.AddButton(hud::kGameMenuButton, "Menu", 0, 0, 80, 80);
    d.AddButton(hud::kInventoryButton, "Items", 0, 80, 80, 80);
    d.AddButton(hud::kCellphoneButton, "Phone", 0, 160, 80, 80);
    d.AddButton(hud::kSelectModeButton, "Team", 173, 122, 80, 80);
    // Texture 3 of the side menu is the phone picture loaded in LoadPictures.
    ShowPicture(*AddFill(d, hud::kPhonePanel, 20, 238, 219, 517, kWhite), 3);
    d.AddButton(hud::kChangeModeButton, "Mode", 187, 204, 46, 30);
    d.AddButton(hud::kSelectTobinButton, "T", 153, 249, 44, 44);
    d.AddButton(hud::kSelectRowanButton, "R", 223, 249, 44, 44);
    d.AddButton(hud::kDialButton, "", 50, 646, 27, 36);
    d.AddButton(hud::kHidePhoneButton, "", 183, 646, 27, 36);
    d.AddButton(hud::kBackToMenuButton, "", 115, 592, 27, 36);
    d.AddButton(hud::kPhoneHomeButton, "", 116, 664, 27, 36);
    d.AddButton(hud::kLastPageButton, "<", 74, 633, 36, 27);
    d.AddButton(hud::kNextPageButton, ">", 150, 633, 36, 27);
    AddFill(d, hud::kTeamModeMark, 177, 275, 24, 13, ColorArgb(255, 240, 200, 80));
    AddFill(d, hud::kTobinPortrait, 153, 212, 42, 42, ColorArgb(255, 90, 120, 170));
    AddFill(d, hud::kRowanPortrait, 228, 212, 42, 42, ColorArgb(255, 170, 110, 80));
    gui::ListBox* list = d.AddListBox(hud::kPhoneList, 45, 300, 170, 240);
    list->GetElement(0)->SetFont(1, kWhite, DT_LEFT | text::DT_VCENTER);
    list->GetElement(1)->SetFont(1, kWhite, DT_LEFT | text::DT_VCENTER);
    AddText(d, hud::kPageText, "", 108, 554, 166, 20);
    AddText(d, hud::kJournalText, "", 58, 340, 140, 200, 0);
    // PhoneOpen is set first so the TogglePhone below flips it to closed; CloseTopPanel uses the
    // same call to put the phone away. The side menu therefore starts with the phone away.
    ShowTeamPanel(false);
    PhoneOpen = true;
    TogglePhone();
}

void Hud::CreateTravelMapDialog() {
    travelMap_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *travelMap_;
    SetDialogFonts(d, false);
    d.SetLocation(kTravelMapX, kTravelMapY);
    d.SetSize(802, 702);
    d.SetVisible(false);
    // The frame takes texture 1 of the map dialog and the map picture texture 2, both loaded in
    // LoadPictures.
    ShowPicture(*AddFill(d, hud::kMapFrame, 0, 0, 802, 702, kPanelShade), kBackgroundTexture);
    ShowPicture(*AddFill(d, hud::kMapPicture, 30, 58, 768, 480, kWhite), kSecondTexture);
    d.AddButton(hud::kMapCloseButton, "Back", 25, 625, 234, 74);
    d.AddButton(hud::kMapInventoryButton, "Items", 282, 625, 234, 74);
    d.AddButton(hud::kMapGameMenuButton, "Menu", 538, 625, 234, 74);
    // Place buttons take no space and stay hidden when made; OnGuiEvent routes their clicks to
    // TravelTo by control id.
    for (int place = 0; place < hud::kPlaceCount; ++place) {
        gui::Button* button = d.AddButton(hud::kFirstPlaceButton + place, "", 0, 0, 0, 0);
        button->GetElement(0)->SetFont(1, kWhite, text::DT_CENTER | text::DT_VCENTER);
        button->SetVisible(false);
    }
}

void Hud::CreateOverlayDialog() {
    overlay_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *overlay_;
    SetDialogFonts(d, false);
    d.SetLocation(0, 0);
    d.SetSize(kScreenWidth, 768);
    // The gained-item mark uses the overlay's texture 2, newItem.tga.
    ShowPicture(*AddFill(d, hud::kPopupMark, 355, 485, 90, 90, kWhite), kSecondTexture);
    AddText(d, hud::kMessageText, "", 0, 0, 410, 60);
    AddFill(d, hud::kTopBar, 0, 0, kScreenWidth, 80, ColorArgb(255, 0, 0, 0));
    AddFill(d, hud::kBottomBar, 0, 688, kScreenWidth, 80, ColorArgb(255, 0, 0, 0));
    AddText(d, hud::kBottomSpeaker, "", 15, 690, 105, 80);
    AddText(d, hud::kBottomText, "", 125, 690, 890, 80);
    ShowPicture(*AddFill(d, hud::kPortraitPane, 600, 100, 400, 600, kWhite), kGrayTexture);
    ShowPicture(*AddFill(d, hud::kSidePane, 400, 100, 200, 500, kWhite), kGrayTexture);
    // Loading frames pass no game time, so the status shows at once instead of fading in.
    gui::BlendColor& statusColor = AddText(d, hud::kLoadingStatus, "", 400, 200, 400, 180)->GetElement(0)->fontColor;
    statusColor.current = statusColor.states[static_cast<size_t>(gui::ControlState::Normal)];
    // Four statics with no size or text; the loop below hides them like the rest.
    for (int id : {hud::kPictureA, hud::kPictureB, hud::kPictureC, hud::kPictureD}) d.AddStatic(id, "", 0, 0, 0, 0);
    ShowPicture(*AddFill(d, hud::kHandItem, 0, 0, 86, 86, kWhite), kHandItemTexture);
    // Its animation file is set in LoadPictures.
    pointer_ = AddAniButton(d, nullptr);
    AddText(d, hud::kHoverLabel, "", 0, 0, 300, 150);
    // Everything in the overlay starts hidden except the animated pointer and the hover label, and
    // the label holds no text until SetHoverLabel.
    for (const auto& control : d.Controls()) {
        if (control->GetID() != hud::kAnimatedPointer && control->GetID() != hud::kHoverLabel) control->SetVisible(false);
    }
}

void Hud::CreatePopupDialog() {
    popup_ = std::make_unique<gui::Dialog>();
    gui::Dialog& d = *popup_;
    SetDialogFonts(d, false);
    d.SetLocation(0, 0);
    d.SetSize(kScreenWidth, 768);
    // The popup's controls all start hidden; ShowHintBox shows the picture when a hint box is
    // wanted.
    ShowPicture(*AddFill(d, hud::kPopupFrame, 327, 450, 442, 160, kPanelShade), kBackgroundTexture);
    AddText(d, hud::kPopupText, "", 460, 500, 300, 650);
    d.AddStatic(hud::kPopupPicture, "", 300, 80, 500, 500);
    for (const auto& control : d.Controls()) control->SetVisible(false);
}

// ---- Pictures, fonts, device ----------------------------------------------------------------------

void Hud::LoadPictures() {
    if (const auto font = DataPath(kFontFile)) text::RegisterFontFile(*font);
    SetTextureFromData(*subtitle_, kBackgroundTexture, "UI\\EN\\talkMarker.tga");
    SetTextureFromData(*inventory_, kBackgroundTexture, "UI\\EN\\inventoryBG.tga");
    SetTextureFromData(*inventory_, kSecondTexture, "UI\\ItemTexture\\unuse.tga");
    SetTextureFromData(*sideMenu_, kBackgroundTexture, "UI\\EN\\sideMenu.tga");
    SetTextureFromData(*sideMenu_, 3, "UI\\EN\\phone.tga");
    SetTextureFromData(*sideMenu_, kFlatPhoneTexture, "UI\\EN\\phoneFlat.tga");
    SetTextureFromData(*travelMap_, kBackgroundTexture, "UI\\EN\\mapFrame.tga");
    SetTextureFromData(*travelMap_, kSecondTexture, "UI\\EN\\travelMap.tga");
    SetTextureFromData(*overlay_, kSecondTexture, "UI\\EN\\newItem.tga");
    SetTextureFromData(*overlay_, kGrayTexture, "UI\\EN\\grayBG.tga");
    SetTextureFromData(*popup_, kBackgroundTexture, "UI\\EN\\popupFrame.tga");
    // Hint pictures go into popup texture slots numbered as the boxes themselves, because
    // ShowHintBox uses the box number as the texture index.
    for (int box : {2, 3, 5, 6}) SetTextureFromData(*popup_, box, platform::Format("UI\\EN\\hint%d.tga", box));
    SetAnimation(*pointer_, "HudPointer.ani");
}

// Forwards to all six dialogs in drawing order.
void Hud::OnDeviceCreated(gfx::Device& device) {
    for (gui::Dialog* dialog : Dialogs()) dialog->OnDeviceCreated(device);
}

void Hud::OnDeviceReset() {
    for (gui::Dialog* dialog : Dialogs()) dialog->OnDeviceReset();
}

void Hud::OnDeviceLost() {
    for (gui::Dialog* dialog : Dialogs()) dialog->OnDeviceLost();
}

void Hud::OnDeviceDestroyed() {
    for (gui::Dialog* dialog : Dialogs()) dialog->OnDeviceDestroyed();
}

// ---- Each frame ----------------------------------------------------------------------------------

void Hud::Update(uint32_t nowMs) {
    // Compared with placeScene_ so the time and place texts are rewritten only when the place
    // scene differs.
    if (PlaceSceneName() != placeScene_) UpdateTimeAndPlace();
    // While the new-game hints run, the new-game box is put back each frame if another box
    // replaced it or none shows.
    if (g_TutorialState == kNewGameHints && hintBox_ != kNewGameHintBox) ShowHintBox(kNewGameHintBox);
    PutPhoneAwayWhenDone();
    UpdatePhoneCall(nowMs);
    UpdateBlink(nowMs);
    // The popup's timeout runs before its controls are updated, so a popup that expires this frame
    // is hidden this frame.
    ui_.UpdatePopup(nowMs);
    UpdatePopupControls();
    UpdateSlide(nowMs);
    FollowMouse();
}

void Hud::Render(float elapsedSeconds) {
    for (gui::Dialog* dialog : Dialogs()) dialog->Render(elapsedSeconds);
}

bool Hud::MsgProc(const window::Message& message) {
    const std::array<gui::Dialog*, 6> dialogs = Dialogs();
    // Front to back: the last dialog drawn gets the message first, and the first one that takes it
    // ends the walk.
    for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog) {
        if ((*dialog)->MsgProc(message)) return true;
    }
    return false;
}

void Hud::OnGuiEvent(uint32_t event, int id, gui::Control* control) {
    // Choice, slot and place controls are recognised by id range. For them only button clicks act,
    // and the offset from the first id is the slot passed on.
    if (id >= hud::kFirstChoice && id < hud::kFirstChoice + hud::kChoiceCount) {
        if (event == gui::EVENT_BUTTON_CLICKED) ui_.conversation.ClickChoice(id - hud::kFirstChoice);
    } else if (id >= hud::kFirstSlotButton && id < hud::kFirstSlotButton + GameUI::kGridSlots) {
        if (event == gui::EVENT_BUTTON_CLICKED) ui_.ClickInventorySlot(id - hud::kFirstSlotButton);
    } else if (id == hud::kInventoryScrollBar) {
        ui_.FirstShownItem = static_cast<gui::ScrollBar*>(control)->GetTrackPos() * GameUI::kGridColumns;
        RefreshGrid();
    } else if (id >= hud::kFirstPlaceButton && id < hud::kFirstPlaceButton + hud::kPlaceCount) {
        // TravelTo gets the control id, not the place's index.
        if (event == gui::EVENT_BUTTON_CLICKED) TravelTo(id);
    } else if (event == gui::EVENT_BUTTON_CLICKED && id == hud::kMapCloseButton) {
        ShowTravelMap(false);
    } else if (event == gui::EVENT_BUTTON_CLICKED && id == hud::kMapInventoryButton) {
        ShowTravelMap(false);
        ShowInventory(true);
    } else if (event == gui::EVENT_BUTTON_CLICKED && id == hud::kMapGameMenuButton) {
        ShowTravelMap(false);
        if (g_StoryServices.openGameMenu) g_StoryServices.openGameMenu();
    } else if (id == hud::kPhoneList) {
        OnPhoneListEvent(event);
    } else {
        OnSideMenuEvent(event, id);
    }
}

// The phone counts through PhoneOpen, the other panels through their dialog's visibility.
bool Hud::PanelOpen() const { return inventory_->GetVisible() || travelMap_->GetVisible() || PhoneOpen; }

// Closes one panel per call: the inventory first, then the phone, then the map. Returns false when
// none was open.
bool Hud::CloseTopPanel() {
    if (inventory_->GetVisible()) {
        ShowInventory(false);
        // The hover label is cleared with the grid so no text stays after it closes.
        SetHoverLabel("");
    } else if (PhoneOpen) {
        TogglePhone();
    } else if (travelMap_->GetVisible()) {
        ShowTravelMap(false);
    } else {
        return false;
    }
    return true;
}

// Takes screen coordinates, and `inside` makes them relative to the dialog. For the inventory at
// 235, 143, the point 300, 200 is 65, 57 inside its 555 by 482 box.
bool Hud::ContainsPoint(int x, int y) const {
    const auto inside = [x, y](const gui::Dialog& dialog, int left, int top, int width, int height) {
        const int dx = x - dialog.X(), dy = y - dialog.Y();
        return dx >= left && dx < left + width && dy >= top && dy < top + height;
    };
    // The open panels and the subtitle bar cover the scene; on the side menu and the letterbox
    // only what is shown counts.
    for (const gui::Dialog* dialog : {inventory_.get(), travelMap_.get(), subtitle_.get()}) {
        // A visible panel counts as its whole rectangle, whatever its picture shows.
        if (dialog->GetVisible() && inside(*dialog, 0, 0, dialog->Width(), dialog->Height())) return true;
    }
    for (const gui::Dialog* dialog : {sideMenu_.get(), overlay_.get()}) {
        if (!dialog->GetVisible()) continue;
        for (const auto& control : dialog->Controls()) {
            const int id = control->GetID();
            // The pointer, hover label, hand item and message text never count as covering the
            // scene.
            if (id == hud::kHoverLabel || id == hud::kHandItem || id == hud::kAnimatedPointer || id == hud::kMessageText) continue;
            if (control->GetVisible() && inside(*dialog, control->X(), control->Y(), control->Width(), control->Height())) return true;
        }
    }
    return false;
}

// ---- Conversations --------------------------------------------------------------------------------

void Hud::ShowSubtitles(bool inView) {
    // Moves the dialog between the shown and hidden y; its visibility is not touched.
    subtitle_->SetLocation(0, inView ? Conversation::kSubtitleY : Conversation::kSubtitleHiddenY);
}

// Exact comparison, so any y other than kSubtitleY reads as out of view.
bool Hud::SubtitlesInView() const { return subtitle_->Y() == Conversation::kSubtitleY; }

void Hud::ShowLine(const std::string& text) {
    subtitle_->GetStatic(hud::kLineText)->SetText(text);
    subtitle_->GetStatic(hud::kLineText)->SetVisible(true);
    // The bottom subtitle text follows every line, but whether it shows is up to
    // ShowBottomSubtitles.
    overlay_->GetStatic(hud::kBottomText)->SetText(text);
    // A line replaces any question menu, so all choice rows are hidden.
    for (int slot = 0; slot < hud::kChoiceCount; ++slot) subtitle_->GetControl(hud::kFirstChoice + slot)->SetVisible(false);
}

void Hud::SetSpeaker(const std::string& label, bool bottomToo) {
    subtitle_->GetStatic(hud::kSpeakerName)->SetText(label);
    // The bottom speaker changes only with bottomToo; otherwise it keeps the last label given that
    // way.
    if (bottomToo) overlay_->GetStatic(hud::kBottomSpeaker)->SetText(label);
}

void Hud::HideLineAndChoices() {
    subtitle_->GetStatic(hud::kLineText)->SetVisible(false);
    for (int slot = 0; slot < hud::kChoiceCount; ++slot) subtitle_->GetControl(hud::kFirstChoice + slot)->SetVisible(false);
}

void Hud::ShowChoice(int slot, const std::string& text) {
    auto* choice = static_cast<CDXUTStaticChoice*>(subtitle_->GetControl(hud::kFirstChoice + slot));
    choice->SetText(text);
    choice->SetVisible(true);
}

void Hud::ShowConversationMarker(bool shown) { subtitle_->GetStatic(hud::kConversationMarker)->SetVisible(shown); }

void Hud::ShowBottomSubtitles(bool shown) {
    for (int id : {hud::kBottomText, hud::kBottomSpeaker}) {
        gui::Static* text = overlay_->GetStatic(id);
        // Showing also clears the text, so it must come before the ShowLine whose line should
        // appear at the bottom.
        text->SetText("");
        text->SetVisible(shown);
    }
}

void Hud::ShowPlayPanel(bool shown) {
    // The letterbox bars are the play panel's opposite: they show while the panel is hidden.
    overlay_->GetStatic(hud::kTopBar)->SetVisible(!shown);
    overlay_->GetStatic(hud::kBottomBar)->SetVisible(!shown);
    if (!shown) {
        // Hiding the play panel closes at most one open panel, the first in CloseTopPanel's order,
        // and hides the team panel.
        CloseTopPanel();
        ShowTeamPanel(false);
    }
    // The slide changes only when it must head the other way. Showing during kSlideClosing turns
    // it into kSlideOpening from wherever the menu stands.
    const bool open = MenuSlideState == kSlideOpen || MenuSlideState == kSlideOpening;
    if (open != shown) MenuSlideState = shown ? kSlideOpening : kSlideClosing;
}

void Hud::UpdateSlide(uint32_t now) {
    if (MenuSlideState != kSlideClosing && MenuSlideState != kSlideOpening) return;
    // Unsigned milliseconds, so the wait survives a clock wrap; lastSlideStep_ moves only when a
    // step is taken.
    if (now - lastSlideStep_ < kSlideStepMs) return;
    lastSlideStep_ = now;
    const bool closing = MenuSlideState == kSlideClosing;
    const int target = closing ? kSideMenuClosedX : 0;
    // Each step moves kSlideStep pixels, clamped at the target. Opening from x -10 with a larger
    // step lands on 0, and the state becomes kSlideOpen.
    const int x = closing ? std::max(sideMenu_->X() - kSlideStep, target) : std::min(sideMenu_->X() + kSlideStep, target);
    sideMenu_->SetLocation(x, sideMenu_->Y());
    if (x == target) MenuSlideState = closing ? kSlideClosed : kSlideOpen;
}

// ---- Overlay --------------------------------------------------------------------------------------

void Hud::ShowHintBox(int box) {
    gui::Static* picture = popup_->GetStatic(hud::kPopupPicture);
    // The new game's box is a larger picture.
    const int side = box == kNewGameHintBox ? 512 : 500;
    // The box number doubles as the popup texture index LoadPictures filled; only the top-left
    // square of that side is shown.
    ShowPicture(*picture, box, {0, 0, side, side});
    picture->SetVisible(true);
    // 0 means no box, which HintBoxShown and Update rely on.
    hintBox_ = box;
}

void Hud::HideHintBox() {
    popup_->GetStatic(hud::kPopupPicture)->SetVisible(false);
    hintBox_ = 0;
}

bool Hud::HintBoxShown() const { return hintBox_ != 0; }

namespace {

// The hint states in which a left click shows the next box or hides the one shown.
struct HintStep {
    // `state` is the g_TutorialState a step applies to, and `next` is the state the click leaves
    // behind.
    int state;
    int showBox;  // 0: the click hides the box
    int next;
};
// State 1 shows box 5 and moves to 2; state 2 hides it and moves to 3. States missing here, such
// as 3 and 6, take no hint clicks.
constexpr HintStep kHintSteps[] = {{1, 5, 2}, {2, 0, 3}, {4, 3, 5}, {5, 0, 6}};
constexpr int kHintsDone = 0;

}  // namespace

bool Hud::HintClick() {
    // During the new-game hints, any hint click hides the box and ends the hints.
    if (g_TutorialState == kNewGameHints) {
        HideHintBox();
        g_TutorialState = kHintsDone;
        return true;
    }
    for (const HintStep& step : kHintSteps) {
        if (step.state != g_TutorialState) continue;
        if (step.showBox != 0) {
            ShowHintBox(step.showBox);
        } else {
            HideHintBox();
        }
        g_TutorialState = step.next;
        return true;
    }
    // False for a state with no step, leaving the click to the caller.
    return false;
}

void Hud::SetHoverLabel(const std::string& text) { overlay_->GetStatic(hud::kHoverLabel)->SetText(text); }

void Hud::ShowMessageText(const std::string& text) {
    gui::Static* message = overlay_->GetStatic(hud::kMessageText);
    message->SetText(text);
    // Empty text hides the message instead of showing an empty box.
    message->SetVisible(!text.empty());
}

void Hud::SetLoadingStatus(const std::string& text) { overlay_->GetStatic(hud::kLoadingStatus)->SetText(text); }

// The status belongs to the loading screen: it is drawn alone, and stays hidden in play.
void Hud::RenderLoadingStatus(float elapsedSeconds) {
    gui::Control* status = overlay_->GetControl(hud::kLoadingStatus);
    status->SetVisible(true);
    overlay_->RenderControl(hud::kLoadingStatus, elapsedSeconds);
    status->SetVisible(false);
}
