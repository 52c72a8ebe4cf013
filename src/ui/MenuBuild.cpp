// The menu's thirteen dialogs: their controls with the ids, places and sizes the game knows
// them by, and the areas of the menu pictures each control shows (MenuLayout.h).
#include "app/state/GameState.h"
#include "platform/gui/Button.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"
#include "platform/text/Font.h"
#include "save/SlotScreens.h"
#include "ui/Menu.h"
#include "ui/MenuLayout.h"

using namespace menu;
namespace L = menu::layout;

namespace {

constexpr const char* kMenuFace = "Comic Sans MS";
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// The title background and the backdrop reach a little past the screen's right edge.
constexpr int kWideWidth = 1123;
constexpr int kWideHeight = 767;
// The row panel is opaque, and the shade is a translucent black with alpha 140 of 255, laid over
// the rows.
constexpr gfx::Color kRowPanel = gfx::ColorArgb(255, 46, 38, 34);
constexpr gfx::Color kRowShadeColour = gfx::ColorArgb(140, 0, 0, 0);
constexpr gfx::Color kRowTextColour = gfx::ColorArgb(255, 236, 222, 188);

// Texture numbers of each dialog's own list (texture 1 is always the dialog's main picture,
// which the slot list relies on for the two slot screens).
constexpr int kMainTexture = 1;
constexpr int kSecondTexture = 2;

// The slot rows: frames 201 pixels apart, the picture and the text inside the frame.
constexpr int kRowX = 243;
// Row r starts at 106 + 201r, so row 1 is at 307 and row 2 at 508; with rows 197 tall, 4 pixels
// separate neighbours.
constexpr int kRowTop = 106;
constexpr int kRowPitch = 201;
constexpr int kRowWidth = 610;
constexpr int kRowHeight = 197;
constexpr int kPictureInsetX = 12;
constexpr int kPictureInsetY = 17;
constexpr int kSlotPictureWidth = 216;
constexpr int kSlotPictureHeight = 162;
// The text starts 20 pixels past the picture, at 243 + 12 + 216 + 20 = 491. It is 610 − 248 − 12 =
// 350 wide, ending at 841, 12 pixels inside the frame's right edge at 853.
constexpr int kTextX = kRowX + kPictureInsetX + kSlotPictureWidth + 20;
constexpr int kTextWidth = kRowWidth - (kTextX - kRowX) - 12;

void LoadPicture(gui::Dialog& dialog, int index, const char* name) {
    // When DataPath finds no file the texture slot stays unset, and the controls showing it draw
    // nothing.
    if (const auto path = DataPath(name)) dialog.SetTexture(index, *path);
}

// Every dialog gets fonts 1 and 2 in this face; the row text uses font 1.
void SetMenuFonts(gui::Dialog& dialog) {
    dialog.SetFont(1, kMenuFace, 24, text::FW_NORMAL);
    dialog.SetFont(2, kMenuFace, 25, text::FW_NORMAL);
}

// A static showing an area of one of the dialog's pictures (the whole picture for an empty area).
gui::Static* AddPicture(gui::Dialog& dialog, int id, int x, int y, int width, int height, int texture,
                        const gfx::Rect& area = {}) {
    gui::Static* control = dialog.AddStatic(id, "", x, y, width, height);
    control->GetElement(0)->SetTexture(texture, area);
    return control;
}

gui::Static* AddFill(gui::Dialog& dialog, int id, int x, int y, int width, int height, gfx::Color colour) {
    gui::Static* control = dialog.AddStatic(id, "", x, y, width, height);
    control->GetElement(0)->SetFill(colour);
    return control;
}

// A button whose face is an area of a picture (its caption is painted in it).
gui::Button* AddPictureButton(gui::Dialog& dialog, int id, int x, int y, int width, int height, int texture,
                              const gfx::Rect& area) {
    gui::Button* button = dialog.AddButton(id, "", x, y, width, height);
    button->GetElement(0)->SetTexture(texture, area);
    return button;
}

// A button painted into the full-screen picture behind it: its face is the same area.
gui::Button* AddPaintedButton(gui::Dialog& dialog, int id, int x, int y, int width, int height) {
    // For a button at (160, 130) sized 46 by 38, the face is the picture area {160, 130, 206,
    // 168}, the very pixels under it.
    return AddPictureButton(dialog, id, x, y, width, height, kMainTexture, {x, y, x + width, y + height});
}

// Every dialog sits at (0, 0) and covers 1024 by 768, so control positions equal screen and
// picture positions, which AddPaintedButton depends on.
std::unique_ptr<gui::Dialog> MakeDialog(gfx::Device* device) {
    auto dialog = std::make_unique<gui::Dialog>(device);
    dialog->SetLocation(0, 0);
    dialog->SetSize(kScreenWidth, kScreenHeight);
    SetMenuFonts(*dialog);
    return dialog;
}

// The rows of a slot screen, after its frames: picture 1000 + r, text 2000 + r, shade 1003 + r.
void AddSlotRows(gui::Dialog& dialog, int firstFrameId) {
    // The three loops add every frame first, then every picture with its text, then every shade.
    for (int row = 0; row < kSlotRows; ++row) {
        AddFill(dialog, firstFrameId + row, kRowX, kRowTop + row * kRowPitch, kRowWidth, kRowHeight, kRowPanel);
    }
    for (int row = 0; row < kSlotRows; ++row) {
        const int top = kRowTop + row * kRowPitch;
        AddPicture(dialog, kRowPicture + row, kRowX + kPictureInsetX, top + kPictureInsetY, kSlotPictureWidth,
                   kSlotPictureHeight, kMainTexture, L::kEmptySlot);
        // The text box sits 8 pixels inside the frame's top and is 197 − 16 = 181 tall.
        gui::Static* text = dialog.AddStatic(kRowText + row, "", kTextX, top + 8, kTextWidth, kRowHeight - 16);
        text->GetElement(0)->SetFont(1, kRowTextColour, text::DT_LEFT | text::DT_TOP);
    }
    // Shades over every row but the selected one; they let clicks through to the rows.
    for (int row = 0; row < kSlotRows; ++row) {
        AddFill(dialog, kRowShade + row, kRowX, kRowTop + row * kRowPitch, kRowWidth, kRowHeight, kRowShadeColour);
    }
}

}  // namespace

void TitleMenu::Build(gfx::Device* device) {
    // All dialogs exist before the builders run, since each builder reaches its dialogs through
    // dialogs_.
    for (auto& dialog : dialogs_) dialog = MakeDialog(device);
    BuildTitle();
    BuildSlotScreens();
    BuildOptions();
    BuildConfirmations();
    BuildInGameMenu();
    BuildCursor();
    for (auto& dialog : dialogs_) {
        // The callback captures this, and the dialogs are held in this object's own array, so they
        // are destroyed with it.
        dialog->SetCallback([this](uint32_t event, int id, gui::Control* control, void*) { OnGuiEvent(event, id, control); });
    }
    // The others stay visible: the title background and buttons, the backdrop dialog with its
    // picture hidden, the cursor and the spare dialog.
    for (int index : {kSaveScreen, kLoadScreen, kOptions, kSaveConfirm, kQuitProgramConfirm, kLoadConfirm,
                      kInGameMenu, kQuitToTitleConfirm}) {
        dialogs_[index]->SetVisible(false);
    }
    // Registered last, once both slot screens hold their rows.
    SetSlotScreenDialogs(dialogs_[kSaveScreen].get(), dialogs_[kLoadScreen].get());
}

void TitleMenu::BuildTitle() {
    gui::Dialog& background = *dialogs_[kTitleBackground];
    LoadPicture(background, kMainTexture, L::kTitlePicture);
    AddPicture(background, kTitlePicture, 0, 0, kWideWidth, kWideHeight, kMainTexture);

    gui::Dialog& buttons = *dialogs_[kTitleButtons];
    LoadPicture(buttons, kMainTexture, L::kButtonPicture);
    constexpr int kTitleButtonY[] = {328, 398, 466, 534, 601};
    // The five buttons get consecutive ids from kNewGameButton, which OnGuiEvent's range test
    // relies on; each is 192 by 62 at x 175.
    for (int index = 0; index < 5; ++index) {
        AddPictureButton(buttons, kNewGameButton + index, 175, kTitleButtonY[index], 192, 62, kMainTexture,
                         L::TitleButtonFace(index));
    }

    gui::Dialog& backdrop = *dialogs_[kBackdrop];
    LoadPicture(backdrop, kMainTexture, L::kSubmenuPicture);
    // The backdrop picture starts hidden; ShowBackdrop toggles this control only.
    AddPicture(backdrop, kBackdropPicture, 0, 0, kWideWidth, kWideHeight, kMainTexture)->SetVisible(false);
}

void TitleMenu::BuildSlotScreens() {
    gui::Dialog& save = *dialogs_[kSaveScreen];
    LoadPicture(save, kMainTexture, L::kSlotScreenPicture);
    AddPicture(save, kSavePanel, 130, 111, 168, 584, kMainTexture, {130, 111, 298, 695});
    // Both screens use the same row control ids from AddSlotRows; these do not clash because they
    // live in separate dialogs, and only the frame ids differ.
    AddSlotRows(save, kSaveRowFrame);
    AddPicture(save, kScreenPicture, 13, 12, 325, 88, kMainTexture, {13, 12, 338, 100});
    AddPicture(save, kSaveLabel, 48, 34, 262, 41, kMainTexture, L::kSaveCaption);
    AddPaintedButton(save, kSaveUpButton, 160, 130, 46, 38);
    AddPaintedButton(save, kSaveDownButton, 160, 626, 46, 38);
    AddPictureButton(save, kSaveButton, 550, 720, 99, 45, kMainTexture, L::kSaveButtonFace);
    AddPictureButton(save, kSaveBackButton, 650, 726, 142, 46, kMainTexture, {650, 720, 792, 766});

    gui::Dialog& load = *dialogs_[kLoadScreen];
    LoadPicture(load, kMainTexture, L::kSlotScreenPicture);
    // Unlike the save screen, the load screen lays a full-screen area of the picture under its
    // controls.
    AddPicture(load, kScreenPicture, 0, 0, kScreenWidth, kScreenHeight, kMainTexture, L::kLoadBackground);
    AddPicture(load, kLoadPanel, 130, 111, 168, 584, kMainTexture, {130, 111, 298, 695});
    AddSlotRows(load, kLoadRowFrame);
    AddPicture(load, kLoadHeader, 13, 12, 325, 88, kMainTexture, {13, 12, 338, 100});
    AddPicture(load, kLoadLabel, 48, 34, 255, 39, kMainTexture, {48, 34, 303, 73});
    AddPaintedButton(load, kLoadUpButton, 160, 130, 46, 38);
    AddPaintedButton(load, kLoadDownButton, 160, 626, 46, 38);
    AddPaintedButton(load, kLoadButton, 550, 720, 99, 45);
    AddPaintedButton(load, kLoadBackButton, 650, 720, 142, 46);
}

void TitleMenu::BuildOptions() {
    gui::Dialog& options = *dialogs_[kOptions];
    LoadPicture(options, kMainTexture, L::kOptionsPicture);
    AddPicture(options, kOptionsPicture, 0, 0, kScreenWidth, kScreenHeight, kMainTexture);
    // The sliders run from 0 to 100 and start at 50; OpenOptions sets the real positions each time
    // the dialog opens.
    options.AddSlider(kMusicSlider, 177, 215, 164, 28, 0, 100, 50);
    options.AddSlider(kVoiceSlider, 177, 345, 164, 28, 0, 100, 50);
    // There are two radio groups: shadows (none or stencil) and click-skip (on or off).
    options.AddRadioButton(kNoShadows, kShadowGroup, "", 115, 472, 35, 35);
    options.AddRadioButton(kStencilShadows, kShadowGroup, "", 218, 472, 35, 35);
    options.AddRadioButton(kClickSkipsOn, kClickSkipGroup, "", 116, 604, 35, 35);
    options.AddRadioButton(kClickSkipsOff, kClickSkipGroup, "", 218, 604, 35, 35);
    AddPaintedButton(options, kOptionsOk, 550, 720, 98, 45);
    AddPaintedButton(options, kOptionsCancel, 650, 720, 144, 45);
}

void TitleMenu::BuildConfirmations() {
    struct Confirmation {
        int dialog;
        int frame, question, no, yes, mark;
        int questionArea;
    };
    // The quit-to-title entry reuses the load confirmation's frame, question and mark ids; they
    // live in their own dialog, so they do not clash.
    constexpr Confirmation kConfirmations[] = {
        {kSaveConfirm, kSaveConfirmFrame, kSaveConfirmQuestion, kSaveNo, kSaveYes, kSaveConfirmMark, L::kSaveQuestion},
        {kQuitProgramConfirm, kQuitConfirmFrame, kQuitConfirmQuestion, kQuitNo, kQuitYes, kQuitConfirmMark,
         L::kQuitProgramQuestion},
        {kLoadConfirm, kLoadConfirmFrame, kLoadConfirmQuestion, kLoadNo, kLoadYes, kLoadConfirmMark, L::kLoadQuestion},
        {kQuitToTitleConfirm, kLoadConfirmFrame, kLoadConfirmQuestion, kQuitToTitleNo, kQuitToTitleYes,
         kLoadConfirmMark, L::kQuitToTitleQuestion},
    };
    for (const Confirmation& c : kConfirmations) {
        gui::Dialog& dialog = *dialogs_[c.dialog];
        LoadPicture(dialog, kMainTexture, L::kConfirmPicture);
        // Texture 2 is the lock picture, shown whole by the mark control between Yes and No.
        LoadPicture(dialog, kSecondTexture, L::kLockPicture);
        AddPicture(dialog, c.frame, 274, 343, 554, 134, kMainTexture, L::kConfirmFrame);
        AddPicture(dialog, c.question, 296, 360, 502, 34, kMainTexture, L::QuestionArea(c.questionArea));
        AddPictureButton(dialog, c.yes, 406, 408, 93, 42, kMainTexture, L::kYesFace);
        AddPictureButton(dialog, c.no, 601, 408, 93, 42, kMainTexture, L::kNoFace);
        AddPicture(dialog, c.mark, 530, 417, 37, 22, kSecondTexture);
    }
}

void TitleMenu::BuildInGameMenu() {
    gui::Dialog& dialog = *dialogs_[kInGameMenu];
    LoadPicture(dialog, kMainTexture, L::kSubmenuPicture);
    LoadPicture(dialog, kSecondTexture, L::kButtonPicture);
    AddPicture(dialog, kInGameMenuPicture, 0, 0, kScreenWidth, kScreenHeight, kMainTexture);
    constexpr int kInGameButtonY[] = {198, 278, 358, 438, 516};
    for (int index = 0; index < 5; ++index) {
        // Five consecutive ids from kBackToGameButton, with faces taken from the button picture
        // loaded as texture 2, each 235 by 81.
        AddPictureButton(dialog, kBackToGameButton + index, 175, kInGameButtonY[index], 235, 81, kSecondTexture,
                         L::InGameButtonFace(index));
    }
}

void TitleMenu::BuildCursor() {
    gui::Dialog& dialog = *dialogs_[kCursorDialog];
    LoadPicture(dialog, kMainTexture, L::kCursorPicture);
    // The cursor sits at (400, 300) until the first mouse move places it.
    AddPicture(dialog, kCursorPicture, 400, 300, 50, 50, kMainTexture);
}
