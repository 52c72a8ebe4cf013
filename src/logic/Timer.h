#pragma once
// Timers: an event fired by name a fixed number of milliseconds after its timer started, with
// the time the in-game menu is open (g_GamePaused) left out. One game-wide list keeps them
// across scene changes. The list owns its entries: a timer started by a scene's "timer" event
// outlives that scene, so it keeps its own copy of what it needs (name, delay, target) rather
// than pointing at the event.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace logic {

// The story step a timer of this name runs when due instead of firing its target.
inline constexpr const char* kStoryStepTimer = "time1";

struct Timer {
    std::string name;    // the "timer" event's name; identifies the timer
    std::string target;  // the event fired by name when due; empty: nothing
    uint32_t delay = 0;  // milliseconds
    uint32_t startTime = 0;
    uint32_t elapsed = 0;     // unpaused milliseconds since the start, as of the last tick
    uint32_t pausedTime = 0;  // milliseconds of pause to leave out
    std::optional<uint32_t> pauseBegan;
    bool restored = false;  // read from a saved game, which keeps no target
};

// What a saved game keeps of a listed timer.
struct PendingTimer {
    std::string name;
    std::string target;
    uint32_t delay = 0;      // the whole delay the timer was started with
    uint32_t remaining = 0;  // unpaused milliseconds still to go (as of now)
};

// Appends a timer started now. Starting a name that is already listed adds a second entry;
// when either is due, both leave the list.
void StartTimer(const std::string& name, uint32_t delayMs, const std::string& target = {});
// One tick of every listed timer, in list order (the play stage, after the event dispatch).
void TickTimers();
// Empties the list (a saved game being read, a new game).
void ClearTimers();

// The listed timers, oldest first (for saving).
std::vector<PendingTimer> PendingTimers();
// A saved timer put back: started now with `delayMs` (the saved delay or remaining time, as
// the save file chooses). The file keeps no target: when due, the timer fires the target of
// the scene's "timer" event of the same name, the event that started it.
void RestoreTimer(const std::string& name, uint32_t delayMs);

// The list as it is (tests and the replay conditions).
const std::vector<Timer>& Timers();

}  // namespace logic
