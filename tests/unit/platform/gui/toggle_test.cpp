// Check boxes toggle; radio buttons keep one selected per group.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/gui/Button.h"

namespace gui {
namespace {

using namespace gui::test;

// Both the box and its text take the click. It toggles only if the button also comes up inside,
// and the hot key 'S' toggles it even with no control focused.
TEST(CheckBoxTest, TogglesOnClickSpaceAndHotKey) {
    Dialog dialog;
    EventLog log(dialog);
    CheckBox* box = dialog.AddCheckBox(3, "Subtitles", 10, 10, 120, 20, false, 'S');
    EXPECT_EQ(box->GetType(), ControlType::CheckBox);
    const std::vector<Event> changed{{EVENT_CHECKBOX_CHANGED, 3}};

    Send(dialog, {Down(15, 15), Up(15, 15)});
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(log.Take(), changed);
    // The text beside the box is part of the control.
    Send(dialog, {Down(100, 15), Up(100, 15)});
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(log.Take(), changed);
    Send(dialog, {Down(15, 15), Up(300, 300)});
    EXPECT_FALSE(box->GetChecked()) << "released outside";
    EXPECT_TRUE(log.Take().empty());

    dialog.RequestFocus(box);
    Send(dialog, {KeyDown(window::VK_SPACE), KeyUp(window::VK_SPACE)});
    EXPECT_TRUE(box->GetChecked());
    dialog.ClearFocus();
    dialog.MsgProc(KeyDown('S'));
    EXPECT_FALSE(box->GetChecked());
    // Space and the hot key each log one change.
    EXPECT_EQ(log.Take(), (std::vector<Event>{changed[0], changed[0]}));

    box->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(log.Take().empty()) << "set by the program";
}

// Checking one button of a group unchecks the others in that group only; group 2 keeps its state.
TEST(RadioButtonTest, OneSelectedPerGroup) {
    Dialog dialog;
    EventLog log(dialog);
    // Group 1 as the options screen lays out its shadow choices; group 2 beside them.
    RadioButton* a = dialog.AddRadioButton(1018, 1, "", 0, 0, 35, 35, true);
    RadioButton* b = dialog.AddRadioButton(1020, 1, "", 100, 0, 35, 35);
    RadioButton* c = dialog.AddRadioButton(1019, 1, "", 200, 0, 35, 35);
    RadioButton* other = dialog.AddRadioButton(1021, 2, "", 0, 100, 35, 35, true);
    auto states = [&] {
        return std::vector<bool>{a->GetChecked(), b->GetChecked(), c->GetChecked(), other->GetChecked()};
    };

    // x 110 falls inside b's 100..135, so b is picked and one change event with its id 1020 is
    // logged.
    Send(dialog, {Down(110, 10), Up(110, 10)});
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(log.Take(), (std::vector<Event>{{EVENT_RADIOBUTTON_CHANGED, 1020}}));

    // Clicking the selected one keeps it selected.
    Send(dialog, {Down(110, 10), Up(110, 10)});
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true}));

    c->SetChecked(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    dialog.ClearRadioButtonGroup(1);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
    // A second argument of false leaves the group alone, so two buttons of group 1 end up checked.
    b->SetChecked(true, false);
    a->SetChecked(true, false);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, false, true})) << "asked not to clear the group";
    log.Take();

    // As a check box, a radio button still clears its group.
    static_cast<CheckBox*>(c)->SetChecked(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(dialog.GetRadioButton(1021), other);
    // A lookup by id returns only a control of the asked type, so the radio button's id yields no
    // check box.
    EXPECT_EQ(dialog.GetCheckBox(1021), nullptr);
}

}  // namespace
}  // namespace gui
