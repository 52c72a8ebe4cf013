// The choice line: how it is made, its colour under the mouse, and when a click counts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"
#include "ui/StaticChoice.h"

namespace {

using window::Message;

// MAKELPARAM packs x into the low word and y into the high word; wParam is 0, so no button or
// modifier flags are set.
Message Mouse(uint32_t id, int x, int y) { return Message{id, 0, window::MAKELPARAM(x, y)}; }
Message Move(int x, int y) { return Mouse(window::WM_MOUSEMOVE, x, y); }
Message Down(int x, int y) { return Mouse(window::WM_LBUTTONDOWN, x, y); }
Message Up(int x, int y) { return Mouse(window::WM_LBUTTONUP, x, y); }

// The subtitle dialog during a conversation: at (0, 628), its three choice lines at rows 20,
// 50 and 80, so the first line covers x 130..1003 and y 648..677 of the screen.
class StaticChoiceTest : public ::testing::Test {
protected:
    StaticChoiceTest() {
        dialog.SetLocation(0, 628);
        dialog.SetSize(1024, 140);
        // Every event the dialog reports is recorded with its control id, so a test can count
        // clicks exactly.
        dialog.SetCallback([this](uint32_t event, int id, gui::Control*, void*) { clicks.push_back({event, id}); });
        for (int i = 0; i < 3; ++i) lines[i] = AddStaticChoice(dialog, 124 + i, 20 + 30 * i, &userData);
    }
    gfx::Color ShownColour() const { return lines[0]->GetElement(0)->fontColor.Current(); }

    gui::Dialog dialog;
    int userData = 0;
    CDXUTStaticChoice* lines[3] = {};
    std::vector<std::pair<uint32_t, int>> clicks;
};

TEST_F(StaticChoiceTest, MadeAsTheGameExpects) {
    CDXUTStaticChoice* line = lines[1];
    EXPECT_EQ(line->GetType(), gui::ControlType::StaticChoice);
    // Pins the enum's numeric value as well as its name, so renumbering ControlType would fail
    // here.
    EXPECT_EQ(static_cast<int>(line->GetType()), 3);
    EXPECT_EQ(dialog.GetControl(125, gui::ControlType::StaticChoice), line);
    EXPECT_EQ(dialog.GetStatic(125), nullptr) << "a choice line is not found as a static";
    EXPECT_EQ(line->GetID(), 125);
    EXPECT_EQ(line->BoundingBox(), (gfx::Rect{130, 50, 1004, 80}));
    EXPECT_EQ(line->GetText(), "");
    EXPECT_EQ(line->TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(line->Pressed, 0);
    EXPECT_FALSE(line->IsDefault());
    EXPECT_EQ(line->GetUserData(), &userData);
    // It looks like the dialog's statics.
    const gui::Element* look = dialog.GetDefaultElement(gui::ControlType::Static, 0);
    ASSERT_NE(line->GetElement(0), nullptr);
    EXPECT_EQ(line->GetElement(0)->font, look->font);
    EXPECT_EQ(line->GetElement(0)->textFormat, look->textFormat);
    EXPECT_FALSE(line->CanHaveFocus());
    line->SetText(std::string(400, 'x'));
    // 400 characters are more than a static holds, and the text is cut to kMaxTextLength.
    EXPECT_EQ(line->GetText().size(), gui::Static::kMaxTextLength);
}

TEST_F(StaticChoiceTest, TurnsBlueUnderTheMouseAndBackToItsOwnColour) {
    lines[0]->TextColor = 0xFF808080;  // a choice already heard, say
    dialog.MsgProc(Move(500, 660));
    dialog.Render(1.0f);
    EXPECT_EQ(ShownColour(), CDXUTStaticChoice::kMouseOverColor);
    EXPECT_EQ(lines[1]->GetElement(0)->fontColor.Current(), 0xFFFFFFFFu) << "the other lines stay as they are";
    dialog.MsgProc(Move(500, 700));
    dialog.Render(1.0f);
    EXPECT_EQ(ShownColour(), 0xFF808080u);
    EXPECT_EQ(lines[1]->GetElement(0)->fontColor.Current(), CDXUTStaticChoice::kMouseOverColor);
    // The colour moves there over a few frames, not at once.
    dialog.MsgProc(Move(500, 660));
    // One frame at 30 frames a second leaves the colour partway between the two.
    dialog.Render(1.0f / 30.0f);
    EXPECT_NE(ShownColour(), CDXUTStaticChoice::kMouseOverColor);
    EXPECT_NE(ShownColour(), 0xFF808080u);
    lines[0]->SetEnabled(false);
    dialog.Render(1.0f);
    EXPECT_EQ(ShownColour(), lines[0]->GetElement(0)->fontColor.State(gui::ControlState::Disabled));
}

TEST_F(StaticChoiceTest, ClickIsPressedInsideAndReleasedInside) {
    const std::pair<uint32_t, int> clicked{gui::EVENT_BUTTON_CLICKED, 124};
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<Message> messages;
        bool clicks;
    };
    const Case cases[] = {
        {"inside, inside", [] {}, {Down(140, 650), Up(1000, 676)}, true},
        {"a double click's second press", [] {}, {Mouse(window::WM_LBUTTONDBLCLK, 140, 650), Up(140, 650)}, true},
        {"inside, outside", [] {}, {Down(140, 650), Up(140, 700)}, false},
        {"inside, onto the next line", [] {}, {Down(140, 650), Up(140, 682)}, false},
        {"outside, inside", [] {}, {Down(100, 650), Up(140, 650)}, false},
        {"out and back before the release", [] {},
         {Down(140, 650), Move(140, 760), Move(140, 650), Up(140, 650)}, true},
        // Released outside, the press is over: a later release inside is no click.
        {"a release with no press of its own", [] {}, {Down(140, 650), Up(140, 700), Up(140, 650)}, false},
        {"hidden", [&] { lines[0]->SetVisible(false); }, {Down(140, 650), Up(140, 650)}, false},
        {"disabled", [&] { lines[0]->SetEnabled(false); }, {Down(140, 650), Up(140, 650)}, false},
        {"dialog out of view", [&] { dialog.SetLocation(0, 1024); }, {Down(140, 650), Up(140, 650)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setUp runs before the messages; the lines at the end of the loop undo it, because every
        // case shares one fixture.
        c.setUp();
        for (const Message& message : c.messages) dialog.MsgProc(message);
        EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
        if (!clicks.empty()) {
            EXPECT_EQ(clicks.front(), clicked);
        }
        // No case may leave the press or the capture behind, not even a release outside.
        EXPECT_EQ(lines[0]->Pressed, 0);
        // The capture is looked up on the class, not on this dialog, so a leftover capture would
        // reach into later cases.
        EXPECT_EQ(gui::Dialog::GetCapturedControl(), nullptr);
        clicks.clear();
        lines[0]->SetVisible(true);
        lines[0]->SetEnabled(true);
        dialog.SetLocation(0, 628);
    }
}

TEST_F(StaticChoiceTest, PressCapturesAndReleaseClearsTheFocusOfADialogWithoutKeyboardInput) {
    // Dialog-relative position; the button only has to hold the focus that the release should
    // clear.
    gui::Button* button = dialog.AddButton(83, "", 978, 90, 26, 26);
    dialog.RequestFocus(button);
    // The press is consumed: MsgProc reports it as handled.
    EXPECT_TRUE(dialog.MsgProc(Down(140, 650)));
    EXPECT_EQ(lines[0]->Pressed, 1);
    EXPECT_EQ(gui::Dialog::GetCapturedControl(), lines[0]);
    EXPECT_TRUE(dialog.MsgProc(Up(140, 650)));
    EXPECT_EQ(gui::Dialog::GetFocusedControl(), nullptr);
    EXPECT_FALSE(button->HasFocus());
    EXPECT_FALSE(dialog.MsgProc(Move(140, 650))) << "moves are not the line's to use";
}

}  // namespace
