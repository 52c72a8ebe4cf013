#pragma once
// The in-game HUD: six dialogs of the dialog kit drawn over the scene.
// - Subtitles: the bar at the bottom with the speaker, the line, the conversation marker and
//   the three question lines; out of view (y 1024) while nobody talks.
// - Inventory: the 4 by 4 grid of items with its scroll bar (the grid's clicks are GameUI's).
// - Side menu: time and place, the travel map, inventory, phone and game-menu buttons, the
//   brothers' panel and the phone with its contacts, journal and quest log.
// - Travel map: the map with the places that can be reached.
// - Overlay: letterbox bars and their subtitles in scripts, the message and hover texts, the
//   loading status, the item following the mouse and the animated pointer.
// - Popup: the gained-item popup, and the first-play hint boxes.
// One callback hears every control of the six and dispatches on the control id.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "story/HudContent.h"

class GameUI;
class CDXUTAniButton;

class Hud {
public:
    static constexpr int kScreenWidth = 1024;
    // The first-play hint state (g_TutorialState) of a new game, whose hint box shows at once.
    static constexpr int kNewGameHints = -9;
    static constexpr int kNewGameHintBox = 6;
    // The blinking element turns on and off this often.
    static constexpr uint32_t kBlinkMs = 300;
    // The side menu moves one step this often while it slides, by this many pixels.
    static constexpr uint32_t kSlideStepMs = 16;
    static constexpr int kSlideStep = 24;
    static constexpr int kSideMenuClosedX = -290;
    // Journal notes on one page of the phone.
    static constexpr int kNotesPerPage = 3;
    // The popup's texture of the item gained; the grid's slots use their own from this on.
    static constexpr int kPopupItemTexture = 7;
    static constexpr int kFirstSlotTexture = 20;
    // The overlay's texture of the item in the hand.
    static constexpr int kHandItemTexture = 3;
    // A place button of the travel map.
    static constexpr int kPlaceButtonWidth = 150;
    static constexpr int kPlaceButtonHeight = 40;

    enum SlideState : int { kSlideOpen = 0, kSlideClosing = 1, kSlideClosed = 2, kSlideOpening = 3 };
    enum class PhoneView { Menu, Contacts, Journal, Quests };
    // The phone's call: dialled and waiting for the motion, the ringing, the line or the end.
    enum class CallStep { None, Dialling, Ringing, NoAnswer };

    explicit Hud(GameUI& ui);
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // ---- Dialogs and device --------------------------------------------------------------------
    gui::Dialog& SubtitleDialog() { return *subtitle_; }
    gui::Dialog& InventoryDialog() { return *inventory_; }
    gui::Dialog& SideMenuDialog() { return *sideMenu_; }
    gui::Dialog& TravelMapDialog() { return *travelMap_; }
    gui::Dialog& OverlayDialog() { return *overlay_; }
    gui::Dialog& PopupDialog() { return *popup_; }
    // Pictures and fonts from the data folder (the dialogs work without them).
    void LoadPictures();
    void OnDeviceCreated(gfx::Device& device);
    void OnDeviceReset();
    void OnDeviceLost();
    void OnDeviceDestroyed();

    // ---- Each frame --------------------------------------------------------------------------
    // UpdateHud: the phone's call and put-away, the blink, the popup's time, the menu slide,
    // the item and pointer following the mouse, the time and place after a scene change.
    void Update(uint32_t nowMs);
    void Render(float elapsedSeconds);
    // Offers a window message to the dialogs, the topmost first; true when one used it.
    bool MsgProc(const window::Message& message);
    void OnGuiEvent(uint32_t event, int controlId, gui::Control* control);
    // The point (1024x768 space) lies on a visible part of the HUD, where clicks are the HUD's.
    bool ContainsPoint(int x, int y) const;
    // A panel over the scene is open: the inventory, the travel map or the phone.
    bool PanelOpen() const;
    // A phone call is being made: clicks do not reach the scene.
    bool Busy() const { return callStep_ != CallStep::None; }
    // Closes the inventory, the phone or the travel map, the first that is open; false when
    // none was.
    bool CloseTopPanel();

    // ---- Conversations -------------------------------------------------------------------------
    void ShowSubtitles(bool inView);
    bool SubtitlesInView() const;
    // The line: its text on the bar (and the bottom letterbox), the question lines hidden.
    void ShowLine(const std::string& text);
    // The speaker's label on the bar; `bottomToo` also on the letterbox's.
    void SetSpeaker(const std::string& label, bool bottomToo);
    void HideLineAndChoices();
    void ShowChoice(int slot, const std::string& text);
    void ShowConversationMarker(bool shown);
    // The letterbox subtitles of scripts: shown and emptied, or hidden and emptied.
    void ShowBottomSubtitles(bool shown);
    // Script mode: the letterbox bars, and the side menu slides away (and back).
    void ShowPlayPanel(bool shown);

    // ---- Inventory -----------------------------------------------------------------------------
    void ShowInventory(bool shown);
    // The grid shows 16 slots from the scroll bar's row; the hand item follows the mouse.
    void RefreshGrid();
    bool SlotOverlayShown(int slot) const;

    // ---- Side menu: travel map, phone, journal -------------------------------------------------
    void EnableTravelMap();
    void ShowTravelMap(bool shown);
    bool TravelMapShown() const { return travelMap_->GetVisible(); }
    // The names of the places the open map offers, in button order; none while it is closed.
    std::vector<std::string> ShownPlaces() const;
    void TravelTo(int button);
    void TogglePhone();
    void DialContact(const std::string& name);
    void PutPhoneAway();
    void ShowPhoneView(PhoneView view);
    void TurnJournalPage(int delta);
    void UpdateTimeAndPlace();

    // ---- Overlay ------------------------------------------------------------------------------
    void ShowHintBox(int box);
    void HideHintBox();
    // A left click in play moves the first-play hints on (g_TutorialState): in states 1 and 4 it
    // shows the next box, in 2 and 5 it hides it; the new game's box goes with the first click,
    // so the later hints can follow. True when the click was the hints'.
    bool HintClick();
    bool HintBoxShown() const;
    void SetHoverLabel(const std::string& text);
    void ShowMessageText(const std::string& text);
    // The loading status (control 91): the loading texts as a load sets them. It belongs to the
    // loading screen, which draws it alone over its pictures; in play it stays hidden.
    void SetLoadingStatus(const std::string& text);
    void RenderLoadingStatus(float elapsedSeconds);
    CDXUTAniButton* Pointer() const { return pointer_; }

    story::HudContent content;

    // Per-screen state.
    bool PhoneOpen = false;
    bool PhoneCharged = false;
    bool BlinkOn = false;
    uint32_t BlinkTime = 0;
    bool BlinkActive = false;
    int MenuSlideState = kSlideOpen;
    int TravelTarget = 0;
    std::array<int, 15> PlaceState{};
    int JournalPage = 0;
    int JournalPageCount = 0;
    std::string PendingCallLine;
    bool TravelMapEnabled = false;
    PhoneView phoneView = PhoneView::Menu;

private:
    void CreateSubtitleDialog();
    void CreateInventoryDialog();
    void CreateSideMenuDialog();
    void CreateTravelMapDialog();
    void CreateOverlayDialog();
    void CreatePopupDialog();
    void SetDialogFonts(gui::Dialog& dialog, bool sideMenu);
    std::array<gui::Dialog*, 6> Dialogs() const;

    void OnSideMenuEvent(uint32_t event, int controlId);
    void OnPhoneListEvent(uint32_t event);
    void ShowTeamPanel(bool shown);
    void UpdateTeamPanel();
    void FollowMouse();
    void UpdatePopupControls();
    void UpdatePhoneCall(uint32_t now);
    void PutPhoneAwayWhenDone();
    void UpdateBlink(uint32_t now);
    void UpdateSlide(uint32_t now);
    void RefreshTravelMap();
    std::vector<std::string> JournalPages() const;
    void ShowJournalPage();
    std::string PlaceSceneName() const;

    GameUI& ui_;
    std::unique_ptr<gui::Dialog> subtitle_;
    std::unique_ptr<gui::Dialog> inventory_;
    std::unique_ptr<gui::Dialog> sideMenu_;
    std::unique_ptr<gui::Dialog> travelMap_;
    std::unique_ptr<gui::Dialog> overlay_;
    std::unique_ptr<gui::Dialog> popup_;
    CDXUTAniButton* pointer_ = nullptr;

    CallStep callStep_ = CallStep::None;
    bool callAnswered_ = false;
    bool puttingPhoneAway_ = false;
    std::string shownPopupPicture_;
    std::string placeScene_;
    uint32_t lastSlideStep_ = 0;
    int hintBox_ = 0;
    std::array<std::string, 16> slotPictures_;
    std::string handPicture_;
};
