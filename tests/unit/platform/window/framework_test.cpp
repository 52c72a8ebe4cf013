// The framework on a real (offscreen) window and OpenGL device: what a replay's input becomes,
// the order of the device callbacks, screenshots, replay failures and the frame budget.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/window/Framework.h"

namespace window {

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory under the temp path, named by process id, and it is removed in
// the destructor. Saves, runtime files and screenshots all live under it. The window is 2048x1536
// while the game draws 1024x768, so replay positions are game positions, not window pixels.
class FrameworkTest : public testing::Test {
protected:
    FrameworkTest() {
        directory = fs::temp_directory_path() / ("qm-framework-" + std::to_string(getpid()));
        fs::create_directories(directory);
        options.headless = true;
        options.windowWidth = 2048;
        options.windowHeight = 1536;
        options.instanceKey = (directory / "saves").string();
        options.runtimeDirectory = directory;
        options.screenshotDirectory = directory / "shots";
    }
    ~FrameworkTest() override { fs::remove_all(directory); }

    // Writes a replay file and points the options at it.
    void UseReplay(const std::string& text) {
        const fs::path path = directory / "test.replay";
        // The temporary stream is destroyed at the end of the statement, so the text is flushed to
        // disk before Create reads the replay.
        std::ofstream(path) << text;
        options.replayFile = path;
    }

    void MustCreate(Framework& framework) {
        const CreateResult created = framework.Create(options);
        ASSERT_EQ(created.status, CreateStatus::Ready) << created.error;
    }

    // Manual clock shared by the tests; with a step of 0.02 s, five frames advance TimeMs by 100,
    // as the frame-budget test checks.
    platform::ScopedManualClock clock{0.02};
    fs::path directory;
    FrameworkOptions options;
};

// Clears colour and depth inside a complete Begin/EndScene pair, the least a render callback does
// to produce a frame.
void ClearTo(gfx::Device& device, gfx::Color color) {
    device.BeginScene();
    device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, color, 1.0f, 0);
    device.EndScene();
}

// The mouse callback's arguments, minus the two bools it ignores; the defaulted == lets whole
// vectors of calls be compared.
struct MouseCall {
    bool left, right, middle;
    int wheel, x, y;
    bool operator==(const MouseCall&) const = default;
};

}  // namespace

// Each replay line becomes the message sequence a real user would cause: a click first moves the
// pointer there, so "move" and "click" at the same spot give two WM_MOUSEMOVE. A dclick is a
// press, a release, then WM_LBUTTONDBLCLK in place of the second down. A wheel step is -120 in the
// high word of wParam.
TEST_F(FrameworkTest, ReplayInputArrivesAsMessagesAtGamePositions) {
    UseReplay("move 100 200\nclick 100 200\ndclick 512 384\nrclick 1023 767\nwheel -1\nkey F11\nquit\n");
    Framework framework;
    std::vector<Message> messages;
    std::vector<MouseCall> mouseCalls;
    // Only mouse messages and key downs are kept, so the trace below holds no window or activation
    // messages.
    framework.SetCallbackMsgProc([&](const Message& message, bool&) -> intptr_t {
        if (IsMouseMessage(message.id) || message.id == WM_KEYDOWN) messages.push_back(message);
        return 0;
    });
    framework.SetCallbackMouse(
        [&](bool left, bool right, bool middle, bool, bool, int wheel, int x, int y) {
            mouseCalls.push_back({left, right, middle, wheel, x, y});
        },
        false);
    MustCreate(framework);
    ASSERT_TRUE(framework.IsWindowed());
    EXPECT_EQ(framework.Run(), kExitNormal);

    // MAKELPARAM puts x in the low word and y in the high word, the layout every position below is
    // compared against.
    const intptr_t at100x200 = MAKELPARAM(100, 200);
    const intptr_t atCentre = MAKELPARAM(512, 384);
    const intptr_t atCorner = MAKELPARAM(1023, 767);
    EXPECT_EQ(messages, (std::vector<Message>{
                            {WM_MOUSEMOVE, 0, at100x200},
                            {WM_MOUSEMOVE, 0, at100x200},
                            {WM_LBUTTONDOWN, MK_LBUTTON, at100x200},
                            {WM_LBUTTONUP, 0, at100x200},
                            {WM_MOUSEMOVE, 0, atCentre},
                            {WM_LBUTTONDOWN, MK_LBUTTON, atCentre},
                            {WM_LBUTTONUP, 0, atCentre},
                            {WM_LBUTTONDBLCLK, MK_LBUTTON, atCentre},
                            {WM_LBUTTONUP, 0, atCentre},
                            {WM_MOUSEMOVE, 0, atCorner},
                            {WM_RBUTTONDOWN, MK_RBUTTON, atCorner},
                            {WM_RBUTTONUP, 0, atCorner},
                            {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), atCorner},
                            {WM_KEYDOWN, VK_F11, 1},
                        }));
    // Moves were left out of the mouse callback; everything else came with its button state.
    EXPECT_EQ(mouseCalls, (std::vector<MouseCall>{
                              {true, false, false, 0, 100, 200},
                              {false, false, false, 0, 100, 200},
                              {true, false, false, 0, 512, 384},
                              {false, false, false, 0, 512, 384},
                              {true, false, false, 0, 512, 384},
                              {false, false, false, 0, 512, 384},
                              {false, true, false, 0, 1023, 767},
                              {false, false, false, 0, 1023, 767},
                              {false, false, false, -120, 1023, 767},
                          }));
    // F11 asked for full screen; headless only the mode changes.
    EXPECT_FALSE(framework.IsWindowed());
}

// Replay: two frames, a loss, five frames, a forced recreate, two frames. Every R is a rendered
// frame; the lost callback arrives only when the device is about to be reset. A recreate runs
// lost, destroyed, created and reset, and shut-down ends with lost then destroyed.
TEST_F(FrameworkTest, DeviceLossAndRecreationRunEveryCallbackInOrder) {
    UseReplay("frames 2\ndevice lost 3\nframes 5\ndevice recreate\nframes 2\nquit\n");
    Framework framework;
    std::string trace;
    std::unique_ptr<gfx::VertexBuffer> buffer;
    framework.SetCallbackDeviceCreated([&](gfx::Device& device) {
        trace += "created ";
        buffer = device.CreateVertexBuffer(64);
        // Returning false here would make Create fail, as the next test shows.
        return buffer != nullptr;
    });
    framework.SetCallbackDeviceReset([&](gfx::Device&) {
        trace += "reset ";
        return true;
    });
    framework.SetCallbackDeviceLost([&] { trace += "lost "; });
    framework.SetCallbackDeviceDestroyed([&] {
        trace += "destroyed ";
        // Releasing the buffer in the destroyed callback is what keeps the "outlived the device"
        // report out of the log below.
        buffer.reset();
    });
    framework.SetCallbackGameStep([&] { trace += framework.IsDeviceLost() ? "S* " : "S "; });
    framework.SetCallbackFrameRender([&](gfx::Device& device, double, float) {
        trace += "R ";
        ClearTo(device, gfx::ColorXrgb(0, 0, 0));
    });
    platform::LogCapture log;
    MustCreate(framework);
    EXPECT_EQ(framework.Run(), kExitNormal);
    // The game steps go on while the device is lost; nothing is drawn until it is reset.
    EXPECT_EQ(trace,
              "created reset S R S R S* S* S* S* lost reset R S R S R "
              "S* lost destroyed created reset R S R S R lost destroyed ");
    EXPECT_FALSE(log.Contains("outlived the device"));
    // Counts only rendered frames: the eight R in the trace, not the game steps.
    EXPECT_EQ(framework.FrameCount(), 8);
}

TEST_F(FrameworkTest, FailingDeviceCreatedCallbackFailsCreate) {
    Framework framework;
    std::string trace;
    framework.SetCallbackDeviceCreated([&](gfx::Device&) {
        trace += "created ";
        return false;
    });
    framework.SetCallbackDeviceReset([&](gfx::Device&) {
        trace += "reset ";
        return true;
    });
    framework.SetCallbackDeviceDestroyed([&] { trace += "destroyed "; });
    // No replay is set; the failure comes from the created callback alone.
    const CreateResult created = framework.Create(options);
    EXPECT_EQ(created.status, CreateStatus::Failed);
    EXPECT_EQ(created.error, "the device-created callback failed");
    // Nothing was made, so nothing is destroyed, and the window is gone again.
    EXPECT_EQ(trace, "created ");
    EXPECT_EQ(framework.GetWindow(), nullptr);
    // Run after a failed Create does not start a loop but returns the device-failure status.
    EXPECT_EQ(framework.Run(), kExitDeviceFailed);
}

// Two device lifetimes: the forced recreate destroys the first, shut-down the second. After the
// first destroyed callback one buffer is still alive, so exactly one report names it. The second
// call clears both buffers and logs nothing.
TEST_F(FrameworkTest, ObjectsLeftAfterDestroyedAreReported) {
    UseReplay("device recreate\nquit\n");
    Framework framework;
    std::vector<std::unique_ptr<gfx::VertexBuffer>> buffers;
    int destroyed = 0;
    framework.SetCallbackDeviceCreated([&](gfx::Device& device) {
        buffers.push_back(device.CreateVertexBuffer(64));
        return true;
    });
    // The first destroyed callback forgets its buffer; the one at shut-down releases all.
    framework.SetCallbackDeviceDestroyed([&] {
        if (++destroyed == 2) buffers.clear();
    });
    platform::LogCapture log;
    MustCreate(framework);
    framework.Run();
    EXPECT_EQ(destroyed, 2);
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("outlived the device") != std::string::npos; }),
              1);
    EXPECT_TRUE(log.Contains("device objects outlived the device: 0 textures, 1 vertex buffers"));
}

// The screenshot is taken at game resolution, 1024x768, not at the 2048x1536 window size.
TEST_F(FrameworkTest, ScreenshotIsThePngOfWhatTheFrameDrew) {
    UseReplay("frames 1\nscreenshot first\nquit\n");
    Framework framework;
    framework.SetCallbackFrameRender([](gfx::Device& device, double, float) {
        device.BeginScene();
        device.Clear(gfx::ClearFlags::Target, gfx::ColorXrgb(0, 0, 255), 1.0f, 0);
        const gfx::Rect topLeft{0, 0, 100, 50};
        // The rect is {left, top, right, bottom} with right and bottom exclusive, so red covers x
        // 0 to 99 and y 0 to 49. That is why (99,49) is red while (100,10) and (10,50) stay blue.
        device.Clear(gfx::ClearFlags::Target, gfx::ColorXrgb(255, 0, 0), 1.0f, 0, {&topLeft, 1});
        device.EndScene();
    });
    MustCreate(framework);
    EXPECT_EQ(framework.Run(), kExitNormal);

    const image::DecodeResult shot = image::DecodeFile(options.screenshotDirectory / "first.png");
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_EQ(shot.value->width, 1024);
    ASSERT_EQ(shot.value->height, 768);
    const auto pixel = [&](int x, int y) {
        // Level 0 is stored row by row, four bytes per pixel, red first, so pixel (x,y) starts at
        // byte (y*1024 + x)*4.
        const uint8_t* p = &shot.value->levels[0].data[(static_cast<size_t>(y) * 1024 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(99, 49), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(100, 10), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(10, 50), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(pixel(1023, 767), (std::vector<int>{0, 0, 255}));
}

TEST_F(FrameworkTest, UntilThatNeverHoldsFailsWithStatusOneNamingTheLine) {
    UseReplay("frames 1\nuntil message never shown within 3\nquit\n");
    Framework framework;
    platform::LogCapture log;
    MustCreate(framework);
    EXPECT_EQ(framework.Run(), kExitReplayFailed);
    // The failure names the replay path and the 1-based line of the until command, the second
    // line.
    const std::string where = (directory / "test.replay").string() + ":2";
    EXPECT_TRUE(log.Contains("replay failed: " + where + ": still not true after 3 frames")) << where;
    // One frame of waiting, then three frames of checking.
    EXPECT_EQ(framework.FrameCount(), 4);
}

TEST_F(FrameworkTest, BadReplayStopsBeforeTheWindowOpens) {
    // "click" needs both X and Y; the replay is parsed in full during Create, before any window
    // exists.
    UseReplay("frames 1\nclick 5\n");
    Framework framework;
    const CreateResult created = framework.Create(options);
    EXPECT_EQ(created.status, CreateStatus::BadReplay);
    // The error names the file path and the failing line, then the command's usage.
    EXPECT_EQ(created.error, (directory / "test.replay").string() + ":2: usage: click X Y");
    EXPECT_EQ(framework.GetWindow(), nullptr);
}

TEST_F(FrameworkTest, EndsAfterTheFrameBudgetAndKeepsOthersOnTheSameSavesOut) {
    // With no replay, the frame budget alone ends Run normally after five rendered frames.
    options.exitAfterFrames = 5;
    Framework framework;
    int renders = 0;
    framework.SetCallbackFrameRender([&](gfx::Device&, double, float) { ++renders; });
    MustCreate(framework);

    Framework second;
    // The second framework uses the same options, hence the same instanceKey, while the first is
    // alive, so it is refused without a window.
    EXPECT_EQ(second.Create(options).status, CreateStatus::AlreadyRunning);
    EXPECT_EQ(second.GetWindow(), nullptr);

    EXPECT_EQ(framework.Run(), kExitNormal);
    EXPECT_EQ(renders, 5);
    EXPECT_EQ(framework.FrameCount(), 5);
    // The fixed step moved the game clock one frame at a time.
    EXPECT_EQ(platform::TimeMs(), 100u);
}

// RenderEnvironmentStep draws one frame on whichever thread calls it. The main thread draws frame
// 0, a loader thread draws frames 1 to 3, and the main thread draws frame 4, five in all. The back
// buffer holds the colour of the last frame drawn.
TEST_F(FrameworkTest, AnotherThreadRendersWhileTheMainThreadIsBusy) {
    Framework framework;
    std::vector<std::thread::id> renderThreads;
    framework.SetCallbackFrameRender([&](gfx::Device& device, double, float) {
        renderThreads.push_back(std::this_thread::get_id());
        ClearTo(device, gfx::ColorXrgb(0, 255, 0));
    });
    MustCreate(framework);
    framework.RenderEnvironmentStep();

    // The loading screen: another callback, drawn by another thread.
    framework.SetCallbackFrameRender([&](gfx::Device& device, double, float) {
        renderThreads.push_back(std::this_thread::get_id());
        ClearTo(device, gfx::ColorXrgb(100, 100, 100));
    });
    std::thread loader([&] {
        for (int i = 0; i < 3; ++i) framework.RenderEnvironmentStep();
    });
    // Joining before the read-back makes sure all three loader frames are finished and that
    // renderThreads is no longer being written from the other thread.
    loader.join();
    const std::optional<image::Image> loading = framework.GetDevice()->ReadBackBuffer();
    ASSERT_TRUE(loading);
    // Byte 0 of the first pixel is its red channel, 100 from the grey loading clear; byte 1
    // checked later is green, 255.
    EXPECT_EQ(loading->levels[0].data[0], 100);

    framework.SetCallbackFrameRender([&](gfx::Device& device, double, float) {
        renderThreads.push_back(std::this_thread::get_id());
        ClearTo(device, gfx::ColorXrgb(0, 255, 0));
    });
    framework.RenderEnvironmentStep();
    ASSERT_EQ(renderThreads.size(), 5u);
    EXPECT_EQ(renderThreads[0], std::this_thread::get_id());
    EXPECT_NE(renderThreads[1], std::this_thread::get_id());
    EXPECT_EQ(renderThreads[4], std::this_thread::get_id());
    const std::optional<image::Image> frame = framework.GetDevice()->ReadBackBuffer();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->levels[0].data[1], 255);
    EXPECT_EQ(framework.FrameCount(), 5);
}

}  // namespace window
