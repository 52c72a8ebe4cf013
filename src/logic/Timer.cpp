/*
 * Keeps one game-wide list of timers and runs each one once its delay has passed, not counting the
 * time the game is paused. TickTimers checks every entry with TickOne, which keeps the pause
 * bookkeeping. A timer that is due is taken out of the list, along with every entry of the same
 * name, before RunDueTimer runs it. A due timer either runs the story step, fires its own target,
 * or, for a timer put back from a save, fires the target of the scene's event of the same name.
 * PendingTimers and RestoreTimer carry the list through a saved game.
 */
#include "logic/Timer.h"

#include <algorithm>

#include "Scene/GameEvent.h"
#include "app/state/GameState.h"
#include "logic/FollowUps.h"
#include "platform/sys/Clock.h"

namespace logic {

namespace {

std::vector<Timer> g_Timers;

const ResetRegistration kTimerReset([] { g_Timers.clear(); });

// One tick; true when the timer is due (its pause bookkeeping is done either way).
bool TickOne(Timer& timer, uint32_t now) {
    if (g_GamePaused) {
        // Only the start of a pause is noted: later paused ticks leave it alone, so the whole
        // pause counts from its first paused tick.
        if (!timer.pauseBegan) timer.pauseBegan = now;
        return false;
    }
    if (timer.pauseBegan) {
        timer.pausedTime += now - *timer.pauseBegan;
        timer.pauseBegan.reset();
    }
    // Example: start 0, delay 1000, paused for 200 ms. At now 1200, elapsed is 1000, which is not
    // past the delay. At 1201 the timer is due.
    timer.elapsed = now - timer.pausedTime - timer.startTime;
    if (timer.elapsed <= timer.delay) return false;
    timer.pausedTime = 0;
    return true;
}

void RunDueTimer(const Timer& timer) {
    if (timer.name == kStoryStepTimer) {
        RunStoryStep(timer.name);
    } else if (!timer.target.empty()) {
        FireEventByName(timer.target);
    } else if (timer.restored) {
        FireEventByName(TimerTargetInScene(timer.name));
    }
}

}  // namespace

void StartTimer(const std::string& name, uint32_t delayMs, const std::string& target) {
    Timer timer;
    timer.name = name;
    timer.target = target;
    timer.delay = delayMs;
    timer.startTime = platform::TimeMs();
    g_Timers.push_back(std::move(timer));
}

void TickTimers() {
    const uint32_t now = platform::TimeMs();
    // Firing a target can start or remove timers: tick by index and look the timer up again.
    for (size_t i = 0; i < g_Timers.size();) {
        if (!TickOne(g_Timers[i], now)) {
            ++i;
            continue;
        }
        // The timer is copied because the erase below would leave a reference to it dangling.
        const Timer due = g_Timers[i];
        // Every entry with the due timer's name is dropped, so a name started twice runs once.
        std::erase_if(g_Timers, [&due](const Timer& timer) { return timer.name == due.name; });
        RunDueTimer(due);
        // Running the timer can start, add or remove timers, so the scan starts over. Timers
        // ticked before are ticked again with the same `now`, which changes nothing for them.
        i = 0;
    }
}

void ClearTimers() { g_Timers.clear(); }

std::vector<PendingTimer> PendingTimers() {
    const uint32_t now = platform::TimeMs();
    std::vector<PendingTimer> pending;
    for (const Timer& timer : g_Timers) {
        // A pause that is still going on counts as paused time up to now.
        const uint32_t paused = timer.pausedTime + (timer.pauseBegan ? now - *timer.pauseBegan : 0);
        const uint32_t elapsed = now - paused - timer.startTime;
        // A timer already past its delay is saved with 0 remaining and not an underflowed count.
        pending.push_back({timer.name, timer.target, timer.delay, elapsed >= timer.delay ? 0 : timer.delay - elapsed});
    }
    return pending;
}

void RestoreTimer(const std::string& name, uint32_t delayMs) {
    StartTimer(name, delayMs);
    // back() is the entry StartTimer has just appended.
    g_Timers.back().restored = true;
}

const std::vector<Timer>& Timers() { return g_Timers; }

}  // namespace logic
