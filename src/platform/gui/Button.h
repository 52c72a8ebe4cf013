#pragma once
// Buttons: the push button (a click is a press inside and a release inside), the check box
// that toggles, and the radio button that is one of a group.
//
// Button elements: 0 the face (picture, fill and text), 1 a layer drawn over it (by default a
// light veil on mouse-over and a shade while pressed). Check and radio buttons: 0 the box and
// the text beside it, 1 the mark drawn over the box while checked.
#include "platform/gui/Static.h"

namespace gui {

class Button : public Static {
public:
    Button() : Button(ControlType::Button) {}

    void Render(float elapsedSeconds) override;
    bool HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) override;
    bool CanHaveFocus() const override { return TakesInput(); }
    void OnHotkey() override;
    bool ContainsPoint(Point point) const override { return RectContains(boundingBox_, point); }

    bool IsPressed() const { return pressed_; }

protected:
    explicit Button(ControlType type) : Static(type) {}
    // What a completed press does: a click, a toggle, a selection.
    virtual void Activate(bool fromInput);

    bool pressed_ = false;
};

class CheckBox : public Button {
public:
    CheckBox() : CheckBox(ControlType::CheckBox) {}

    void Render(float elapsedSeconds) override;
    void UpdateRects() override;

    bool GetChecked() const { return checked_; }
    // Sets the mark without a user event.
    void SetChecked(bool checked) { SetCheckedInternal(checked, false); }

protected:
    explicit CheckBox(ControlType type) : Button(type) {}
    void Activate(bool fromInput) override;
    virtual void SetCheckedInternal(bool checked, bool fromInput);

    bool checked_ = false;
    gfx::Rect buttonRect_;
    gfx::Rect textRect_;
};

class RadioButton : public CheckBox {
public:
    RadioButton() : CheckBox(ControlType::RadioButton) {}

    int GetButtonGroup() const { return buttonGroup_; }
    void SetButtonGroup(int group) { buttonGroup_ = group; }
    // Checking a button unchecks the rest of its group unless told not to. No user event.
    void SetChecked(bool checked, bool clearGroup = true) { SetCheckedInGroup(checked, clearGroup, false); }

protected:
    void Activate(bool fromInput) override;
    void SetCheckedInternal(bool checked, bool fromInput) override;
    void SetCheckedInGroup(bool checked, bool clearGroup, bool fromInput);

    int buttonGroup_ = 0;
};

}  // namespace gui
