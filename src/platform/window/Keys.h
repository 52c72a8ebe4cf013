#pragma once
// Keys between SDL and the game: the virtual-key code a key reports, and the key names that
// replay files use.
#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace window {

// The virtual-key code of an SDL key (layout-dependent, as virtual keys are); 0 when the game
// has no name for it.
uint32_t VirtualKeyFor(SDL_Keycode key);

// Keys that set the extended-key flag of a key message (right-hand modifiers, the cursor
// block, the keypad's Enter and slash).
bool IsExtendedKey(SDL_Keycode key);

struct NamedKey {
    SDL_Keycode keycode;
    SDL_Scancode scancode;
};

// Replay key names, upper or lower case: ESC RETURN SPACE BACK TAB A..Z 0..9 NUM0..NUM9
// F1..F12, and SHIFT CONTROL ALT LEFT RIGHT UP DOWN DELETE HOME END.
std::optional<NamedKey> KeyForName(std::string_view name);

}  // namespace window
