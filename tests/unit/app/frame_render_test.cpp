/*
 * These tests drive the normal and loading frame-render callbacks against a null device. A
 * BeginScene that fails must leave neither the scene open nor the device mutex held. With nothing
 * to show, a frame is cleared to black and only the fade is drawn.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"

namespace app {

namespace {

// The lock is tried from a separate thread, so a lock still held by the test's own thread counts
// as taken. If the other thread gets the lock, it releases it again.
bool LockIsFreeForAnotherThread(gfx::Device& device) {
    bool taken = false;
    std::thread other([&] {
        taken = device.Mutex().try_lock();
        if (taken) device.Mutex().unlock();
    });
    other.join();
    return taken;
}

}  // namespace

TEST(FrameRender, AFailedBeginSceneNeverLeavesTheRenderLockHeld) {
    auto device = gfx::CreateNullDevice();
    for (auto render : {OnFrameRender, OnLoadingFrameRender}) {
        // The next BeginScene fails, for each callback in turn.
        device->FailNextBeginScenes(1);
        render(*device, 0.0, 0.02f);
        EXPECT_FALSE(device->InScene());
        EXPECT_TRUE(LockIsFreeForAnotherThread(*device));
    }
}

TEST(FrameRender, WithNothingToShowTheFrameIsClearedBlackAndOnlyTheFadeIsDrawn) {
    ResetGameState();
    ResetFade();
    auto device = gfx::CreateNullDevice();
    gfx::NullBackend& calls = *gfx::NullBackendOf(*device);
    OnFrameRender(*device, 0.0, 0.02f);
    EXPECT_TRUE(calls.CallsOf(gfx::CallKind::Draw).empty());
    const auto clears = calls.CallsOf(gfx::CallKind::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0]->color, 0x00000000u);
    EXPECT_EQ(clears[0]->clearFlags, gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer);
    EXPECT_TRUE(LockIsFreeForAnotherThread(*device));

    // An active fade gives the next frame exactly one draw, the fade quad. ResetFade afterwards
    // clears it for later tests.
    GetFade().FadeOut(1000);
    OnFrameRender(*device, 0.0, 0.02f);
    EXPECT_EQ(calls.CallsOf(gfx::CallKind::Draw).size(), 1u);
    ResetFade();
}

}  // namespace app
