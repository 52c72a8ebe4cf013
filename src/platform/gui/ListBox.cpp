/*
 * A scrolling list of text items with one selected index, -1 when there is none. An embedded
 * scroll bar holds the first visible item as its track position and the number of lines that fit
 * as its page size. OnInit has to run first so the scroll bar is set up through the dialog and the
 * rectangles are placed. The mouse goes to the scroll bar first and then to selection, dragging
 * and the wheel; keys move the selection; and Render keeps the page size in step with the font's
 * line height before drawing the visible lines.
 */
#include "platform/gui/ListBox.h"

#include <algorithm>

#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"

namespace gui {

namespace {

int FloorDivide(int value, int divisor) {
    const int quotient = value / divisor;
    // Rounds toward negative infinity: -5 / 16 gives -1 instead of 0, so a point just above the
    // text maps to the line before the first one shown.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

}  // namespace

void ListBox::OnInit() {
    dialog_->InitControl(scrollBar_);
    UpdateRects();
}

void ListBox::UpdateRects() {
    Control::UpdateRects();
    selectionRect_ = boundingBox_;
    selectionRect_.right -= scrollBarWidth_;
    // For example, a control 200 wide with a scroll bar of 16 and a border of 6 gives a selection
    // area from 6 to 178; a margin of 5 then gives text from 11 to 173.
    selectionRect_ = gfx::Rect{selectionRect_.left + border_, selectionRect_.top + border_,
                               selectionRect_.right - border_, selectionRect_.bottom - border_};
    textRect_ = gfx::Rect{selectionRect_.left + margin_, selectionRect_.top, selectionRect_.right - margin_,
                          selectionRect_.bottom};
    // The scroll bar fills the column cut off on the right, at the control's full height.
    scrollBar_.SetLocation(boundingBox_.right - scrollBarWidth_, boundingBox_.top);
    scrollBar_.SetSize(scrollBarWidth_, height_);
    SyncPageSize();
}

int ListBox::LineHeight() const {
    const Element* element = GetElement(0);
    // 0 without a dialog or element; callers treat a value of 0 or less as not measurable and skip
    // their work.
    return dialog_ != nullptr && element != nullptr ? dialog_->FontLineHeight(element->font) : 0;
}

void ListBox::SyncPageSize() {
    const int lineHeight = LineHeight();
    if (lineHeight <= 0) return;
    // A text height of 100 with a line height of 16 gives 6 lines; the page never falls below 1.
    const int page = std::max(1, textRect_.Height() / lineHeight);
    // Render calls this every frame, so ShowItem runs only when the page size actually changes and
    // does not pull back a list the user has scrolled.
    if (page == scrollBar_.GetPageSize()) return;
    scrollBar_.SetPageSize(page);
    // The selected item may have left the page; bring it back.
    scrollBar_.ShowItem(selected_);
}

void ListBox::SetScrollBarWidth(int width) {
    scrollBarWidth_ = width;
    UpdateRects();
}

void ListBox::SetBorder(int border, int margin) {
    border_ = border;
    margin_ = margin;
    UpdateRects();
}

void ListBox::AddItem(std::string_view text, void* data) { InsertItem(GetSize(), text, data); }

void ListBox::InsertItem(int index, std::string_view text, void* data) {
    // An out-of-range index puts the item at the nearest end.
    index = std::clamp(index, 0, GetSize());
    items_.insert(items_.begin() + index, ListBoxItem{std::string(text), data});
    // The selection stays on the same item; -1 is never moved, since the index is at least 0.
    if (selected_ >= index) ++selected_;
    scrollBar_.SetTrackRange(0, GetSize());
}

void ListBox::RemoveItem(int index) {
    if (index < 0 || index >= GetSize()) return;
    items_.erase(items_.begin() + index);
    if (index < selected_) --selected_;
    // Removing the selected item selects the one that follows, or the new last item at the end;
    // for example, with 3 items, selected 2, removing 2 leaves 1. An empty list gives -1. The
    // event is sent even when the selection is unchanged.
    selected_ = std::min(selected_, GetSize() - 1);
    scrollBar_.SetTrackRange(0, GetSize());
    Notify(EVENT_LISTBOX_SELECTION, false);
}

void ListBox::RemoveAllItems() {
    items_.clear();
    selected_ = -1;
    scrollBar_.SetTrackRange(0, 1);
}

const ListBoxItem* ListBox::GetItem(int index) const {
    return index >= 0 && index < GetSize() ? &items_[static_cast<size_t>(index)] : nullptr;
}

void ListBox::SelectItem(int index) {
    // Nothing happens on an empty list, and no event is sent.
    if (items_.empty()) return;
    // Clamped, so -1 or a large index selects the first or last item.
    selected_ = std::clamp(index, 0, GetSize() - 1);
    scrollBar_.ShowItem(selected_);
    Notify(EVENT_LISTBOX_SELECTION, false);
}

int ListBox::LineAt(int y) const {
    const int lineHeight = LineHeight();
    if (lineHeight <= 0) return -1;
    // With a track position of 10, a line height of 16 and y 40 below the text top, this gives 10
    // + 2 = 12.
    return scrollBar_.GetTrackPos() + FloorDivide(y - textRect_.top, lineHeight);
}

bool ListBox::OnPage(int index) const {
    const int first = scrollBar_.GetTrackPos();
    return index >= first && index < GetSize() && index < first + scrollBar_.GetPageSize();
}

void ListBox::SelectFromInput(int index) {
    // No event is sent when the same item is chosen again.
    if (index == selected_) return;
    selected_ = index;
    Notify(EVENT_LISTBOX_SELECTION, true);
}

void ListBox::DragSelectionTo(int y) {
    const int line = LineAt(y);
    const int first = scrollBar_.GetTrackPos();
    if (OnPage(line)) {
        SelectFromInput(line);
    } else if (line < first) {
        // Dragging above the list scrolls it up a line at a time.
        scrollBar_.Scroll(-1);
        SelectFromInput(scrollBar_.GetTrackPos());
    } else if (line >= first + scrollBar_.GetPageSize()) {
        // Dragging below the list scrolls one line down and selects the last visible item, capped
        // at the last item.
        scrollBar_.Scroll(1);
        SelectFromInput(std::min(GetSize(), scrollBar_.GetTrackPos() + scrollBar_.GetPageSize()) - 1);
    }
}

bool ListBox::HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) {
    if (!TakesInput()) return false;
    // Focus is requested before the scroll bar sees the click, so clicking the scroll bar also
    // focuses the list.
    if (message == window::WM_LBUTTONDOWN && !hasFocus_) dialog_->RequestFocus(this);
    if (scrollBar_.HandleMouse(message, point, wParam, lParam)) return true;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK: {
            // Clicks outside the item area, or on an empty list, are left to other controls.
            if (items_.empty() || !RectContains(selectionRect_, point)) return false;
            const int clicked = LineAt(point.y);
            // A click below the last item is consumed but selects nothing.
            if (!OnPage(clicked)) return true;
            dialog_->SetCapture(this);
            dragging_ = true;
            // The first click of a double click has selected the item already.
            if (message == window::WM_LBUTTONDBLCLK) {
                Notify(EVENT_LISTBOX_ITEM_DBLCLK, true);
            } else {
                selected_ = clicked;
                Notify(EVENT_LISTBOX_SELECTION, true);
            }
            return true;
        }
        case window::WM_LBUTTONUP:
            if (!dragging_ || !HoldsCapture()) return false;
            dragging_ = false;
            dialog_->ReleaseCapture();
            // The end event is sent only when something is selected.
            if (selected_ != -1) Notify(EVENT_LISTBOX_SELECTION_END, true);
            return true;
        case window::WM_MOUSEMOVE:
            if (!dragging_ || !HoldsCapture()) return false;
            DragSelectionTo(point.y);
            return true;
        case window::WM_MOUSEWHEEL:
            // Forward wheel movement gives a negative scroll, toward the top, of kWheelLines per
            // full notch; integer division makes a partial notch scroll nothing.
            scrollBar_.Scroll(-window::GET_WHEEL_DELTA_WPARAM(wParam) / window::WHEEL_DELTA * kWheelLines);
            return true;
        default: return false;
    }
}

bool ListBox::HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!TakesInput() || message != window::WM_KEYDOWN) return false;
    // Page keys move one line less than the page, so one line stays in view; a page of 6 moves 5.
    const int page = scrollBar_.GetPageSize() - 1;
    int target = selected_;
    switch (wParam) {
        case window::VK_UP: target = selected_ - 1; break;
        case window::VK_DOWN: target = selected_ + 1; break;
        case window::VK_NEXT: target = selected_ + page; break;
        case window::VK_PRIOR: target = selected_ - page; break;
        case window::VK_HOME: target = 0; break;
        case window::VK_END: target = GetSize() - 1; break;
        // Space reports the current selection without changing it, and it does so even on an empty
        // list.
        case window::VK_SPACE: Notify(EVENT_LISTBOX_ITEM_DBLCLK, true); return true;
        default: return false;
    }
    // Moving keys are still consumed on an empty list.
    if (items_.empty()) return true;
    // With nothing selected, Up gives -2, which clamps to 0, so the first item is selected.
    target = std::clamp(target, 0, GetSize() - 1);
    if (target == selected_) return true;
    scrollBar_.ShowItem(target);
    SelectFromInput(target);
    return true;
}

gfx::Rect ListBox::TextLine(int row) const {
    const int lineHeight = LineHeight();
    // `row` counts from the first visible item, not from the first item.
    const int top = textRect_.top + row * lineHeight;
    return gfx::Rect{textRect_.left, top, textRect_.right, top + lineHeight};
}

void ListBox::Render(float elapsedSeconds) {
    if (!GetVisible()) return;
    Element* main = GetElement(0);
    Element* selection = GetElement(1);
    if (main == nullptr || selection == nullptr) return;
    const ControlState state = GetEnabled() ? ControlState::Normal : ControlState::Disabled;
    for (Element* element : {main, selection}) {
        element->textureColor.Blend(state, elapsedSeconds);
        element->fontColor.Blend(state, elapsedSeconds);
    }
    dialog_->DrawSprite(*main, boundingBox_);
    // Checked every frame, since the line height comes from the dialog's font.
    SyncPageSize();
    if (LineHeight() > 0) {
        const int first = scrollBar_.GetTrackPos();
        for (int index = first; index < GetSize(); ++index) {
            const gfx::Rect line = TextLine(index - first);
            // Drawing stops at the first line that would not fit completely.
            if (line.bottom > textRect_.bottom) break;
            const std::string& itemText = items_[static_cast<size_t>(index)].text;
            if (index == selected_) {
                // The highlight spans the whole selection area, which is wider than the text by
                // the margins.
                const gfx::Rect bar{selectionRect_.left, line.top, selectionRect_.right, line.bottom};
                dialog_->DrawSprite(*selection, bar);
                dialog_->DrawText(itemText, *selection, line);
            } else {
                dialog_->DrawText(itemText, *main, line);
            }
        }
    }
    // The scroll bar is drawn last, over the list.
    scrollBar_.Render(elapsedSeconds);
}

}  // namespace gui
