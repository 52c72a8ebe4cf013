/*
 * Holds a line of text behind a mutex so it can be set from another thread while the dialog draws,
 * and draws element 0's picture and the text.
 */
#include "platform/gui/Static.h"

#include "platform/gui/Dialog.h"
#include "platform/sys/Text.h"

namespace gui {

void Static::SetText(std::string_view text) {
    // Cutting happens before the lock, so the lock covers only the assignment.
    std::string cut = platform::FirstCodepoints(text, kMaxTextLength);
    std::lock_guard lock(textMutex_);
    text_ = std::move(cut);
}

std::string Static::GetText() const {
    std::lock_guard lock(textMutex_);
    return text_;
}

void Static::Render(float elapsedSeconds) {
    if (!GetVisible()) return;
    const ControlState state = GetEnabled() ? ControlState::Normal : ControlState::Disabled;
    Element* element = GetElement(0);
    if (element == nullptr) return;
    element->textureColor.Blend(state, elapsedSeconds);
    element->fontColor.Blend(state, elapsedSeconds);
    dialog_->DrawSprite(*element, boundingBox_);
    // GetText copies the text under the lock, so drawing never holds it.
    dialog_->DrawText(GetText(), *element, boundingBox_, true);
}

}  // namespace gui
