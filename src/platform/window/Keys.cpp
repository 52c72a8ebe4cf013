/*
 * Turns SDL keys into the game's virtual-key codes and turns replay key names into SDL keys.
 * VirtualKeyFor handles letters, digits, F1..F12 and keypad digits by arithmetic on their ranges,
 * and every other key by a scan of kOtherKeys. KeyForName upper-cases the name, then tries in turn
 * a single letter, a single digit, a NUM prefix, an F prefix and the special-name table. It
 * returns the keycode and the scancode together.
 */
#include "platform/window/Keys.h"

#include <array>
#include <string>

#include "platform/window/Messages.h"

namespace window {

namespace {

// Several SDL keys share one code: left and right Shift both give VK_SHIFT, and keypad Enter gives
// VK_RETURN. The side of the key is lost.
struct KeyPair {
    SDL_Keycode key;
    uint32_t vk;
};

// Keys whose code is not a letter, a digit or a numbered function key.
constexpr std::array kOtherKeys{
    KeyPair{SDLK_BACKSPACE, VK_BACK},      KeyPair{SDLK_TAB, VK_TAB},
    KeyPair{SDLK_CLEAR, VK_CLEAR},         KeyPair{SDLK_RETURN, VK_RETURN},
    KeyPair{SDLK_KP_ENTER, VK_RETURN},     KeyPair{SDLK_LSHIFT, VK_SHIFT},
    KeyPair{SDLK_RSHIFT, VK_SHIFT},        KeyPair{SDLK_LCTRL, VK_CONTROL},
    KeyPair{SDLK_RCTRL, VK_CONTROL},       KeyPair{SDLK_LALT, VK_MENU},
    KeyPair{SDLK_RALT, VK_MENU},           KeyPair{SDLK_PAUSE, VK_PAUSE},
    KeyPair{SDLK_CAPSLOCK, VK_CAPITAL},    KeyPair{SDLK_ESCAPE, VK_ESCAPE},
    KeyPair{SDLK_SPACE, VK_SPACE},         KeyPair{SDLK_PAGEUP, VK_PRIOR},
    KeyPair{SDLK_PAGEDOWN, VK_NEXT},       KeyPair{SDLK_END, VK_END},
    KeyPair{SDLK_HOME, VK_HOME},           KeyPair{SDLK_LEFT, VK_LEFT},
    KeyPair{SDLK_UP, VK_UP},               KeyPair{SDLK_RIGHT, VK_RIGHT},
    KeyPair{SDLK_DOWN, VK_DOWN},           KeyPair{SDLK_PRINTSCREEN, VK_SNAPSHOT},
    KeyPair{SDLK_INSERT, VK_INSERT},       KeyPair{SDLK_DELETE, VK_DELETE},
    KeyPair{SDLK_LGUI, VK_LWIN},           KeyPair{SDLK_RGUI, VK_RWIN},
    KeyPair{SDLK_APPLICATION, VK_APPS},    KeyPair{SDLK_KP_MULTIPLY, VK_MULTIPLY},
    KeyPair{SDLK_KP_PLUS, VK_ADD},         KeyPair{SDLK_KP_MINUS, VK_SUBTRACT},
    KeyPair{SDLK_KP_PERIOD, VK_DECIMAL},   KeyPair{SDLK_KP_DIVIDE, VK_DIVIDE},
    KeyPair{SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, KeyPair{SDLK_SCROLLLOCK, VK_SCROLL},
    KeyPair{SDLK_SEMICOLON, VK_OEM_1},     KeyPair{SDLK_EQUALS, VK_OEM_PLUS},
    KeyPair{SDLK_COMMA, VK_OEM_COMMA},     KeyPair{SDLK_MINUS, VK_OEM_MINUS},
    KeyPair{SDLK_PERIOD, VK_OEM_PERIOD},   KeyPair{SDLK_SLASH, VK_OEM_2},
    KeyPair{SDLK_BACKQUOTE, VK_OEM_3},     KeyPair{SDLK_LEFTBRACKET, VK_OEM_4},
    KeyPair{SDLK_BACKSLASH, VK_OEM_5},     KeyPair{SDLK_RIGHTBRACKET, VK_OEM_6},
    KeyPair{SDLK_QUOTE, VK_OEM_7},
};

// Only the right-hand Ctrl and Alt are listed; the left-hand ones are not extended.
constexpr std::array kExtendedKeys{
    SDLK_RCTRL, SDLK_RALT,   SDLK_INSERT,   SDLK_DELETE, SDLK_HOME,     SDLK_END,
    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_LEFT,  SDLK_RIGHT,  SDLK_UP,       SDLK_DOWN,
    SDLK_KP_ENTER, SDLK_KP_DIVIDE, SDLK_NUMLOCKCLEAR, SDLK_PRINTSCREEN, SDLK_LGUI, SDLK_RGUI,
    SDLK_APPLICATION,
};

// SDL numbers the keypad 1..9 and then 0.
SDL_Keycode KeypadDigit(int digit) { return digit == 0 ? SDLK_KP_0 : SDLK_KP_1 + (digit - 1); }
// Uses the same 1..9-then-0 order as KeypadDigit: digit 3 gives SDL_SCANCODE_KP_1 + 2, and digit 0
// gives SDL_SCANCODE_KP_0.
SDL_Scancode KeypadDigitScancode(int digit) {
    return digit == 0 ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (digit - 1));
}

struct NamedSpecialKey {
    std::string_view name;
    NamedKey key;
};

// Names must be upper case, since KeyForName upper-cases its input before comparing. SHIFT,
// CONTROL and ALT give the left-hand keys.
constexpr std::array kNamedSpecialKeys{
    NamedSpecialKey{"ESC", {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE}},
    NamedSpecialKey{"RETURN", {SDLK_RETURN, SDL_SCANCODE_RETURN}},
    NamedSpecialKey{"SPACE", {SDLK_SPACE, SDL_SCANCODE_SPACE}},
    NamedSpecialKey{"BACK", {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE}},
    NamedSpecialKey{"TAB", {SDLK_TAB, SDL_SCANCODE_TAB}},
    NamedSpecialKey{"SHIFT", {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT}},
    NamedSpecialKey{"CONTROL", {SDLK_LCTRL, SDL_SCANCODE_LCTRL}},
    NamedSpecialKey{"ALT", {SDLK_LALT, SDL_SCANCODE_LALT}},
    NamedSpecialKey{"LEFT", {SDLK_LEFT, SDL_SCANCODE_LEFT}},
    NamedSpecialKey{"RIGHT", {SDLK_RIGHT, SDL_SCANCODE_RIGHT}},
    NamedSpecialKey{"UP", {SDLK_UP, SDL_SCANCODE_UP}},
    NamedSpecialKey{"DOWN", {SDLK_DOWN, SDL_SCANCODE_DOWN}},
    NamedSpecialKey{"DELETE", {SDLK_DELETE, SDL_SCANCODE_DELETE}},
    NamedSpecialKey{"HOME", {SDLK_HOME, SDL_SCANCODE_HOME}},
    NamedSpecialKey{"END", {SDLK_END, SDL_SCANCODE_END}},
};

// The number after a prefix ("F12" -> 12), or -1.
int NumberAfter(std::string_view name, std::string_view prefix) {
    // Allows only one or two characters after the prefix, so "F" and "F123" give -1. The prefix
    // match is case-sensitive.
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.substr(0, prefix.size()) != prefix) {
        return -1;
    }
    int value = 0;
    for (char c : name.substr(prefix.size())) {
        // Any non-digit gives -1 ("F1A"). Leading zeros pass, so "F01" gives 1.
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

uint32_t VirtualKeyFor(SDL_Keycode key) {
    // Letter keycodes are lower-case ASCII: SDLK_c - SDLK_a = 2, which gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<uint32_t>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(key - SDLK_F1);
    // SDLK_KP_3 gives VK_NUMPAD0 + 1 + 2. KP_0 is handled on the next line because SDL places it
    // after KP_9.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + static_cast<uint32_t>(key - SDLK_KP_1);
    if (key == SDLK_KP_0) return VK_NUMPAD0;
    // Keys missing from the table give 0.
    for (const KeyPair& pair : kOtherKeys) {
        if (pair.key == key) return pair.vk;
    }
    return 0;
}

bool IsExtendedKey(SDL_Keycode key) {
    for (SDL_Keycode extended : kExtendedKeys) {
        if (extended == key) return true;
    }
    return false;
}

std::optional<NamedKey> KeyForName(std::string_view rawName) {
    std::string name(rawName);
    // Upper-cases ASCII only, so "esc" and "Esc" both match "ESC".
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        const int index = name[0] - 'A';
        return NamedKey{SDLK_a + index, static_cast<SDL_Scancode>(SDL_SCANCODE_A + index)};
    }
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        const int digit = name[0] - '0';
        // SDL numbers the digit row 1..9 and then 0, as the keyboard does.
        const SDL_Scancode scancode =
            digit == 0 ? SDL_SCANCODE_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (digit - 1));
        // Digit-row keycodes are ASCII, so adding the digit is enough; only the scancode needs the
        // reordering.
        return NamedKey{SDLK_0 + digit, scancode};
    }
    // "NUM10" parses to 10, fails this range check, and ends as nullopt because no later rule
    // matches it.
    if (const int digit = NumberAfter(name, "NUM"); digit >= 0 && digit <= 9) {
        return NamedKey{KeypadDigit(digit), KeypadDigitScancode(digit)};
    }
    // "F0" and "F13" fail the range check and fall through to the special table, which has no such
    // names.
    if (const int number = NumberAfter(name, "F"); number >= 1 && number <= 12) {
        return NamedKey{SDLK_F1 + (number - 1), static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (number - 1))};
    }
    for (const NamedSpecialKey& special : kNamedSpecialKeys) {
        if (special.name == name) return special.key;
    }
    return std::nullopt;
}

}  // namespace window
