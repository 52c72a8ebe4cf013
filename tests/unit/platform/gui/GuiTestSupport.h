/*
 * Builds fake window messages for mouse, wheel and keyboard input, records what a dialog's
 * callback reports, and offers a list of messages to a dialog in order. An EventLog installs its
 * callback when it is built, and that callback keeps a pointer to the log, so the log must outlive
 * every message sent to its dialog. Take hands back what was heard and empties the log, so each
 * check sees only the events since the previous one.
 */
#pragma once
// Window messages and an event log for the dialog tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/window/Messages.h"

namespace gui::test {

// Packs x and y into lParam the way the window sends positions; wParam carries the button state,
// which is zero unless given.
inline window::Message Mouse(uint32_t id, int x, int y, uintptr_t wParam = 0) {
    return window::Message{id, wParam, window::MAKELPARAM(x, y)};
}
inline window::Message Move(int x, int y) { return Mouse(window::WM_MOUSEMOVE, x, y); }
inline window::Message Down(int x, int y) { return Mouse(window::WM_LBUTTONDOWN, x, y, window::MK_LBUTTON); }
inline window::Message Up(int x, int y) { return Mouse(window::WM_LBUTTONUP, x, y); }
inline window::Message DoubleClick(int x, int y) { return Mouse(window::WM_LBUTTONDBLCLK, x, y, window::MK_LBUTTON); }
// The wheel distance goes in the high word of wParam as notches times WHEEL_DELTA, so two notches
// send 2 * WHEEL_DELTA.
inline window::Message Wheel(int x, int y, int notches) {
    return Mouse(window::WM_MOUSEWHEEL, x, y, window::MAKEWPARAM(0, notches * window::WHEEL_DELTA));
}
// Key messages carry the virtual-key code in wParam and a repeat count of 1 in lParam; Char
// carries one UTF-16 unit in the same way.
inline window::Message KeyDown(uint32_t vk) { return window::Message{window::WM_KEYDOWN, vk, 1}; }
inline window::Message KeyUp(uint32_t vk) { return window::Message{window::WM_KEYUP, vk, 1}; }
inline window::Message Char(uint32_t unit) { return window::Message{window::WM_CHAR, unit, 1}; }

// One callback report, compared field by field so whole vectors of them can be checked with
// EXPECT_EQ.
struct Event {
    uint32_t event;
    int id;
    bool operator==(const Event&) const = default;
};

// Lets googletest print a failing Event with its event code in hex and its control id in decimal.
inline void PrintTo(const Event& e, std::ostream* out) {
    *out << "{0x" << std::hex << e.event << std::dec << ", " << e.id << "}";
}

// Every event the dialog's callback hears.
class EventLog {
public:
    explicit EventLog(Dialog& dialog) {
        dialog.SetCallback([this](uint32_t event, int id, Control*, void*) { events.push_back({event, id}); });
    }
    // Swapping leaves the log empty, so the next Take returns only events heard after this one.
    std::vector<Event> Take() {
        std::vector<Event> taken;
        taken.swap(events);
        return taken;
    }
    std::vector<Event> events;
};

// Offers each message to the dialog; returns whether each was used.
inline std::vector<bool> Send(Dialog& dialog, std::initializer_list<window::Message> messages) {
    std::vector<bool> used;
    for (const window::Message& message : messages) used.push_back(dialog.MsgProc(message));
    return used;
}

}  // namespace gui::test
