/*
 * Turns SDL events into Windows-style messages for the framework's dispatcher. Mouse motion and
 * buttons become game-coordinate messages converted through the stored window size, and the wheel
 * becomes WHEEL_DELTA multiples. Keys become key-down or key-up plus a possible character message,
 * text input becomes UTF-16 WM_CHAR units, and window events become activate, size and close.
 * State carries between events: the last key event's modifiers, the held buttons, the last pointer
 * position packed into lParam, and a double-click detector. Events must therefore be fed in the
 * order SDL delivers them.
 */
#include "platform/window/InputTranslator.h"

#include <cmath>
#include <cstdlib>

#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"
#include "platform/window/Keys.h"
#include "platform/window/Letterbox.h"

namespace window {

namespace {

// One row per SDL button: its down, up and double-click message ids, its MK_ flag in the key-state
// word, and the XBUTTON value for wParam's high word.
struct ButtonMessages {
    uint32_t down, up, doubleClick;
    uintptr_t flag;
    uint16_t xButton;  // high word of wParam for the side buttons, else 0
};

// Any other button yields null, and TranslateButton emits nothing.
const ButtonMessages* MessagesForButton(uint8_t button) {
    static constexpr ButtonMessages kLeft{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, 0};
    static constexpr ButtonMessages kMiddle{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, 0};
    static constexpr ButtonMessages kRight{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, 0};
    static constexpr ButtonMessages kSide1{WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON1, XBUTTON1};
    static constexpr ButtonMessages kSide2{WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, MK_XBUTTON2, XBUTTON2};
    switch (button) {
        case SDL_BUTTON_LEFT: return &kLeft;
        case SDL_BUTTON_MIDDLE: return &kMiddle;
        case SDL_BUTTON_RIGHT: return &kRight;
        case SDL_BUTTON_X1: return &kSide1;
        case SDL_BUTTON_X2: return &kSide2;
        default: return nullptr;
    }
}

// Ctrl+Alt counts as AltGr, not Alt, so it yields plain key messages.
bool AltHeld(uint16_t modifiers) { return (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0; }

// The character a key types on its own (control characters); printable characters come from
// text input instead, where the keyboard layout and input methods have had their say.
uint32_t ControlCharacter(uint32_t vk, uint16_t modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    switch (vk) {
        case VK_BACK: return ctrl ? 0x7F : 0x08;
        case VK_TAB: return 0x09;
        case VK_RETURN: return ctrl ? 0x0A : 0x0D;
        case VK_ESCAPE: return 0x1B;
        default: break;
    }
    // Ctrl+Alt is AltGr on many layouts and types through text input instead.
    if (ctrl && (modifiers & KMOD_ALT) == 0 && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    return 0;
}

// What Alt+key reports as its system character.
uint32_t SystemCharacter(SDL_Keycode key, uint32_t vk, uint16_t modifiers) {
    // Keycodes from space up to '~' are ASCII; only letters go upper case with Shift or Caps Lock,
    // so Alt+Shift+f reports 'F' but Alt+Shift+1 stays '1'.
    if (key >= SDLK_SPACE && key < SDLK_DELETE) {
        const bool upper = (modifiers & (KMOD_SHIFT | KMOD_CAPS)) != 0;
        if (upper && key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>(key - SDLK_a + 'A');
        return static_cast<uint32_t>(key);
    }
    return ControlCharacter(vk, modifiers);
}

}  // namespace

// Completes when the same button is pressed again within kTimeMs and kDistance of the previous
// press; a completing press disarms, so a third quick click starts a new pair rather than another
// double-click.
bool DoubleClickDetector::Press(int button, int x, int y, uint32_t nowMs) {
    const bool completes = armed_ && button == button_ && nowMs - timeMs_ <= kTimeMs &&
                            std::abs(x - x_) <= kDistance && std::abs(y - y_) <= kDistance;
    armed_ = !completes;
    button_ = button;
    x_ = x;
    y_ = y;
    timeMs_ = nowMs;
    return completes;
}

void InputTranslator::SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
}

std::vector<Message> InputTranslator::Translate(const SDL_Event& event) {
    std::vector<Message> out;
    switch (event.type) {
        case SDL_MOUSEMOTION: TranslateMotion(event.motion, out); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button, out); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel, out); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(event.key, out); break;
        case SDL_TEXTINPUT: TranslateText(event.text, out); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window, out); break;
        case SDL_QUIT: out.push_back({WM_CLOSE, 0, 0}); break;
        default: break;
    }
    return out;
}

// Held buttons plus Shift and Ctrl; modifiers_ changes only on key events.
uintptr_t InputTranslator::MouseKeyState() const {
    uintptr_t state = buttons_;
    if (modifiers_ & KMOD_SHIFT) state |= MK_SHIFT;
    if (modifiers_ & KMOD_CTRL) state |= MK_CONTROL;
    return state;
}

void InputTranslator::TranslateMotion(const SDL_MouseMotionEvent& motion, std::vector<Message>& out) {
    const GamePoint point = WindowToGame(motion.x, motion.y, width_, height_);
    mouseX_ = point.x;
    mouseY_ = point.y;
    // Stores the position that later wheel messages report.
    out.push_back({WM_MOUSEMOVE, MouseKeyState(), PackedPosition()});
}

void InputTranslator::TranslateButton(const SDL_MouseButtonEvent& button, std::vector<Message>& out) {
    const ButtonMessages* messages = MessagesForButton(button.button);
    if (!messages) return;
    const GamePoint point = WindowToGame(button.x, button.y, width_, height_);
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    // A press outside the game area is ignored, but a release always passes, so a button held
    // across the edge is still released.
    if (down && !point.inside) return;
    mouseX_ = point.x;
    mouseY_ = point.y;
    uint32_t id = messages->up;
    if (down) {
        buttons_ |= messages->flag;
        // The detector sees only presses inside the game area, in game coordinates.
        const bool second = doubleClick_.Press(button.button, point.x, point.y, platform::TimeMs());
        id = second ? messages->doubleClick : messages->down;
    } else {
        buttons_ &= ~messages->flag;
    }
    // The low word is the key state after this change, so a release no longer shows its own
    // button.
    out.push_back({id, MAKEWPARAM(static_cast<int>(MouseKeyState()), messages->xButton), PackedPosition()});
}

void InputTranslator::TranslateWheel(const SDL_MouseWheelEvent& wheel, std::vector<Message>& out) {
    // preciseY keeps fractional scrolls; e.g. 0.5 notch gives round(0.5 * 120) = 60, and a delta
    // that rounds to 0 sends nothing.
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
    const int delta = static_cast<int>(std::lround(notches * WHEEL_DELTA));
    if (delta == 0) return;
    // The system reports the wheel at the pointer; the game's screen is its whole screen.
    out.push_back({WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyState()), delta), PackedPosition()});
}

void InputTranslator::TranslateKey(const SDL_KeyboardEvent& key, std::vector<Message>& out) {
    // Taken from every key event, even one with no virtual key, so mouse and text handling see
    // current modifiers.
    modifiers_ = key.keysym.mod;
    const SDL_Keycode sym = key.keysym.sym;
    const uint32_t vk = VirtualKeyFor(sym);
    if (vk == 0) return;
    const bool isAltKey = sym == SDLK_LALT || sym == SDLK_RALT;
    // The Alt key's own events count as Alt whatever the modifier bits say, unless Ctrl is held.
    const bool alt = AltHeld(modifiers_) || (isAltKey && (modifiers_ & KMOD_CTRL) == 0);
    // Alt+Enter would switch between window and full screen; it does nothing here.
    if (alt && vk == VK_RETURN) return;
    const bool down = key.type == SDL_KEYDOWN;
    // F10 is a system key, so it sends WM_SYSKEYDOWN even without Alt.
    const bool system = alt || vk == VK_F10;
    uint32_t flags = 1;  // repeat count
    if (IsExtendedKey(sym)) flags |= KF_EXTENDED;
    if (alt) flags |= KF_ALTDOWN;
    // Releases carry both repeat and up; auto-repeated presses carry KF_REPEAT, which
    // HandleDefault uses to act once per press.
    if (!down) flags |= KF_REPEAT | KF_UP;
    else if (key.repeat) flags |= KF_REPEAT;
    const uint32_t id = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    out.push_back({id, vk, static_cast<intptr_t>(flags)});
    if (!down) return;
    // Only presses make characters: Alt combinations give WM_SYSCHAR (none for Alt itself),
    // otherwise only control characters; printable text comes through TranslateText.
    const uint32_t character = alt ? (isAltKey ? 0 : SystemCharacter(sym, vk, modifiers_)) : ControlCharacter(vk, modifiers_);
    if (character != 0) out.push_back({alt ? WM_SYSCHAR : WM_CHAR, character, static_cast<intptr_t>(flags)});
}

void InputTranslator::TranslateText(const SDL_TextInputEvent& text, std::vector<Message>& out) {
    // With Ctrl or Alt (but not both, which types as AltGr does) the key message already
    // carried the character.
    const bool ctrl = (modifiers_ & KMOD_CTRL) != 0;
    const bool alt = (modifiers_ & KMOD_ALT) != 0;
    // Dropped when exactly one of Ctrl and Alt is held, e.g. Ctrl+A already sent 1 with its key
    // message; with neither or both, the text is the character.
    if (ctrl != alt) return;
    const platform::Bytes units = platform::Utf8ToUtf16Le(text.text, false);
    // Byte pairs form little-endian code units; a character outside the BMP becomes two WM_CHAR
    // messages, one per surrogate.
    for (size_t i = 0; i + 1 < units.size(); i += 2) {
        const uintptr_t unit = units[i] | (static_cast<uintptr_t>(units[i + 1]) << 8);
        out.push_back({WM_CHAR, unit, 1});
    }
}

void InputTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out) {
    switch (event.event) {
        // Only the stored size changes, used by later mouse conversion and WM_SIZE lParams; no
        // message is sent.
        case SDL_WINDOWEVENT_SIZE_CHANGED: SetWindowSize(event.data1, event.data2); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WM_ACTIVATEAPP, 1, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({WM_ACTIVATEAPP, 0, 0}); break;
        case SDL_WINDOWEVENT_CLOSE: out.push_back({WM_CLOSE, 0, 0}); break;
        // Minimising sends no size; maximise and restore pack the stored size into lParam.
        case SDL_WINDOWEVENT_MINIMIZED: out.push_back({WM_SIZE, SIZE_MINIMIZED, 0}); break;
        case SDL_WINDOWEVENT_MAXIMIZED: out.push_back({WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(width_, height_)}); break;
        case SDL_WINDOWEVENT_RESTORED: out.push_back({WM_SIZE, SIZE_RESTORED, MAKELPARAM(width_, height_)}); break;
        default: break;
    }
}

}  // namespace window
