#pragma once
// The game's only source of time. Everything that asks "what time is it" or "how long was
// the last frame" asks the current game clock, so a replay under a fixed step gives the
// same frames on every machine.
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // The millisecond timer. It wraps like a 32-bit system timer; compare times by
    // subtracting them as unsigned values.
    uint32_t Milliseconds() const { return static_cast<uint32_t>(Microseconds() / 1000); }
    // Seconds since the clock started (the framework's "total time").
    double Seconds() const { return static_cast<double>(Microseconds()) / 1e6; }
    // Seconds the last frame took, as measured by the last BeginFrame.
    double FrameSeconds() const { return static_cast<double>(frameMicros_.load()) / 1e6; }

    // Called once per rendered frame; returns the elapsed seconds since the previous frame.
    double BeginFrame();

    // True when time only moves with frames, which makes sound and movie timing follow it.
    virtual bool IsFixedStep() const = 0;

protected:
    virtual uint64_t Microseconds() const = 0;
    // A manual clock moves its time forward here; a real clock leaves it alone.
    virtual void AdvanceForFrame() {}

private:
    std::atomic<uint64_t> lastFrameStart_{0};
    std::atomic<uint64_t> frameMicros_{0};
    std::atomic<bool> started_{false};
};

// Monotonic wall time.
class RealClock final : public Clock {
public:
    RealClock();
    bool IsFixedStep() const override { return false; }

protected:
    uint64_t Microseconds() const override;

private:
    uint64_t originMicros_;
};

// Time that moves only when told: by a fixed step per frame (replays, --fixed-dt) or by
// Advance (tests).
class ManualClock final : public Clock {
public:
    explicit ManualClock(double stepSeconds = 0.0, uint64_t startMilliseconds = 0);
    bool IsFixedStep() const override { return true; }

    void Advance(double seconds);
    void AdvanceMilliseconds(uint64_t ms) { nowMicros_ += ms * 1000; }
    double StepSeconds() const { return static_cast<double>(stepMicros_) / 1e6; }

protected:
    uint64_t Microseconds() const override { return nowMicros_.load(); }
    void AdvanceForFrame() override { nowMicros_ += stepMicros_; }

private:
    std::atomic<uint64_t> nowMicros_;
    uint64_t stepMicros_;
};

// The clock the whole game reads. A real clock until something installs another.
Clock& GameClock();
// Installs a clock and returns the previous one; tests put the old one back when done.
std::unique_ptr<Clock> SetGameClock(std::unique_ptr<Clock> clock);
// The system millisecond timer of the game: GameClock().Milliseconds().
uint32_t TimeMs();

// Installs a manual clock for the lifetime of a scope (tests).
class ScopedManualClock {
public:
    explicit ScopedManualClock(double stepSeconds = 0.0, uint64_t startMilliseconds = 0);
    ~ScopedManualClock();
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
    ManualClock& clock() { return *clock_; }

private:
    ManualClock* clock_;
    std::unique_ptr<Clock> previous_;
};

}  // namespace platform
