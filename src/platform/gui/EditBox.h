#pragma once
// A one-line text field. While it has the focus it takes the typed characters (character
// messages, surrogate pairs joined), Backspace and Delete remove a character, the arrows,
// Home and End move the caret, Insert switches to overwriting, and Enter reports the text.
// A click puts the caret at the nearest character edge; the text scrolls sideways to keep the
// caret in view. Escape and Tab are left to the dialog and the game.
//
// Elements: 0 the field (drawn inside the border) with the text's font and colours, 1 the
// border (drawn over the whole control, behind the field). The caret is a bar two pixels wide.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Control.h"

namespace gui {

class EditBox : public Control {
public:
    // The caret shows and hides in turn this often.
    static constexpr double kCaretBlinkSeconds = 0.5;

    EditBox() : Control(ControlType::EditBox) {}

    void Render(float elapsedSeconds) override;
    // Character messages.
    bool MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool HandleMouse(uint32_t message, Point point, uintptr_t wParam, intptr_t lParam) override;
    bool CanHaveFocus() const override { return TakesInput(); }
    void OnFocusIn() override;
    void UpdateRects() override;

    // Replaces the text and puts the caret at its end. No event.
    void SetText(std::string_view text);
    std::string GetText() const;
    void ClearText() { SetText(""); }
    // In code points.
    size_t CaretPosition() const { return caret_; }
    size_t FirstVisible() const { return firstVisible_; }
    bool IsInsertMode() const { return insertMode_; }
    bool IsCaretShown() const { return hasFocus_ && caretOn_; }

    // The border around the field, and the space between the field's edge and the text.
    void SetBorderWidth(int border);
    void SetSpacing(int spacing);
    void SetCaretColor(gfx::Color color) { caretColor_ = color; }
    const gfx::Rect& TextRect() const { return textRect_; }

private:
    void TypeCharacter(char32_t c);
    // Joins UTF-16 halves; 0 while the first half of a pair waits for the second.
    char32_t TakeCodeUnit(uintptr_t unit);
    void PlaceCaret(size_t position);
    void ResetCaretBlink();
    // Pixel offsets of every caret position from the text's start.
    std::vector<int> CaretOffsets() const;
    size_t PositionAt(int x) const;

    std::u32string text_;
    size_t caret_ = 0;
    size_t firstVisible_ = 0;
    char16_t pendingHighSurrogate_ = 0;
    bool insertMode_ = true;
    bool dragging_ = false;
    bool caretOn_ = true;
    double lastBlink_ = 0;
    int border_ = 5;
    int spacing_ = 4;
    gfx::Color caretColor_ = 0xFF000000;
    gfx::Rect textRect_;
};

}  // namespace gui
