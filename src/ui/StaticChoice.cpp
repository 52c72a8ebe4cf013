/*
 * Draws a choice line in a colour picked from the mouse's hover state and turns a left press and
 * release on it into a click sent through the dialog's callback. AddStaticChoice builds a line and
 * gives it its place, size and look. A press sets Pressed and takes the dialog's capture; the
 * release clears both and counts as a click only if the point is back inside the bounding box.
 */
#include "ui/StaticChoice.h"

#include <memory>

#include "platform/window/Messages.h"

void CDXUTStaticChoice::Render(float elapsedSeconds) {
    if (!GetVisible()) return;
    // The colour is picked again on every frame, so the hover colour follows mouseOver_ with no
    // other state.
    SetTextColor(mouseOver_ ? kMouseOverColor : TextColor);
    gui::Element* element = GetElement(0);
    if (element == nullptr) return;
    element->fontColor.Blend(GetEnabled() ? gui::ControlState::Normal : gui::ControlState::Disabled, elapsedSeconds,
                             0.7f);
    dialog_->DrawText(GetText(), *element, boundingBox_, true);
}

bool CDXUTStaticChoice::HandleMouse(uint32_t message, gui::Point point, uintptr_t, intptr_t) {
    if (!TakesInput()) return false;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK:
            if (!ContainsPoint(point)) return false;
            Pressed = 1;
            dialog_->SetCapture(this);
            if (!hasFocus_) dialog_->RequestFocus(this);
            return true;
        case window::WM_LBUTTONUP:
            // A release with no press on this line before it, or while this line does not hold the
            // capture, is left to other controls.
            if (Pressed == 0 || !HoldsCapture()) return false;
            Pressed = 0;
            dialog_->ReleaseCapture();
            // With keyboard input off, the line does not keep the focus it asked for on the press.
            if (!dialog_->IsKeyboardInputEnabled()) dialog_->ClearFocus();
            // The callback may delete the dialog: nothing of this line is touched after it.
            if (ContainsPoint(point)) Notify(gui::EVENT_BUTTON_CLICKED, true);
            return true;
        default: return false;
    }
}

CDXUTStaticChoice* AddStaticChoice(gui::Dialog& dialog, int id, int y, void* userData) {
    auto* choice = static_cast<CDXUTStaticChoice*>(dialog.AddControl(std::make_unique<CDXUTStaticChoice>()));
    // The line looks like the dialog's statics unless its own type was given a look.
    if (choice->GetElement(0) == nullptr) {
        const gui::Element* look = dialog.GetDefaultElement(gui::ControlType::Static, 0);
        if (look != nullptr) choice->SetElement(0, *look);
    }
    choice->SetID(id);
    choice->SetText("");
    choice->SetLocation(130, y);
    choice->SetSize(874, 30);
    choice->SetDefault(false);
    choice->SetUserData(userData);
    return choice;
}
