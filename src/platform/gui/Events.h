#pragma once
// The numbers the game's code dispatches on: the events controls send to a dialog's callback,
// the control types a dialog is searched by, and the states an element has a colour for.
#include <cstdint>

namespace gui {

// Events. "Clicked" is the number the game's callbacks compare with; the others keep the
// grouping of the kit the game was written against (one block of numbers per control kind).
inline constexpr uint32_t EVENT_BUTTON_CLICKED = 0x0101;
inline constexpr uint32_t EVENT_RADIOBUTTON_CHANGED = 0x0301;
inline constexpr uint32_t EVENT_CHECKBOX_CHANGED = 0x0401;
// Sent while the value moves, and once more when a drag ends.
inline constexpr uint32_t EVENT_SLIDER_VALUE_CHANGED = 0x0501;
// Enter was typed into an edit box.
inline constexpr uint32_t EVENT_EDITBOX_STRING = 0x0601;
// An edit box's text changed by typing.
inline constexpr uint32_t EVENT_EDITBOX_CHANGE = 0x0602;
// A list-box item was double-clicked, or Space was pressed on the list.
inline constexpr uint32_t EVENT_LISTBOX_ITEM_DBLCLK = 0x0701;
inline constexpr uint32_t EVENT_LISTBOX_SELECTION = 0x0702;
// The button went up after picking an item.
inline constexpr uint32_t EVENT_LISTBOX_SELECTION_END = 0x0703;
// A scroll bar of the dialog (not a list box's own) moved its track position by user input.
inline constexpr uint32_t EVENT_SCROLLBAR_POSITION_CHANGED = 0x0801;

// Control types. The game finds controls by id and type with these numbers; 6 and 9 are the
// combo box and IME edit box of the original kit, which the game never made.
enum class ControlType : int {
    Button = 0,
    AniButton = 1,
    Static = 2,
    StaticChoice = 3,
    CheckBox = 4,
    RadioButton = 5,
    Slider = 7,
    EditBox = 8,
    ListBox = 10,
    ScrollBar = 11,
};

// What an element has a colour for; a control picks one each frame and blends toward it.
enum class ControlState : int {
    Normal = 0,
    Disabled = 1,
    Hidden = 2,
    Focus = 3,
    MouseOver = 4,
    Pressed = 5,
};
inline constexpr int kControlStateCount = 6;

}  // namespace gui
