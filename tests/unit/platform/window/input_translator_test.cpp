/*
 * Checks that InputTranslator turns SDL events into messages of id, wParam and lParam. Positions
 * are scaled from the window to a 1024x768 game area, with presses on the side bars dropped. Held
 * buttons and Shift/Ctrl go into wParam, and keys become virtual keys with flag bits and character
 * messages. Typed UTF-8 becomes UTF-16 units, and window events become activation, close and size
 * messages. DoubleClickDetector is tested on its own, then through the translator, where time
 * comes from the manual game clock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/window/InputTranslator.h"

namespace window {

// Readable failures: "{0x201, 0x1, 0x960064}".
void PrintTo(const Message& m, std::ostream* out) {
    // Lets gtest print a mismatched Message as hex id, wParam and lParam instead of raw bytes.
    char text[64];
    std::snprintf(text, sizeof(text), "{0x%x, 0x%llx, 0x%llx}", m.id, static_cast<unsigned long long>(m.wParam),
                  static_cast<unsigned long long>(m.lParam));
    *out << text;
}

namespace {

SDL_Event Motion(int x, int y) {
    // Zero-initialising leaves every field the builder does not set, timestamps included, at 0, so
    // no event carries time of its own.
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Button(Uint32 type, uint8_t button, int x, int y) {
    SDL_Event event{};
    event.button.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event Down(uint8_t button, int x, int y) { return Button(SDL_MOUSEBUTTONDOWN, button, x, y); }
SDL_Event Up(uint8_t button, int x, int y) { return Button(SDL_MOUSEBUTTONUP, button, x, y); }

SDL_Event Wheel(float notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.y = static_cast<Sint32>(notches);
    // Both the whole-notch y and preciseY are set; Wheel(0.5f) truncates y to 0 yet is expected to
    // give 60 (0.5 × 120), so the fractional value is what counts.
    event.wheel.preciseY = notches;
    event.wheel.direction = direction;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, uint16_t modifiers = 0, bool repeat = false) {
    SDL_Event event{};
    event.key.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event KeyDown(SDL_Keycode key, uint16_t modifiers = 0) { return Key(SDL_KEYDOWN, key, modifiers); }
SDL_Event KeyUp(SDL_Keycode key, uint16_t modifiers = 0) { return Key(SDL_KEYUP, key, modifiers); }

SDL_Event Text(const char* text) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    // The text is truncated to fit the SDL buffer and always NUL-terminated.
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
    return event;
}

SDL_Event WindowEvent(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

struct Step {
    SDL_Event event;
    std::vector<Message> expected;
};

// A key down's lParam is a repeat count of 1; a key up adds the previous-state and transition
// flags. The expected key messages below OR KF_EXTENDED, KF_REPEAT or KF_ALTDOWN onto these.
constexpr intptr_t kKeyDown = 1;
constexpr intptr_t kKeyUp = 1 | KF_REPEAT | KF_UP;

// Feeds the steps in order, each against its expected messages.
void RunSteps(InputTranslator& translator, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        // The step index is printed with any mismatch, so a failing line in a long step list can
        // be found.
        EXPECT_EQ(translator.Translate(steps[i].event), steps[i].expected) << "step " << i;
    }
}

class InputTranslatorTest : public testing::Test {
protected:
    // A 2048x1536 window is exactly twice the game size, so positions halve with truncation:
    // (201,301) maps to (100,150).
    InputTranslatorTest() { translator.SetWindowSize(2048, 1536); }

    // The translator reads this manual clock for double-click timing; the tests move it only with
    // AdvanceMilliseconds.
    platform::ScopedManualClock clock{0.0, 10000};
    InputTranslator translator;
};

}  // namespace

// wParam carries every button still held at the time of the event. Shift and Ctrl come from the
// event's modifier mask, so releasing right Ctrl with only left Shift in the mask removes
// MK_CONTROL. (2047,1535) halves to the last game pixel, (1023,767), which MouseX/MouseY then
// report.
TEST_F(InputTranslatorTest, MouseMessagesCarryGamePositionsAndHeldButtons) {
    const intptr_t at100x150 = MAKELPARAM(100, 150);
    const intptr_t at200x150 = MAKELPARAM(200, 150);
    RunSteps(translator, {
        {Motion(201, 301), {{WM_MOUSEMOVE, 0, at100x150}}},
        {Down(SDL_BUTTON_LEFT, 201, 301), {{WM_LBUTTONDOWN, MK_LBUTTON, at100x150}}},
        {Motion(401, 301), {{WM_MOUSEMOVE, MK_LBUTTON, at200x150}}},
        {Down(SDL_BUTTON_RIGHT, 401, 301), {{WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, at200x150}}},
        {Up(SDL_BUTTON_LEFT, 401, 301), {{WM_LBUTTONUP, MK_RBUTTON, at200x150}}},
        {Up(SDL_BUTTON_RIGHT, 401, 301), {{WM_RBUTTONUP, 0, at200x150}}},
        {Down(SDL_BUTTON_MIDDLE, 401, 301), {{WM_MBUTTONDOWN, MK_MBUTTON, at200x150}}},
        {Up(SDL_BUTTON_MIDDLE, 401, 301), {{WM_MBUTTONUP, 0, at200x150}}},
        {Down(SDL_BUTTON_X1, 401, 301), {{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), at200x150}}},
        {Up(SDL_BUTTON_X1, 401, 301), {{WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), at200x150}}},
        {Down(SDL_BUTTON_X2, 401, 301), {{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), at200x150}}},
        {Up(SDL_BUTTON_X2, 401, 301), {{WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), at200x150}}},
        // Shift and Ctrl held show in the mouse messages.
        {KeyDown(SDLK_LSHIFT, KMOD_LSHIFT), {{WM_KEYDOWN, VK_SHIFT, kKeyDown}}},
        {KeyDown(SDLK_RCTRL, KMOD_LSHIFT | KMOD_RCTRL), {{WM_KEYDOWN, VK_CONTROL, kKeyDown | KF_EXTENDED}}},
        {Motion(2047, 1535), {{WM_MOUSEMOVE, MK_SHIFT | MK_CONTROL, MAKELPARAM(1023, 767)}}},
        {KeyUp(SDLK_RCTRL, KMOD_LSHIFT), {{WM_KEYUP, VK_CONTROL, kKeyUp | KF_EXTENDED}}},
        {Down(SDL_BUTTON_LEFT, 2047, 1535), {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(1023, 767)}}},
    });
    EXPECT_EQ(translator.MouseX(), 1023);
    EXPECT_EQ(translator.MouseY(), 767);
}

TEST_F(InputTranslatorTest, WheelReportsNotchesOf120AtThePointer) {
    // Places the pointer at (50,50) in game units; wheel messages carry the last pointer position
    // because wheel events have none.
    translator.Translate(Motion(101, 101));
    const intptr_t at50x50 = MAKELPARAM(50, 50);
    RunSteps(translator, {
        {Wheel(1), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at50x50}}},
        {Wheel(-2), {{WM_MOUSEWHEEL, MAKEWPARAM(0, -240), at50x50}}},
        {Wheel(1, SDL_MOUSEWHEEL_FLIPPED), {{WM_MOUSEWHEEL, MAKEWPARAM(0, -120), at50x50}}},
        {Wheel(0.5f), {{WM_MOUSEWHEEL, MAKEWPARAM(0, 60), at50x50}}},
        {Wheel(0), {}},
        {Down(SDL_BUTTON_RIGHT, 101, 101), {{WM_RBUTTONDOWN, MK_RBUTTON, at50x50}}},
        {Wheel(1), {{WM_MOUSEWHEEL, MAKEWPARAM(MK_RBUTTON, 120), at50x50}}},
    });
    // The high word stays signed: MAKEWPARAM(0, -240) still yields -240.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(0, -240)), -240);
}

// Letters map to their uppercase virtual key, digits to their character, and keypad keys count up
// from VK_NUMPAD0. Arrow and Delete get KF_EXTENDED, and a repeated press adds KF_REPEAT. Escape,
// Return, Backspace and Tab also emit their control character on WM_CHAR. Ctrl+C types 3, the
// control code of the third letter. An unmapped key gives nothing, and F10 is a system key even
// without Alt.
TEST_F(InputTranslatorTest, KeysBecomeVirtualKeysWithTheirCharacters) {
    RunSteps(translator, {
        {KeyDown(SDLK_a), {{WM_KEYDOWN, 'A', kKeyDown}}},
        {Key(SDL_KEYDOWN, SDLK_a, 0, true), {{WM_KEYDOWN, 'A', kKeyDown | KF_REPEAT}}},
        {KeyUp(SDLK_a), {{WM_KEYUP, 'A', kKeyUp}}},
        {KeyDown(SDLK_7), {{WM_KEYDOWN, '7', kKeyDown}}},
        {KeyDown(SDLK_F1), {{WM_KEYDOWN, VK_F1, kKeyDown}}},
        {KeyDown(SDLK_F12), {{WM_KEYDOWN, VK_F12, kKeyDown}}},
        {KeyDown(SDLK_KP_0), {{WM_KEYDOWN, VK_NUMPAD0, kKeyDown}}},
        {KeyDown(SDLK_KP_5), {{WM_KEYDOWN, VK_NUMPAD0 + 5, kKeyDown}}},
        {KeyDown(SDLK_SPACE), {{WM_KEYDOWN, VK_SPACE, kKeyDown}}},
        {KeyDown(SDLK_LEFT), {{WM_KEYDOWN, VK_LEFT, kKeyDown | KF_EXTENDED}}},
        {KeyDown(SDLK_DELETE), {{WM_KEYDOWN, VK_DELETE, kKeyDown | KF_EXTENDED}}},
        {KeyDown(SDLK_ESCAPE), {{WM_KEYDOWN, VK_ESCAPE, kKeyDown}, {WM_CHAR, 0x1B, kKeyDown}}},
        {KeyDown(SDLK_RETURN), {{WM_KEYDOWN, VK_RETURN, kKeyDown}, {WM_CHAR, 0x0D, kKeyDown}}},
        {KeyDown(SDLK_BACKSPACE), {{WM_KEYDOWN, VK_BACK, kKeyDown}, {WM_CHAR, 0x08, kKeyDown}}},
        {KeyDown(SDLK_TAB), {{WM_KEYDOWN, VK_TAB, kKeyDown}, {WM_CHAR, 0x09, kKeyDown}}},
        {KeyUp(SDLK_ESCAPE), {{WM_KEYUP, VK_ESCAPE, kKeyUp}}},
        {KeyDown(SDLK_c, KMOD_LCTRL), {{WM_KEYDOWN, 'C', kKeyDown}, {WM_CHAR, 3, kKeyDown}}},
        {KeyDown(SDLK_AUDIOPLAY), {}},
        {KeyDown(SDLK_F10), {{WM_SYSKEYDOWN, VK_F10, kKeyDown}}},
    });
}

// With Alt held, keys become SYSKEY messages flagged KF_ALTDOWN, and the character goes out as a
// lowercase WM_SYSCHAR. The matching text event is then swallowed. Alt+Enter, on the main or the
// keypad key, yields nothing on press or release. Releasing Alt itself with an empty mask still
// carries KF_ALTDOWN.
TEST_F(InputTranslatorTest, AltMakesSystemKeysAndAltEnterNeverArrives) {
    constexpr intptr_t kAltDown = kKeyDown | KF_ALTDOWN;
    RunSteps(translator, {
        {KeyDown(SDLK_LALT, KMOD_LALT), {{WM_SYSKEYDOWN, VK_MENU, kAltDown}}},
        {KeyDown(SDLK_f, KMOD_LALT), {{WM_SYSKEYDOWN, 'F', kAltDown}, {WM_SYSCHAR, 'f', kAltDown}}},
        {Text("f"), {}},
        {KeyUp(SDLK_f, KMOD_LALT), {{WM_SYSKEYUP, 'F', kKeyUp | KF_ALTDOWN}}},
        {KeyDown(SDLK_ESCAPE, KMOD_LALT), {{WM_SYSKEYDOWN, VK_ESCAPE, kAltDown}, {WM_SYSCHAR, 0x1B, kAltDown}}},
        {KeyDown(SDLK_RETURN, KMOD_LALT), {}},
        {KeyUp(SDLK_RETURN, KMOD_LALT), {}},
        {KeyDown(SDLK_KP_ENTER, KMOD_RALT), {}},
        {KeyUp(SDLK_LALT, 0), {{WM_SYSKEYUP, VK_MENU, kKeyUp | KF_ALTDOWN}}},
        // Ctrl+Alt types like AltGr: plain key messages and the typed text.
        {KeyDown(SDLK_q, KMOD_LCTRL | KMOD_LALT), {{WM_KEYDOWN, 'Q', kKeyDown}}},
        {Text("@"), {{WM_CHAR, '@', 1}}},
    });
}

// UTF-8 text is decoded and each UTF-16 unit becomes one WM_CHAR. A two-byte sequence gives one
// unit (0xE9), and a four-byte sequence beyond the 16-bit range gives a surrogate pair.
TEST_F(InputTranslatorTest, TypedTextArrivesAsUtf16Units) {
    RunSteps(translator, {
        {Text("a"), {{WM_CHAR, 'a', 1}}},
        {Text("Zé"), {{WM_CHAR, 'Z', 1}, {WM_CHAR, 0xE9, 1}}},
        {Text("\xF0\x9F\x98\x80"), {{WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
        // Ctrl+C already typed its control character; text that comes with it is not repeated.
        {KeyDown(SDLK_c, KMOD_LCTRL), {{WM_KEYDOWN, 'C', kKeyDown}, {WM_CHAR, 3, kKeyDown}}},
        {Text("c"), {}},
    });
}

// Both a window close and SDL_QUIT become WM_CLOSE. A restore reports the current window size in
// lParam. A size change emits nothing but resets the scale: at 1024x768 the factor is 1, so
// (100,100) stays (100,100).
TEST_F(InputTranslatorTest, WindowEventsBecomeActivationCloseAndSize) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    RunSteps(translator, {
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATEAPP, 0, 0}}},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATEAPP, 1, 0}}},
        {WindowEvent(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE, 0, 0}}},
        {quit, {{WM_CLOSE, 0, 0}}},
        {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
        {WindowEvent(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(2048, 1536)}}},
        // A resize changes how positions map.
        {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768), {}},
        {Motion(100, 100), {{WM_MOUSEMOVE, 0, MAKELPARAM(100, 100)}}},
    });
}

TEST_F(InputTranslatorTest, PressesOnTheBarsAreDroppedAndMovesThereClamp) {
    // Scale is 1080/768 = 1.40625, so the game spans 1440 pixels from x 240 to 1680. Presses at x
    // 100 and 1700 land on the bars and are dropped. Moves and releases there still arrive with x
    // clamped to 0, and y 500/1.40625 = 355.5 truncates to 355. The press at x 1000 maps to (1000
    // − 240)/1.40625 = 540.4, giving 540.
    translator.SetWindowSize(1920, 1080);  // bars 240 pixels wide left and right
    RunSteps(translator, {
        {Down(SDL_BUTTON_LEFT, 100, 500), {}},
        {Motion(100, 500), {{WM_MOUSEMOVE, 0, MAKELPARAM(0, 355)}}},
        {Up(SDL_BUTTON_LEFT, 100, 500), {{WM_LBUTTONUP, 0, MAKELPARAM(0, 355)}}},
        {Down(SDL_BUTTON_LEFT, 1700, 500), {}},
        {Down(SDL_BUTTON_LEFT, 1000, 500), {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(540, 355)}}},
    });
}

// The second press must use the same button, come at most 500 ms after the first, and lie within 4
// pixels on each axis; each case starts a fresh detector.
TEST(DoubleClickDetector, SecondPressCountsWithinTimeAndDistance) {
    struct Case {
        const char* what;
        int button2, dx, dy;
        uint32_t afterMs;
        bool doubleClick;
    };
    const Case cases[] = {
        {"same place at once", SDL_BUTTON_LEFT, 0, 0, 0, true},
        {"at the time limit", SDL_BUTTON_LEFT, 0, 0, 500, true},
        {"past the time limit", SDL_BUTTON_LEFT, 0, 0, 501, false},
        {"four pixels off on both axes", SDL_BUTTON_LEFT, 4, -4, 100, true},
        {"five pixels off horizontally", SDL_BUTTON_LEFT, 5, 0, 100, false},
        {"five pixels off vertically", SDL_BUTTON_LEFT, 0, -5, 100, false},
        {"another button", SDL_BUTTON_RIGHT, 0, 0, 100, false},
    };
    for (const Case& c : cases) {
        DoubleClickDetector detector;
        EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 300, 300, 1000)) << c.what;
        EXPECT_EQ(detector.Press(c.button2, 300 + c.dx, 300 + c.dy, 1000 + c.afterMs), c.doubleClick) << c.what;
    }
}

// A completed double click consumes both presses, so the third starts a new pair.
TEST(DoubleClickDetector, ThirdPressStartsANewPairAndTimerWraps) {
    DoubleClickDetector detector;
    EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 0));
    EXPECT_TRUE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 100));
    EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 200));
    EXPECT_TRUE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 300));
    // A press between two others breaks the pair.
    EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 1000));
    // Any press of another button resets the pair, so the left press at 1020 is again a first
    // press.
    EXPECT_FALSE(detector.Press(SDL_BUTTON_MIDDLE, 10, 10, 1010));
    EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 1020));
    // The millisecond timer wraps like the system's.
    EXPECT_FALSE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 0xFFFFFF00u));
    EXPECT_TRUE(detector.Press(SDL_BUTTON_LEFT, 10, 10, 0x40u));
}

// Every event has timestamp 0, so only the game clock separates presses. After 300 ms the second
// left press becomes a double click, and a right-button pair then forms on its own. Two X1 downs
// pair even with no up between them. The 600 ms advance at the end exceeds the 500 ms limit, so
// the next X1 press is a plain down.
TEST_F(InputTranslatorTest, DoubleClickReplacesTheSecondDownByTheGameClock) {
    const intptr_t at = MAKELPARAM(100, 100);
    RunSteps(translator, {
        {Down(SDL_BUTTON_LEFT, 201, 201), {{WM_LBUTTONDOWN, MK_LBUTTON, at}}},
        {Up(SDL_BUTTON_LEFT, 201, 201), {{WM_LBUTTONUP, 0, at}}},
    });
    clock.clock().AdvanceMilliseconds(300);
    RunSteps(translator, {
        {Down(SDL_BUTTON_LEFT, 201, 201), {{WM_LBUTTONDBLCLK, MK_LBUTTON, at}}},
        {Up(SDL_BUTTON_LEFT, 201, 201), {{WM_LBUTTONUP, 0, at}}},
        {Down(SDL_BUTTON_RIGHT, 201, 201), {{WM_RBUTTONDOWN, MK_RBUTTON, at}}},
        {Up(SDL_BUTTON_RIGHT, 201, 201), {{WM_RBUTTONUP, 0, at}}},
        {Down(SDL_BUTTON_RIGHT, 201, 201), {{WM_RBUTTONDBLCLK, MK_RBUTTON, at}}},
        {Up(SDL_BUTTON_RIGHT, 201, 201), {{WM_RBUTTONUP, 0, at}}},
        {Down(SDL_BUTTON_X1, 201, 201), {{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), at}}},
        {Down(SDL_BUTTON_X1, 201, 201), {{WM_XBUTTONDBLCLK, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), at}}},
    });
    clock.clock().AdvanceMilliseconds(600);
    EXPECT_EQ(translator.Translate(Down(SDL_BUTTON_X1, 201, 201)),
              (std::vector<Message>{{WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), at}}));
}

}  // namespace window
