#pragma once
// The application framework the game was built on: one window titled "Quillmoor" with an
// OpenGL device that draws into a 1024x768 back buffer, the device callbacks (created, reset,
// lost, destroyed), the frame callbacks, window messages and the mouse callback, and the main
// loop that alternates the game step and the render step.
//
// The real device never gets lost, so losing and re-creating it is simulated on request (F9:
// lost then reset; Shift+F9: destroyed then created; replay `device lost` / `device
// recreate`) so that every device callback runs in the same order as on a device that does.
//
// Typical use: set the callbacks, Create, Run (returns the exit status), and the destructor
// shuts everything down.
#include <SDL2/SDL_video.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/sys/FrameProfile.h"
#include "platform/sys/Message.h"
#include "platform/window/Cursor.h"
#include "platform/window/InputTranslator.h"
#include "platform/window/Messages.h"
#include "platform/window/ReplayRunner.h"

namespace window {

class InstanceLock;

struct FrameworkOptions {
    // No visible window: SDL's offscreen driver with EGL on Mesa; everything still renders.
    bool headless = false;
    // Desktop full screen, else a window of the size below. Ignored headless.
    bool fullscreen = true;
    // The window's size when windowed, and the offscreen surface's size when headless.
    int windowWidth = 1024;
    int windowHeight = 768;
    // One running copy per key (the save directory); empty turns the check off.
    std::string instanceKey;
    // Where the instance lock lives; empty: $XDG_RUNTIME_DIR, else /tmp.
    std::filesystem::path runtimeDirectory;
    std::filesystem::path screenshotDirectory = ".";
    std::optional<std::filesystem::path> replayFile;
    // Ends the run (status 0) after this many presented frames.
    std::optional<long> exitAfterFrames;
    // Measures this many frames (those the bench gate lets count), prints the figures and
    // ends the run (status 0).
    std::optional<long> benchFrames;
    std::string title = "Quillmoor";
};

enum class CreateStatus {
    Ready,
    AlreadyRunning,  // another copy runs on the same saves and was asked to come forward
    BadReplay,       // the replay file is missing or wrong; the error names file and line
    Failed,          // no window or no usable device
};

struct CreateResult {
    CreateStatus status = CreateStatus::Failed;
    std::string error;
};

// Exit statuses Run returns.
constexpr int kExitNormal = 0;
constexpr int kExitReplayFailed = 1;
constexpr int kExitDeviceFailed = 2;

using DeviceCallback = std::function<bool(gfx::Device& device)>;  // false: the device change fails
using DeviceReleaseCallback = std::function<void()>;
using FrameMoveCallback = std::function<void(double totalSeconds, float elapsedSeconds)>;
using FrameRenderCallback = std::function<void(gfx::Device& device, double totalSeconds, float elapsedSeconds)>;
// Runs before the framework's own handling, which it can stop by setting the flag.
using MessageCallback = std::function<intptr_t(const Message& message, bool& noFurtherProcessing)>;
using MouseCallback = std::function<void(bool leftDown, bool rightDown, bool middleDown, bool side1Down,
                                         bool side2Down, int wheelDelta, int x, int y)>;
// The game's share of an idle pass, run before the render step.
using GameStepCallback = std::function<void()>;

class Framework {
public:
    Framework();
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    // ---- Callbacks (the device ones before Create; the rest at any time) ----
    void SetCallbackDeviceCreated(DeviceCallback callback) { deviceCreated_ = std::move(callback); }
    void SetCallbackDeviceReset(DeviceCallback callback) { deviceReset_ = std::move(callback); }
    void SetCallbackDeviceLost(DeviceReleaseCallback callback) { deviceLost_ = std::move(callback); }
    void SetCallbackDeviceDestroyed(DeviceReleaseCallback callback) { deviceDestroyed_ = std::move(callback); }
    void SetCallbackFrameMove(FrameMoveCallback callback);
    // Swappable while running, also while another thread renders (the loading screen).
    void SetCallbackFrameRender(FrameRenderCallback callback);
    void SetCallbackMsgProc(MessageCallback callback) { message_ = std::move(callback); }
    // Called for every button and wheel message, and for moves when `includeMouseMove`; an
    // empty callback removes it.
    void SetCallbackMouse(MouseCallback callback, bool includeMouseMove);
    void SetCallbackGameStep(GameStepCallback callback) { gameStep_ = std::move(callback); }
    // Which frames the frame benchmark measures (e.g. only while a scene is being played);
    // without a gate every frame counts.
    void SetBenchGate(std::function<bool()> gate) { benchGate_ = std::move(gate); }

    // ---- Life ----
    // Reads the replay, claims the single instance, opens the window and the device and runs
    // the device-created and device-reset callbacks.
    CreateResult Create(const FrameworkOptions& options);
    // The main loop. Each idle pass: the replay's share, all waiting messages, the game step,
    // the render step. Returns the exit status; the framework is shut down afterwards.
    int Run();
    // One render step: device checks, timing, frame move, frame render, present. Callable from
    // a second thread (the loading screen) while the main thread is busy; never call it while
    // holding the device lock. Under a fixed-step clock, a second thread's frames take no time
    // and do not count toward the frame budget.
    void RenderEnvironmentStep();
    // Ends the main loop after the current pass.
    void RequestQuit(int exitStatus = kExitNormal);
    // Device-lost and device-destroyed callbacks, then the device, the window and the rest go.
    void Shutdown();

    // ---- State ----
    gfx::Device* GetDevice() { return device_.get(); }
    // The game's g_PresentMutex: held around presenting, and by whoever must not overlap it.
    std::mutex& PresentMutex() { return presentMutex_; }
    bool IsDeviceLost() const { return deviceIsLost_; }
    bool IsWindowed() const { return windowed_; }
    bool IsActive() const { return active_; }
    bool IsRenderingPaused() const { return renderingPaused_; }
    void PauseRendering(bool paused) { renderingPaused_ = paused; }
    void ToggleFullScreen();
    // Presented frames so far.
    long FrameCount() const { return frameCount_; }
    int ExitStatus() const { return exitStatus_; }
    SDL_Window* GetWindow() { return window_; }
    // The pointer's look: one colour image (RGBA, top row first) with its hot spot, or through
    // GetCursor() an animation or the arrow. False when the pixels do not match the size.
    bool SetCursorImage(std::span<const uint8_t> rgba, int width, int height, int hotX, int hotY);
    void ShowCursor(bool visible) { cursor_->Show(visible); }
    Cursor& GetCursor() { return *cursor_; }

    // ---- Simulated device loss ----
    // The device is lost for `renderSteps` render steps (nothing is drawn, the game steps go
    // on); the step after that runs the lost and reset callbacks and draws again.
    void SimulateDeviceLoss(int renderSteps);
    // The next render step runs lost, destroyed, created and reset, then draws.
    void SimulateDeviceRecreate();

private:
    class ReplayBridge;

    bool CreateWindowAndDevice(const FrameworkOptions& options, std::string& error);
    bool StartDeviceObjects(std::string& error);
    bool ResetDeviceObjects();
    bool RecreateDeviceObjects();
    void ReleaseDeviceObjects(bool destroy);
    void PumpMessages();
    void Dispatch(const Message& message);
    void TrackWindowState(const Message& message);
    void HandleDefault(const Message& message);
    void CallMouse(const Message& message);
    void RunReplayShare();
    void PollRaiseRequests();
    void TakeScreenshots();
    void Present();
    void FailReplay(const std::string& failure);
    void InstallMessageBox();
    void RecordBenchFrame(uint64_t passStartMicros, long framesBefore);

    // Callbacks.
    DeviceCallback deviceCreated_;
    DeviceCallback deviceReset_;
    DeviceReleaseCallback deviceLost_;
    DeviceReleaseCallback deviceDestroyed_;
    MessageCallback message_;
    MouseCallback mouse_;
    bool mouseMoves_ = false;
    GameStepCallback gameStep_;
    std::mutex frameCallbacksMutex_;
    FrameMoveCallback frameMove_;
    FrameRenderCallback frameRender_;

    // Window and device.
    FrameworkOptions options_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<gfx::Device> device_;
    std::unique_ptr<Cursor> cursor_;
    std::unique_ptr<InstanceLock> instance_;
    InputTranslator translator_;
    bool messageBoxInstalled_ = false;
    platform::MessagePresenter previousPresenter_;
    std::atomic<bool> windowed_{true};
    std::atomic<bool> active_{true};
    std::atomic<bool> renderingPaused_{false};
    bool shiftHeld_ = false;

    // Device state, changed only under stepMutex_.
    std::recursive_mutex stepMutex_;
    std::mutex presentMutex_;
    bool objectsCreated_ = false;
    bool objectsReset_ = false;
    std::atomic<bool> deviceIsLost_{false};
    int lostStepsLeft_ = 0;
    bool recreatePending_ = false;

    // Run state.
    std::thread::id loopThread_;  // the thread running Run
    std::atomic<bool> quitRequested_{false};
    std::atomic<int> exitStatus_{kExitNormal};
    std::atomic<long> frameCount_{0};
    std::unique_ptr<ReplayRunner> replay_;
    std::function<bool()> benchGate_;
    std::vector<platform::FrameSample> benchSamples_;
    struct ScreenshotRequest {
        std::string name;
        std::string where;
    };
    std::vector<ScreenshotRequest> screenshots_;  // under stepMutex_
};

}  // namespace window
