// The loading screen: while a game or an act loads on the main thread, a second thread keeps
// drawing loading frames through the normal render step.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Scene/SceneLoading.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"
#include "story/HudShell.h"

namespace app {

AnimationSet* g_pLoadingAnis = nullptr;

namespace {

window::Framework* g_LoadingFramework = nullptr;
std::thread g_LoadingThread;
std::mutex g_WakeMutex;
std::condition_variable g_Wake;
bool g_ChoseWindowMode = false;

// Draws a loading frame every 100 ms until the run flag is cleared; clearing it also wakes
// the thread from its pause so it ends at once.
void LoadingThreadProc(window::Framework* framework) {
    while (g_bLoadingThreadRun) {
        framework->RenderEnvironmentStep();
        std::unique_lock lock(g_WakeMutex);
        g_Wake.wait_for(lock, std::chrono::milliseconds(100), [] { return !g_bLoadingThreadRun.load(); });
    }
}

void BeginLoading() {
    window::Framework* framework = g_LoadingFramework;
    JoinLoadingThread();
    framework->SetCallbackFrameRender(OnLoadingFrameRender);
    g_bLoadingThreadRun = true;
    g_LoadingThread = std::thread(LoadingThreadProc, framework);
}

void EndLoading() {
    {
        std::lock_guard lock(g_WakeMutex);
        g_bLoadingThreadRun = false;
    }
    g_Wake.notify_all();
    g_LoadingFramework->SetCallbackFrameRender(OnFrameRender);
}

void SetGameMouse(bool installed) {
    window::Framework* framework = g_LoadingFramework;
    if (!installed) {
        framework->SetCallbackMouse({}, false);
        return;
    }
    // Mouse messages reach the game only while it is not paused (the in-game menu is up).
    framework->SetCallbackMouse(
        [](bool left, bool right, bool middle, bool side1, bool side2, int wheel, int x, int y) {
            if (!g_GamePaused) OnGameMouse(left, right, middle, side1, side2, wheel, x, y);
        },
        true);
}

}  // namespace

void JoinLoadingThread() {
    if (!g_LoadingThread.joinable()) return;
    if (g_bLoadingThreadRun) EndLoading();
    g_LoadingThread.join();
}

void InstallShellServices(window::Framework& framework) {
    g_LoadingFramework = &framework;
    g_Shell.beginLoadingScreen = BeginLoading;
    g_Shell.endLoadingScreen = EndLoading;
    g_Shell.setGameMouse = SetGameMouse;
    g_LoadingTextShown = ShowLoadingStatus;
}

void SetWindowModeChosen(bool chosen) { g_ChoseWindowMode = chosen; }
bool WindowModeChosen() { return g_ChoseWindowMode; }

}  // namespace app
