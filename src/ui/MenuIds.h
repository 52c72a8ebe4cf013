#pragma once
// The numbers the menus are built and dispatched on: the thirteen dialogs of the menu object,
// the control ids of their controls, and the values of the two menu states
// (g_InGameMenuState, g_TitleMenuState).
namespace menu {

// The dialogs, by number.
enum DialogIndex : int {
    kTitleBackground = 0,
    kTitleButtons = 1,
    kSpareDialog = 2,
    kSaveScreen = 3,
    kLoadScreen = 4,
    kOptions = 5,
    kSaveConfirm = 6,
    kQuitProgramConfirm = 7,
    kLoadConfirm = 8,
    kBackdrop = 9,
    kInGameMenu = 10,
    kQuitToTitleConfirm = 11,
    kCursorDialog = 12,
    kDialogCount = 13,
};

// g_InGameMenuState.
enum MenuState : int {
    kStateTitle = -1,
    kStatePlaying = 0,
    kStateInGameMenu = 1,
    kStateSaveScreen = 2,
    kStateSaveConfirm = 3,
    kStateLoadScreen = 4,
    kStateLoadConfirm = 5,
    kStateOptions = 6,
    kStateQuitToTitleConfirm = 7,
    kStateQuitProgramConfirm = 8,
    kStateNewGame = 9,
};

// g_TitleMenuState: the screen last opened (13 once the menu is built).
enum TitleState : int {
    kTitleNewGame = 2,
    kTitleLoad = 3,
    kTitleSave = 4,
    kTitleOptions = 5,
    kTitleBackToMenu = 8,
    kTitleBuilt = 13,
};

// Where the load screen goes back to (MenuReturnTo).
enum ReturnTo : int { kReturnToTitle = 1, kReturnToGame = 8 };

// ---- Controls ----------------------------------------------------------------------------------

// Title.
inline constexpr int kTitlePicture = 500;
inline constexpr int kNewGameButton = 503;
inline constexpr int kLoadGameButton = 504;
inline constexpr int kOptionsButton = 505;
inline constexpr int kCreditsButton = 506;
inline constexpr int kQuitButton = 507;

// Save screen.
inline constexpr int kSavePanel = 517;
inline constexpr int kSaveRowFrame = 518;  // 518..520
inline constexpr int kSaveLabel = 521;
inline constexpr int kSaveUpButton = 522;
inline constexpr int kSaveDownButton = 523;
inline constexpr int kSaveButton = 524;
inline constexpr int kSaveBackButton = 525;
// The save screen's header, and the load screen's background.
inline constexpr int kScreenPicture = 526;

// Load screen.
inline constexpr int kLoadPanel = 527;
inline constexpr int kLoadRowFrame = 528;  // 528..530
inline constexpr int kLoadLabel = 531;
inline constexpr int kLoadUpButton = 532;
inline constexpr int kLoadDownButton = 533;
inline constexpr int kLoadButton = 534;
inline constexpr int kLoadBackButton = 535;
inline constexpr int kLoadHeader = 536;

// Rows of both slot screens, for row r = 0..2: the slot picture, the shade over every row but
// the selected one, and the date and number text.
inline constexpr int kRowPicture = 1000;
inline constexpr int kRowShade = 1003;
inline constexpr int kRowText = 2000;
inline constexpr int kSlotRows = 3;

// Confirmations: frame, question, no, yes, mark.
inline constexpr int kSaveConfirmFrame = 537;
inline constexpr int kSaveConfirmQuestion = 538;
inline constexpr int kSaveNo = 539;
inline constexpr int kSaveYes = 540;
inline constexpr int kSaveConfirmMark = 541;
inline constexpr int kQuitConfirmFrame = 542;
inline constexpr int kQuitConfirmQuestion = 543;
inline constexpr int kQuitNo = 544;
inline constexpr int kQuitYes = 545;
inline constexpr int kQuitConfirmMark = 546;
// The load confirmation and the quit-to-title confirmation share their statics' ids.
inline constexpr int kLoadConfirmFrame = 547;
inline constexpr int kLoadConfirmQuestion = 548;
inline constexpr int kLoadNo = 549;
inline constexpr int kLoadYes = 550;
inline constexpr int kLoadConfirmMark = 551;
inline constexpr int kQuitToTitleYes = 559;
inline constexpr int kQuitToTitleNo = 560;

inline constexpr int kBackdropPicture = 552;

// In-game menu.
inline constexpr int kInGameMenuPicture = 999;
inline constexpr int kBackToGameButton = 553;
inline constexpr int kSaveGameButton = 554;
inline constexpr int kLoadFromGameButton = 555;
inline constexpr int kOptionsFromGameButton = 556;
inline constexpr int kQuitToTitleButton = 557;

inline constexpr int kCursorPicture = 558;

// Options.
inline constexpr int kMusicSlider = 1011;
inline constexpr int kVoiceSlider = 1012;
inline constexpr int kOptionsOk = 1016;
inline constexpr int kOptionsCancel = 1017;
inline constexpr int kNoShadows = 1018;
inline constexpr int kStencilShadows = 1020;
inline constexpr int kClickSkipsOn = 1021;
inline constexpr int kClickSkipsOff = 1022;
inline constexpr int kOptionsPicture = 1023;
inline constexpr int kShadowGroup = 1;
inline constexpr int kClickSkipGroup = 2;

}  // namespace menu
