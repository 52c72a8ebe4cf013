#pragma once
// SDL events become the window messages the game's handlers dispatch on, with positions in the
// game's 1024x768 space and the key, button and double-click behaviour of the system the game
// was written for.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "platform/window/Messages.h"

namespace window {

// A press of the same button within kTimeMs of the previous press and no more than
// kDistance game pixels away on either axis completes a double click; the press after a
// double click starts a new sequence. Times come from the game clock, so replays under a
// fixed step recognise the same double clicks on every machine.
class DoubleClickDetector {
public:
    static constexpr uint32_t kTimeMs = 500;
    static constexpr int kDistance = 4;

    // True when this press is the second of a double click.
    bool Press(int button, int x, int y, uint32_t nowMs);

private:
    bool armed_ = false;
    int button_ = 0;
    int x_ = 0;
    int y_ = 0;
    uint32_t timeMs_ = 0;
};

class InputTranslator {
public:
    // The window's size in the units of SDL's mouse coordinates; a resize event updates it too.
    void SetWindowSize(int width, int height);

    // The messages one event becomes, in order; empty for events the game never sees. A press
    // on the black bars around the picture is dropped; moves and releases there are clamped
    // to the picture's edge. Alt+Enter is swallowed whole. A key that types a control
    // character (Backspace, Tab, Enter, Escape, Ctrl+letter) is followed by its WM_CHAR, and
    // with Alt held a key is a system key with a WM_SYSCHAR instead.
    std::vector<Message> Translate(const SDL_Event& event);

    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }

private:
    void TranslateMotion(const SDL_MouseMotionEvent& motion, std::vector<Message>& out);
    void TranslateButton(const SDL_MouseButtonEvent& button, std::vector<Message>& out);
    void TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<Message>& out);
    void TranslateKey(const SDL_KeyboardEvent& key, std::vector<Message>& out);
    void TranslateText(const SDL_TextInputEvent& text, std::vector<Message>& out);
    void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out);
    uintptr_t MouseKeyState() const;
    intptr_t PackedPosition() const { return MAKELPARAM(mouseX_, mouseY_); }

    int width_ = 0;
    int height_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    uintptr_t buttons_ = 0;  // MK_ flags of the buttons held
    uint16_t modifiers_ = 0;  // SDL key modifiers as of the last key event
    DoubleClickDetector doubleClick_;
};

}  // namespace window
