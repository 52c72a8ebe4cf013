#pragma once
// A vertical scroll bar over a track of positions [start, end) of which a page is shown at
// once. The arrows move one position (and repeat while held), a click on the track moves
// almost a page, and the thumb can be dragged. Elements: 0 the track, 1 the up arrow, 2 the
// down arrow, 3 the thumb. The arrows are squares as wide as the bar.
#include "platform/gui/Control.h"

namespace gui {

class ScrollBar : public Control {
public:
    // Held arrows repeat after this long, then at this interval.
    static constexpr double kArrowDelaySeconds = 0.33;
    static constexpr double kArrowRepeatSeconds = 0.05;
    static constexpr int kMinThumbSize = 8;

    ScrollBar() : Control(ControlType::ScrollBar) {}

    void Render(float elapsedSeconds) override;
    bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) override;
    void UpdateRects() override;

    void SetTrackRange(int start, int end);
    int TrackStart() const { return start_; }
    int TrackEnd() const { return end_; }
    int GetTrackPos() const { return position_; }
    void SetTrackPos(int position);
    int GetPageSize() const { return pageSize_; }
    void SetPageSize(int pageSize);
    // Moves by `delta` positions, kept within the track.
    void Scroll(int delta);
    // Scrolls the least that makes position `index` part of the page.
    void ShowItem(int index);

    // A scroll bar of its own on a dialog tells the dialog's callback when the user moves it
    // (EVENT_SCROLLBAR_POSITION_CHANGED); one inside a list box does not.
    void SetSendsEvents(bool sends) { sendsEvents_ = sends; }
    bool ThumbShown() const { return showThumb_; }
    const gfx::Rect& ThumbRect() const { return thumb_; }
    const gfx::Rect& UpButtonRect() const { return upButton_; }
    const gfx::Rect& DownButtonRect() const { return downButton_; }

private:
    enum class Arrow { Clear, ClickedUp, ClickedDown, HeldUp, HeldDown };

    void Cap();
    void UpdateThumbRect();
    // A move made by the user: tells the callback when the position differs from the last
    // one it was told.
    void MoveByUser(int delta);
    void NotifyIfMoved();
    void RepeatHeldArrow();
    void DragThumbTo(int mouseY);

    int start_ = 0;
    int end_ = 1;
    int position_ = 0;
    int pageSize_ = 1;
    int reportedPosition_ = 0;
    bool sendsEvents_ = false;
    bool showThumb_ = true;
    bool dragging_ = false;
    int thumbGrabY_ = 0;  // from the thumb's top to the mouse while dragging
    Arrow arrow_ = Arrow::Clear;
    double arrowTime_ = 0;
    Point lastMouse_;
    gfx::Rect upButton_;
    gfx::Rect downButton_;
    gfx::Rect track_;
    gfx::Rect thumb_;
};

}  // namespace gui
