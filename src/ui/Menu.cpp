// The menus' behaviour: showing and hiding the screens, the buttons of every dialog, the
// options, the Escape key machine and the message handler.
#include "ui/Menu.h"

#include <charconv>

#include "Scene/DrawScene.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Credits.h"
#include "media/IntroComic.h"
#include "media/Music.h"
#include "platform/gui/Button.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"
#include "platform/window/ReplayConditions.h"
#include "save/Settings.h"
#include "save/SlotScreens.h"
#include "ui/AniButton.h"

using namespace menu;

// Empty until the shell installs its callbacks; every call site in this file tests a member before
// calling it.
MenuServices g_MenuServices;
std::unique_ptr<TitleMenu> g_pTitleMenu;

namespace {

// The reset callback destroys the menu object, and its destructor first detaches the slot screens
// from the save system.
const ResetRegistration kMenuReset([] { g_pTitleMenu.reset(); });

// Slider positions are the volumes divided by this.
constexpr int kVolumePerStep = 30;
// The upper end of the options sliders, matching the 0..100 range BuildOptions gives them.
constexpr int kSliderMaximum = 100;
// The HUD pointer's animations: the one shown over the in-game menu and the one of play.
constexpr int kPointerMenuAnimation = 0;
constexpr int kPointerPlayAnimation = 1;
// Shadow mode 1 has no constant here: the options only write 0 or 2, and they leave 1 in place
// when neither shadow button is checked.
constexpr int kNoShadowMode = 0;
constexpr int kStencilShadowMode = 2;
// The order the dialogs are drawn in (the cursor last, over everything).
constexpr int kDrawOrder[] = {kBackdrop,  kTitleBackground, kTitleButtons, kInGameMenu,
                              kSaveScreen, kSaveConfirm,   kQuitProgramConfirm, kLoadScreen,
                              kOptions,   kLoadConfirm,    kQuitToTitleConfirm, kCursorDialog};
// The order messages are offered in: the first two and the next three only while no
// confirmation is up.
constexpr int kMenuDialogs[] = {kTitleButtons, kInGameMenu};
constexpr int kScreenDialogs[] = {kSaveScreen, kLoadScreen, kOptions};
// Confirmations are offered even while MenuModal is set, since they are what set it.
constexpr int kConfirmDialogs[] = {kSaveConfirm, kQuitProgramConfirm, kLoadConfirm, kQuitToTitleConfirm};

// Both halves are sign-extended, so a coordinate packed as 0xFFF6 reads as -10, and a wheel delta
// of 0xFF88 reads as -120.
int LowWord(intptr_t value) { return static_cast<int16_t>(value & 0xFFFF); }
int HighWord(intptr_t value) { return static_cast<int16_t>((value >> 16) & 0xFFFF); }

// Volume 1500 gives position 50, and 4000 gives 133, clamped to 100. A negative volume such as -45
// truncates to -1 and clamps to 0.
int SliderPosition(int volume) { return std::clamp(volume / kVolumePerStep, 0, kSliderMaximum); }

// The options preview and restore the music volume on the first audio channel; this is null when
// that channel is not open.
CAudioPlay* MusicChannel() { return g_pAudio0.get(); }

}  // namespace

TitleMenu::TitleMenu(gfx::Device* device) { Build(device); }

// The save system drops its pointers to the slot dialogs here, before the member array destroys
// those dialogs.
TitleMenu::~TitleMenu() { SetSlotScreenDialogs(nullptr, nullptr); }

// ---- Showing and hiding ------------------------------------------------------------------------

void TitleMenu::ShowTitle(bool shown) {
    dialogs_[kTitleButtons]->SetVisible(shown);
    dialogs_[kTitleBackground]->SetVisible(shown);
    // Showing the title clears MenuModal so the title buttons take messages again; hiding it
    // leaves the flag alone.
    if (shown) MenuModal = false;
}

void TitleMenu::ShowInGameMenu(bool shown) {
    dialogs_[kInGameMenu]->SetVisible(shown);
    // The HUD pointer is hidden while the in-game menu shows and returns when the menu hides;
    // without a hudPointer service only the dialog changes.
    if (CDXUTAniButton* pointer = g_MenuServices.hudPointer ? g_MenuServices.hudPointer() : nullptr) {
        pointer->SetVisible(!shown);
    }
}

void TitleMenu::ShowSaveScreen(bool shown) {
    dialogs_[kSaveScreen]->SetVisible(shown);
    if (shown) {
        g_SlotScreen.SlotScreenIsLoad = false;
        UpdateSlotList();
    }
    // MsgProc reads SlotScreenShown to decide whether the wheel scrolls the slot list.
    g_SlotScreen.SlotScreenShown = shown;
}

void TitleMenu::ShowLoadScreen(bool shown) {
    dialogs_[kLoadScreen]->SetVisible(shown);
    if (shown) {
        g_SlotScreen.SlotScreenIsLoad = true;
        UpdateSlotList();
    }
    g_SlotScreen.SlotScreenShown = shown;
}

void TitleMenu::ShowSaveConfirm(bool shown) {
    dialogs_[kSaveConfirm]->SetVisible(shown);
    // While a confirmation is up, MenuModal keeps the menu buttons and the screens from getting
    // messages. Clearing SlotScreenShown stops the wheel scrolling the list behind it, and
    // answering No reverses both.
    MenuModal = shown;
    g_SlotScreen.SlotScreenShown = !shown;
}

void TitleMenu::ShowLoadConfirm(bool shown) {
    dialogs_[kLoadConfirm]->SetVisible(shown);
    MenuModal = shown;
    g_SlotScreen.SlotScreenShown = !shown;
}

void TitleMenu::ShowQuitProgramConfirm(bool shown) {
    dialogs_[kQuitProgramConfirm]->SetVisible(shown);
    // The quit confirmations set only MenuModal, because no slot list lies behind them.
    MenuModal = shown;
}

void TitleMenu::ShowQuitToTitleConfirm(bool shown) {
    dialogs_[kQuitToTitleConfirm]->SetVisible(shown);
    MenuModal = shown;
}

// Only the picture control is toggled; the backdrop dialog itself stays visible.
void TitleMenu::ShowBackdrop(bool shown) { dialogs_[kBackdrop]->GetStatic(kBackdropPicture)->SetVisible(shown); }

void TitleMenu::ShowCursor(bool shown) { dialogs_[kCursorDialog]->SetVisible(shown); }

void TitleMenu::EnsureTitleShown() {
    // Does nothing unless the menu state is the title and the title buttons are hidden, so calling
    // it repeatedly changes nothing more.
    if (g_InGameMenuState != kStateTitle || dialogs_[kTitleButtons]->GetVisible()) return;
    ShowTitle(true);
    ShowCursor(true);
}

void TitleMenu::PointerAnimation(int animation) {
    CDXUTAniButton* pointer = g_MenuServices.hudPointer ? g_MenuServices.hudPointer() : nullptr;
    // The call is skipped when there is no pointer or the pointer has no animation set.
    if (pointer && pointer->Animation) PlayOnlyAnimation(*pointer->Animation, animation);
}

// ---- Events ------------------------------------------------------------------------------------

void TitleMenu::OnGuiEvent(uint32_t event, int id, gui::Control* control) {
    // Options controls are routed before the click filter below, because the sliders send
    // EVENT_SLIDER_VALUE_CHANGED rather than clicks.
    if (id == kMusicSlider || id == kVoiceSlider || id == kOptionsOk || id == kOptionsCancel) {
        OnOptionsEvent(event, id, control);
        return;
    }
    if (event != gui::EVENT_BUTTON_CLICKED) return;
    // These ranges rely on the builders giving the five title buttons and the five in-game buttons
    // consecutive ids starting at kNewGameButton and kBackToGameButton.
    if (id >= kNewGameButton && id <= kQuitButton) {
        OnTitleButton(id);
    } else if (id >= kBackToGameButton && id <= kQuitToTitleButton) {
        OnInGameButton(id);
    } else if (!OnConfirmButton(id)) {
        OnSlotScreenButton(id);
    }
}

void TitleMenu::OnTitleButton(int id) {
    switch (id) {
        case kNewGameButton: NewGame(); break;
        case kLoadGameButton:
            g_TitleMenuState = kTitleLoad;
            g_InGameMenuState = kStateLoadScreen;
            // On a load from the title, LoadNow hides the title dialogs once it succeeds.
            // MenuReturnTo is not set here, so Back goes by its current value, which starts as
            // kReturnToTitle and is set back to it by QuitToTitle.
            LoadFromGame = false;
            dialogs_[kTitleButtons]->SetVisible(false);
            ShowLoadScreen(true);
            break;
        case kOptionsButton:
            g_TitleMenuState = kTitleOptions;
            g_InGameMenuState = kStateOptions;
            // Cleared so CloseOptions returns to the title rather than the in-game menu.
            OptionsFromGame = false;
            dialogs_[kTitleButtons]->SetVisible(false);
            OpenOptions();
            break;
        case kCreditsButton: StartCredits(); break;
        case kQuitButton:
            g_InGameMenuState = kStateQuitProgramConfirm;
            ShowQuitProgramConfirm(true);
            break;
    }
}

void TitleMenu::OnInGameButton(int id) {
    switch (id) {
        case kBackToGameButton: BackToGame(); break;
        case kSaveGameButton:
            // The backdrop picture goes behind the save screen; LeaveSaveScreen and SaveNow hide
            // it again.
            ShowBackdrop(true);
            ShowInGameMenu(false);
            ShowSaveScreen(true);
            g_TitleMenuState = kTitleSave;
            g_InGameMenuState = kStateSaveScreen;
            break;
        case kLoadFromGameButton:
            ShowBackdrop(true);
            // MenuReturnTo sends Back on the load screen to the in-game menu, and LoadFromGame
            // keeps LoadNow from touching the title dialogs on success.
            MenuReturnTo = kReturnToGame;
            dialogs_[kTitleButtons]->SetVisible(false);
            ShowInGameMenu(false);
            ShowLoadScreen(true);
            LoadFromGame = true;
            g_TitleMenuState = kTitleLoad;
            g_InGameMenuState = kStateLoadScreen;
            break;
        case kOptionsFromGameButton:
            MenuReturnTo = kReturnToGame;
            dialogs_[kTitleButtons]->SetVisible(false);
            ShowInGameMenu(false);
            OpenOptions();
            // CloseOptions reads this to return to the in-game menu instead of the title.
            OptionsFromGame = true;
            g_TitleMenuState = kTitleOptions;
            g_InGameMenuState = kStateOptions;
            break;
        case kQuitToTitleButton:
            ShowQuitToTitleConfirm(true);
            // The game stays paused under the confirmation; No returns to the in-game menu state.
            g_GamePaused = true;
            g_InGameMenuState = kStateQuitToTitleConfirm;
            break;
    }
}

void TitleMenu::OnSlotScreenButton(int id) {
    switch (id) {
        case kSaveUpButton:
        case kLoadUpButton: ScrollSlotsUp(); break;
        case kSaveDownButton:
        case kLoadDownButton: ScrollSlotsDown(); break;
        case kSaveButton:
            // Nothing is written yet: the confirmation's Yes calls SaveNow.
            ShowSaveConfirm(true);
            g_InGameMenuState = kStateSaveConfirm;
            break;
        case kLoadButton:
            ShowLoadConfirm(true);
            g_InGameMenuState = kStateLoadConfirm;
            break;
        case kSaveBackButton: LeaveSaveScreen(); break;
        case kLoadBackButton: LeaveLoadScreen(); break;
    }
}

// Returns false for any id that is not a confirmation button, so OnGuiEvent passes it on.
bool TitleMenu::OnConfirmButton(int id) {
    switch (id) {
        case kSaveYes: SaveNow(); break;
        case kSaveNo:
            ShowSaveConfirm(false);
            g_InGameMenuState = kStateSaveScreen;
            break;
        case kLoadYes: LoadNow(); break;
        case kLoadNo:
            ShowLoadConfirm(false);
            g_InGameMenuState = kStateLoadScreen;
            break;
        case kQuitYes:
            // Without a quitProgram service, Yes leaves the confirmation up.
            if (g_MenuServices.quitProgram) g_MenuServices.quitProgram();
            break;
        case kQuitNo:
            ShowQuitProgramConfirm(false);
            g_InGameMenuState = kStateTitle;
            break;
        case kQuitToTitleYes: QuitToTitle(); break;
        case kQuitToTitleNo:
            ShowQuitToTitleConfirm(false);
            g_InGameMenuState = kStateInGameMenu;
            break;
        default: return false;
    }
    return true;
}

// ---- Title actions -------------------------------------------------------------------------------

void TitleMenu::NewGame() {
    // A fresh start: no save is loading, and the slot screens and game-wide data are reset before
    // the intro comic is made.
    g_bLoadSave = false;
    g_bNewGame = true;
    g_TutorialState = -10;
    g_InGameMenuState = kStateNewGame;
    ResetSlotScreens();
    if (g_MenuServices.resetGameData) g_MenuServices.resetGameData();
    g_pIntroComic = CreateIntroComic();
    g_GameStage = Game_NewGameComic;
    // The comic's timeline names its music, so the comic must exist first; an empty name keeps the
    // current track.
    if (!g_pIntroComic->Timeline().music.empty()) SwitchMusic(g_pIntroComic->Timeline().music);
    ShowTitle(false);
    ShowCursor(false);
    g_TitleMenuState = kTitleNewGame;
    // Play is unpaused so the comic runs.
    g_GamePaused = false;
}

void TitleMenu::StartCredits() {
    g_pCredits = CreateCredits();
    g_GameStage = Game_Credits;
    // The title's controls take no clicks while the credits cover them; the title stage shows
    // them again when the credits are over.
    ShowTitle(false);
    ShowCursor(false);
}

// ---- In-game menu and the slot screens ----------------------------------------------------------

void TitleMenu::OpenInGameMenu() {
    ShowInGameMenu(true);
    // Set so that Back on a load screen opened from this menu returns here.
    MenuReturnTo = kReturnToGame;
    ShowCursor(true);
    PointerAnimation(kPointerMenuAnimation);
    g_GamePaused = true;
    g_InGameMenuState = kStateInGameMenu;
}

void TitleMenu::BackToGame() {
    ShowBackdrop(false);
    ShowInGameMenu(false);
    g_GamePaused = false;
    // The pointer goes back to its play animation and the menu cursor hides.
    PointerAnimation(kPointerPlayAnimation);
    ShowCursor(false);
    g_InGameMenuState = kStatePlaying;
}

void TitleMenu::LeaveSaveScreen() {
    // The backdrop picture hides and the in-game menu returns, because the save screen opens only
    // from there.
    g_TitleMenuState = kTitleBackToMenu;
    ShowSaveScreen(false);
    ShowBackdrop(false);
    ShowInGameMenu(true);
    g_InGameMenuState = kStateInGameMenu;
}

void TitleMenu::LeaveLoadScreen() {
    g_TitleMenuState = kTitleBackToMenu;
    // When MenuReturnTo holds neither value, only g_TitleMenuState changes and the load screen
    // stays up.
    if (MenuReturnTo != kReturnToTitle && MenuReturnTo != kReturnToGame) return;
    ShowLoadScreen(false);
    ShowBackdrop(false);
    if (MenuReturnTo == kReturnToTitle) {
        ShowTitle(true);
        g_InGameMenuState = kStateTitle;
    } else {
        ShowInGameMenu(true);
        g_InGameMenuState = kStateInGameMenu;
    }
}

void TitleMenu::SaveNow() {
    // On success everything closes and play resumes at once, without passing through the in-game
    // menu.
    if (!SaveSelectedSlot()) {
        // The slot's old save is intact and the player has been told: back to the list.
        ShowSaveConfirm(false);
        g_InGameMenuState = kStateSaveScreen;
        return;
    }
    ShowSaveConfirm(false);
    ShowSaveScreen(false);
    ShowBackdrop(false);
    ShowCursor(false);
    g_GamePaused = false;
    g_InGameMenuState = kStatePlaying;
}

void TitleMenu::LoadNow() {
    // The flag is read once and used both for the load and for deciding whether the title dialogs
    // must be hidden afterwards.
    const bool fromGame = LoadFromGame;
    // Any result other than Started leaves the load screen up for another choice.
    if (LoadSelectedSlot(fromGame) != SlotLoadResult::Started) {
        ShowLoadConfirm(false);
        g_InGameMenuState = kStateLoadScreen;
        return;
    }
    g_InGameMenuState = kStatePlaying;
    ShowLoadConfirm(false);
    ShowLoadScreen(false);
    ShowBackdrop(false);
    ShowCursor(false);
    if (!fromGame) ShowTitle(false);
    g_TitleMenuState = kTitleLoad;
    g_GamePaused = false;
}

bool TitleMenu::SlotDoubleClick(int x, int y) {
    // Finds the row from the same position a single press uses. On a save screen the row is saved
    // at once, skipping the confirmation.
    const int row = SlotRowAtClick(x, y);
    if (row < 0) return false;
    SelectSlot(row);
    if (!g_SlotScreen.SlotScreenIsLoad) {
        SaveNow();
    } else {
        // On the load screen an empty row is selected but not loaded; the click still counts as
        // handled.
        g_bNewGame = false;
        if (!g_SlotScreen.SelectedSlotEmpty) LoadNow();
    }
    return true;
}

void TitleMenu::QuitToTitle() {
    // All four audio channels are stopped before the game data goes, so the title music starts
    // alone.
    for (CAudioPlay* channel : {g_pAudio0.get(), g_pAudio1.get(), g_pAudio2.get(), g_pAudio3.get()}) {
        if (channel) channel->Stop();
    }
    if (g_MenuServices.endGame) g_MenuServices.endGame();
    MenuReturnTo = kReturnToTitle;
    SwitchMusic(kTitleMusic);
    ShowQuitToTitleConfirm(false);
    ShowInGameMenu(false);
    ShowBackdrop(false);
    ShowTitle(true);
    ShowCursor(true);
    g_GamePaused = false;
    g_InGameMenuState = kStateTitle;
    // The stage goes back to the title last, after every screen has been set.
    g_GameStage = Game_Title;
}

// ---- Options -------------------------------------------------------------------------------------

void TitleMenu::OpenOptions() {
    gui::Dialog& options = *dialogs_[kOptions];
    options.SetVisible(true);
    // The pending volumes start equal to the saved ones; slider moves change only these until OK.
    g_PendingMusicVolume = g_MusicVolume;
    g_PendingSoundVolume = g_SoundVolume;
    options.GetSlider(kMusicSlider)->SetValue(SliderPosition(g_MusicVolume));
    options.GetSlider(kVoiceSlider)->SetValue(SliderPosition(g_SoundVolume));
    options.GetRadioButton(g_ClickSkips ? kClickSkipsOn : kClickSkipsOff)->SetChecked(true);
    // Blob shadows (1) have no button of their own: neither shows selected.
    options.ClearRadioButtonGroup(kShadowGroup);
    if (g_ShadowMode == kNoShadowMode) options.GetRadioButton(kNoShadows)->SetChecked(true);
    if (g_ShadowMode == kStencilShadowMode) options.GetRadioButton(kStencilShadows)->SetChecked(true);
}

void TitleMenu::OnOptionsEvent(uint32_t event, int id, gui::Control* control) {
    if (event == gui::EVENT_SLIDER_VALUE_CHANGED) {
        // Position 50 becomes volume 1500. The music slider is heard at once, with the first
        // channel set to the volume times g_MusicFactor. The voice slider only updates its pending
        // value.
        const int volume = static_cast<gui::Slider*>(control)->GetValue() * kVolumePerStep;
        if (id == kMusicSlider) {
            g_PendingMusicVolume = volume;
            if (CAudioPlay* music = MusicChannel()) {
                music->SetVolume(static_cast<int>(static_cast<float>(volume) * g_MusicFactor));
            }
        } else if (id == kVoiceSlider) {
            g_PendingSoundVolume = volume;
        }
    } else if (event == gui::EVENT_BUTTON_CLICKED && (id == kOptionsOk || id == kOptionsCancel)) {
        CloseOptions(id == kOptionsOk);
    }
}

void TitleMenu::CloseOptions(bool confirmed) {
    gui::Dialog& options = *dialogs_[kOptions];
    if (confirmed) {
        // If neither shadow button is checked, g_ShadowMode keeps its value, so mode 1 survives
        // OK.
        if (options.GetRadioButton(kNoShadows)->GetChecked()) {
            g_ShadowMode = kNoShadowMode;
        } else if (options.GetRadioButton(kStencilShadows)->GetChecked()) {
            g_ShadowMode = kStencilShadowMode;
        }
        // Only the On button decides; Off checked, or neither, reads as false.
        g_ClickSkips = options.GetRadioButton(kClickSkipsOn)->GetChecked();
    }
    options.SetVisible(false);
    ShowBackdrop(false);
    if (OptionsFromGame) {
        ShowInGameMenu(true);
        g_InGameMenuState = kStateInGameMenu;
    } else {
        ShowTitle(true);
        g_InGameMenuState = kStateTitle;
    }
    // OK commits the pending volumes, applies them to the channels and writes the settings. Cancel
    // puts the music channel back to its saved level and drops the pending values.
    if (confirmed) {
        g_MusicVolume = g_PendingMusicVolume;
        g_SoundVolume = g_PendingSoundVolume;
        ApplyChannelVolumes();
        SaveSettings();
    } else {
        if (CAudioPlay* music = MusicChannel()) music->SetVolume(MusicChannelVolume());
        g_PendingMusicVolume = g_MusicVolume;
        g_PendingSoundVolume = g_SoundVolume;
    }
}

// ---- Escape --------------------------------------------------------------------------------------

void TitleMenu::Escape() {
    // Outside play, each state does what that screen's Back, Cancel or No button does.
    switch (g_InGameMenuState) {
        case kStatePlaying:
            // In play, Escape first goes to a showing conversation, which swallows it, then to an
            // open HUD panel, which closes. Only when neither is present does the in-game menu
            // open.
            if (g_MenuServices.conversationShowing && g_MenuServices.conversationShowing()) return;
            if (g_MenuServices.closeHudPanel && g_MenuServices.closeHudPanel()) return;
            OpenInGameMenu();
            break;
        case kStateInGameMenu: BackToGame(); break;
        case kStateSaveScreen: LeaveSaveScreen(); break;
        case kStateSaveConfirm:
            ShowSaveConfirm(false);
            g_InGameMenuState = kStateSaveScreen;
            break;
        case kStateLoadScreen: LeaveLoadScreen(); break;
        case kStateLoadConfirm:
            ShowLoadConfirm(false);
            g_InGameMenuState = kStateLoadScreen;
            break;
        case kStateOptions: CloseOptions(false); break;
        case kStateQuitToTitleConfirm:
            ShowQuitToTitleConfirm(false);
            g_InGameMenuState = kStateInGameMenu;
            break;
        case kStateQuitProgramConfirm:
            ShowQuitProgramConfirm(false);
            g_InGameMenuState = kStateTitle;
            break;
        default: break;  // the title, a new game starting
    }
}

// ---- Messages and drawing ------------------------------------------------------------------------

void TitleMenu::MsgProc(const window::Message& message) {
    // Coordinates are taken from lParam for every message, though only the mouse cases use them.
    const int x = LowWord(message.lParam);
    const int y = HighWord(message.lParam);
    switch (message.id) {
        case window::WM_MOUSEMOVE: dialogs_[kCursorDialog]->GetStatic(kCursorPicture)->SetLocation(x, y); break;
        case window::WM_LBUTTONDOWN:
            // A single press selects the row under it before the dialogs see the message.
            if (const int row = SlotRowAtClick(x, y); row >= 0) SelectSlot(row);
            break;
        case window::WM_LBUTTONDBLCLK:
            // A double-click off the rows reaches no control.
            if (!SlotDoubleClick(x, y)) return;
            break;
        case window::WM_MOUSEWHEEL:
            // The wheel delta is the signed high word of wParam, typically 120 per notch forward
            // and -120 back.
            if (g_SlotScreen.SlotScreenShown) ScrollSlotsByWheel(HighWord(static_cast<intptr_t>(message.wParam)));
            break;
        default: break;
    }
    // The callback may change MenuModal; it is read once per group, as the dialogs are offered.
    if (!MenuModal) {
        // A dialog that returns true ends the offer, and dialogs later in the order never see the
        // message.
        for (int index : kMenuDialogs) {
            if (dialogs_[index]->MsgProc(message)) return;
        }
    }
    if (!MenuModal) {
        for (int index : kScreenDialogs) {
            if (dialogs_[index]->MsgProc(message)) return;
        }
    }
    for (int index : kConfirmDialogs) {
        if (dialogs_[index]->MsgProc(message)) return;
    }
}

void TitleMenu::Render(float elapsedSeconds) {
    // Only the twelve dialogs of kDrawOrder are drawn here; the spare dialog is not.
    for (int index : kDrawOrder) dialogs_[index]->Render(elapsedSeconds);
}

void TitleMenu::OnDeviceCreated(gfx::Device& device) {
    for (int index : kDrawOrder) dialogs_[index]->OnDeviceCreated(device);
    // The spare dialog is outside kDrawOrder, so it is created and destroyed separately, while
    // reset and loss walk the whole array.
    dialogs_[kSpareDialog]->OnDeviceCreated(device);
}

void TitleMenu::OnDeviceReset() {
    for (auto& dialog : dialogs_) dialog->OnDeviceReset();
}

void TitleMenu::OnDeviceLost() {
    for (auto& dialog : dialogs_) dialog->OnDeviceLost();
}

void TitleMenu::OnDeviceDestroyed() {
    for (int index : kDrawOrder) dialogs_[index]->OnDeviceDestroyed();
    dialogs_[kSpareDialog]->OnDeviceDestroyed();
}

void MenuMsgProc(const window::Message& message) {
    // Before the menu is built, and after the reset drops it, messages pass by untouched.
    if (g_pTitleMenu) g_pTitleMenu->MsgProc(message);
}

void MenuEscape() {
    if (g_pTitleMenu) g_pTitleMenu->Escape();
}

void RenderMenu(float elapsedSeconds) {
    if (g_pTitleMenu) g_pTitleMenu->Render(elapsedSeconds);
}

void RegisterMenuReplayConditions() {
    window::ReplayConditions().Register("menu", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        int state = 0;
        // The word is read before the size check, so an empty argument list gives an empty string
        // rather than indexing past the end.
        const std::string word = arguments.empty() ? std::string() : arguments[0];
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), state);
        // "menu 3" binds a test of g_InGameMenuState == 3. "menu 3x" fails because from_chars
        // stops before the x, and "menu" or "menu 3 4" fail the count.
        if (arguments.size() != 1 || error != std::errc{} || end != word.data() + word.size()) {
            return {{}, "menu takes the in-game menu state, a number from -1 to 9"};
        }
        // The lambda captures the parsed number by value, so the condition outlives this
        // registration call.
        return {[state] { return g_InGameMenuState == state; }, {}};
    });
}
