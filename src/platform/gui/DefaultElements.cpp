// The look every control starts with: plain fills in a few shades per state, so a dialog can
// be used before any of its pictures exists. The game replaces them with areas of its own
// pictures; statics start with no fill at all, only text.
#include "platform/gui/Dialog.h"

namespace gui {

namespace {

using gfx::ColorArgb;
using text::DT_CENTER;
using text::DT_LEFT;
using text::DT_SINGLELINE;
using text::DT_TOP;
using text::DT_VCENTER;

// The text colour of every default element here except the edit box's.
constexpr gfx::Color kWhite = 0xFFFFFFFF;
// WithFont gives this to the disabled font state, so disabled text on every default element with
// text uses it.
constexpr gfx::Color kDisabledText = ColorArgb(200, 200, 200, 200);

// One texture colour for each state that Fill sets; the disabled state gets none from here.
struct Shades {
    gfx::Color normal;
    gfx::Color focus;
    gfx::Color mouseOver;
    gfx::Color pressed;
};

// The normal shade goes in through SetFill, then the focus, mouse-over and pressed states are
// overwritten; the font is untouched, so elements with text also need WithFont.
Element Fill(const Shades& shades) {
    Element element;
    element.SetFill(shades.normal);
    element.textureColor.SetState(ControlState::Focus, shades.focus);
    element.textureColor.SetState(ControlState::MouseOver, shades.mouseOver);
    element.textureColor.SetState(ControlState::Pressed, shades.pressed);
    return element;
}

// Takes the element by value and returns the changed copy, so it can wrap Fill(...) or an empty
// Element; font 0 is the one the Dialog constructor sets just before InitDefaultElements.
Element WithFont(Element element, gfx::Color color, uint32_t format) {
    element.SetFont(0, color, format);
    element.fontColor.SetState(ControlState::Disabled, kDisabledText);
    return element;
}

constexpr Shades kFace{ColorArgb(255, 58, 76, 112), ColorArgb(255, 70, 92, 136), ColorArgb(255, 84, 108, 156),
                       ColorArgb(255, 40, 52, 80)};
// Over a face: a veil under the mouse, a shade while pressed, nothing otherwise.
constexpr Shades kVeil{ColorArgb(0, 255, 255, 255), ColorArgb(30, 255, 255, 255), ColorArgb(60, 255, 255, 255),
                       ColorArgb(60, 0, 0, 0)};
constexpr Shades kMark{ColorArgb(255, 240, 200, 80), ColorArgb(255, 240, 200, 80), ColorArgb(255, 250, 215, 110),
                       ColorArgb(255, 250, 215, 110)};
constexpr Shades kTrack{ColorArgb(255, 40, 48, 64), ColorArgb(255, 52, 62, 84), ColorArgb(255, 52, 62, 84),
                        ColorArgb(255, 40, 48, 64)};
constexpr Shades kKnob{ColorArgb(255, 180, 196, 224), ColorArgb(255, 200, 214, 236), ColorArgb(255, 210, 222, 240),
                       ColorArgb(255, 240, 240, 255)};
constexpr Shades kArrow{ColorArgb(255, 90, 110, 150), ColorArgb(255, 100, 120, 160), ColorArgb(255, 120, 140, 180),
                        ColorArgb(255, 70, 90, 130)};
constexpr Shades kThumb{ColorArgb(255, 150, 170, 210), ColorArgb(255, 160, 180, 220), ColorArgb(255, 180, 200, 235),
                        ColorArgb(255, 200, 215, 245)};
constexpr Shades kListBack{ColorArgb(255, 28, 34, 48), ColorArgb(255, 28, 34, 48), ColorArgb(255, 28, 34, 48),
                           ColorArgb(255, 28, 34, 48)};
constexpr Shades kSelection{ColorArgb(255, 70, 110, 190), ColorArgb(255, 70, 110, 190), ColorArgb(255, 70, 110, 190),
                            ColorArgb(255, 70, 110, 190)};
constexpr Shades kField{ColorArgb(255, 245, 245, 245), ColorArgb(255, 255, 255, 255), ColorArgb(255, 250, 250, 250),
                        ColorArgb(255, 245, 245, 245)};
constexpr Shades kBorder{ColorArgb(255, 90, 100, 120), ColorArgb(255, 70, 130, 220), ColorArgb(255, 110, 125, 150),
                         ColorArgb(255, 70, 130, 220)};

}  // namespace

void Dialog::InitDefaultElements() {
    // Element{} gets only a font here, so a static's one default element carries centred text and
    // no fill.
    SetDefaultElement(ControlType::Static, 0, WithFont(Element{}, kWhite, DT_CENTER | DT_VCENTER));

    SetDefaultElement(ControlType::Button, 0, WithFont(Fill(kFace), kWhite, DT_CENTER | DT_VCENTER));
    // The button's second element carries no font, only kVeil's shades.
    SetDefaultElement(ControlType::Button, 1, Fill(kVeil));

    // Check boxes and radio buttons share the same two elements: left-aligned text on a face, and
    // a mark in kMark.
    for (const ControlType type : {ControlType::CheckBox, ControlType::RadioButton}) {
        SetDefaultElement(type, 0, WithFont(Fill(kFace), kWhite, DT_LEFT | DT_VCENTER));
        SetDefaultElement(type, 1, Fill(kMark));
    }

    SetDefaultElement(ControlType::Slider, 0, Fill(kTrack));
    SetDefaultElement(ControlType::Slider, 1, Fill(kKnob));

    // Elements 1 and 2 of a scroll bar share the same arrow shades; 0 is the track and 3 the
    // thumb.
    SetDefaultElement(ControlType::ScrollBar, 0, Fill(kTrack));
    SetDefaultElement(ControlType::ScrollBar, 1, Fill(kArrow));
    SetDefaultElement(ControlType::ScrollBar, 2, Fill(kArrow));
    SetDefaultElement(ControlType::ScrollBar, 3, Fill(kThumb));

    // Both list box elements carry text placed at the top left; element 1 differs only in using
    // the selection shade.
    SetDefaultElement(ControlType::ListBox, 0, WithFont(Fill(kListBack), kWhite, DT_LEFT | DT_TOP));
    SetDefaultElement(ControlType::ListBox, 1, WithFont(Fill(kSelection), kWhite, DT_LEFT | DT_TOP));

    // The edit box text is opaque black on the light field, on a single line.
    SetDefaultElement(ControlType::EditBox, 0,
                      WithFont(Fill(kField), 0xFF000000, DT_LEFT | DT_VCENTER | DT_SINGLELINE));
    SetDefaultElement(ControlType::EditBox, 1, Fill(kBorder));

    // The caption element is kept by the dialog itself, not as a default element, so no control
    // receives it.
    captionElement_ = WithFont(Fill(kFace), kWhite, DT_LEFT | DT_VCENTER);
    // The caption shows at once rather than fading in.
    captionElement_.textureColor.current = captionElement_.textureColor.states[0];
    captionElement_.fontColor.current = captionElement_.fontColor.states[0];
}

}  // namespace gui
