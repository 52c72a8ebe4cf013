// The animated button: how it is made, what it draws where, and which input it takes.
#include <gtest/gtest.h>

#include "unit/media/AnimationTesting.h"
#include "unit/platform/gui/GuiTestSupport.h"
#include "ui/AniButton.h"

namespace {

using namespace anim_test;
using gui::test::Down;
using gui::test::Event;
using gui::test::KeyDown;
using gui::test::KeyUp;
using gui::test::Move;
using gui::test::Send;
using gui::test::Up;

// The event the dialog reports when control 50 is clicked. AddAniButton gives the button ID 50, as
// the next test shows.
constexpr Event kClicked{gui::EVENT_BUTTON_CLICKED, 50};

// The HUD's overlay dialog with the pointer button beside the item that follows the mouse.
class AniButtonTest : public AnimationTest {
protected:
    // The dialog stands at (100, 50) and is 1024 by 768. The event log records what the dialog
    // reports, and the button is given a pointer to userData.
    void SetUp() override {
        AnimationTest::SetUp();
        dialog = std::make_unique<gui::Dialog>(&Device());
        dialog->SetLocation(100, 50);
        dialog->SetSize(1024, 768);
        events = std::make_unique<gui::test::EventLog>(*dialog);
        button = AddAniButton(*dialog, &userData);
    }
    void TearDown() override {
        // The dialog, made on the base fixture's device, is destroyed before the base tears down.
        dialog.reset();
        AnimationTest::TearDown();
    }
    // "Pointer.ani": two animations of two frames each, 100 by 100 in the file.
    void WritePointerFile() {
        Write("2DOBJ/p0.tga", TgaPicture(4, 4));
        Write("2DOBJ/p1.tga", TgaPicture(4, 4));
        Animation2D first = AnimationOf({"p0.tga", "p1.tga"}, Animation2D::kLoop, 100, 0, 0, 100, 100);
        Animation2D second = AnimationOf({"p1.tga"}, Animation2D::kLoop, 100, 0, 0, 100, 100);
        WriteAni("Pointer.ani", FileOf({first, second}));
    }

    std::unique_ptr<gui::Dialog> dialog;
    std::unique_ptr<gui::test::EventLog> events;
    CDXUTAniButton* button = nullptr;
    int userData = 0;
};

TEST_F(AniButtonTest, IsMadeAsTheGameExpects) {
    EXPECT_EQ(static_cast<int>(button->GetType()), 1);
    EXPECT_EQ(dialog->GetControl(50, gui::ControlType::AniButton), button);
    EXPECT_EQ(dialog->GetButton(50), nullptr) << "it is not found as a push button";
    // Made at the origin with a 53 by 53 box, which SetAnimation later sizes the animations to.
    EXPECT_EQ(button->BoundingBox(), (gfx::Rect{0, 0, 53, 53}));
    EXPECT_EQ(button->GetText(), "");
    EXPECT_EQ(button->GetHotkey(), 0u);
    EXPECT_FALSE(button->IsDefault());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(button->GetUserData(), &userData);
    EXPECT_EQ(button->Animation, nullptr);
}

TEST_F(AniButtonTest, WithoutAnAnimationItDrawsNothingAndTakesNoMouse) {
    // Forget earlier calls, so only what this render draws is counted.
    Backend().ForgetCalls();
    ASSERT_TRUE(Device().BeginScene());
    dialog->Render(0.02f);
    Device().EndScene();
    EXPECT_TRUE(Draws().empty());
    // A click on it passes through to the game.
    EXPECT_EQ(Send(*dialog, {Move(120, 70), Down(120, 70), Up(120, 70)}), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(events->Take().empty());
    EXPECT_FALSE(button->HasFocus());
}

TEST_F(AniButtonTest, SpaceAndItsHotKeyClickIt) {
    dialog->RequestFocus(button);
    ASSERT_TRUE(button->HasFocus());
    // With the focus, Space is taken and presses the button, but the click is reported only when
    // the key is released.
    EXPECT_EQ(Send(*dialog, {KeyDown(window::VK_SPACE)}), std::vector<bool>{true});
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(events->Take().empty()) << "the click comes with the release";
    Send(*dialog, {KeyUp(window::VK_SPACE)});
    EXPECT_EQ(events->Take(), std::vector<Event>{kClicked});
    dialog->ClearFocus();
    // The hot key needs no focus, and its key-down alone reports the click.
    button->SetHotkey('P');
    Send(*dialog, {KeyDown('P')});
    EXPECT_EQ(events->Take(), std::vector<Event>{kClicked});
}

TEST_F(AniButtonTest, CanHaveTheFocusOnlyWhileVisibleAndEnabled) {
    EXPECT_TRUE(button->CanHaveFocus());
    button->SetVisible(false);
    EXPECT_FALSE(button->CanHaveFocus());
    button->SetVisible(true);
    button->SetEnabled(false);
    EXPECT_FALSE(button->CanHaveFocus());
    button->SetHotkey('P');
    Send(*dialog, {KeyDown('P')});
    EXPECT_TRUE(events->Take().empty()) << "a disabled button ignores its hot key";
}

TEST_F(AniButtonTest, SetAnimationSizesTheSetToTheControlAndAlwaysSucceeds) {
    WritePointerFile();
    EXPECT_TRUE(SetAnimation(*button, "Pointer.ani"));
    ASSERT_NE(button->Animation, nullptr);
    // Looking the set up by a lowercase name gives the same pointer, so the cache does not depend
    // on the name's letter case.
    EXPECT_EQ(button->Animation, GetAnimationSet("pointer.ani")) << "it is the cached set";
    for (const Animation2D& animation : button->Animation->animations) {
        EXPECT_EQ(animation.width, 53);
        EXPECT_EQ(animation.height, 53);
        // The last frame of each animation is left out of the size check.
        for (size_t f = 0; f + 1 < animation.frames.size(); ++f) {
            EXPECT_EQ(animation.frames[f].width, 53);
            EXPECT_EQ(animation.frames[f].height, 53);
        }
    }
    // A name that is no readable file still returns true and clears the button's animation.
    EXPECT_TRUE(SetAnimation(*button, "Click Here"));
    EXPECT_EQ(button->Animation, nullptr);
}

TEST_F(AniButtonTest, DrawsEachAnimationAtItsBoxOnTheScreenWithDepthOff) {
    WritePointerFile();
    SetAnimation(*button, "Pointer.ani");
    button->SetLocation(30, 40);
    dialog->EnableCaption(true);
    dialog->SetCaptionHeight(18);
    // Start the first animation now, so its frame timing counts from this moment.
    PlayOnlyAnimation(*button->Animation, 0)->lastSwitch = platform::TimeMs();
    button->Animation->animations[1].visible = 1;  // stopped but shown: drawn too
    Backend().ForgetCalls();
    ASSERT_TRUE(Device().BeginScene());
    dialog->Render(0.02f);
    Device().EndScene();
    // The 2D drawing flag is cleared again once the render is done.
    EXPECT_FALSE(g_Drawing2D);
    // The dialog's own drawing (its caption bar) goes through its sprite, from memory.
    std::vector<const gfx::RecordedCall*> draws = Draws();
    // Draws carrying a user pointer are the dialog's sprite drawing; what remains is one draw for
    // each of the two animations.
    std::erase_if(draws, [](const gfx::RecordedCall* draw) { return draw->userPointer; });
    ASSERT_EQ(draws.size(), 2u);
    // The box's top-left corner on the screen: the dialog at (100, 50), the caption's 18
    // pixels, the control at (30, 40).
    for (const gfx::RecordedCall* draw : draws) {
        // x = 100 + 30 = 130. y = 50 + 18 + 40 = 108, downward from the top, which is -108 in the
        // 2D camera's space, where y grows upward.
        EXPECT_EQ(draw->state->world, math::Translation(130, -108, 0));
        EXPECT_EQ(draw->state->projection, render::Camera2D::Projection());
        EXPECT_EQ(draw->state->Get(gfx::RenderState::ZEnable), 0u);
        EXPECT_EQ(draw->state->Get(gfx::RenderState::ZWriteEnable), 0u);
    }
    const LayerQuad quad = media_test::QuadIn(*draws[0]->state->streams[0].buffer);
    // The quad itself sits at the screen's top-left corner: -512 is half of 1024 to the left, and
    // 384 - 53 is 53 pixels below the top edge at half of 768. The world translation then moves it
    // to the box.
    EXPECT_EQ(quad[0].x, -512.0f);
    EXPECT_EQ(quad[2].y, 384 - 53.0f);
    for (const Animation2D& animation : button->Animation->animations) {
        // Each animation keeps the same offset as the translation it was drawn with.
        EXPECT_EQ(animation.offsetX, 130);
        EXPECT_EQ(animation.offsetY, -108);
    }
    // It plays on as frames go by, and draws nothing once hidden.
    AdvanceMs(100);
    Device().BeginScene();
    dialog->Render(0.02f);
    Device().EndScene();
    EXPECT_EQ(button->Animation->animations[0].current, 1);
    button->SetVisible(false);
    // With the button hidden and the caption off, nothing at all is drawn.
    dialog->EnableCaption(false);
    Backend().ForgetCalls();
    Device().BeginScene();
    dialog->Render(0.02f);
    Device().EndScene();
    EXPECT_TRUE(Draws().empty());
}

// This dialog is made without a device, so Render only plays the animation and draws nothing.
TEST_F(AniButtonTest, OnADialogWithoutADeviceItsAnimationStillPlays) {
    WritePointerFile();
    gui::Dialog bare;
    CDXUTAniButton* pointer = AddAniButton(bare, nullptr);
    SetAnimation(*pointer, "Pointer.ani");
    PlayOnlyAnimation(*pointer->Animation, 0)->lastSwitch = platform::TimeMs();
    AdvanceMs(100);
    Backend().ForgetCalls();
    bare.Render(0.02f);
    EXPECT_EQ(pointer->Animation->animations[0].current, 1);
    EXPECT_TRUE(Draws().empty());
}

}  // namespace
