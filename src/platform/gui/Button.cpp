/*
 * Renders the push button, check box and radio button, and turns keyboard, mouse and hot-key input
 * into a completed press. The input handlers only set pressed_ and the capture; when a press
 * completes they call the virtual Activate, which a push button turns into a click event, a check
 * box into a toggle and a radio button into a group selection. Each path that activates does so as
 * its last touch of the control, because the event callback may delete the dialog.
 */
#include "platform/gui/Button.h"

#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"

namespace gui {

namespace {

// Faces jump toward the pressed colours at once and ease into the others.
float BlendRateFor(ControlState state) { return state == ControlState::Pressed ? 0.0f : 0.8f; }

// Shifts all four edges, so the rectangle moves without changing size.
gfx::Rect Offset(gfx::Rect rect, int dx, int dy) {
    return gfx::Rect{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

}  // namespace

void Button::Render(float elapsedSeconds) {
    const ControlState state = ButtonLikeState(pressed_);
    // The face sinks while pressed and lifts under the mouse.
    gfx::Rect face = boundingBox_;
    // Pressed moves the face 1 right and 2 down and mouse-over moves it 1 left and 2 up, so the
    // two positions are 2 and 4 pixels apart.
    if (state == ControlState::Pressed) face = Offset(face, 1, 2);
    if (state == ControlState::MouseOver) face = Offset(face, -1, -2);
    const float rate = BlendRateFor(state);
    const std::string text = GetText();
    // Both layers get the same state, rate and rectangle, and the text is drawn with each layer's
    // font colour; a missing layer is skipped, so a button with only a face still draws.
    for (size_t layer = 0; layer < 2; ++layer) {
        Element* element = GetElement(layer);
        if (element == nullptr) continue;
        element->textureColor.Blend(state, elapsedSeconds, rate);
        element->fontColor.Blend(state, elapsedSeconds, rate);
        dialog_->DrawSprite(*element, face);
        dialog_->DrawText(text, *element, face);
    }
}

bool Button::HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t) {
    // Only the space key is handled; anything else, or any key on a hidden or disabled button, is
    // left to others.
    if (!TakesInput() || wParam != window::VK_SPACE) return false;
    if (message == window::WM_KEYDOWN) {
        pressed_ = true;
        return true;
    }
    if (message == window::WM_KEYUP) {
        // A key-up with no key-down seen here is swallowed without a click.
        if (pressed_) {
            pressed_ = false;
            Activate(true);
        }
        return true;
    }
    // Other messages carrying the space key are not taken.
    return false;
}

bool Button::HandleMouse(uint32_t message, Point point, uintptr_t, intptr_t) {
    if (!TakesInput()) return false;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK:
            // A press outside the button is left for other controls.
            if (!ContainsPoint(point)) return false;
            pressed_ = true;
            // The capture lets the release count for this button even when the mouse has left it.
            dialog_->SetCapture(this);
            if (!hasFocus_) dialog_->RequestFocus(this);
            return true;
        case window::WM_LBUTTONUP:
            // A release with no press seen here, or after another control took the capture, is
            // ignored.
            if (!pressed_ || !HoldsCapture()) return false;
            pressed_ = false;
            dialog_->ReleaseCapture();
            // Focus is settled before Activate, so nothing runs on the control after the callback.
            if (!dialog_->IsKeyboardInputEnabled()) dialog_->ClearFocus();
            // The callback may delete the dialog: nothing of this control is touched after it.
            if (ContainsPoint(point)) Activate(true);
            return true;
        default: return false;
    }
}

void Button::OnHotkey() {
    if (!TakesInput()) return;
    // Focus moves only when the dialog takes keyboard input; the activation happens either way.
    if (dialog_->IsKeyboardInputEnabled()) dialog_->RequestFocus(this);
    Activate(true);
}

void Button::Activate(bool fromInput) { Notify(EVENT_BUTTON_CLICKED, fromInput); }

void CheckBox::UpdateRects() {
    Button::UpdateRects();
    buttonRect_ = boundingBox_;
    // The box is a square as tall as the control, at its left edge.
    buttonRect_.right = buttonRect_.left + buttonRect_.Height();
    textRect_ = boundingBox_;
    // Text starts a quarter box width past the box, with integer division: an 18-pixel box puts
    // the text at left + 22.
    textRect_.left += buttonRect_.Width() * 5 / 4;
}

void CheckBox::Render(float elapsedSeconds) {
    ControlState state = ButtonLikeState(pressed_);
    const float rate = BlendRateFor(state);
    if (Element* box = GetElement(0)) {
        box->textureColor.Blend(state, elapsedSeconds, rate);
        box->fontColor.Blend(state, elapsedSeconds, rate);
        dialog_->DrawSprite(*box, buttonRect_);
        dialog_->DrawText(GetText(), *box, textRect_, true);
    }
    // Once the box is drawn, an unchecked control blends its mark toward the Hidden colour at the
    // same rate.
    if (!checked_) state = ControlState::Hidden;
    if (Element* mark = GetElement(1)) {
        mark->textureColor.Blend(state, elapsedSeconds, rate);
        dialog_->DrawSprite(*mark, buttonRect_);
    }
}

// A completed press flips the mark and notifies as user input.
void CheckBox::Activate(bool fromInput) { SetCheckedInternal(!checked_, fromInput); }

void CheckBox::SetCheckedInternal(bool checked, bool fromInput) {
    // The event is sent even when the value does not change.
    checked_ = checked;
    Notify(EVENT_CHECKBOX_CHANGED, fromInput);
}

// A press only ever checks a radio button: pressing a checked one keeps it checked and notifies
// again.
void RadioButton::Activate(bool fromInput) { SetCheckedInGroup(true, true, fromInput); }

// Routes the check box path through the group logic, so checking by either route clears the group.
void RadioButton::SetCheckedInternal(bool checked, bool fromInput) { SetCheckedInGroup(checked, true, fromInput); }

void RadioButton::SetCheckedInGroup(bool checked, bool clearGroup, bool fromInput) {
    // The group is cleared before this button's flag is set, so this button ends checked even if
    // the clear reached it; unchecking, or a button with no dialog, leaves the group alone.
    if (checked && clearGroup && dialog_ != nullptr) dialog_->ClearRadioButtonGroup(buttonGroup_);
    checked_ = checked;
    Notify(EVENT_RADIOBUTTON_CHANGED, fromInput);
}

}  // namespace gui
