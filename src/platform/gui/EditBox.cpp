/*
 * A single-line text field that stores its text as code points, with the caret and the first
 * visible character both held as indices into that text. Character messages go through
 * TakeCodeUnit, which joins UTF-16 halves, and then TypeCharacter; key-down messages move or edit
 * through HandleKeyboard; clicks and drags place the caret through PositionAt. Every caret move
 * goes through PlaceCaret, which clamps the caret and scrolls the view using the pixel offsets
 * from CaretOffsets. Render draws the text from the first visible character and advances the caret
 * blink.
 */
#include "platform/gui/EditBox.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/Dialog.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"
#include "platform/window/Messages.h"

namespace gui {

namespace {

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kReturn = 0x0D;
constexpr char32_t kDeleteCharacter = 0x7F;
// Used in Render in place of the field element's own format, so the text is always left-aligned
// and centred on one line.
constexpr uint32_t kTextFormat = text::DT_LEFT | text::DT_VCENTER | text::DT_SINGLELINE;

// The first halves of UTF-16 pairs; the second halves follow in the next range.
bool IsHighSurrogate(uintptr_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uintptr_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

gfx::Rect Inset(const gfx::Rect& rect, int by) {
    return gfx::Rect{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

}  // namespace

void EditBox::UpdateRects() {
    Control::UpdateRects();
    // With the default border 5 and spacing 4, the text sits 9 pixels inside the control on every
    // side.
    textRect_ = Inset(boundingBox_, border_ + spacing_);
}

void EditBox::SetBorderWidth(int border) {
    border_ = border;
    UpdateRects();
}

void EditBox::SetSpacing(int spacing) {
    spacing_ = spacing;
    UpdateRects();
}

void EditBox::SetText(std::string_view text) {
    text_ = platform::ToCodepoints(text);
    // The view is reset before PlaceCaret, so the view scrolls forward from the start just far
    // enough to show the caret at the end.
    firstVisible_ = 0;
    PlaceCaret(text_.size());
}

std::string EditBox::GetText() const { return platform::FromCodepoints(text_); }

void EditBox::OnFocusIn() {
    Control::OnFocusIn();
    ResetCaretBlink();
}

void EditBox::ResetCaretBlink() {
    caretOn_ = true;
    lastBlink_ = platform::GameClock().Seconds();
}

std::vector<int> EditBox::CaretOffsets() const {
    const Element* element = GetElement(0);
    const text::Font* font = dialog_ != nullptr && element != nullptr ? dialog_->GetFont(element->font) : nullptr;
    // Offsets are measured on the UTF-8 form but are indexed by code-point position, one for each
    // caret position.
    if (font != nullptr && font->HasFace()) return font->CaretPositions(platform::FromCodepoints(text_));
    // Without a font (no device yet) every character counts half a line high.
    const int lineHeight = dialog_ != nullptr && element != nullptr ? dialog_->FontLineHeight(element->font) : 16;
    const int advance = std::max(1, lineHeight / 2);
    std::vector<int> offsets(text_.size() + 1);
    for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<int>(i) * advance;
    return offsets;
}

void EditBox::PlaceCaret(size_t position) {
    caret_ = std::min(position, text_.size());
    // A caret left of the view pulls the view back to it.
    firstVisible_ = std::min(firstVisible_, caret_);
    const std::vector<int> offsets = CaretOffsets();
    const int firstX = offsets[firstVisible_];
    const int caretX = offsets[caret_];
    // The caret's character must fit too, unless the caret stands after the last one.
    const int characterEnd = caret_ < text_.size() ? offsets[caret_ + 1] : caretX;
    if (caretX < firstX) {
        firstVisible_ = caret_;
    } else if (characterEnd > firstX + textRect_.Width()) {
        // For example, with a width of 50, offsets 0,10,20,… and the caret at 6 (characterEnd 70 >
        // 50), newLeft is 20, and the loop stops at index 2, whose offset 20 is not below 20.
        const int newLeft = characterEnd - textRect_.Width();
        size_t first = firstVisible_;
        while (first < caret_ && offsets[first] < newLeft) ++first;
        firstVisible_ = first;
    }
}

size_t EditBox::PositionAt(int x) const {
    const std::vector<int> offsets = CaretOffsets();
    // `x` is measured from the text rectangle's left edge, so the offset of the first visible
    // character is added to it. With offsets 0,10,20 and x=14, position 1 wins (distance 4 against
    // 6); on a tie the earlier position is kept because the comparison is strict.
    const int target = offsets[firstVisible_] + x;
    size_t best = firstVisible_;
    for (size_t i = firstVisible_; i < offsets.size(); ++i) {
        if (std::abs(offsets[i] - target) < std::abs(offsets[best] - target)) best = i;
    }
    return best;
}

char32_t EditBox::TakeCodeUnit(uintptr_t unit) {
    if (IsHighSurrogate(unit)) {
        pendingHighSurrogate_ = static_cast<char16_t>(unit);
        // Returning 0 types nothing while the first half waits.
        return 0;
    }
    const char16_t high = pendingHighSurrogate_;
    // Any unit clears the waiting half, so a first half followed by anything other than a second
    // half is lost, and the unit is handled on its own.
    pendingHighSurrogate_ = 0;
    if (IsLowSurrogate(unit)) {
        // A second half without its first is dropped.
        if (high == 0) return 0;
        // For example, D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(unit) - 0xDC00);
    }
    // Values above the Unicode range are dropped as 0.
    return unit <= 0x10FFFF ? static_cast<char32_t>(unit) : 0;
}

bool EditBox::MsgProc(uint32_t message, uintptr_t wParam, intptr_t) {
    // Every character message is consumed while the box takes input, including those that type
    // nothing.
    if (!TakesInput() || message != window::WM_CHAR) return false;
    const char32_t c = TakeCodeUnit(wParam);
    if (c != 0) TypeCharacter(c);
    return true;
}

void EditBox::TypeCharacter(char32_t c) {
    ResetCaretBlink();
    // Enter only reports; the text is unchanged.
    if (c == kReturn) {
        Notify(EVENT_EDITBOX_STRING, true);
        return;
    }
    if (c == kBackspace) {
        if (caret_ == 0) return;
        // The caret moves first, so the erase removes the character that stood before the old
        // caret.
        PlaceCaret(caret_ - 1);
        text_.erase(caret_, 1);
        Notify(EVENT_EDITBOX_CHANGE, true);
        return;
    }
    // Other control characters (Tab, Escape, Ctrl with a letter) are not text.
    if (c < 0x20 || c == kDeleteCharacter) return;
    // Overwriting applies only when the caret is on a character; at the end, a character is always
    // appended.
    if (!insertMode_ && caret_ < text_.size()) {
        text_[caret_] = c;
    } else {
        text_.insert(caret_, 1, c);
    }
    PlaceCaret(caret_ + 1);
    Notify(EVENT_EDITBOX_CHANGE, true);
}

bool EditBox::HandleKeyboard(uint32_t message, uintptr_t wParam, intptr_t) {
    if (!TakesInput() || message != window::WM_KEYDOWN) return false;
    switch (wParam) {
        // Left to the dialog (focus moves) and the game (its menu key).
        case window::VK_TAB:
        case window::VK_ESCAPE: return false;
        case window::VK_HOME: PlaceCaret(0); break;
        case window::VK_END: PlaceCaret(text_.size()); break;
        case window::VK_LEFT:
            if (caret_ > 0) PlaceCaret(caret_ - 1);
            break;
        case window::VK_RIGHT:
            if (caret_ < text_.size()) PlaceCaret(caret_ + 1);
            break;
        // Toggles between inserting and overwriting; the mode persists until Insert is pressed
        // again.
        case window::VK_INSERT: insertMode_ = !insertMode_; break;
        case window::VK_DELETE:
            // Delete removes the character at the caret without moving it; the change event is
            // sent only when a character was actually removed.
            ResetCaretBlink();
            if (caret_ < text_.size()) {
                text_.erase(caret_, 1);
                Notify(EVENT_EDITBOX_CHANGE, true);
            }
            return true;
        // Every other key types, or does nothing here; either way the dialog's hot keys and
        // focus moves must not see it.
        default: return true;
    }
    ResetCaretBlink();
    return true;
}

bool EditBox::HandleMouse(uint32_t message, Point point, uintptr_t, intptr_t) {
    if (!TakesInput()) return false;
    switch (message) {
        case window::WM_LBUTTONDOWN:
        case window::WM_LBUTTONDBLCLK:
            if (!ContainsPoint(point)) return false;
            // Capture keeps the following moves and the release coming here even when the pointer
            // leaves the box.
            if (!hasFocus_) dialog_->RequestFocus(this);
            dialog_->SetCapture(this);
            dragging_ = true;
            PlaceCaret(PositionAt(point.x - textRect_.left));
            ResetCaretBlink();
            return true;
        case window::WM_MOUSEMOVE:
            // Only a drag that began here, and still holds the capture, moves the caret.
            if (!dragging_ || !HoldsCapture()) return false;
            PlaceCaret(PositionAt(point.x - textRect_.left));
            return true;
        case window::WM_LBUTTONUP:
            if (!dragging_ || !HoldsCapture()) return false;
            dragging_ = false;
            dialog_->ReleaseCapture();
            return true;
        default: return false;
    }
}

void EditBox::Render(float elapsedSeconds) {
    if (!GetVisible()) return;
    // Disabled takes priority over focus, and focus over hover.
    ControlState state = ControlState::Normal;
    if (!GetEnabled()) {
        state = ControlState::Disabled;
    } else if (hasFocus_) {
        state = ControlState::Focus;
    } else if (mouseOver_) {
        state = ControlState::MouseOver;
    }
    // The border element is optional and is drawn first, so the field covers its inner part.
    if (Element* frame = GetElement(1)) {
        frame->textureColor.Blend(state, elapsedSeconds);
        dialog_->DrawSprite(*frame, boundingBox_);
    }
    Element* field = GetElement(0);
    if (field == nullptr) return;
    field->textureColor.Blend(state, elapsedSeconds);
    field->fontColor.Blend(state, elapsedSeconds);
    dialog_->DrawSprite(*field, Inset(boundingBox_, border_));
    // The format is overridden on a copy, so the stored element keeps its own.
    Element line = *field;
    line.textFormat = kTextFormat;
    dialog_->DrawText(platform::FromCodepoints(std::u32string_view(text_).substr(firstVisible_)), line, textRect_);

    const double now = platform::GameClock().Seconds();
    // The blink advances only while the box is drawn, and a pause longer than the period toggles
    // it just once.
    if (now - lastBlink_ >= kCaretBlinkSeconds) {
        caretOn_ = !caretOn_;
        lastBlink_ = now;
    }
    if (!IsCaretShown()) return;
    const std::vector<int> offsets = CaretOffsets();
    // The caret's x is measured from the first visible character, since that is where the text
    // starts drawing.
    const int x = textRect_.left + offsets[caret_] - offsets[firstVisible_];
    // The bar is at most as tall as the text rectangle and is centred in it; for example, a height
    // of 30 and a line height of 16 put the top 7 pixels down.
    const int lineHeight = std::min(textRect_.Height(), dialog_->FontLineHeight(field->font));
    const int top = textRect_.top + (textRect_.Height() - lineHeight) / 2;
    // Two pixels wide, one on each side of the caret edge.
    dialog_->DrawRect(gfx::Rect{x - 1, top, x + 1, top + lineHeight}, caretColor_);
}

}  // namespace gui
