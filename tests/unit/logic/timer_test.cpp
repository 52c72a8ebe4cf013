/*
 * Tests logic timers on a manual clock: TickTimers removes timers whose delay has passed, and time
 * ticked while g_GamePaused is set does not count. Run stands in for play frames by ticking every
 * 10 ms, paused or not, and always leaves the pause flag cleared. SetUp and TearDown reset the
 * game state, and TearDown clears the pause flag, so neither timers nor pause leak between tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/state/GameState.h"
#include "logic/Timer.h"
#include "platform/sys/Clock.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override {
        g_GamePaused = false;
        ResetGameState();
    }
    // Ticks every 10 ms from now up to `ms` later (the menu open or not), as play frames would.
    void Run(uint32_t ms, bool paused) {
        g_GamePaused = paused;
        // Ticks are rounded up to whole 10 ms steps: Run(15) ticks twice, covering 20 ms.
        for (uint32_t t = 0; t < ms; t += 10) {
            clock_.clock().AdvanceMilliseconds(10);
            logic::TickTimers();
        }
        // Cleared so the next phase, or the next test, starts unpaused.
        g_GamePaused = false;
    }
    platform::ScopedManualClock clock_{0.0, 5000};
};

TEST_F(TimerTest, PausedTimeIsLeftOut) {
    struct Phase {
        uint32_t ms;
        bool paused;
    };
    struct Case {
        std::vector<Phase> phases;  // then unpaused play until due
        uint32_t unpausedUntilDue;  // unpaused milliseconds from the start to the firing tick
    } cases[] = {
        {{}, 1010},
        {{{200, false}, {5000, true}}, 1010},
        {{{100, false}, {2000, true}, {300, false}, {3000, true}}, 1010},
    };
    // Clearing timers before each case keeps a timer left by an earlier case from firing here.
    for (const Case& c : cases) {
        logic::ClearTimers();
        logic::StartTimer("clock", 1000);
        uint32_t unpaused = 0;
        for (const Phase& phase : c.phases) {
            Run(phase.ms, phase.paused);
            if (!phase.paused) unpaused += phase.ms;
        }
        // The 20000 ms cap ends the loop if the timer never fires.
        while (!logic::Timers().empty() && unpaused < 20000) {
            Run(10, false);
            unpaused += 10;
        }
        // 1010 is the 1000 ms delay plus one tick: a timer fires only once its elapsed time
        // exceeds the delay, as the zero-delay test shows.
        EXPECT_EQ(unpaused, c.unpausedUntilDue);
    }
}

TEST_F(TimerTest, ZeroDelayFiresOnceAMillisecondHasPassed) {
    logic::StartTimer("now", 0);
    // No time has passed, so even a zero delay is not yet due.
    logic::TickTimers();
    EXPECT_EQ(logic::Timers().size(), 1u);
    clock_.clock().AdvanceMilliseconds(1);
    logic::TickTimers();
    EXPECT_TRUE(logic::Timers().empty());
}

TEST_F(TimerTest, DueTimerTakesEveryTimerOfItsNameAlong) {
    // At 110 ms the first chime is due and takes the second chime along although that one's 1000
    // ms have not passed; other stays.
    logic::StartTimer("chime", 100);
    Run(50, false);
    logic::StartTimer("chime", 1000);
    logic::StartTimer("other", 1000);
    Run(60, false);
    ASSERT_EQ(logic::Timers().size(), 1u);
    EXPECT_EQ(logic::Timers()[0].name, "other");
}

TEST_F(TimerTest, PendingTimersGiveRemainingTimeWithoutPauses) {
    // The third argument is the target that PendingTimers reports back.
    logic::StartTimer("chime", 20000, "Chime");
    Run(5000, false);
    Run(3000, true);
    const std::vector<logic::PendingTimer> pending = logic::PendingTimers();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].name, "chime");
    EXPECT_EQ(pending[0].target, "Chime");
    EXPECT_EQ(pending[0].delay, 20000u);
    // The pause starts at the first tick of the menu, 10 ms after the last play tick.
    EXPECT_EQ(pending[0].remaining, 14990u);
    logic::ClearTimers();
    // The restored timer starts afresh with the remaining time as its whole delay.
    logic::RestoreTimer(pending[0].name, pending[0].remaining);
    // At exactly 14990 ms it is not yet due; the following tick fires it.
    Run(14990, false);
    EXPECT_EQ(logic::Timers().size(), 1u);
    Run(10, false);
    EXPECT_TRUE(logic::Timers().empty());
}

}  // namespace
