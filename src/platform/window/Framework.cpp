/*
 * Runs the game's window and OpenGL device on SDL. Create loads any replay, claims the instance
 * lock, opens the window and context, wraps them in a gfx device and runs the created and reset
 * callbacks. Run then loops over replay steps, SDL events turned into Windows-style messages, the
 * game step and the render step until a quit is requested. Device objects follow two flags,
 * objectsCreated_ and objectsReset_, guarded by the recursive stepMutex_, so simulated loss,
 * re-creation and shutdown fire the lost, destroyed, created and reset callbacks in matching
 * pairs. Shutdown checks each handle before releasing it, so calling it again repeats nothing.
 */
#include "platform/window/Framework.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/window/InstanceLock.h"

namespace window {

namespace {

// How long F9 keeps the device lost, in render steps.
constexpr int kDebugLostSteps = 30;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Builds "call failed: reason" from SDL's last error text, so it must run right after the failing
// call, before another SDL call can set a new error.
std::string SdlError(const char* call) { return platform::Format("%s failed: %s", call, SDL_GetError()); }

// Warns only when the device still counts live objects after the release callbacks ran; e.g. 2
// textures and 1 vertex buffer give a total of 3 and one warning line.
void LogLeftovers(const gfx::ResourceCounts& live) {
    if (live.Total() == 0) return;
    platform::LogWarning(platform::Format(
        "device objects outlived the device: %u textures, %u vertex buffers, %u index buffers, %u declarations",
        live.textures, live.vertexBuffers, live.indexBuffers, live.declarations));
}

}  // namespace

// The replay's view of the framework.
class Framework::ReplayBridge final : public ReplayHost {
public:
    explicit ReplayBridge(Framework& framework) : framework_(framework) {}

    // Each mouse, key and text event is stamped with this window's ID before it is pushed onto
    // SDL's queue, so the next PumpMessages reads it like real input; other event types pass
    // unchanged.
    void InjectEvent(SDL_Event event) override {
        const Uint32 id = SDL_GetWindowID(framework_.window_);
        switch (event.type) {
            case SDL_MOUSEMOTION: event.motion.windowID = id; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: event.button.windowID = id; break;
            case SDL_MOUSEWHEEL: event.wheel.windowID = id; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: event.key.windowID = id; break;
            case SDL_TEXTINPUT: event.text.windowID = id; break;
            default: break;
        }
        if (SDL_PushEvent(&event) < 0) platform::LogWarning(SdlError("SDL_PushEvent"));
    }

    // Maps a game point through the window's current size, so a replay's click lands on the same
    // game spot whatever size the window has now.
    WindowPoint GameToWindow(int gameX, int gameY) const override {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(framework_.window_, &width, &height);
        return window::GameToWindow(gameX, gameY, width, height);
    }

    // Screenshots are only queued here; the render step reads the back buffer after drawing, under
    // the same stepMutex_, so the queue stays consistent when another thread renders.
    void RequestScreenshot(const std::string& name, const std::string& where) override {
        std::lock_guard step(framework_.stepMutex_);
        framework_.screenshots_.push_back({name, where});
    }

    void LoseDevice(int renderSteps) override { framework_.SimulateDeviceLoss(renderSteps); }
    void RecreateDevice() override { framework_.SimulateDeviceRecreate(); }

private:
    Framework& framework_;
};

// The cursor is created here rather than in Create, so Shutdown's SetArrow always has one, even
// after a failed Create.
Framework::Framework() : cursor_(std::make_unique<Cursor>()) {}

// Run has already shut down; this second call finds every handle cleared and repeats nothing.
Framework::~Framework() { Shutdown(); }

// Locked because a loading-screen thread may be copying the frame callbacks in
// RenderEnvironmentStep at the same moment.
void Framework::SetCallbackFrameMove(FrameMoveCallback callback) {
    std::lock_guard lock(frameCallbacksMutex_);
    frameMove_ = std::move(callback);
}

void Framework::SetCallbackFrameRender(FrameRenderCallback callback) {
    std::lock_guard lock(frameCallbacksMutex_);
    frameRender_ = std::move(callback);
}

// Unlike the frame callbacks these are unlocked; in this file they are read only by CallMouse
// during message dispatch on the loop thread.
void Framework::SetCallbackMouse(MouseCallback callback, bool includeMouseMove) {
    mouse_ = std::move(callback);
    mouseMoves_ = includeMouseMove;
}

// The replay is parsed before anything opens, so a bad file returns BadReplay with nothing to
// undo, and the lock is claimed before the window, so a second copy exits without showing one. Any
// window or device failure goes through Shutdown, which also drops the lock.
CreateResult Framework::Create(const FrameworkOptions& options) {
    options_ = options;
    if (options.replayFile) {
        ReplayParse parsed = LoadReplay(*options.replayFile);
        if (!parsed.replay) return {CreateStatus::BadReplay, parsed.error};
        replay_ = std::make_unique<ReplayRunner>(std::move(*parsed.replay));
    }
    if (!options.instanceKey.empty()) {
        const std::filesystem::path directory =
            options.runtimeDirectory.empty() ? InstanceLock::DefaultRuntimeDirectory() : options.runtimeDirectory;
        // "saves", "./saves/" and the full path are the same saves.
        std::error_code ignored;
        // With the error_code overload a failure yields an empty path, and the raw key is used
        // instead.
        const std::string key = std::filesystem::weakly_canonical(options.instanceKey, ignored).string();
        InstanceClaim claim = InstanceLock::Claim(key.empty() ? options.instanceKey : key, directory);
        if (claim.outcome == InstanceOutcome::AlreadyRunning) {
            platform::LogInfo("Quillmoor already runs on these saves; its window was asked to come forward");
            return {CreateStatus::AlreadyRunning, ""};
        }
        // Without a lock the game still runs; only the protection against a second copy is gone.
        if (claim.outcome == InstanceOutcome::Failed) platform::LogWarning("single-instance check unavailable: " + claim.error);
        // If the claim carries no lock, instance_ stays null and PollRaiseRequests does nothing.
        instance_ = std::move(claim.lock);
    }
    std::string error;
    // Short-circuit: device objects start only once a window and device exist.
    if (!CreateWindowAndDevice(options, error) || !StartDeviceObjects(error)) {
        platform::LogError(error);
        Shutdown();
        return {CreateStatus::Failed, error};
    }
    // Installed last, so a failed Create never leaves a presenter pointing at a destroyed window.
    InstallMessageBox();
    return {CreateStatus::Ready, ""};
}

// Runs created, then reset. objectsCreated_ is set only after created succeeds, so a failure there
// never fires destroyed in Shutdown; a failed reset leaves created set, so Shutdown does fire
// destroyed.
bool Framework::StartDeviceObjects(std::string& error) {
    std::lock_guard step(stepMutex_);
    if (deviceCreated_ && !deviceCreated_(*device_)) {
        error = "the device-created callback failed";
        return false;
    }
    objectsCreated_ = true;
    if (!ResetDeviceObjects()) {
        error = "the device-reset callback failed";
        return false;
    }
    return true;
}

// Each failure returns with what was opened so far recorded in videoStarted_, window_ and
// context_, for Shutdown to close.
bool Framework::CreateWindowAndDevice(const FrameworkOptions& options, std::string& error) {
    // Override priority beats an SDL_VIDEODRIVER environment variable; Shutdown resets the hint
    // when headless.
    if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // A close button asks the game through WM_CLOSE; SDL is not to quit on its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SdlError("SDL_InitSubSystem(SDL_INIT_VIDEO)");
        return false;
    }
    videoStarted_ = true;
    // Loaded once more than SDL counts, so the OpenGL driver stays for the life of the process:
    // unloading Mesa frees nothing worth having, costs a reload with the next window, and leaves
    // its caches where leak checkers can no longer tell whose they are.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = SdlError("SDL_GL_LoadLibrary");
        return false;
    }
    // A 3.3 core context is requested, so drivers without it fail at SDL_GL_CreateContext below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The back buffer with its depth and stencil is the device's own; the window only shows it.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // Headless wins: the hidden window is neither fullscreen nor resizable, and windowed_ reports
    // true.
    const bool fullscreen = options.fullscreen && !options.headless;
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.windowWidth, options.windowHeight, flags);
    if (!window_) {
        error = SdlError("SDL_CreateWindow");
        return false;
    }
    windowed_ = !fullscreen;
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = SdlError("SDL_GL_CreateContext (OpenGL 3.3 core)");
        return false;
    }
    // Under a fixed step frames run as fast as they can; a real clock waits for the display.
    const bool vsync = !options.headless && !platform::GameClock().IsFixedStep();
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);

    gfx::ContextHooks hooks;
    // The device makes the context current through these hooks; they capture this, so window_ and
    // context_ are read at call time.
    hooks.makeCurrent = [this] { return SDL_GL_MakeCurrent(window_, context_) == 0; };
    hooks.releaseCurrent = [this] { SDL_GL_MakeCurrent(window_, nullptr); };
    device_ = gfx::CreateGlDevice(std::move(hooks));
    if (!device_) {
        error = "the OpenGL device could not be created";
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    // The translator maps mouse points into game coordinates from this size; later SIZE_CHANGED
    // events keep it current.
    translator_.SetWindowSize(width, height);
    // SDL_TEXTINPUT events, which the translator turns into WM_CHAR, arrive only while text input
    // is on.
    SDL_StartTextInput();
    platform::LogInfo(platform::Format("window %dx%d%s, OpenGL device ready", width, height,
                                       options.headless ? " (headless)" : ""));
    return true;
}

void Framework::InstallMessageBox() {
    // A box waits for its OK; with no one to press it (headless, replays) the text is logged.
    if (options_.headless || replay_) return;
    // The window pointer is captured by value; Shutdown restores the previous presenter before
    // destroying the window, so the pointer is never used after it.
    previousPresenter_ = platform::SetMessagePresenter([window = window_](const std::string& text) {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", text.c_str(), window) != 0) {
            platform::LogWarning(SdlError("SDL_ShowSimpleMessageBox"));
        }
    });
    messageBoxInstalled_ = true;
}

// Quit is checked again after messages and after the game step, so a WM_CLOSE or a step's own quit
// skips the rest of the pass instead of rendering one more frame.
int Framework::Run() {
    if (!device_) return kExitDeviceFailed;
    // Recorded so RenderEnvironmentStep can tell the loop's frames from another thread's.
    loopThread_ = std::this_thread::get_id();
    platform::EnableFrameProfileOnThisThread(options_.benchFrames.has_value());
    while (!quitRequested_) {
        RunReplayShare();
        PumpMessages();
        PollRaiseRequests();
        if (quitRequested_) break;
        const uint64_t passStart = platform::WallMicroseconds();
        platform::TakeFrameProfile();
        if (gameStep_) {
            // Copied before the call, so the step may replace its own callback without destroying
            // the running function.
            const GameStepCallback step = gameStep_;
            platform::ScopedProfile logic(platform::ProfileSection::GameLogic);
            step();
        }
        if (quitRequested_) break;
        // RecordBenchFrame compares against this to skip passes whose render step counted no
        // frame, e.g. while the device is lost.
        const long framesBefore = frameCount_;
        RenderEnvironmentStep();
        if (options_.benchFrames) RecordBenchFrame(passStart, framesBefore);
    }
    Shutdown();
    return exitStatus_;
}

// Only kExitNormal is replaced, so the first failure status sticks: a replay failure (1) followed
// by a normal close still exits with 1.
void Framework::RequestQuit(int exitStatus) {
    int expected = kExitNormal;
    exitStatus_.compare_exchange_strong(expected, exitStatus);
    quitRequested_ = true;
}

// The device callbacks run under stepMutex_, so no render step slips between them; then the
// device, message presenter, cursor, GL context, window and video subsystem go, and the instance
// lock last.
void Framework::Shutdown() {
    if (device_) {
        {
            std::lock_guard step(stepMutex_);
            ReleaseDeviceObjects(true);
            LogLeftovers(device_->LiveResources());
        }
        // The device goes before the context is deleted, since its hooks make that context
        // current.
        device_.reset();
    }
    if (messageBoxInstalled_) {
        platform::SetMessagePresenter(std::move(previousPresenter_));
        messageBoxInstalled_ = false;
    }
    cursor_->SetArrow();
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted_ = false;
        if (options_.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    instance_.reset();
}

// If the SDL switch fails, windowed_ keeps its value; returning to a window restores the size from
// the options, 1024x768 by default.
void Framework::ToggleFullScreen() {
    if (!window_) return;
    const bool toWindowed = !windowed_;
    // Headless there is no screen to fill: only the mode the game asks about changes.
    if (!options_.headless) {
        if (SDL_SetWindowFullscreen(window_, toWindowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            platform::LogWarning(SdlError("SDL_SetWindowFullscreen"));
            return;
        }
        if (toWindowed) SDL_SetWindowSize(window_, options_.windowWidth, options_.windowHeight);
    }
    windowed_ = toWindowed;
}

// Copies the pixels into a CursorFrame and returns Cursor::SetImage's result.
bool Framework::SetCursorImage(std::span<const uint8_t> rgba, int width, int height, int hotX, int hotY) {
    CursorFrame frame;
    frame.rgba.assign(rgba.begin(), rgba.end());
    frame.width = width;
    frame.height = height;
    frame.hotX = hotX;
    frame.hotY = hotY;
    return cursor_->SetImage(frame);
}

// ---- Messages ----

void Framework::PumpMessages() {
    SDL_Event event;
    // Drains the whole queue each pass; one SDL event may yield zero, one or two messages, such as
    // a key plus its character.
    while (SDL_PollEvent(&event)) {
        for (const Message& message : translator_.Translate(event)) Dispatch(message);
    }
}

// Window state and the mouse callback see every message before the game's handler, so setting
// noFurtherProcessing suppresses only HandleDefault.
void Framework::Dispatch(const Message& message) {
    TrackWindowState(message);
    if (IsMouseMessage(message.id)) CallMouse(message);
    bool noFurtherProcessing = false;
    if (message_) {
        // Copied: the handler may replace itself.
        const MessageCallback handler = message_;
        handler(message, noFurtherProcessing);
    }
    if (!noFurtherProcessing) HandleDefault(message);
}

void Framework::TrackWindowState(const Message& message) {
    switch (message.id) {
        case WM_ACTIVATEAPP: active_ = message.wParam != 0; break;
        // Any other WM_SIZE, such as restored or maximised, resumes rendering.
        case WM_SIZE: renderingPaused_ = message.wParam == SIZE_MINIMIZED; break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Shift is tracked only to choose re-creation over loss on Shift+F9.
            if (message.wParam == VK_SHIFT) shiftHeld_ = message.id == WM_KEYDOWN;
            break;
        default: break;
    }
}

void Framework::HandleDefault(const Message& message) {
    // The translator sets KF_REPEAT on auto-repeated presses, so F11 and F9 act once per press.
    const bool firstPress = (static_cast<uint32_t>(message.lParam) & KF_REPEAT) == 0;
    switch (message.id) {
        case WM_CLOSE: RequestQuit(kExitNormal); break;
        case WM_KEYDOWN:
            if (message.wParam == VK_F11 && firstPress) ToggleFullScreen();
            if (message.wParam == VK_F9 && firstPress) {
                if (shiftHeld_) SimulateDeviceRecreate();
                else SimulateDeviceLoss(kDebugLostSteps);
            }
            break;
        case WM_SYSCHAR:
            if (message.wParam == 0x1B) RequestQuit(kExitNormal);  // Alt+Escape
            break;
        default: break;
    }
}

void Framework::CallMouse(const Message& message) {
    // Moves are dropped unless the callback asked for them. Button state is read from wParam's low
    // word, the wheel delta from its high word (only for WM_MOUSEWHEEL), and x and y are the game
    // coordinates packed into lParam.
    if (!mouse_ || (message.id == WM_MOUSEMOVE && !mouseMoves_)) return;
    const uint32_t keys = GET_KEYSTATE_WPARAM(message.wParam);
    const int wheel = message.id == WM_MOUSEWHEEL ? GET_WHEEL_DELTA_WPARAM(message.wParam) : 0;
    const MouseCallback handler = mouse_;
    handler((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0, (keys & MK_MBUTTON) != 0, (keys & MK_XBUTTON1) != 0,
            (keys & MK_XBUTTON2) != 0, wheel, GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam));
}

// One replay step per pass through a temporary bridge; once a visible run ends, the runner is
// dropped and later passes return here at once.
void Framework::RunReplayShare() {
    if (!replay_) return;
    ReplayBridge bridge(*this);
    switch (replay_->Step(bridge)) {
        case ReplayStatus::Running: break;
        case ReplayStatus::Quit: RequestQuit(kExitNormal); break;
        case ReplayStatus::Ended:
            // Nobody could end a headless run after its replay; a visible window is the player's.
            if (options_.headless) {
                RequestQuit(kExitNormal);
            } else {
                platform::LogInfo("the replay is over; the player has control");
                replay_.reset();
            }
            break;
        case ReplayStatus::Failed: FailReplay(replay_->Failure()); break;
    }
}

void Framework::FailReplay(const std::string& failure) {
    platform::LogError("replay failed: " + failure);
    RequestQuit(kExitReplayFailed);
}

void Framework::PollRaiseRequests() {
    // Several raise requests since the last pass collapse into one restore and raise.
    if (!instance_ || instance_->TakeRaiseRequests() == 0) return;
    platform::LogInfo("another start asked for the window");
    if (!options_.headless) {
        SDL_RestoreWindow(window_);
        SDL_RaiseWindow(window_);
    }
}

// ---- Rendering and the device ----

void Framework::RenderEnvironmentStep() {
    // Checked twice: once before the unlocked sleeps, and again under stepMutex_, since Shutdown
    // may reset the device while another thread waits here.
    if (!device_) return;
    // Waiting only slows a fixed-step run down; it never changes what it shows.
    const bool realTime = !platform::GameClock().IsFixedStep();
    if (realTime) {
        // Only real time waits: 100 ms while lost or minimised, plus 20 ms when unfocused.
        if (deviceIsLost_ || renderingPaused_) SleepMs(100);
        if (!active_) SleepMs(20);
    }
    std::lock_guard step(stepMutex_);
    if (!device_) return;
    // Re-creation ends in a reset that clears deviceIsLost_, so the lost block below is skipped; a
    // failed re-creation has already requested quit.
    if (recreatePending_) {
        recreatePending_ = false;
        if (!RecreateDeviceObjects()) return;
    }
    if (deviceIsLost_) {
        // E.g. F9 sets 30: steps 1 to 30 only count down and draw nothing; the 31st runs lost,
        // then reset, and draws.
        if (lostStepsLeft_ > 0) {
            --lostStepsLeft_;
            if (realTime) SleepMs(50);
            return;
        }
        if (!ResetDeviceObjects()) return;
    }

    // Frames drawn by another thread (the loading screen) run beside the loop, as many as the
    // load takes; under a fixed step they must not move the game clock or count as frames, or
    // a replay would depend on how fast the machine loads.
    platform::Clock& clock = platform::GameClock();
    // A default id means Run has not started, and such frames count like the loop's.
    const bool loopFrame = std::this_thread::get_id() == loopThread_ || loopThread_ == std::thread::id();
    const bool advancesClock = loopFrame || !clock.IsFixedStep();
    // Under a fixed step a second thread's frames get 0 elapsed, so its callbacks see no time
    // pass.
    const float elapsed = advancesClock ? static_cast<float>(clock.BeginFrame()) : 0.0f;
    const double total = clock.Seconds();
    FrameMoveCallback move;
    FrameRenderCallback render;
    {
        std::lock_guard lock(frameCallbacksMutex_);
        // Copied under the lock and called outside it, so a callback can swap the callbacks
        // without deadlock, and a swap never destroys a running one.
        move = frameMove_;
        render = frameRender_;
    }
    if (move) {
        platform::ScopedProfile logic(platform::ProfileSection::GameLogic);
        move(total, elapsed);
    }
    {
        platform::ScopedProfile drawing(platform::ProfileSection::Drawing);
        if (render) render(*device_, total, elapsed);
    }

    // Read after drawing and before presenting, so the file shows exactly this frame.
    TakeScreenshots();
    if (!renderingPaused_) {
        platform::ScopedProfile drawing(platform::ProfileSection::Drawing);
        Present();
    }
    // Only clock-advancing frames count, so loading-screen frames under a fixed step never reach
    // exitAfterFrames or the bench; with exitAfterFrames 100, the 100th counted frame requests
    // quit.
    if (!advancesClock) return;
    const long frames = ++frameCount_;
    if (options_.exitAfterFrames && frames >= *options_.exitAfterFrames) RequestQuit(kExitNormal);
}

void Framework::RecordBenchFrame(uint64_t passStartMicros, long framesBefore) {
    // The profile is taken even on skipped passes, so their section times never leak into the next
    // sample; once benchFrames samples are in, the summary goes to stdout and the log and the run
    // ends.
    const platform::SectionMicros sections = platform::TakeFrameProfile();
    if (frameCount_ == framesBefore || (benchGate_ && !benchGate_())) return;
    benchSamples_.push_back(platform::MakeFrameSample(platform::WallMicroseconds() - passStartMicros, sections));
    if (static_cast<long>(benchSamples_.size()) < *options_.benchFrames) return;
    const std::string figures = platform::FormatFrameBench(platform::SummarizeFrames(benchSamples_));
    std::printf("%s\n", figures.c_str());
    std::fflush(stdout);
    platform::LogInfo("bench " + figures);
    RequestQuit(kExitNormal);
}

void Framework::Present() {
    int width = 0;
    int height = 0;
    // Drawable size, not window size: on high-DPI displays they differ, and the device presents at
    // the real pixel size.
    SDL_GL_GetDrawableSize(window_, &width, &height);
    // Lock order is presentMutex_, then the device mutex; any other code taking both must keep
    // that order.
    std::lock_guard present(presentMutex_);
    std::lock_guard device(device_->Mutex());
    device_->Present(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    SDL_GL_SwapWindow(window_);
}

void Framework::TakeScreenshots() {
    // One read and one PNG encode serve every queued request; if either yields nothing, each
    // request fails the replay.
    if (screenshots_.empty()) return;
    const std::optional<image::Image> frame = device_->ReadBackBuffer();
    platform::Bytes png;
    if (frame && !frame->levels.empty()) png = image::EncodePng(frame->levels[0].data, frame->width, frame->height);
    std::error_code ignored;
    std::filesystem::create_directories(options_.screenshotDirectory, ignored);
    for (const ScreenshotRequest& request : screenshots_) {
        const std::filesystem::path path = options_.screenshotDirectory / (request.name + ".png");
        if (png.empty() || !platform::WriteFileAtomically(path, png)) {
            FailReplay(request.where + ": cannot write the screenshot " + path.string());
        } else {
            platform::LogInfo("screenshot " + path.string());
        }
    }
    screenshots_.clear();
}

void Framework::SimulateDeviceLoss(int renderSteps) {
    std::lock_guard step(stepMutex_);
    platform::LogInfo(platform::Format("device lost (simulated) for %d render steps", renderSteps));
    deviceIsLost_ = true;
    // Negative counts become 0, so the next render step resets at once.
    lostStepsLeft_ = std::max(renderSteps, 0);
}

void Framework::SimulateDeviceRecreate() {
    std::lock_guard step(stepMutex_);
    platform::LogInfo("device re-creation (simulated)");
    // Marked lost as well, so IsDeviceLost reports true and real-time sleeps apply until the next
    // render step re-creates.
    deviceIsLost_ = true;
    recreatePending_ = true;
}

// Under stepMutex_. Lost (when the objects were reset), then reset.
bool Framework::ResetDeviceObjects() {
    // Lost fires only if objects are currently reset, so a first reset never fires an unmatched
    // lost. On failure the device keeps its lost state and quit is requested.
    ReleaseDeviceObjects(false);
    if (deviceReset_ && !deviceReset_(*device_)) {
        platform::LogError("the device-reset callback failed; the program ends");
        RequestQuit(kExitDeviceFailed);
        return false;
    }
    objectsReset_ = true;
    deviceIsLost_ = false;
    lostStepsLeft_ = 0;
    return true;
}

// Under stepMutex_. Lost, destroyed, created, reset.
bool Framework::RecreateDeviceObjects() {
    // Lost (if reset) then destroyed (if created) run first, and leftovers are counted before
    // created builds new objects, so the count shows only what the release callbacks left behind.
    ReleaseDeviceObjects(true);
    LogLeftovers(device_->LiveResources());
    if (deviceCreated_ && !deviceCreated_(*device_)) {
        platform::LogError("the device-created callback failed; the program ends");
        RequestQuit(kExitDeviceFailed);
        return false;
    }
    objectsCreated_ = true;
    return ResetDeviceObjects();
}

// The flags pair each release with a successful acquire: lost runs once per reset and destroyed
// once per create, whether loss, re-creation or Shutdown calls this.
void Framework::ReleaseDeviceObjects(bool destroy) {
    if (objectsReset_) {
        objectsReset_ = false;
        if (deviceLost_) deviceLost_();
    }
    if (destroy && objectsCreated_) {
        objectsCreated_ = false;
        if (deviceDestroyed_) deviceDestroyed_();
    }
}

}  // namespace window
