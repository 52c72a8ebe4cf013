/*
 * Maps a value in [minimum, maximum] to a button centre in pixels across the control's width, and
 * maps a pixel back to a value. UpdateRects places the button; every value change goes through
 * SetValueInternal, which clamps, moves the button and notifies only when the value actually
 * changes. Mouse drags capture the dialog. While the button is held, ValueAt turns the mouse
 * position plus the grab offset into a value.
 */
#include "platform/gui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"

namespace gui {

bool Slider::ContainsPoint(Point point) const {
    // The button sticks out by half its width past the track at both ends, so clicks there still
    // hit.
    return RectContains(boundingBox_, point) || RectContains(buttonRect_, point);
}

void Slider::UpdateRects() {
    Control::UpdateRects();
    const int span = maximum_ - minimum_;
    // Example: range 0 to 100, value 50 and width 200 put the centre at 100. The 64-bit product
    // keeps a large range times width from overflowing.
    buttonX_ = span > 0 ? static_cast<int>(static_cast<int64_t>(value_ - minimum_) * width_ / span) : 0;
    const int side = boundingBox_.Height();
    const int left = boundingBox_.left + buttonX_ - side / 2;
    buttonRect_ = gfx::Rect{left, boundingBox_.top, left + side, boundingBox_.bottom};
}

void Slider::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    value_ = std::clamp(value_, minimum_, maximum_);
    UpdateRects();
}

int Slider::ValueAt(int offset) const {
    if (width_ <= 0) return minimum_;
    const double perPixel = static_cast<double>(maximum_ - minimum_) / width_;
    // Rounds to the nearest value. Example: range 0 to 100 over 200 pixels gives 0.5 per pixel, so
    // offset 101 gives floor(0.5 + 50.5) = 51.
    return static_cast<int>(std::floor(0.5 + minimum_ + perPixel * offset));
}

void Slider::SetValueInternal(int value, bool fromInput) {
    value = std::clamp(value, minimum_, maximum_);
    // An unchanged value sends no event, so clamping at an end is silent.
    if (value == value_) return;
    value_ = value;
    UpdateRects();
    Notify(EVENT_SLIDER_VALUE_CHANGED, fromInput);
}

bool Slider::HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!TakesInput() || message != window::WM_KEYDOWN) return false;
    // A page is a tenth of the range but at least 10 values. Page Down lowers the value and Page
    // Up raises it.
    const int page = std::max(10, (maximum_ - minimum_) / 10);
    switch (wParam) {
        case window::VK_HOME: SetValueInternal(minimum_, true); return true;
        case window::VK_END: SetValueInternal(maximum_, true); return true;
        case window::VK_LEFT:
        case window::VK_DOWN: SetValueInternal(value_ - 1, true); return true;
        case window::VK_RIGHT:
        case window::VK_UP: SetValueInternal(value_ + 1, true); return true;
        case window::VK_NEXT: SetValueInternal(value_ - page, true); return true;
        case window::VK_PRIOR: SetValueInternal(value_ + page, true); return true;
        default: return false;
    }
}

bool Slider::HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t) {
    if (!TakesInput()) return false;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK: {
            const bool onButton = RectContains(buttonRect_, point);
            if (!onButton && !RectContains(boundingBox_, point)) return false;
            pressed_ = true;
            dialog_->SetCapture(this);
            if (!hasFocus_) dialog_->RequestFocus(this);
            // Grabbing the button keeps it where it was under the mouse; a drag that starts
            // on the track puts the button's centre under the mouse.
            const int mouseX = point.x - x_;
            dragOffset_ = onButton ? buttonX_ - mouseX : 0;
            // A track click moves one step toward the mouse, not to it. A following drag then uses
            // a zero offset, centring the button under the mouse.
            if (!onButton && mouseX != buttonX_) SetValueInternal(value_ + (mouseX > buttonX_ ? 1 : -1), true);
            return true;
        }
        case window::WM_LBUTTONUP:
            if (!pressed_ || !HoldsCapture()) return false;
            pressed_ = false;
            dialog_->ReleaseCapture();
            // The release is always reported, even when the drag left the value where it started.
            Notify(EVENT_SLIDER_VALUE_CHANGED, true);
            return true;
        case window::WM_MOUSEMOVE:
            if (!pressed_ || !HoldsCapture()) return false;
            SetValueInternal(ValueAt(point.x - x_ + dragOffset_), true);
            return true;
        case window::WM_MOUSEWHEEL:
            // This case takes no check of where the mouse is; each notch up lowers the value by
            // one.
            SetValueInternal(value_ - window::GET_WHEEL_DELTA_WPARAM(wParam) / window::WHEEL_DELTA, true);
            return true;
        default: return false;
    }
}

void Slider::Render(float elapsedSeconds) {
    const ControlState state = ButtonLikeState(pressed_);
    // While pressed, the colours blend with a rate of 0 instead of 0.8.
    const float rate = state == ControlState::Pressed ? 0.0f : 0.8f;
    if (Element* track = GetElement(0)) {
        track->textureColor.Blend(state, elapsedSeconds, rate);
        dialog_->DrawSprite(*track, boundingBox_);
    }
    if (Element* button = GetElement(1)) {
        button->textureColor.Blend(state, elapsedSeconds, rate);
        dialog_->DrawSprite(*button, buttonRect_);
    }
}

}  // namespace gui
