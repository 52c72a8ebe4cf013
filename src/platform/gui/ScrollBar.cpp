/*
 * Keeps a scroll position within [start, end - page] and lays out the arrows, the track and the
 * thumb from the bounding box. Changes made in code (SetTrackRange, SetTrackPos, SetPageSize,
 * Scroll, ShowItem) record the new position as already reported, so only user moves reach the
 * dialog's callback through NotifyIfMoved. Mouse input captures the dialog for thumb drags and
 * arrow presses. Render drives the repeat of a held arrow, so these repeats depend on the bar
 * being drawn each frame. Every position change ends in UpdateThumbRect, which keeps the thumb in
 * step.
 */
#include "platform/gui/ScrollBar.h"

#include <algorithm>

#include "platform/gui/Dialog.h"
#include "platform/sys/Clock.h"
#include "platform/window/Messages.h"

namespace gui {

// The thumb's left and right are set here, while its top and bottom come from UpdateThumbRect.
// This is why a resize needs that call at the end.
void ScrollBar::UpdateRects() {
    Control::UpdateRects();
    const gfx::Rect& box = boundingBox_;
    const int side = box.Width();
    upButton_ = gfx::Rect{box.left, box.top, box.right, box.top + side};
    downButton_ = gfx::Rect{box.left, box.bottom - side, box.right, box.bottom};
    track_ = gfx::Rect{box.left, upButton_.bottom, box.right, downButton_.top};
    thumb_.left = box.left;
    thumb_.right = box.right;
    UpdateThumbRect();
}

// The thumb is sized in proportion to the page and placed in proportion to the position. Example:
// range 100, page 10, track 200 pixels gives a 20-pixel thumb; position 45 of at most 90 puts its
// top 45 * 180 / 90 = 90 pixels down the track.
void ScrollBar::UpdateThumbRect() {
    const int range = end_ - start_;
    // When the whole range fits on one page, nothing can scroll. The thumb collapses to zero
    // height, and this also guards the division by maxPosition below.
    if (range <= pageSize_) {
        thumb_.bottom = thumb_.top;
        showThumb_ = false;
        return;
    }
    const int trackHeight = std::max(0, track_.Height());
    const int thumbHeight = std::max(trackHeight * pageSize_ / range, kMinThumbSize);
    const int maxPosition = range - pageSize_;
    thumb_.top = track_.top + (position_ - start_) * std::max(0, trackHeight - thumbHeight) / maxPosition;
    thumb_.bottom = thumb_.top + thumbHeight;
    showThumb_ = true;
}

// Position goes to start when it lies before start or when nothing can scroll; otherwise it is
// pulled back so the page ends at end. Example: start 0, end 50, page 10, position 45 becomes 40.
void ScrollBar::Cap() {
    if (position_ < start_ || end_ - start_ <= pageSize_) {
        position_ = start_;
    } else if (position_ + pageSize_ > end_) {
        position_ = end_ - pageSize_;
    }
}

void ScrollBar::SetTrackRange(int start, int end) {
    start_ = start;
    end_ = std::max(start, end);
    Cap();
    UpdateThumbRect();
    // A change made in code counts as already reported, so a later user move or button-up does not
    // announce it.
    reportedPosition_ = position_;
}

void ScrollBar::SetTrackPos(int position) {
    position_ = position;
    Cap();
    UpdateThumbRect();
    reportedPosition_ = position_;
}

void ScrollBar::SetPageSize(int pageSize) {
    pageSize_ = std::max(1, pageSize);
    Cap();
    UpdateThumbRect();
    reportedPosition_ = position_;
}

void ScrollBar::Scroll(int delta) { SetTrackPos(position_ + delta); }

// Example: position 5, page 10 shows 5 to 14. Index 20 moves the position to 11, so 20 is the last
// line of the page. Index 3 moves it to 3.
void ScrollBar::ShowItem(int index) {
    index = std::clamp(index, 0, std::max(0, end_ - 1));
    if (position_ > index) {
        SetTrackPos(index);
    } else if (position_ + pageSize_ <= index) {
        SetTrackPos(index - pageSize_ + 1);
    }
}

void ScrollBar::MoveByUser(int delta) {
    position_ += delta;
    Cap();
    UpdateThumbRect();
    NotifyIfMoved();
}

void ScrollBar::NotifyIfMoved() {
    // A move that ends where the last report was, such as up then down, sends nothing.
    if (!sendsEvents_ || position_ == reportedPosition_) return;
    reportedPosition_ = position_;
    Notify(EVENT_SCROLLBAR_POSITION_CHANGED, true);
}

// The thumb follows the mouse in pixels, kept inside the track. The position is then derived from
// the thumb's top, so the thumb can sit between positions until button-up snaps it.
void ScrollBar::DragThumbTo(int mouseY) {
    const int height = thumb_.Height();
    const int top = std::max(track_.top, std::min(mouseY - thumbGrabY_, track_.bottom - height));
    thumb_.top = top;
    thumb_.bottom = top + height;
    const int maxFirst = end_ - start_ - pageSize_;
    const int maxThumb = track_.Height() - height;
    if (maxFirst <= 0 || maxThumb <= 0) return;
    // Half a position of slack, so the last position is not reached only on the last pixel.
    position_ = start_ + (top - track_.top + maxThumb / (maxFirst * 2)) * maxFirst / maxThumb;
}

bool ScrollBar::HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t) {
    if (!TakesInput()) return false;
    // Kept for RepeatHeldArrow, which stops repeating once the mouse leaves the held button.
    lastMouse_ = point;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK: {
            const bool up = RectContains(upButton_, point);
            if (up || RectContains(downButton_, point)) {
                dialog_->SetCapture(this);
                arrow_ = up ? Arrow::ClickedUp : Arrow::ClickedDown;
                arrowTime_ = platform::GameClock().Seconds();
                MoveByUser(up ? -1 : 1);
                return true;
            }
            // Clicks outside the thumb's column, or with no thumb shown, fall through unhandled.
            if (!showThumb_ || point.x < thumb_.left || point.x >= thumb_.right) return false;
            if (RectContains(thumb_, point)) {
                dialog_->SetCapture(this);
                dragging_ = true;
                thumbGrabY_ = point.y - thumb_.top;
                return true;
            }
            // A track click moves one line less than a page, so one line stays in view. Even a
            // one-line page moves by one.
            const int page = std::max(1, pageSize_ - 1);
            if (point.y >= track_.top && point.y < thumb_.top) {
                MoveByUser(-page);
                return true;
            }
            if (point.y >= thumb_.bottom && point.y < track_.bottom) {
                MoveByUser(page);
                return true;
            }
            return false;
        }
        case window::WM_LBUTTONUP: {
            const bool held = (dragging_ || arrow_ != Arrow::Clear) && HoldsCapture();
            dragging_ = false;
            arrow_ = Arrow::Clear;
            // Snaps a dragged thumb back to the rectangle of the position it chose.
            UpdateThumbRect();
            if (!held) return false;
            dialog_->ReleaseCapture();
            // This also reports moves made by held-arrow repeats, which change the position
            // without notifying.
            NotifyIfMoved();
            return true;
        }
        case window::WM_MOUSEMOVE:
            if (!dragging_ || !HoldsCapture()) return false;
            DragThumbTo(point.y);
            NotifyIfMoved();
            return true;
        case window::WM_MOUSEWHEEL:
            if (!RectContains(boundingBox_, point)) return false;
            // A positive wheel delta moves toward the start, by one position per notch.
            MoveByUser(-window::GET_WHEEL_DELTA_WPARAM(wParam) / window::WHEEL_DELTA);
            return true;
        default: return false;
    }
}

void ScrollBar::RepeatHeldArrow() {
    const bool upHeld = arrow_ == Arrow::ClickedUp || arrow_ == Arrow::HeldUp;
    const bool downHeld = arrow_ == Arrow::ClickedDown || arrow_ == Arrow::HeldDown;
    int direction = 0;
    if (upHeld && RectContains(upButton_, lastMouse_)) direction = -1;
    if (downHeld && RectContains(downButton_, lastMouse_)) direction = 1;
    if (direction == 0) return;
    const double now = platform::GameClock().Seconds();
    const bool first = arrow_ == Arrow::ClickedUp || arrow_ == Arrow::ClickedDown;
    // The first repeat waits kArrowDelaySeconds after the click. Later repeats wait
    // kArrowRepeatSeconds after the previous one.
    if (now - arrowTime_ <= (first ? kArrowDelaySeconds : kArrowRepeatSeconds)) return;
    // The callback hears of these moves when the button comes up: a callback run from inside
    // drawing could delete the dialog that is drawing.
    position_ += direction;
    Cap();
    UpdateThumbRect();
    arrow_ = direction < 0 ? Arrow::HeldUp : Arrow::HeldDown;
    arrowTime_ = now;
}

void ScrollBar::Render(float elapsedSeconds) {
    RepeatHeldArrow();
    ControlState state = ControlState::Normal;
    if (!GetVisible()) {
        state = ControlState::Hidden;
    } else if (!GetEnabled() || !showThumb_) {
        state = ControlState::Disabled;
    } else if (mouseOver_) {
        state = ControlState::MouseOver;
    } else if (hasFocus_) {
        state = ControlState::Focus;
    }
    const gfx::Rect* parts[] = {&track_, &upButton_, &downButton_, &thumb_};
    for (size_t i = 0; i < 4; ++i) {
        Element* element = GetElement(i);
        if (element == nullptr) continue;
        element->textureColor.Blend(state, elapsedSeconds, 0.8f);
        // The track and both arrows are always drawn; the thumb only when shown.
        if (i < 3 || showThumb_) dialog_->DrawSprite(*element, *parts[i]);
    }
}

}  // namespace gui
