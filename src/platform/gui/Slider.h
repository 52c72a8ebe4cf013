#pragma once
// A horizontal slider: a whole-number value in a range, set by dragging its button, by
// clicking the track (one step toward the click), by the wheel and by the arrow, Home, End
// and page keys. Elements: 0 the track (the whole control), 1 the button (a square as high as
// the control, centred on the value).
#include "platform/gui/Control.h"

namespace gui {

class Slider : public Control {
public:
    Slider() : Control(ControlType::Slider) {}

    void Render(float elapsedSeconds) override;
    bool HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) override;
    bool CanHaveFocus() const override { return TakesInput(); }
    bool ContainsPoint(Point point) const override;
    void UpdateRects() override;

    // Kept within the range. No user event.
    void SetValue(int value) { SetValueInternal(value, false); }
    int GetValue() const { return value_; }
    // A maximum below the minimum is taken as the minimum.
    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    bool IsPressed() const { return pressed_; }
    const gfx::Rect& ButtonRect() const { return buttonRect_; }

private:
    void SetValueInternal(int value, bool fromInput);
    // The value whose button centre lies `offset` pixels right of the control's left edge.
    int ValueAt(int offset) const;

    int value_ = 50;
    int minimum_ = 0;
    int maximum_ = 100;
    int buttonX_ = 0;  // the button centre, from the control's left edge
    int dragOffset_ = 0;  // from the mouse to the button centre while dragging
    bool pressed_ = false;
    gfx::Rect buttonRect_;
};

}  // namespace gui
