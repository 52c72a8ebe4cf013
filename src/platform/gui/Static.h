#pragma once
// A static: a picture and a line of text, both from element 0. It takes no input, so the
// mouse passes through it to whatever lies below.
//
// Its text may be set while another thread draws the dialog (the loading screen shows the
// loader's progress this way); the rest of the kit belongs to the main thread.
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gui/Control.h"

namespace gui {

class Static : public Control {
public:
    // Texts are cut to this many characters, as the game's text buffers were.
    static constexpr size_t kMaxTextLength = 359;

    Static() : Static(ControlType::Static) {}

    void Render(float elapsedSeconds) override;
    bool ContainsPoint(Point) const override { return false; }

    std::string GetText() const;
    void SetText(std::string_view text);

protected:
    explicit Static(ControlType type) : Control(type) {}

private:
    mutable std::mutex textMutex_;
    std::string text_;
};

}  // namespace gui
