#pragma once
// A list of text items, one line each, with one selected item and a scroll bar of its own at
// the right. Clicking an item selects it (dragging moves the selection and scrolls at the
// edges), double-clicking reports it, the wheel scrolls, and the arrow, page, Home and End
// keys move the selection. Elements: 0 the background and the items' text, 1 the selected
// item's bar and text. The line height is that of element 0's font.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/ScrollBar.h"

namespace gui {

struct ListBoxItem {
    std::string text;
    void* data = nullptr;
};

class ListBox : public Control {
public:
    // Wheel notches scroll this many lines.
    static constexpr int kWheelLines = 3;

    ListBox() : Control(ControlType::ListBox) {}

    void OnInit() override;
    void Render(float elapsedSeconds) override;
    bool HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) override;
    bool CanHaveFocus() const override { return TakesInput(); }
    void UpdateRects() override;

    void AddItem(std::string_view text, void* data = nullptr);
    // Before item `index` (at the end when past it); the selected item stays selected.
    void InsertItem(int index, std::string_view text, void* data = nullptr);
    void RemoveItem(int index);
    void RemoveAllItems();
    int GetSize() const { return static_cast<int>(items_.size()); }
    // Null when there is no such item.
    const ListBoxItem* GetItem(int index) const;
    // -1 when nothing is selected.
    int GetSelectedIndex() const { return selected_; }
    const ListBoxItem* GetSelectedItem() const { return GetItem(selected_); }
    // Selects the item (kept within the list) and scrolls it into view. No user event.
    void SelectItem(int index);

    ScrollBar& GetScrollBar() { return scrollBar_; }
    void SetScrollBarWidth(int width);
    // Space between the frame and the selection bar, and between the bar and the text.
    void SetBorder(int border, int margin);
    int LineHeight() const;

private:
    void SyncPageSize();
    // The item on the line at `y`, or where it would be: may be outside the page and the list.
    int LineAt(int y) const;
    bool OnPage(int index) const;
    void SelectFromInput(int index);
    void DragSelectionTo(int y);
    gfx::Rect TextLine(int row) const;

    std::vector<ListBoxItem> items_;
    ScrollBar scrollBar_;
    int scrollBarWidth_ = 16;
    int border_ = 6;
    int margin_ = 5;
    int selected_ = -1;
    bool dragging_ = false;
    gfx::Rect selectionRect_;
    gfx::Rect textRect_;
};

}  // namespace gui
