#pragma once
// The base of every control on a dialog: place and size, id, type, hot key, user data,
// enabled and visible flags, focus and mouse-over, and its elements. The virtual operations
// keep the order and meaning of the kit the game was written against, so controls the game
// adds (the choice line, the animated button) override the same hooks.
//
// Points given to a control are in its dialog's space: the dialog's top-left corner (below
// its caption) is (0, 0).
#include <cstdint>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/gui/Element.h"
#include "platform/gui/Events.h"

namespace gui {

class Dialog;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

bool RectContains(const gfx::Rect& rect, Point point);

class Control {
public:
    explicit Control(ControlType type);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Called once the dialog has given the control its elements.
    virtual void OnInit() {}
    // Forgets mouse-over and focus and fades the elements in again.
    virtual void Refresh();
    virtual void Render(float elapsedSeconds);
    // Every message while the control has the focus, before anything else sees it.
    virtual bool MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    virtual bool HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t lParam);
    virtual bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam);
    virtual bool CanHaveFocus() const { return false; }
    virtual void OnFocusIn() { hasFocus_ = true; }
    virtual void OnFocusOut() { hasFocus_ = false; }
    virtual void OnMouseEnter() { mouseOver_ = true; }
    virtual void OnMouseLeave() { mouseOver_ = false; }
    virtual void OnHotkey() {}
    virtual bool ContainsPoint(Point point) const { return RectContains(boundingBox_, point); }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool GetEnabled() const { return enabled_; }
    virtual void SetVisible(bool visible) { visible_ = visible; }
    virtual bool GetVisible() const { return visible_; }
    // The normal-state colour of element 0's text.
    virtual void SetTextColor(gfx::Color color);
    // Works out the rectangles of the control's parts from its place and size.
    virtual void UpdateRects();

    ControlType GetType() const { return type_; }
    int GetID() const { return id_; }
    void SetID(int id) { id_ = id; }
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const gfx::Rect& BoundingBox() const { return boundingBox_; }
    // A virtual-key code (0: none); a key-down of it on the dialog acts as the control's hot key.
    void SetHotkey(uint32_t virtualKey) { hotkey_ = virtualKey; }
    uint32_t GetHotkey() const { return hotkey_; }
    void SetUserData(void* data) { userData_ = data; }
    void* GetUserData() const { return userData_; }
    // The control a dialog focuses first when it takes keyboard input.
    void SetDefault(bool isDefault) { isDefault_ = isDefault; }
    bool IsDefault() const { return isDefault_; }
    bool HasFocus() const { return hasFocus_; }
    bool IsMouseOver() const { return mouseOver_; }
    // Visible and enabled: the only state in which a control takes input.
    bool TakesInput() const { return GetVisible() && GetEnabled(); }
    // A release or a drag counts only for the control that holds the mouse capture: a press
    // its control never saw end (its dialog was hidden meanwhile) is over by the next press.
    bool HoldsCapture() const;

    // Null when the control has no element of that number.
    Element* GetElement(size_t index);
    const Element* GetElement(size_t index) const;
    // Makes the element list long enough to hold `index`.
    void SetElement(size_t index, const Element& element);
    size_t ElementCount() const { return elements_.size(); }

    Dialog* GetDialog() const { return dialog_; }

protected:
    // The state the common buttons pick for this frame.
    ControlState ButtonLikeState(bool pressed) const;
    // Sends an event to the dialog's callback. The callback may delete the dialog and this
    // control with it, so callers touch nothing of theirs afterwards.
    void Notify(uint32_t event, bool fromInput);

    Dialog* dialog_ = nullptr;
    ControlType type_;
    int id_ = 0;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    gfx::Rect boundingBox_;
    uint32_t hotkey_ = 0;
    void* userData_ = nullptr;
    bool enabled_ = true;
    bool visible_ = true;
    bool mouseOver_ = false;
    bool hasFocus_ = false;
    bool isDefault_ = false;
    std::vector<Element> elements_;

private:
    friend class Dialog;
};

}  // namespace gui
