#pragma once
// The animated button: a control that draws a 2D animation set in its box (the HUD's animated
// pointer). It keeps the push button's keyboard behaviour (Space pressed and released, or its
// hot key, sends EVENT_BUTTON_CLICKED; it can take the focus while visible and enabled), but
// it never takes the mouse: clicks pass through it to the game. Without an animation it draws
// nothing.
#include <string_view>

#include "media/Animation2D.h"
#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"

class CDXUTAniButton : public gui::Button {
public:
    CDXUTAniButton() : gui::Button(gui::ControlType::AniButton) {}

    // Every animation of the set, moved to the control's box on the screen, through the 2D
    // camera with depth off.
    void Render(float elapsedSeconds) override;
    bool HandleMouse(uint32_t message, gui::Point point, uintptr_t wParam, intptr_t lParam) override;

    // The set drawn; it belongs to the animation cache.
    AnimationSet* Animation = nullptr;
};

// Adds an animated button with id 50 at (0, 0), 53 by 53 pixels, no text, not default, no hot
// key, and gives it the user data.
CDXUTAniButton* AddAniButton(gui::Dialog& dialog, void* userData);

// Takes the set of that file from the animation cache (loading it the first time) and sizes
// every animation to the control. Returns true.
bool SetAnimation(CDXUTAniButton& button, std::string_view fileName);
