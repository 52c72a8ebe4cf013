/*
 * Holds the per-state colours of one element part and fades the colour shown toward the colour of
 * the state the control picks each frame. Colours are stored as float components so the fade can
 * move by fractions. Init fills the table and starts the shown colour at the hidden one; Blend
 * then steps it, and Refresh sends it back to hidden so the fade runs again.
 */
#include "platform/gui/Element.h"

#include <cmath>

namespace gui {

namespace {

float Lerp(float from, float to, float amount) { return from + (to - from) * amount; }

}  // namespace

void BlendColor::Init(gfx::Color defaultColor, gfx::Color disabledColor, gfx::Color hiddenColor) {
    // Every state gets the default first; then the two exceptions overwrite their slots.
    states.fill(gfx::ToColorValue(defaultColor));
    SetState(ControlState::Disabled, disabledColor);
    SetState(ControlState::Hidden, hiddenColor);
    current = gfx::ToColorValue(hiddenColor);
}

void BlendColor::SetState(ControlState state, gfx::Color color) {
    states[static_cast<size_t>(state)] = gfx::ToColorValue(color);
}

gfx::Color BlendColor::State(ControlState state) const { return gfx::ToColor(states[static_cast<size_t>(state)]); }

void BlendColor::Blend(ControlState state, float elapsedSeconds, float rate) {
    const gfx::ColorValue& target = states[static_cast<size_t>(state)];
    // At rate 0.7 and 1/30 of a second, the amount is 1 - 0.7 = 0.3; two frames of 1/60 give 1 -
    // 0.7^0.5 ≈ 0.163 each, which leaves the same 0.7 of the gap after both.
    const float amount = 1.0f - std::pow(rate, 30.0f * elapsedSeconds);
    current = {Lerp(current.r, target.r, amount), Lerp(current.g, target.g, amount), Lerp(current.b, target.b, amount),
               Lerp(current.a, target.a, amount)};
}

gfx::Color BlendColor::Current() const { return gfx::ToColor(current); }

void Element::SetTexture(int textureNumber, const gfx::Rect& area, gfx::Color defaultColor) {
    texture = textureNumber;
    textureRect = area;
    textureColor.Init(defaultColor);
}

void Element::SetFill(gfx::Color defaultColor) {
    // The texture area is cleared along with the texture number, so a later SetTexture has to
    // supply a new area.
    texture = kNoTexture;
    textureRect = {};
    textureColor.Init(defaultColor);
}

void Element::SetFont(int fontNumber, gfx::Color defaultColor, uint32_t format) {
    font = fontNumber;
    textFormat = format;
    fontColor.Init(defaultColor);
}

void Element::Refresh() {
    // Only the shown colours change; the state table is kept.
    textureColor.current = textureColor.states[static_cast<size_t>(ControlState::Hidden)];
    fontColor.current = fontColor.states[static_cast<size_t>(ControlState::Hidden)];
}

}  // namespace gui
