#pragma once
// Where the menu pictures hold what the menu's controls show: the picture files of the data
// directory and the areas of each one the controls cut out (pixels of the picture). The demo
// game paints its menu pictures to this layout; other games' pictures follow it too.
//
// - "Menu\EN\titlemenu.tga": the title background (static 500, the whole picture).
// - "Menu\EN\MENU.tga": the faces of the title buttons 503..507 (192 by 62, one under the
//   other from the top-left corner) and of the in-game buttons 553..557 (235 by 81, one under
//   the other from x 256).
// - "Menu\EN\submenu_BG.tga": the in-game menu's background (static 999) and the backdrop 552.
// - "Menu\EN\saveandload.tga": the slot screens' picture (texture 1 of both). Its top 1024 by
//   768 is the load screen's background with every load-screen control painted where the
//   control stands (the buttons show the same area), the empty-slot area (750, 289)-(969, 454)
//   and the highlight area (341, 512)-(694, 635); below it the save screen's own pieces.
// - "Menu\EN\option_BG.tga": the options background with OK and cancel painted where the
//   buttons stand.
// - "Menu\EN\yes or no.tga": the confirmations: the frame, the four questions, yes and no.
// - "Menu\locker.tga": the small mark between yes and no; "Menu\defaultMouse.tga": the menu
//   cursor (50 by 50, with alpha).
#include "platform/gfx/Types.h"

namespace menu::layout {

inline constexpr const char* kTitlePicture = "Menu\\EN\\titlemenu.tga";
inline constexpr const char* kButtonPicture = "Menu\\EN\\MENU.tga";
inline constexpr const char* kSubmenuPicture = "Menu\\EN\\submenu_BG.tga";
inline constexpr const char* kSlotScreenPicture = "Menu\\EN\\saveandload.tga";
inline constexpr const char* kOptionsPicture = "Menu\\EN\\option_BG.tga";
inline constexpr const char* kConfirmPicture = "Menu\\EN\\yes or no.tga";
inline constexpr const char* kLockPicture = "Menu\\locker.tga";
inline constexpr const char* kCursorPicture = "Menu\\defaultMouse.tga";

// MENU.tga.
inline constexpr int kButtonPictureSize = 512;
inline constexpr gfx::Rect TitleButtonFace(int index) { return {0, 62 * index, 192, 62 * index + 62}; }
inline constexpr gfx::Rect InGameButtonFace(int index) { return {256, 81 * index, 256 + 235, 81 * index + 81}; }

// saveandload.tga: the load screen's background is its top 1024 by 768.
inline constexpr int kSlotPictureWidth = 1024;
inline constexpr int kSlotPictureHeight = 1024;
inline constexpr gfx::Rect kLoadBackground{0, 0, 1024, 768};
inline constexpr gfx::Rect kEmptySlot{750, 289, 969, 454};
inline constexpr gfx::Rect kHighlight{341, 512, 694, 635};
// The save screen's caption and its save button, below the background.
inline constexpr gfx::Rect kSaveCaption{0, 780, 262, 821};
inline constexpr gfx::Rect kSaveButtonFace{300, 780, 399, 825};

// yes or no.tga.
inline constexpr int kConfirmPictureWidth = 1024;
inline constexpr int kConfirmPictureHeight = 512;
inline constexpr gfx::Rect kConfirmFrame{0, 0, 554, 134};
enum Question : int { kSaveQuestion = 0, kQuitProgramQuestion = 1, kLoadQuestion = 2, kQuitToTitleQuestion = 3 };
inline constexpr gfx::Rect QuestionArea(int question) { return {0, 140 + 40 * question, 502, 140 + 40 * question + 34}; }
inline constexpr gfx::Rect kYesFace{600, 0, 693, 42};
inline constexpr gfx::Rect kNoFace{700, 0, 793, 42};

}  // namespace menu::layout
