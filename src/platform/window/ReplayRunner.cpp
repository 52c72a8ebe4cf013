/*
 * Plays a parsed replay one idle pass at a time by turning its commands into SDL events and host
 * calls. Step runs commands in order until one ends the pass, keeping its place in next_. Wait
 * carries a pending wait across passes through waiting_, remaining_ and waitStartMs_, and those
 * fields are reset when the wait finishes. Inject and its helpers build mouse, wheel, key and text
 * events, with modifiers_ recording which modifier keys earlier keydown commands left held. Fail
 * stores Failed together with a "file:line: ..." message, and once the status leaves Running, Step
 * returns it without running anything.
 */
#include "platform/window/ReplayRunner.h"

#include <cstring>

#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"

namespace window {

namespace {

// Only the left shift, ctrl and alt keys are counted as modifiers; every other key contributes 0.
uint16_t ModifierOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT: return KMOD_LSHIFT;
        case SDLK_LCTRL: return KMOD_LCTRL;
        case SDLK_LALT: return KMOD_LALT;
        default: return 0;
    }
}

// The character a named key types on its own, or 0 (the names cover letters, digits, the
// keypad digits and the space bar).
char TypedCharacter(SDL_Keycode key, uint16_t modifiers) {
    // With ctrl or alt held a key types nothing, as with a keyboard shortcut.
    if (modifiers & (KMOD_CTRL | KMOD_ALT)) return 0;
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDL letter keycodes are lowercase ASCII, so with shift SDLK_c (99) becomes 99 - 97 + 65
        // = 67, 'C'.
        return static_cast<char>((modifiers & KMOD_SHIFT) ? key - SDLK_a + 'A' : key);
    }
    // SDL digit keycodes equal their ASCII characters.
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<char>(key);
    if (key == SDLK_KP_0) return '0';
    // SDL places KP_0 after KP_9, so it is matched on its own above and only KP_1..KP_9 form a
    // range.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
    if (key == SDLK_SPACE) return ' ';
    return 0;
}

// Input commands always end the pass so their events are pumped before the next command runs.
bool IsInput(ReplayOp op) {
    switch (op) {
        case ReplayOp::Move:
        case ReplayOp::Click:
        case ReplayOp::DoubleClick:
        case ReplayOp::RightClick:
        case ReplayOp::Wheel:
        case ReplayOp::Key:
        case ReplayOp::KeyDown:
        case ReplayOp::KeyUp:
        case ReplayOp::Text: return true;
        default: return false;
    }
}

// Text input events hold at most 31 bytes; chunks end on whole characters.
size_t ChunkLength(const std::string& text, size_t start) {
    // The fixed text field needs one byte for the terminating zero.
    constexpr size_t kMax = sizeof(SDL_TextInputEvent::text) - 1;
    size_t end = std::min(text.size(), start + kMax);
    const size_t full = end;
    while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Damaged text without a character start in reach is cut where it must be.
    return end > start ? end - start : full - start;
}

}  // namespace

ReplayRunner::ReplayRunner(Replay replay) : replay_(std::move(replay)) {}

// Finished commands advance next_; a wait that has not run out leaves next_ in place, so the next
// Step resumes the same command.
ReplayStatus ReplayRunner::Step(ReplayHost& host) {
    while (status_ == ReplayStatus::Running) {
        // Reaching the end of the list ends the replay.
        if (next_ >= replay_.commands.size()) {
            status_ = ReplayStatus::Ended;
            break;
        }
        const ReplayCommand& command = replay_.commands[next_];
        if (IsInput(command.op)) {
            Inject(command, host);
            ++next_;
            break;
        }
        switch (command.op) {
            case ReplayOp::Frames:
            case ReplayOp::Milliseconds:
            case ReplayOp::Until:
                // False means the wait continues or has just failed; next_ stays on this command
                // either way.
                if (!Wait(command)) return status_;
                ++next_;
                continue;
            case ReplayOp::Expect:
                // A failed expectation leaves next_ in place; later calls return Failed because
                // the loop no longer runs.
                if (!command.condition()) {
                    Fail(command, "expectation failed: " + command.source);
                    return status_;
                }
                ++next_;
                continue;
            // Screenshot, device and quit commands fall through to the advance below and end the
            // pass.
            case ReplayOp::Screenshot: host.RequestScreenshot(command.text, Where(command)); break;
            case ReplayOp::DeviceLost: host.LoseDevice(static_cast<int>(command.number)); break;
            case ReplayOp::DeviceRecreate: host.RecreateDevice(); break;
            case ReplayOp::Quit: status_ = ReplayStatus::Quit; break;
            default: break;
        }
        ++next_;
        break;
    }
    return status_;
}

bool ReplayRunner::Wait(const ReplayCommand& command) {
    // The first call for a wait command records its budget and start time; later passes reuse them
    // until it finishes.
    if (!waiting_) {
        waiting_ = true;
        remaining_ = command.number;
        waitStartMs_ = platform::TimeMs();
    }
    bool done = false;
    switch (command.op) {
        // Unsigned subtraction keeps the elapsed time right across a clock wrap; `ms 0` finishes
        // at once.
        case ReplayOp::Milliseconds: done = platform::TimeMs() - waitStartMs_ >= static_cast<uint32_t>(command.number); break;
        case ReplayOp::Until:
            // With "within 2" the condition is checked on three passes, with remaining_ at 2, 1
            // and 0, and the replay fails on the third if it never held.
            done = command.condition();
            if (!done && remaining_ == 0) {
                Fail(command, platform::Format("still not true after %ld frames: %s", command.number,
                                               command.source.c_str()));
            }
            break;
        // `frames 2`: remaining_ goes 2→1 and 1→0 on two passes, and on the third it is 0, so the
        // wait ends and later commands run in that pass; `frames 0` ends at once.
        default: done = remaining_ == 0; break;
    }
    // Clearing waiting_ lets the next wait command start with its own budget.
    if (done) waiting_ = false;
    else --remaining_;
    return done;
}

void ReplayRunner::Inject(const ReplayCommand& command, ReplayHost& host) {
    switch (command.op) {
        case ReplayOp::Move: InjectPointer(host, command.x, command.y, 0, 0); break;
        case ReplayOp::Click: InjectPointer(host, command.x, command.y, SDL_BUTTON_LEFT, 1); break;
        case ReplayOp::DoubleClick: InjectPointer(host, command.x, command.y, SDL_BUTTON_LEFT, 2); break;
        case ReplayOp::RightClick: InjectPointer(host, command.x, command.y, SDL_BUTTON_RIGHT, 1); break;
        case ReplayOp::Wheel: {
            SDL_Event event{};
            event.wheel.type = SDL_MOUSEWHEEL;
            // Both the integer and the float amount are set, so a reader of either field sees N
            // notches.
            event.wheel.y = static_cast<Sint32>(command.number);
            event.wheel.preciseY = static_cast<float>(command.number);
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            host.InjectEvent(event);
            break;
        }
        case ReplayOp::Key:
            // A plain `key` presses and releases within the same pass.
            InjectKey(host, command.key, true);
            InjectKey(host, command.key, false);
            break;
        case ReplayOp::KeyDown: InjectKey(host, command.key, true); break;
        case ReplayOp::KeyUp: InjectKey(host, command.key, false); break;
        case ReplayOp::Text: InjectText(host, command.text); break;
        default: break;
    }
}

// The pointer moves to the point first, as a hand on the mouse would, then presses and
// releases the button `presses` times.
void ReplayRunner::InjectPointer(ReplayHost& host, int gameX, int gameY, uint8_t button, int presses) {
    // The host maps game pixels to window pixels, so the letterbox mapping applies just as it does
    // to real input.
    const WindowPoint point = host.GameToWindow(gameX, gameY);
    SDL_Event move{};
    move.motion.type = SDL_MOUSEMOTION;
    move.motion.x = point.x;
    move.motion.y = point.y;
    host.InjectEvent(move);
    for (int press = 1; press <= presses; ++press) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.button.type = type;
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // `clicks` counts the presses, so `dclick` sends a down/up pair with clicks 1 and then
            // one with clicks 2.
            event.button.clicks = static_cast<Uint8>(press);
            event.button.x = point.x;
            event.button.y = point.y;
            host.InjectEvent(event);
        }
    }
}

void ReplayRunner::InjectKey(ReplayHost& host, const NamedKey& key, bool down) {
    const uint16_t modifier = ModifierOf(key.keycode);
    // Updated before the event is built, so a shift keydown already carries its own modifier bit
    // and its keyup does not.
    if (down) modifiers_ |= modifier;
    else modifiers_ &= static_cast<uint16_t>(~modifier);
    SDL_Event event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key.keycode;
    event.key.keysym.scancode = key.scancode;
    event.key.keysym.mod = modifiers_;
    host.InjectEvent(event);
    // Text follows only key presses; after `keydown LSHIFT`, `key a` sends keydown a with shift
    // and then the text "A".
    if (const char typed = TypedCharacter(key.keycode, modifiers_); down && typed != 0) {
        InjectText(host, std::string(1, typed));
    }
}

void ReplayRunner::InjectText(ReplayHost& host, const std::string& text) {
    for (size_t start = 0; start < text.size();) {
        const size_t length = ChunkLength(text, start);
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        // The zero-initialised event leaves a terminating zero after the chunk, since a chunk is
        // at most 31 bytes.
        std::memcpy(event.text.text, text.data() + start, length);
        host.InjectEvent(event);
        start += length;
    }
}

void ReplayRunner::Fail(const ReplayCommand& command, const std::string& what) {
    status_ = ReplayStatus::Failed;
    failure_ = Where(command) + ": " + what;
}

std::string ReplayRunner::Where(const ReplayCommand& command) const {
    return platform::Format("%s:%d", replay_.fileName.c_str(), command.line);
}

}  // namespace window
