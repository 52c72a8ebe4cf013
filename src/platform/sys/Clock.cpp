/*
 * Implements the timing shared by every clock and keeps the game clock in a mutex-guarded global
 * slot that gets a real clock on first use. BeginFrame lets the subclass advance, then reads its
 * time and stores the frame length.
 */
#include "platform/sys/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

uint64_t SteadyMicros() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// Rounds to the nearest microsecond, so a step of 1/60 s becomes 16667.
uint64_t ToMicros(double seconds) { return static_cast<uint64_t>(std::llround(seconds * 1e6)); }

std::mutex g_clockMutex;
std::unique_ptr<Clock> g_clock;

}  // namespace

double Clock::BeginFrame() {
    // Advancing first makes a manual clock's step the elapsed time of this very frame.
    AdvanceForFrame();
    const uint64_t now = Microseconds();
    const uint64_t last = lastFrameStart_.exchange(now);
    // The first call only records a start and reports 0; a time earlier than the last start also
    // gives 0 instead of an unsigned wrap.
    const uint64_t elapsed = started_.exchange(true) && now >= last ? now - last : 0;
    frameMicros_ = elapsed;
    return static_cast<double>(elapsed) / 1e6;
}

RealClock::RealClock() : originMicros_(SteadyMicros()) {}

uint64_t RealClock::Microseconds() const { return SteadyMicros() - originMicros_; }

ManualClock::ManualClock(double stepSeconds, uint64_t startMilliseconds)
    : nowMicros_(startMilliseconds * 1000), stepMicros_(ToMicros(stepSeconds)) {}

void ManualClock::Advance(double seconds) { nowMicros_ += ToMicros(seconds); }

Clock& GameClock() {
    std::lock_guard lock(g_clockMutex);
    if (!g_clock) g_clock = std::make_unique<RealClock>();
    return *g_clock;
}

std::unique_ptr<Clock> SetGameClock(std::unique_ptr<Clock> clock) {
    std::lock_guard lock(g_clockMutex);
    std::swap(g_clock, clock);
    return clock;
}

uint32_t TimeMs() { return GameClock().Milliseconds(); }

ScopedManualClock::ScopedManualClock(double stepSeconds, uint64_t startMilliseconds) {
    auto clock = std::make_unique<ManualClock>(stepSeconds, startMilliseconds);
    clock_ = clock.get();
    // The raw pointer is taken before ownership moves into the global slot.
    previous_ = SetGameClock(std::move(clock));
}

ScopedManualClock::~ScopedManualClock() { SetGameClock(std::move(previous_)); }

}  // namespace platform
