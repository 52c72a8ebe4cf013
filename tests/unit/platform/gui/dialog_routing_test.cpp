// How a dialog hands window messages to its controls: clicks, capture, hit order, focus, hot
// keys, mouse-over, and events that delete the dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GuiTestSupport.h"
#include "platform/gui/Button.h"
#include "platform/gui/EditBox.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"

namespace gui {
namespace {

using namespace gui::test;
using window::Message;

// The event that a click on the fixture's button 7 reports.
constexpr Event kClicked7{EVENT_BUTTON_CLICKED, 7};

// A dialog at (100, 50) with button 7 at (10, 10), 80 by 30: on the screen x 110..189, y 60..89.
class RoutingTest : public ::testing::Test {
protected:
    // Control positions are relative to the dialog, so button 7's left edge is at 100 + 10 = 110
    // on the screen.
    RoutingTest() {
        dialog.SetLocation(100, 50);
        dialog.SetSize(400, 300);
        button = dialog.AddButton(7, "OK", 10, 10, 80, 30);
    }
    // The dialog is declared before the log, so the log installs its callback on a dialog that
    // already exists.
    Dialog dialog;
    EventLog log{dialog};
    Button* button = nullptr;
};

TEST_F(RoutingTest, ClickIsPressInsideAndReleaseInside) {
    struct Case {
        const char* name;
        std::vector<Message> messages;
        std::vector<Event> expected;
    };
    // The edge cases use 110 + 80 = 190 and 60 + 30 = 90, the first coordinates past the button,
    // so the button's rectangle includes its left and top edges but not its right and bottom ones.
    const Case cases[] = {
        {"inside, inside", {Down(120, 70), Up(130, 75)}, {kClicked7}},
        {"double click, release inside", {DoubleClick(120, 70), Up(120, 70)}, {kClicked7}},
        {"inside, outside", {Down(120, 70), Up(300, 200)}, {}},
        {"outside, inside", {Down(300, 200), Up(120, 70)}, {}},
        {"out and back before the release", {Down(120, 70), Move(300, 200), Move(125, 72), Up(125, 72)}, {kClicked7}},
        {"out of the window and back", {Down(120, 70), Move(-20, -20), Up(189, 89)}, {kClicked7}},
        {"a second release is no click", {Down(120, 70), Up(300, 200), Up(120, 70)}, {}},
        {"the right button", {Mouse(window::WM_RBUTTONDOWN, 120, 70), Mouse(window::WM_RBUTTONUP, 120, 70)}, {}},
        {"the edges: right and bottom are outside", {Down(190, 70), Up(190, 70), Down(120, 90), Up(120, 90)}, {}},
    };
    // All cases share one dialog, so the checks after each case also prove that no press or
    // capture carries over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Message& message : c.messages) dialog.MsgProc(message);
        EXPECT_EQ(log.Take(), c.expected);
        EXPECT_FALSE(button->IsPressed());
        // GetCapturedControl is static: capture is one value for all dialogs, and it must be empty
        // after every case.
        EXPECT_EQ(Dialog::GetCapturedControl(), nullptr);
    }
}

TEST_F(RoutingTest, PressedButtonHoldsTheCaptureUntilItsRelease) {
    Button* other = dialog.AddButton(8, "Other", 200, 10, 80, 30);
    // The press is used, and the pressed button takes the capture.
    EXPECT_TRUE(dialog.MsgProc(Down(120, 70)));
    EXPECT_EQ(Dialog::GetCapturedControl(), button);
    // Released over another button: the release belongs to the pressed one, so neither clicks.
    EXPECT_TRUE(dialog.MsgProc(Up(320, 70)));
    EXPECT_TRUE(log.Take().empty());
    EXPECT_FALSE(other->IsPressed());
    // A fresh press and release on button 8 then clicks it, so the capture was let go.
    Send(dialog, {Down(320, 70), Up(320, 70)});
    EXPECT_EQ(log.Take(), (std::vector<Event>{{EVENT_BUTTON_CLICKED, 8}}));
}

TEST_F(RoutingTest, PressEndedWhileTheDialogWasHiddenIsNoClickLater) {
    struct Case {
        const char* name;
        std::vector<Message> whileHidden;
    };
    const Case cases[] = {
        {"the release reached the hidden dialog", {Up(120, 70)}},
        {"the release went elsewhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The press is left open while the dialog is hidden; the hidden dialog must refuse the
        // release, and once shown, a release alone must not finish the old press.
        dialog.MsgProc(Down(120, 70));
        dialog.SetVisible(false);  // the menu closed under the pressed button
        for (const Message& message : c.whileHidden) EXPECT_FALSE(dialog.MsgProc(message));
        dialog.SetVisible(true);
        // A press beside the button and a release on it.
        Send(dialog, {Down(300, 200), Up(120, 70)});
        EXPECT_TRUE(log.Take().empty());
        // A full press and release afterwards still clicks, so hiding left nothing stuck.
        Send(dialog, {Down(120, 70), Up(120, 70)});
        EXPECT_EQ(log.Take(), (std::vector<Event>{kClicked7}));
    }
}

TEST_F(RoutingTest, LaterControlsAreOnTopAndStaticsLetTheMouseThrough) {
    Button* top = dialog.AddButton(9, "Top", 50, 10, 80, 30);  // overlaps button 7 on x 150..189
    // The static is added last and covers the whole dialog, yet it must not catch clicks meant for
    // the buttons under it.
    Static* label = dialog.AddStatic(10, "label", 0, 0, 400, 300);
    auto clickOverlap = [&] {
        Send(dialog, {Down(160, 70), Up(160, 70)});
        return log.Take();
    };
    // Button 9 was added after button 7, so at x 160, where they overlap, button 9 is hit.
    EXPECT_EQ(clickOverlap(), (std::vector<Event>{{EVENT_BUTTON_CLICKED, 9}}));
    top->SetVisible(false);
    EXPECT_EQ(clickOverlap(), (std::vector<Event>{kClicked7}));
    top->SetVisible(true);
    top->SetEnabled(false);
    // A disabled control on top is passed over just like a hidden one.
    EXPECT_EQ(clickOverlap(), (std::vector<Event>{kClicked7}));
    // GetControlAtPoint takes dialog coordinates: (60, 20) is screen (160, 70), which is inside
    // both buttons, and with button 9 disabled it finds button 7 rather than the static.
    EXPECT_EQ(dialog.GetControlAtPoint(Point{60, 20}), button);
    // GetControl with a type must match both the id and the type.
    EXPECT_EQ(dialog.GetControl(10, ControlType::Static), label);
    EXPECT_EQ(dialog.GetControl(10, ControlType::Button), nullptr);
}

TEST_F(RoutingTest, HiddenDisabledOrDeafDialogsAndControlsTakeNoInput) {
    Slider* slider = dialog.AddSlider(11, 10, 100, 200, 20, 0, 100, 50);
    EditBox* edit = dialog.AddEditBox(12, "", 10, 150, 200, 30);
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"hidden dialog", [&] { dialog.SetVisible(false); }},
        {"mouse input off", [&] { dialog.EnableMouseInput(false); }},
        {"controls disabled", [&] {
             for (const auto& control : dialog.Controls()) control->SetEnabled(false);
         }},
        {"controls hidden", [&] {
             for (const auto& control : dialog.Controls()) control->SetVisible(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The messages aim at the button, at the slider's track with a drag along it, at the edit
        // box, and then type a character; none of them may be used.
        const std::vector<bool> used = Send(dialog, {Down(120, 70), Up(120, 70), Down(210, 160), Move(300, 160),
                                                     Up(300, 160), Down(120, 210), Char('a')});
        EXPECT_EQ(used, std::vector<bool>(used.size(), false));
        EXPECT_TRUE(log.Take().empty());
        EXPECT_EQ(slider->GetValue(), 50);
        EXPECT_EQ(edit->GetText(), "");
        // Undoes every case's set-up so the next case starts from a live dialog.
        dialog.SetVisible(true);
        dialog.EnableMouseInput(true);
        for (const auto& control : dialog.Controls()) {
            control->SetEnabled(true);
            control->SetVisible(true);
        }
    }
}

// A 20-pixel caption pushes the controls down by 20, so the button's screen rows become 80..109.
TEST_F(RoutingTest, CaptionMovesTheControlsDown) {
    dialog.EnableCaption(true);
    dialog.SetCaptionHeight(20);
    Send(dialog, {Down(120, 65), Up(120, 65)});  // would be inside without the caption, is above now
    EXPECT_TRUE(log.Take().empty());
    Send(dialog, {Down(120, 85), Up(120, 85)});
    EXPECT_EQ(log.Take(), (std::vector<Event>{kClicked7}));
}

TEST_F(RoutingTest, MouseOverFollowsTheMouse) {
    Button* top = dialog.AddButton(9, "Top", 50, 10, 80, 30);
    dialog.MsgProc(Move(120, 70));
    EXPECT_TRUE(button->IsMouseOver());
    dialog.MsgProc(Move(160, 70));
    EXPECT_FALSE(button->IsMouseOver()) << "the mouse is over the button on top now";
    EXPECT_TRUE(top->IsMouseOver());
    // (400, 300) is inside the dialog but on no control, so the mouse-over ends.
    dialog.MsgProc(Move(400, 300));
    EXPECT_FALSE(top->IsMouseOver());
    dialog.MsgProc(Move(120, 70));
    dialog.MsgProc(Message{window::WM_SIZE, window::SIZE_RESTORED, window::MAKELPARAM(1024, 768)});
    EXPECT_FALSE(button->IsMouseOver()) << "a resize ends the mouse-over";
}

TEST_F(RoutingTest, FocusMovesWithTabAndClicksAndIsOneForTheWholeProgram) {
    Button* second = dialog.AddButton(8, "Second", 200, 10, 80, 30);
    dialog.AddStatic(9, "cannot focus", 0, 60, 80, 20);
    Button* disabled = dialog.AddButton(10, "Off", 0, 90, 80, 30);
    disabled->SetEnabled(false);

    dialog.MsgProc(KeyDown(window::VK_TAB));
    EXPECT_EQ(Dialog::GetFocusedControl(), nullptr) << "keyboard input is off";
    dialog.EnableKeyboardInput(true);
    // Tab skips the static, which cannot take the focus, and the disabled button, then wraps
    // around to the first button.
    const Control* order[] = {button, second, button};
    for (const Control* expected : order) {
        EXPECT_TRUE(dialog.MsgProc(KeyDown(window::VK_TAB)));
        EXPECT_EQ(Dialog::GetFocusedControl(), expected);
    }
    EXPECT_TRUE(button->HasFocus());

    // Pressing a button focuses it; with keyboard input on it keeps the focus afterwards.
    Send(dialog, {Down(320, 70), Up(320, 70)});
    EXPECT_EQ(Dialog::GetFocusedControl(), second);
    EXPECT_FALSE(button->HasFocus());
    // A press on nothing of the dialog takes the focus away.
    dialog.MsgProc(Down(450, 300));
    EXPECT_EQ(Dialog::GetFocusedControl(), nullptr);
    EXPECT_FALSE(second->HasFocus());

    // The focus is one for all dialogs.
    Dialog another;
    Button* elsewhere = another.AddButton(1, "Elsewhere", 0, 0, 50, 20);
    dialog.RequestFocus(button);
    // Focusing a control of another dialog takes the focus from this one, because the focused
    // control is a single static value.
    another.RequestFocus(elsewhere);
    EXPECT_FALSE(button->HasFocus());
    EXPECT_TRUE(elsewhere->HasFocus());
    // A focused button of another dialog does not take this dialog's keys.
    EXPECT_FALSE(dialog.MsgProc(KeyDown(window::VK_SPACE)));
    another.RemoveAllControls();
    EXPECT_EQ(Dialog::GetFocusedControl(), nullptr) << "a deleted control is forgotten";
}

TEST_F(RoutingTest, HotKeys) {
    // Hot key M belongs to button 7; the cases show when pressing it clicks the button.
    button->SetHotkey('M');
    EditBox* edit = dialog.AddEditBox(12, "", 10, 150, 200, 30);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Message key;
        bool clicks;
    };
    const Case cases[] = {
        {"its key", [] {}, KeyDown('M'), true},
        {"another key", [] {}, KeyDown('N'), false},
        {"on the way up", [] {}, KeyUp('M'), false},
        {"disabled", [&] { button->SetEnabled(false); }, KeyDown('M'), false},
        {"hidden", [&] { button->SetVisible(false); }, KeyDown('M'), false},
        {"while an edit box has the focus", [&] { dialog.RequestFocus(edit); }, KeyDown('M'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        dialog.MsgProc(c.key);
        EXPECT_EQ(log.Take(), c.clicks ? std::vector<Event>{kClicked7} : std::vector<Event>{});
        // Undoes each case's set-up: the button is enabled and visible again, and nothing is
        // focused.
        button->SetEnabled(true);
        button->SetVisible(true);
        dialog.ClearFocus();
    }
}

TEST_F(RoutingTest, SpaceClicksTheFocusedButton) {
    dialog.RequestFocus(button);
    // Space on the focused button presses it; the click comes only with the key's release, as with
    // a mouse button.
    EXPECT_TRUE(dialog.MsgProc(KeyDown(window::VK_SPACE)));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(log.Take().empty());
    EXPECT_TRUE(dialog.MsgProc(KeyUp(window::VK_SPACE)));
    EXPECT_EQ(log.Take(), (std::vector<Event>{kClicked7}));
}

// In each way, the message that raises an event has its callback destroy the dialog; MsgProc must
// then return without using the dialog, and the static focus and capture must not keep the
// dialog's controls.
TEST(DialogLifetimeTest, CallbackMayDeleteTheDialogThatSentTheEvent) {
    std::unique_ptr<Dialog> owner;
    int events = 0;
    const std::vector<std::vector<Message>> ways = {
        {Down(10, 10), Up(10, 10)},  // a click
        {Down(50, 110)},             // a slider step on the track
        {Down(10, 210), Char('x')},  // typing
    };
    for (const auto& messages : ways) {
        owner = std::make_unique<Dialog>();
        owner->AddButton(1, "Leave", 0, 0, 100, 40);
        owner->AddSlider(2, 0, 100, 100, 20, 0, 100, 0);
        owner->AddEditBox(3, "", 0, 200, 100, 30);
        owner->SetCallback([&](uint32_t, int, Control*, void*) {
            ++events;
            owner.reset();
        });
        for (const Message& message : messages) {
            // Later messages are skipped once the dialog is gone.
            if (owner) owner->MsgProc(message);
        }
        EXPECT_EQ(owner, nullptr);
    }
    // One event per way: after its first event there is no dialog left to raise another.
    EXPECT_EQ(events, 3);
    EXPECT_EQ(Dialog::GetFocusedControl(), nullptr);
    EXPECT_EQ(Dialog::GetCapturedControl(), nullptr);
}

TEST(DialogEventsTest, ProgramChangesAreEventsOnlyWhenAskedFor) {
    Dialog dialog;
    EventLog log(dialog);
    Slider* slider = dialog.AddSlider(1, 0, 0, 100, 20);
    // A value set by the program raises no event until EnableNonUserEvents is turned on.
    slider->SetValue(80);
    EXPECT_TRUE(log.Take().empty());
    dialog.EnableNonUserEvents(true);
    slider->SetValue(20);
    EXPECT_EQ(log.Take(), (std::vector<Event>{{EVENT_SLIDER_VALUE_CHANGED, 1}}));
}

}  // namespace
}  // namespace gui
