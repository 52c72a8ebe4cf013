#pragma once
// The ids of the HUD's controls, by dialog. Saved layouts, scripts and the menus know the HUD by
// these numbers.
namespace hud {

// Subtitle dialog: the bar, the speaker's name, the line, the conversation marker, the choices.
inline constexpr int kSubtitleBar = 28;
inline constexpr int kSpeakerName = 49;
inline constexpr int kLineText = 27;
inline constexpr int kConversationMarker = 83;
inline constexpr int kFirstChoice = 124;  // 124, 125, 126
inline constexpr int kChoiceCount = 3;

// Inventory dialog: background, scroll bar, the 4 by 4 slot buttons and their overlays.
inline constexpr int kInventoryBackground = 30;
inline constexpr int kInventoryScrollBar = 71;
inline constexpr int kFirstSlotButton = 132;  // 132..147, row by row
inline constexpr int kFirstSlotOverlay = 300;  // 300..315

// Side menu dialog.
inline constexpr int kSideMenuBackground = 51;
inline constexpr int kTimeText = 62;
inline constexpr int kPlaceText = 63;
inline constexpr int kTeamPanel = 72;
inline constexpr int kTravelMapButton = 53;
inline constexpr int kGameMenuButton = 57;
inline constexpr int kInventoryButton = 54;
inline constexpr int kCellphoneButton = 56;
inline constexpr int kSelectModeButton = 52;
inline constexpr int kPhonePanel = 64;
inline constexpr int kChangeModeButton = 65;
inline constexpr int kSelectTobinButton = 58;
inline constexpr int kSelectRowanButton = 59;
inline constexpr int kDialButton = 69;
inline constexpr int kHidePhoneButton = 68;
inline constexpr int kBackToMenuButton = 84;
inline constexpr int kPhoneHomeButton = 85;
inline constexpr int kLastPageButton = 86;
inline constexpr int kNextPageButton = 87;
inline constexpr int kTeamModeMark = 73;
inline constexpr int kTobinPortrait = 77;
inline constexpr int kRowanPortrait = 78;
inline constexpr int kPhoneList = 70;
inline constexpr int kPageText = 99;
inline constexpr int kJournalText = 97;

// Travel map dialog: frame, map, the three buttons along the bottom and the 15 places.
inline constexpr int kMapFrame = 66;
inline constexpr int kMapPicture = 100;
inline constexpr int kMapCloseButton = 74;
inline constexpr int kMapInventoryButton = 75;
inline constexpr int kMapGameMenuButton = 76;
inline constexpr int kFirstPlaceButton = 101;  // 101..115
inline constexpr int kPlaceCount = 15;

// Overlay dialog.
inline constexpr int kPopupMark = 127;
inline constexpr int kMessageText = 130;
inline constexpr int kTopBar = 92;
inline constexpr int kBottomBar = 93;
inline constexpr int kBottomSpeaker = 95;
inline constexpr int kBottomText = 94;
inline constexpr int kPortraitPane = 61;
inline constexpr int kSidePane = 88;
inline constexpr int kLoadingStatus = 91;
inline constexpr int kPictureA = 96;
inline constexpr int kPictureB = 128;
inline constexpr int kPictureC = 129;
inline constexpr int kPictureD = 131;
inline constexpr int kHandItem = 48;
inline constexpr int kAnimatedPointer = 50;
inline constexpr int kHoverLabel = 60;

// Popup dialog.
inline constexpr int kPopupFrame = 89;
inline constexpr int kPopupText = 90;
inline constexpr int kPopupPicture = 98;

}  // namespace hud
