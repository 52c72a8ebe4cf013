// Element colours: states and the frame-rate independent blend toward them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gui/Element.h"

namespace gui {
namespace {

// After Init(0xFFFFFFFF) the current colour is 0, so a new element fades in from transparent, and
// Disabled holds a grey with alpha 200 rather than the passed colour.
TEST(BlendColorTest, BlendsTowardTheStateByThePowerOfTheRate) {
    BlendColor color;
    color.Init(0xFFFFFFFF);
    EXPECT_EQ(color.Current(), 0u) << "starts at the hidden colour";
    EXPECT_EQ(color.State(ControlState::Disabled), gfx::ColorArgb(200, 128, 128, 128));
    EXPECT_EQ(color.State(ControlState::MouseOver), 0xFFFFFFFFu);

    // One frame of 1/30 s at rate 0.7 covers 30 % of the way.
    color.Blend(ControlState::Normal, 1.0f / 30.0f);
    EXPECT_NEAR(color.current.a, 0.3f, 1e-5f);
    // Two frames of 1/60 s get as far as one of 1/30 s.
    BlendColor twoSteps;
    twoSteps.Init(0xFFFFFFFF);
    twoSteps.Blend(ControlState::Normal, 1.0f / 60.0f);
    twoSteps.Blend(ControlState::Normal, 1.0f / 60.0f);
    // Each half frame leaves 0.7^0.5 of the distance, and two of them leave 0.7, the same 70 %
    // that one frame of 1/30 s leaves, so the result does not depend on the frame rate.
    EXPECT_NEAR(twoSteps.current.r, color.current.r, 1e-5f);

    color.Blend(ControlState::Normal, 0.0f);
    EXPECT_NEAR(color.current.a, 0.3f, 1e-5f) << "no time, no change";
    color.SetState(ControlState::Pressed, 0xFF000000);
    color.Blend(ControlState::Pressed, 0.001f, 0.0f);
    EXPECT_EQ(color.Current(), 0xFF000000u) << "rate 0 arrives at once";
    color.Blend(ControlState::Disabled, 10.0f);
    EXPECT_EQ(color.Current(), gfx::ColorArgb(200, 128, 128, 128));
}

// SetTexture raises the Normal texture colour from 0 to opaque white. Refresh sets the font's
// current colour back to 0 even after a blend has reached its target. SetFill drops the texture
// and empties its rectangle.
TEST(ElementTest, TextureFillAndRefresh) {
    Element element;
    EXPECT_EQ(element.texture, kNoTexture);
    EXPECT_EQ(element.textureColor.State(ControlState::Normal), 0u) << "a bare element draws nothing";
    element.SetTexture(3, gfx::Rect{0, 0, 64, 32});
    EXPECT_EQ(element.texture, 3);
    EXPECT_EQ(element.textureColor.State(ControlState::Normal), 0xFFFFFFFFu);
    element.SetFont(2, 0xFF00FF00, text::DT_LEFT);
    element.fontColor.Blend(ControlState::Normal, 5.0f);
    EXPECT_EQ(element.fontColor.Current(), 0xFF00FF00u);
    element.Refresh();
    EXPECT_EQ(element.fontColor.Current(), 0u);
    element.SetFill(0x80102030);
    EXPECT_EQ(element.texture, kNoTexture);
    EXPECT_EQ(element.textureRect, gfx::Rect{});
}

}  // namespace
}  // namespace gui
