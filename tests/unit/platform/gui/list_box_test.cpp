// List boxes: picking items with the mouse and the keys, scrolling, and keeping the selection
// right while the items change.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestSupport.h"
#include "platform/gui/ListBox.h"

namespace gui {
namespace {

using namespace gui::test;

// At (20, 30), 200 by 110: items from x 26 to 197 and y 36 on, 14 pixels a line (the default
// font's height while there is no device), 7 lines a page; its scroll bar on x 204..219.
class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest() {
        list = dialog.AddListBox(70, 20, 30, 200, 110);
        for (int i = 0; i < 10; ++i) list->AddItem("item " + std::to_string(i));
    }
    static int RowY(int row) { return 36 + row * 14 + 5; }
    Dialog dialog;
    EventLog log{dialog};
    ListBox* list = nullptr;
    const Event selection{EVENT_LISTBOX_SELECTION, 70};
    const Event selectionEnd{EVENT_LISTBOX_SELECTION_END, 70};
    const Event doubleClick{EVENT_LISTBOX_ITEM_DBLCLK, 70};
};

TEST_F(ListBoxTest, ClickSelectsDoubleClickReportsAndDragFollows) {
    EXPECT_EQ(list->GetScrollBar().GetPageSize(), 7);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    Send(dialog, {Down(100, RowY(2)), Up(100, RowY(2))});
    EXPECT_EQ(list->GetSelectedIndex(), 2);
    EXPECT_EQ(list->GetSelectedItem()->text, "item 2");
    EXPECT_EQ(log.Take(), (std::vector<Event>{selection, selectionEnd}));

    Send(dialog, {DoubleClick(100, RowY(2)), Up(100, RowY(2))});
    EXPECT_EQ(log.Take(), (std::vector<Event>{doubleClick, selectionEnd}));

    // Dragging moves the selection; below the list it scrolls a line at a time.
    Send(dialog, {Down(100, RowY(4)), Move(100, RowY(5)), Move(100, RowY(5) + 2)});
    EXPECT_EQ(list->GetSelectedIndex(), 5);
    EXPECT_EQ(log.Take(), (std::vector<Event>{selection, selection})) << "no event while on the same item";
    Send(dialog, {Move(400, 300), Move(400, 300)});
    EXPECT_EQ(list->GetScrollBar().GetTrackPos(), 2);
    EXPECT_EQ(list->GetSelectedIndex(), 8);
    dialog.MsgProc(Up(400, 300));
    EXPECT_EQ(Dialog::GetCapturedControl(), nullptr);
    log.Take();

    // Below the last item and beside the items nothing is picked.
    list->RemoveAllItems();
    list->AddItem("Phone List");
    list->AddItem("Journal");
    EXPECT_TRUE(dialog.MsgProc(Down(100, RowY(5))));
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInView) {
    dialog.RequestFocus(list);
    struct Case {
        uint32_t key;
        int selected;
        int firstShown;
    };
    const Case cases[] = {
        {window::VK_DOWN, 0, 0}, {window::VK_DOWN, 1, 0}, {window::VK_NEXT, 7, 1},  {window::VK_END, 9, 3},
        {window::VK_DOWN, 9, 3}, {window::VK_HOME, 0, 0}, {window::VK_UP, 0, 0},    {window::VK_PRIOR, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(dialog.MsgProc(KeyDown(c.key)));
        EXPECT_EQ(list->GetSelectedIndex(), c.selected);
        EXPECT_EQ(list->GetScrollBar().GetTrackPos(), c.firstShown);
    }
    EXPECT_EQ(log.Take().size(), 5u) << "one event per change of selection";
    dialog.MsgProc(KeyDown(window::VK_SPACE));
    EXPECT_EQ(log.Take(), std::vector<Event>{doubleClick});
}

TEST_F(ListBoxTest, WheelAndScrollBarScrollWithoutSelecting) {
    dialog.MsgProc(Wheel(100, 60, -1));
    EXPECT_EQ(list->GetScrollBar().GetTrackPos(), 3);
    // The list's own scroll bar: its up arrow is 16 pixels square at the top right.
    Send(dialog, {Down(210, 35), Up(210, 35)});
    EXPECT_EQ(list->GetScrollBar().GetTrackPos(), 2);
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_TRUE(log.Take().empty()) << "a list's scroll bar sends nothing of its own";
    Send(dialog, {Down(100, RowY(0)), Up(100, RowY(0))});
    EXPECT_EQ(list->GetSelectedIndex(), 2) << "the first line shown is item 2";
}

TEST_F(ListBoxTest, SelectionStaysOnItsItemWhileItemsChange) {
    list->SelectItem(4);
    list->InsertItem(0, "new first");
    EXPECT_EQ(list->GetSelectedItem()->text, "item 4");
    list->InsertItem(99, "new last");
    EXPECT_EQ(list->GetItem(11)->text, "new last");
    list->RemoveItem(0);
    EXPECT_EQ(list->GetSelectedItem()->text, "item 4");
    list->RemoveItem(4);
    EXPECT_EQ(list->GetSelectedItem()->text, "item 5") << "the next item takes the removed one's place";
    list->RemoveAllItems();
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(list->GetSelectedItem(), nullptr);
    list->AddItem("Phone List");
    EXPECT_EQ(list->GetSelectedIndex(), -1) << "a refilled list starts with nothing selected";
    list->SelectItem(12);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    EXPECT_TRUE(log.Take().empty()) << "the program's changes are not user events";
}

}  // namespace
}  // namespace gui
