#pragma once
// How one part of a control looks: a picture (an area of one of the dialog's textures) or a
// plain fill, a font with its DrawText flags, and a colour per control state for each. The
// colour shown moves toward the colour of the control's state a little every frame, so
// hovering, pressing and showing fade instead of jumping.
#include <array>
#include <cstdint>

#include "platform/gfx/Types.h"
#include "platform/gui/Events.h"
#include "platform/text/Font.h"

namespace gui {

// An element with this texture number draws its colour as a filled rectangle.
inline constexpr int kNoTexture = -1;

struct BlendColor {
    std::array<gfx::ColorValue, kControlStateCount> states{};
    gfx::ColorValue current{};

    // Every state gets `defaultColor` except Disabled and Hidden; the colour shown starts at
    // the hidden one, so a control fades in when it is first drawn.
    void Init(gfx::Color defaultColor, gfx::Color disabledColor = gfx::ColorArgb(200, 128, 128, 128),
              gfx::Color hiddenColor = 0);
    void SetState(ControlState state, gfx::Color color);
    gfx::Color State(ControlState state) const;
    // current = lerp(current, target, 1 - rate^(30 * elapsed)): about the same fade whatever
    // the frame rate; rate 0 jumps at once, and no time passing changes nothing.
    void Blend(ControlState state, float elapsedSeconds, float rate = 0.7f);
    gfx::Color Current() const;
};

struct Element {
    int texture = kNoTexture;
    int font = 0;
    uint32_t textFormat = text::DT_CENTER | text::DT_VCENTER;
    // The texture area drawn, in texels; an empty one means the whole texture.
    gfx::Rect textureRect;
    BlendColor textureColor;
    BlendColor fontColor;

    // Draws that texture area, tinted by the colour (white leaves the picture as it is).
    void SetTexture(int textureNumber, const gfx::Rect& area, gfx::Color defaultColor = 0xFFFFFFFF);
    // Draws a filled rectangle of the colour instead of a picture.
    void SetFill(gfx::Color defaultColor);
    void SetFont(int fontNumber, gfx::Color defaultColor = 0xFFFFFFFF,
                 uint32_t format = text::DT_CENTER | text::DT_VCENTER);
    // Back to the hidden colours, to fade in again.
    void Refresh();
};

}  // namespace gui
