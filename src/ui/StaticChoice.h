#pragma once
// A choice line: a line of text on a dialog that is clicked like a button (the questions the
// player can ask in a conversation). It turns blue under the mouse; a press and a release
// inside it send the dialog's callback EVENT_BUTTON_CLICKED with its id.
#include <cstdint>

#include "platform/gui/Dialog.h"
#include "platform/gui/Static.h"

class CDXUTStaticChoice : public gui::Static {
public:
    // The colour of the text while the mouse is over the line.
    static constexpr gfx::Color kMouseOverColor = 0xFF0000FF;

    CDXUTStaticChoice() : gui::Static(gui::ControlType::StaticChoice) {}

    void Render(float elapsedSeconds) override;
    bool HandleMouse(uint32_t message, gui::Point point, uintptr_t wParam, intptr_t lParam) override;
    bool ContainsPoint(gui::Point point) const override { return gui::RectContains(boundingBox_, point); }

    // The text colour when the mouse is not over the line.
    gfx::Color TextColor = 0xFFFFFFFF;
    // The left button went down on the line and has not come up yet.
    uint8_t Pressed = 0;
};

// Adds a choice line with no text at (130, y), 874 by 30 pixels, with the look of the dialog's
// statics, and gives it the user data.
CDXUTStaticChoice* AddStaticChoice(gui::Dialog& dialog, int id, int y, void* userData);
