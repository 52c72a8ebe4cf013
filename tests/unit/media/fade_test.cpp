/*
 * Checks CFade, the timed fade to and from black, together with the single global fade, its replay
 * condition and its drawing on a null graphics device. A fade advanced in 10 ms frames is held
 * against tables of alpha, FadeState number and running flag. Further tests cover every state
 * number, zero and very large lengths, the drawn quad, the restored device state, and releasing
 * and rebuilding device resources.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LayerTesting.h"
#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/math/Matrix.h"
#include "platform/window/ReplayConditions.h"

namespace {

// Each frame moves the fade by 1000 units, since lengths are counted as milliseconds × 100.
constexpr double kFrame = 0.01;  // 10 ms frames

struct Expected {
    // Counts are relative, so the row labels in the comments add up the frames of every earlier
    // row.
    int frames;  // frames run since the previous row
    uint32_t alpha;
    int state;
    bool running;
};

void RunTable(CFade& fade, const std::vector<Expected>& table, const char* what) {
    int frame = 0;
    for (const Expected& row : table) {
        // Advance runs before the checks, so every row reflects the state after its frames.
        for (int i = 0; i < row.frames; ++i) fade.Advance(kFrame);
        frame += row.frames;
        EXPECT_EQ(fade.Alpha(), row.alpha) << what << " after " << frame << " frames";
        EXPECT_EQ(fade.FadeState(), row.state) << what << " after " << frame << " frames";
        EXPECT_EQ(fade.Running(), row.running) << what << " after " << frame << " frames";
    }
}

TEST(Fade, FadeOutReachesBlackAt85PercentAndHoldsThenFadeInComesBack) {
    CFade fade;
    EXPECT_EQ(fade.FadeState(), 0);
    fade.FadeOut(1000);
    // 1000 ms × 100 gives 100000 units.
    EXPECT_EQ(fade.Total(), 100000);
    EXPECT_EQ(fade.FadeState(), 5);
    RunTable(fade,
             {
                 {1, 3, 5, true},      // 1000 of 100000 units
                 {49, 150, 5, true},   // half way
                 {34, 252, 5, true},   // 840 ms
                 {1, 255, 5, true},    // 850 ms: black, still fading out
                 {14, 255, 5, true},   // 990 ms
                 {1, 255, 4, true},    // 1000 ms: black reached
                 {200, 255, 4, true},  // held until a fade-in
             },
             "fade-out");

    fade.FadeIn(1000);
    EXPECT_EQ(fade.FadeState(), 3);
    RunTable(fade,
             {
                 {1, 255, 3, true},    // the first frame takes off just one unit
                 {14, 255, 3, true},   // 150 ms: still black
                 {1, 254, 3, true},    // 160 ms: the picture starts to show
                 {49, 107, 3, true},   // 650 ms
                 {36, 0, 3, true},     // 1010 ms: current has reached 0
                 {1, 0, 2, false},     // the next frame ends the fade
                 {50, 0, 2, false},    // and it stays ended
             },
             "fade-in");
    EXPECT_EQ(fade.GetMode(), CFade::kFinished);
    EXPECT_FALSE(fade.Advance(kFrame));

    fade.FadeOut(500);
    EXPECT_EQ(fade.FadeState(), 5);
}

TEST(Fade, StatesForEveryModeAndSwitchingOff) {
    struct Case {
        const char* what;
        // A plain function pointer works here because the lambdas capture nothing.
        void (*setUp)(CFade&);
        int state;
    };
    const Case cases[] = {
        {"never started", [](CFade&) {}, 0},
        {"fading out", [](CFade& f) { f.FadeOut(100); f.Advance(kFrame); }, 5},
        {"black held", [](CFade& f) { f.FadeOut(100); for (int i = 0; i < 20; ++i) f.Advance(kFrame); }, 4},
        {"fading in", [](CFade& f) { f.FadeIn(100); f.Advance(kFrame); }, 3},
        {"faded in", [](CFade& f) { f.FadeIn(100); for (int i = 0; i < 20; ++i) f.Advance(kFrame); }, 2},
        {"finished mode with time left", [](CFade& f) { f.FadeIn(100); f.SetMode(CFade::kFinished); }, 1},
        // A puzzle switches the fade off by clearing `active` and the mode.
        {"switched off", [](CFade& f) { f.FadeOut(100); f.SetActive(false); f.SetMode(CFade::kHoldingBlack); }, 0},
    };
    for (const Case& c : cases) {
        CFade fade;
        c.setUp(fade);
        EXPECT_EQ(fade.FadeState(), c.state) << c.what;
    }
}

TEST(Fade, ZeroLengthFadesNeitherDivideByZeroNorHang) {
    CFade fade;
    fade.FadeOut(0);
    ASSERT_TRUE(fade.Advance(kFrame));
    // A length of 0 is stored as a total of 1, so the alpha division never divides by zero.
    EXPECT_EQ(fade.Total(), 1);  // held black with a total of 1
    EXPECT_EQ(fade.Alpha(), 255u);
    EXPECT_EQ(fade.FadeState(), 4);
    fade.Advance(kFrame);
    EXPECT_EQ(fade.Alpha(), 255u);

    fade.FadeIn(0);
    ASSERT_TRUE(fade.Advance(kFrame));
    EXPECT_EQ(fade.Alpha(), 0u);
    EXPECT_EQ(fade.FadeState(), 2);
    EXPECT_FALSE(fade.Running());

    // Lengths beyond what milliseconds x 100 holds in 32 bits still fade.
    fade.FadeOut(30000000);
    fade.Advance(1.0);
    EXPECT_EQ(fade.FadeState(), 5);
    EXPECT_EQ(fade.Current(), 100000);
}

// The fade's one draw of a frame, as the null device recorded it.
const gfx::RecordedCall& OnlyDraw(gfx::Device& device) {
    const auto draws = gfx::NullBackendOf(device)->CallsOf(gfx::CallKind::Draw);
    EXPECT_EQ(draws.size(), 1u);
    // at() throws rather than reading past the end if nothing was drawn, and the EXPECT above has
    // already reported the count.
    return *draws.at(0);
}

LayerQuad QuadOf(const gfx::RecordedCall& draw) { return media_test::QuadIn(*draw.state->streams[0].buffer); }

TEST(Fade, DrawsABlackScreenQuadThroughThe2DCameraAndLeavesTheDeviceAsItWas) {
    auto device = gfx::CreateNullDevice();
    CFade fade;
    ASSERT_TRUE(fade.Create(*device));
    ASSERT_TRUE(device->BeginScene());

    // No fade running: nothing is drawn.
    fade.UpdateAndDrawFade(*device, kFrame);
    EXPECT_TRUE(gfx::NullBackendOf(*device)->CallsOf(gfx::CallKind::Draw).empty());

    const gfx::DeviceState before = device->CaptureState();
    fade.FadeOut(100);
    // 0.05 s of a 100 ms fade is 5000 of 10000 units, which gives 255·5000/8500 = 150.
    fade.UpdateAndDrawFade(*device, 0.05);
    const gfx::RecordedCall& draw = OnlyDraw(*device);
    media_test::ExpectLayerDraw(draw);
    EXPECT_EQ(draw.state->Get(0, gfx::StageState::ColorOp), static_cast<uint32_t>(gfx::TextureOp::Disable));
    EXPECT_EQ(draw.state->Get(0, gfx::StageState::AlphaOp), static_cast<uint32_t>(gfx::TextureOp::Disable));
    EXPECT_EQ(draw.state->world, math::Identity());

    // 50 of 100 ms: alpha 150, black; the corners cover the screen.
    const auto quad = QuadOf(draw);
    // The quad spans 1024 × 768, centred on the origin, with the corners in clockwise order from
    // the top left.
    const float corners[4][2] = {{-512, 384}, {512, 384}, {512, -384}, {-512, -384}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, corners[i][0]) << i;
        EXPECT_EQ(quad[i].y, corners[i][1]) << i;
        EXPECT_EQ(quad[i].z, 0.0f) << i;
        EXPECT_EQ(quad[i].colour, gfx::ColorArgb(150, 0, 0, 0)) << i;
    }

    const gfx::DeviceState after = device->CaptureState();
    // The fade must put back every render state, stage state and projection it changed. Otherwise
    // anything drawn after it would be affected.
    EXPECT_EQ(after.renderStates, before.renderStates);
    EXPECT_EQ(after.stageStates, before.stageStates);
    EXPECT_EQ(after.projection, before.projection);
    device->EndScene();
}

TEST(Fade, DeviceResourcesGoWithTheDeviceAndComeBackOnTheNextDraw) {
    auto device = gfx::CreateNullDevice();
    CFade fade;
    ASSERT_TRUE(fade.Create(*device));
    EXPECT_EQ(device->LiveResources().vertexBuffers, 1u);
    // After Release the fade holds no device resources. The next draw has to create its vertex
    // buffer again.
    fade.Release();
    EXPECT_EQ(device->LiveResources().Total(), 0u);

    // The fade goes on without a device; the next frame draws it at its current alpha.
    fade.FadeOut(100);
    // The full 100 ms has passed, well past 85%, so the quad should be drawn opaque black.
    fade.Advance(0.1);
    ASSERT_TRUE(device->BeginScene());
    fade.UpdateAndDrawFade(*device, kFrame);
    EXPECT_EQ(QuadOf(OnlyDraw(*device))[2].colour, gfx::ColorArgb(255, 0, 0, 0));
    device->EndScene();
}

TEST(Fade, TheGameHasOneFadeAndAReplayConditionOnItsState) {
    ResetFade();
    CFade& fade = GetFade();
    EXPECT_EQ(&GetFade(), &fade);

    window::ConditionRegistry registry;
    RegisterFadeReplayCondition(registry);
    const window::ConditionFactory* factory = registry.Find("fade");
    ASSERT_NE(factory, nullptr);
    // The factory binds the condition's words. "4" binds a test that is true when FadeState() is
    // 4.
    const window::BoundCondition black = (*factory)({"4"});
    ASSERT_TRUE(black.test) << black.error;
    EXPECT_FALSE(black.test());
    fade.FadeOut(0);
    fade.Advance(kFrame);
    EXPECT_TRUE(black.test());
    // No words, a state word the test rejects, a non-number and an extra word must each leave test
    // empty and set an error message.
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{{}, {"6"}, {"black"}, {"4", "5"}}) {
        EXPECT_FALSE((*factory)(wrong).test);
        EXPECT_FALSE((*factory)(wrong).error.empty());
    }
    // The global fade is reset again so the FadeOut here does not carry into later tests.
    ResetFade();
}

}  // namespace
