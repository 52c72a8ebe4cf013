// Edit boxes: typing from character messages (UTF-16 units, as the window sends them), the
// editing keys, Enter, the caret and its sideways scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GuiTestSupport.h"
#include "platform/gfx/Device.h"
#include "platform/gui/EditBox.h"
#include "platform/sys/Clock.h"
#include "platform/text/Font.h"

namespace gui {
namespace {

using namespace gui::test;
using window::Message;

// The events that the fixture's box 5 sends: a change for each edit and a string for Enter.
constexpr Event kChanged{EVENT_EDITBOX_CHANGE, 5};
constexpr Event kEntered{EVENT_EDITBOX_STRING, 5};

// At (10, 10), 200 by 30: the text runs from x 19 to 200. Without a device every character
// is 7 pixels wide (half the default font's height), so 26 of them fit.
class EditBoxTest : public ::testing::Test {
protected:
    // The box starts with the focus, so character messages reach it.
    EditBoxTest() {
        edit = dialog.AddEditBox(5, "", 10, 10, 200, 30);
        dialog.RequestFocus(edit);
    }
    // The manual clock lets the blink test move time by hand.
    platform::ScopedManualClock clock;
    Dialog dialog;
    EventLog log{dialog};
    EditBox* edit = nullptr;
};

TEST_F(EditBoxTest, Typing) {
    struct Case {
        const char* name;
        std::string text;  // set before the messages, caret at its end
        std::vector<Message> messages;
        std::string expected;
        // The caret counts characters, not bytes: after the surrogate pair it is at 1, though the
        // text is four bytes long.
        size_t caret;
        std::vector<Event> events;
    };
    const Message back = Char(0x08);
    const Case cases[] = {
        {"letters", "", {Char('a'), Char('b')}, "ab", 2, {kChanged, kChanged}},
        {"a two-byte character", "caf", {Char(0xE9)}, "café", 4, {kChanged}},
        {"a surrogate pair is one character", "", {Char(0xD83D), Char(0xDE00)}, "\xF0\x9F\x98\x80", 1, {kChanged}},
        {"half a pair is dropped", "", {Char(0xDE00), Char(0xD83D), Char('x')}, "x", 1, {kChanged}},
        {"Backspace takes a whole multi-byte character", "a\xC3\xA9\xF0\x9F\x98\x80", {back}, "a\xC3\xA9", 2,
         {kChanged}},
        {"and the next one", "a\xC3\xA9", {back, back}, "", 0, {kChanged, kChanged}},
        {"Backspace at the start", "ab", {KeyDown(window::VK_HOME), back}, "ab", 0, {}},
        {"Delete", "abc", {KeyDown(window::VK_HOME), KeyDown(window::VK_DELETE)}, "bc", 0, {kChanged}},
        {"Delete at the end", "abc", {KeyDown(window::VK_DELETE)}, "abc", 3, {}},
        {"typing between characters", "ac", {KeyDown(window::VK_LEFT), Char('b')}, "abc", 2, {kChanged}},
        {"overwriting", "abc", {KeyDown(window::VK_HOME), KeyDown(window::VK_INSERT), Char('x')}, "xbc", 1,
         {kChanged}},
        {"overwriting at the end adds", "ab", {KeyDown(window::VK_INSERT), Char('c')}, "abc", 3, {kChanged}},
        {"control characters are no text", "", {Char(0x09), Char(0x1B), Char(0x01), Char(0x7F)}, "", 0, {}},
        {"arrows stop at the ends", "ab", {KeyDown(window::VK_RIGHT), KeyDown(window::VK_END), KeyDown(window::VK_LEFT),
                                           KeyDown(window::VK_LEFT), KeyDown(window::VK_LEFT)}, "ab", 0, {}},
        {"Enter reports the text", "find me", {Char(0x0D)}, "find me", 7, {kEntered}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the text anew puts the caret at its end for each case.
        edit->SetText(c.text);
        // Turns insert mode back on, since the overwriting cases leave it off.
        if (edit->IsInsertMode() == false) edit->HandleKeyboard(window::WM_KEYDOWN, window::VK_INSERT, 0);
        // Every message must be used, even one that changes nothing.
        for (const Message& message : c.messages) EXPECT_TRUE(dialog.MsgProc(message));
        EXPECT_EQ(edit->GetText(), c.expected);
        EXPECT_EQ(edit->CaretPosition(), c.caret);
        EXPECT_EQ(log.Take(), c.events);
    }
}

TEST_F(EditBoxTest, KeepsKeysFromHotKeysButLeavesEscapeAndTab) {
    // The last argument gives button 6 the hot key M.
    dialog.AddButton(6, "Map", 0, 100, 50, 50, 'M');
    dialog.EnableKeyboardInput(true);
    // The focused box keeps M for itself, so the button hears nothing.
    EXPECT_TRUE(dialog.MsgProc(KeyDown('M')));
    EXPECT_TRUE(log.Take().empty());
    // Escape is not used, so it is left to the program.
    EXPECT_FALSE(dialog.MsgProc(KeyDown(window::VK_ESCAPE)));
    EXPECT_TRUE(dialog.MsgProc(KeyDown(window::VK_TAB))) << "Tab moves the focus on";
    EXPECT_EQ(Dialog::GetFocusedControl(), dialog.GetControl(6));
    EXPECT_TRUE(dialog.MsgProc(Char('m')) == false) << "without the focus the box takes no characters";
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(EditBoxTest, CaretScrollsTheTextAndClicksPlaceIt) {
    // 26 characters fit, so with the caret after the 30th character the view starts at 30 - 26 =
    // 4.
    edit->SetText(std::string(30, 'x'));
    EXPECT_EQ(edit->FirstVisible(), 4u);
    dialog.MsgProc(KeyDown(window::VK_HOME));
    EXPECT_EQ(edit->FirstVisible(), 0u);
    // After 26 steps the caret sits before character 26, which must be shown as well, so 27
    // characters are needed and the view starts at 1.
    for (int i = 0; i < 26; ++i) dialog.MsgProc(KeyDown(window::VK_RIGHT));
    EXPECT_EQ(edit->FirstVisible(), 1u) << "the caret's character must fit";
    dialog.MsgProc(KeyDown(window::VK_END));
    EXPECT_EQ(edit->FirstVisible(), 4u);
    // A click goes to the nearest edge between characters: 3 and a bit characters in.
    Send(dialog, {Down(19 + 7 * 3 + 2, 20), Up(19 + 7 * 3 + 2, 20)});
    EXPECT_EQ(edit->CaretPosition(), 4u + 3u);
    Send(dialog, {Down(19 + 7 * 3 + 5, 20), Up(19 + 7 * 3 + 5, 20)});
    EXPECT_EQ(edit->CaretPosition(), 4u + 4u);
    dialog.ClearFocus();
    // x 30 is inside the box, so the click gives it the focus back.
    Send(dialog, {Down(30, 20), Up(30, 20)});
    EXPECT_EQ(Dialog::GetFocusedControl(), edit) << "a click gives the box the focus";
}

TEST_F(EditBoxTest, CaretBlinksAndTypingShowsIt) {
    EXPECT_TRUE(edit->IsCaretShown());
    // Advancing one blink period and then rendering hides the caret; typing shows it again, and
    // losing the focus hides it.
    clock.clock().Advance(EditBox::kCaretBlinkSeconds);
    dialog.Render(0.5f);
    EXPECT_FALSE(edit->IsCaretShown());
    dialog.MsgProc(Char('a'));
    EXPECT_TRUE(edit->IsCaretShown());
    dialog.ClearFocus();
    EXPECT_FALSE(edit->IsCaretShown());
}

TEST(EditBoxFontTest, ClicksFindCharacterEdgesOfAProportionalFont) {
    auto device = gfx::CreateNullDevice();
    Dialog dialog(device.get());
    EditBox* edit = dialog.AddEditBox(1, "iiiiWWWW", 0, 0, 300, 30);
    const text::Font* font = dialog.GetFont(0);
    ASSERT_TRUE(font != nullptr && font->HasFace());
    const std::vector<int> edges = font->CaretPositions("iiiiWWWW");
    // The font must really be proportional, with an i narrower than a W, or the clicks below would
    // prove nothing.
    ASSERT_LT(edges[4] - edges[3], edges[5] - edges[4]);
    const int left = edit->TextRect().left;
    // Each click lands one pixel right of an edge, so that edge is the nearest and the caret goes
    // to its index, including the two ends, 0 and 8.
    for (size_t edge : {0u, 3u, 4u, 6u, 8u}) {
        Send(dialog, {Down(left + edges[edge] + 1, 15), Up(left + edges[edge] + 1, 15)});
        EXPECT_EQ(edit->CaretPosition(), edge);
    }
}

}  // namespace
}  // namespace gui
