/*
 * Checks the frame clocks: a manual clock that moves one fixed step per frame, its scoped
 * installation as the game clock, and the real clock that follows wall time. ScopedManualClock
 * takes the step in seconds and a starting millisecond count, makes GameClock() return the manual
 * clock while it lives and restores the previous clock when destroyed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/sys/Clock.h"

namespace platform {

TEST(ManualClock, AdvancesOnlyByItsStepPerFrame) {
    ScopedManualClock scoped(0.02, 1000);
    Clock& clock = GameClock();
    EXPECT_EQ(TimeMs(), 1000u);
    EXPECT_TRUE(clock.IsFixedStep());

    // The first frame has no predecessor, so it took no time.
    EXPECT_DOUBLE_EQ(clock.BeginFrame(), 0.0);
    // The first frame still moved the clock one step: 1000 ms plus 20 ms.
    EXPECT_EQ(TimeMs(), 1020u);
    for (int i = 0; i < 49; ++i) EXPECT_NEAR(clock.BeginFrame(), 0.02, 1e-9);
    // Forty-nine more steps of 20 ms bring the count from 1020 to 2000.
    EXPECT_EQ(TimeMs(), 2000u);
    EXPECT_NEAR(clock.Seconds(), 2.0, 1e-9);
    EXPECT_NEAR(clock.FrameSeconds(), 0.02, 1e-9);
}

TEST(ManualClock, AdvanceBetweenFramesCountsIntoTheNextFrame) {
    ScopedManualClock scoped(0.0);
    scoped.clock().BeginFrame();
    scoped.clock().AdvanceMilliseconds(250);
    // The 250 ms added by hand between frames is reported by the next BeginFrame on top of the
    // zero step.
    EXPECT_NEAR(scoped.clock().BeginFrame(), 0.25, 1e-9);
    EXPECT_EQ(TimeMs(), 250u);
}

TEST(ManualClock, MillisecondTimerWrapsLikeA32BitTimer) {
    ScopedManualClock scoped(0.0, 0xFFFFFFFFull - 5);
    const uint32_t before = TimeMs();
    scoped.clock().AdvanceMilliseconds(10);
    // Starting 5 ms short of the 32-bit limit, the count wraps, and unsigned subtraction still
    // gives 10.
    EXPECT_EQ(static_cast<uint32_t>(TimeMs() - before), 10u);
}

TEST(ScopedManualClock, PutsThePreviousClockBack) {
    Clock* original = &GameClock();
    {
        ScopedManualClock scoped(0.5);
        EXPECT_NE(&GameClock(), original);
    }
    EXPECT_EQ(&GameClock(), original);
    EXPECT_FALSE(GameClock().IsFixedStep());
}

TEST(RealClock, MovesForwardOnItsOwn) {
    RealClock clock;
    const double start = clock.Seconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(clock.Seconds(), start);
    clock.BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One millisecond below the sleep allows for timer granularity.
    EXPECT_GE(clock.BeginFrame(), 0.004);
}

}  // namespace platform
