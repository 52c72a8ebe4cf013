/*
 * Draws an animated button's animation set inside its box, and provides the two helpers that
 * create such a button and give it a set. Render adds the dialog's origin to the box to get the
 * screen position. With no graphics device it only advances each animation. Otherwise it holds the
 * device's lock, flushes the dialog's sprite batch, saves the device state, draws every animation
 * through the 2D camera and restores the state. AddAniButton makes the control with fixed
 * settings. SetAnimation should come after any resize, since it sizes the animations to the
 * control's width and height at that moment.
 */
#include "ui/AniButton.h"

#include <memory>

#include "platform/gfx/Device.h"
#include "platform/gfx/Sprite.h"
#include "render/Camera.h"

namespace {

constexpr int kAniButtonId = 50;
constexpr int kAniButtonSide = 53;

}  // namespace

void CDXUTAniButton::Render(float) {
    if (!GetVisible() || Animation == nullptr) return;
    const gui::Point origin = dialog_->Origin();
    const float left = static_cast<float>(boundingBox_.left + origin.x);
    const float top = static_cast<float>(boundingBox_.top + origin.y);
    gfx::Device* device = dialog_->GetDevice();
    if (device == nullptr) {
        // Without a device the animation still moves on, as the kit's controls do.
        for (Animation2D& animation : Animation->animations) UpdateAnimation(animation);
        return;
    }
    // The flush, the drawing and the restore all happen under this one hold of the device's mutex.
    std::lock_guard lock(device->Mutex());
    // What the dialog's sprite has batched goes first, so the animation lies over it.
    if (gfx::Sprite* sprite = dialog_->ActiveSprite()) sprite->Flush();
    // The state is saved here and restored after the block, so the camera and layer settings made
    // for the animation do not carry into later drawing.
    const gfx::DeviceState saved = device->CaptureState();
    {
        ScreenLayerScope screenLayer;
        render::g_Camera2D.Apply(*device);
        for (Animation2D& animation : Animation->animations) {
            // The offsets are rewritten every frame from the current box, so moving the control or
            // its dialog moves the animation with it.
            animation.offsetX = left;
            animation.offsetY = -top;
            UpdateAndDrawAnimation(animation, *device);
        }
    }
    device->RestoreState(saved);
}

// Goes straight to gui::Control's handler, passing over gui::Button's.
bool CDXUTAniButton::HandleMouse(uint32_t message, gui::Point point, uintptr_t wParam, intptr_t lParam) {
    return gui::Control::HandleMouse(message, point, wParam, lParam);
}

CDXUTAniButton* AddAniButton(gui::Dialog& dialog, void* userData) {
    auto* button = static_cast<CDXUTAniButton*>(dialog.AddControl(std::make_unique<CDXUTAniButton>()));
    button->SetID(kAniButtonId);
    button->SetText("");
    button->SetLocation(0, 0);
    button->SetSize(kAniButtonSide, kAniButtonSide);
    button->SetDefault(false);
    button->SetHotkey(0);
    button->SetUserData(userData);
    return button;
}

bool SetAnimation(CDXUTAniButton& button, std::string_view fileName) {
    button.Animation = GetPermanentAnimationSet(fileName);
    if (button.Animation != nullptr) {
        for (Animation2D& animation : button.Animation->animations) {
            ResizeAnimation(animation, button.Width(), button.Height());
        }
    }
    // Returns true even when the cache gave no set; the button then draws nothing.
    return true;
}
