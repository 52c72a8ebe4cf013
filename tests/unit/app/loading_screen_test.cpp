/*
 * These tests start the loading screen on a headless framework. They check that its thread
 * presents frames while g_bLoadingThreadRun is set, and that it stops once EndLoadingScreen clears
 * the flag and the thread is joined. Where no headless window can be created, the test is skipped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "platform/window/Framework.h"

namespace app {

namespace {

// Waits (boundedly) until the framework has presented at least `frames` frames.
bool WaitForFrames(window::Framework& framework, long frames) {
    // 500 tries of 10 ms each bound the wait to about five seconds.
    for (int i = 0; i < 500 && framework.FrameCount() < frames; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return framework.FrameCount() >= frames;
}

}  // namespace

TEST(LoadingScreen, ItsThreadDrawsLoadingFramesUntilTheFlagClears) {
    ResetGameState();
    window::Framework framework;
    window::FrameworkOptions options;
    options.headless = true;
    if (framework.Create(options).status != window::CreateStatus::Ready) GTEST_SKIP() << "no headless window here";
    InstallShellServices(framework);

    BeginLoadingScreen();
    EXPECT_TRUE(g_bLoadingThreadRun);
    EXPECT_TRUE(WaitForFrames(framework, 2));

    EndLoadingScreen();
    EXPECT_FALSE(g_bLoadingThreadRun);
    JoinLoadingThread();
    const long drawn = framework.FrameCount();
    // After a quarter-second pause the count must be unchanged, which shows the joined thread
    // presents no more frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(framework.FrameCount(), drawn);
    // The shell services are cleared so later tests do not reach this framework.
    g_Shell = {};
}

}  // namespace app
