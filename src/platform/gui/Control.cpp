/*
 * Default behaviour shared by every control: hit testing, layout from place and size, element
 * storage, the state buttons render with, and event forwarding to the owning dialog. SetLocation
 * and SetSize both end in the virtual UpdateRects, so subclasses that derive part rectangles
 * recompute them whenever the control moves or resizes.
 */
#include "platform/gui/Control.h"

#include "platform/gui/Dialog.h"

namespace gui {

bool RectContains(const gfx::Rect& rect, Point point) {
    // Right and bottom edges are exclusive: for the rectangle 0,0,10,10, (9,9) is inside and
    // (10,5) is not.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

Control::Control(ControlType type) : type_(type) {}

// Tells the Dialog class's shared bookkeeping that this control is gone.
Control::~Control() { Dialog::ForgetControl(this); }

void Control::Refresh() {
    mouseOver_ = false;
    hasFocus_ = false;
    for (Element& element : elements_) element.Refresh();
}

void Control::Render(float) {}

bool Control::MsgProc(uint32_t, uintptr_t, intptr_t) { return false; }

bool Control::HandleKeyboard(uint32_t, uintptr_t, intptr_t) { return false; }

bool Control::HandleMouse(uint32_t, Point, uintptr_t, intptr_t) { return false; }

void Control::SetTextColor(gfx::Color color) {
    if (Element* element = GetElement(0)) element->fontColor.SetState(ControlState::Normal, color);
}

void Control::UpdateRects() { boundingBox_ = gfx::Rect{x_, y_, x_ + width_, y_ + height_}; }

void Control::SetLocation(int x, int y) {
    x_ = x;
    y_ = y;
    UpdateRects();
}

void Control::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    UpdateRects();
}

Element* Control::GetElement(size_t index) { return index < elements_.size() ? &elements_[index] : nullptr; }

const Element* Control::GetElement(size_t index) const {
    return index < elements_.size() ? &elements_[index] : nullptr;
}

void Control::SetElement(size_t index, const Element& element) {
    // Any gap below index is filled with default elements.
    if (index >= elements_.size()) elements_.resize(index + 1);
    elements_[index] = element;
}

bool Control::HoldsCapture() const { return Dialog::GetCapturedControl() == this; }

void Control::Notify(uint32_t event, bool fromInput) {
    // A control not placed on a dialog sends nothing.
    if (dialog_ != nullptr) dialog_->SendEvent(event, fromInput, this);
}

ControlState Control::ButtonLikeState(bool pressed) const {
    // Checks run in priority order: hidden beats disabled, which beats pressed, then mouse-over,
    // then focus.
    if (!GetVisible()) return ControlState::Hidden;
    if (!GetEnabled()) return ControlState::Disabled;
    if (pressed) return ControlState::Pressed;
    if (mouseOver_) return ControlState::MouseOver;
    if (hasFocus_) return ControlState::Focus;
    return ControlState::Normal;
}

}  // namespace gui
