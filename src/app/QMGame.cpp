/*
 * Starts and runs the game. It chooses the data and save folders, opens the log, installs an
 * optional fixed-step clock, builds the window framework with the game's callbacks and condition
 * hooks, applies the command line's start request and runs the main loop. The framework lives on
 * RunGame's stack. The globals that point at it and at its device are set only after Create
 * succeeds and cleared once Run returns, and the device pointer is cleared before the game's
 * objects are released.
 */
#include "app/QMGame.h"

#include <cstdio>
#include <cstdlib>

#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "app/Callbacks.h"
#include "app/GameLoop.h"
#include "logic/Condition.h"
#include "app/state/GameState.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/window/Framework.h"
#include "save/SaveFile.h"

namespace app {

namespace {

// Must run after ChooseDirectories, because the save folder's path becomes the instance key. Any
// mode other than Windowed, Default included, asks for fullscreen.
window::FrameworkOptions MakeFrameworkOptions(const Options& options) {
    window::FrameworkOptions framework;
    framework.headless = options.headless;
    framework.fullscreen = options.windowMode != WindowMode::Windowed;
    framework.instanceKey = g_SaveDir.string();
    if (options.screenshotDir) framework.screenshotDirectory = *options.screenshotDir;
    if (options.replayFile) framework.replayFile = *options.replayFile;
    framework.exitAfterFrames = options.exitAfterFrames;
    framework.benchFrames = options.benchFrames;
    return framework;
}

// These are hooked up before Create, so the device callbacks are in place when Create builds the
// device. Frame move does nothing; the game advances in GameLoop, the game step.
void RegisterCallbacks(window::Framework& framework) {
    framework.SetCallbackDeviceCreated(OnDeviceCreated);
    framework.SetCallbackDeviceReset(OnDeviceReset);
    framework.SetCallbackDeviceLost(OnDeviceLost);
    framework.SetCallbackDeviceDestroyed(OnDeviceDestroyed);
    framework.SetCallbackFrameRender(OnFrameRender);
    framework.SetCallbackFrameMove([](double, float) {});
    framework.SetCallbackGameStep(GameLoop);
    // The frame benchmark measures what is on screen once loaded, never a loading screen.
    framework.SetBenchGate([] { return g_GameStage != Game_LoadGame && g_GameStage != Game_ChangeScene; });
}

// Fails only when the data folder is missing. A save folder that cannot be created does not stop
// start-up, because the error_code form of create_directories reports instead of throwing and the
// report is not read.
bool ChooseDirectories(const Options& options) {
    g_ExeDir = platform::ExecutableDirectory();
    g_DataDir = platform::ChooseDataDirectory(options.dataDir);
    if (!platform::fs::is_directory(g_DataDir)) {
        platform::LogError("the data directory " + g_DataDir.string() + " does not exist");
        return false;
    }
    g_SaveDir = platform::ChooseSaveDirectory(g_DataDir, options.saveDir);
    std::error_code error;
    platform::fs::create_directories(g_SaveDir, error);
    return true;
}

void ApplyStartRequest(const StartRequest& start) {
    switch (start.kind) {
        case StartKind::Intro: g_GameStage = Game_Intro; break;
        case StartKind::Title: g_GameStage = Game_Title; break;
        case StartKind::Scene: StartAtScene(start.scene, start.camera, start.startPoint); break;
        case StartKind::Load:
            // The command line counts slots from 1 and g_LoadSlot from 0, so slot 1 loads
            // g_LoadSlot 0.
            g_LoadSlot = start.slot - 1;
            g_bLoadSave = true;
            g_GameStage = Game_LoadGame;
            break;
        case StartKind::NewGame:
            g_bNewGame = true;
            g_GameStage = Game_LoadGame;
            break;
    }
}

int ExitStatusFor(const window::CreateResult& created) {
    switch (created.status) {
        case window::CreateStatus::Ready: return kExitOk;
        // Another instance already running ends the program with the success status, not an error.
        case window::CreateStatus::AlreadyRunning: return kExitOk;
        case window::CreateStatus::BadReplay:
        case window::CreateStatus::Failed: break;
    }
    std::fprintf(stderr, "quillmoor: %s\n", created.error.c_str());
    return kExitBadArguments;
}

}  // namespace

int RunGame(const Options& options) {
    if (!ChooseDirectories(options)) return kExitBadArguments;
    // Headless runs play their sound into OpenAL's silent device (unless told otherwise), so
    // sounds still play, end and report their positions.
    if (options.headless) ::setenv("ALSOFT_DRIVERS", "null", 0);
    platform::OpenLogFile(options.logFile ? *options.logFile : (g_SaveDir / "quillmoor.log").string());
    platform::LogInfo("data: " + g_DataDir.string() + ", saves: " + g_SaveDir.string());
    if (options.fixedDt) platform::SetGameClock(std::make_unique<platform::ManualClock>(*options.fixedDt));
    // Records whether the command line named a window mode at all; WindowModeChosen reads it back.
    SetWindowModeChosen(options.windowMode != WindowMode::Default);

    window::Framework framework;
    RegisterCallbacks(framework);
    RegisterShellReplayConditions();
    InstallAnimationConditionEvaluators();
    InstallCharacterHooks();
    const window::CreateResult created = framework.Create(MakeFrameworkOptions(options));
    if (created.status != window::CreateStatus::Ready) return ExitStatusFor(created);

    g_pFramework = &framework;
    g_pDevice = framework.GetDevice();
    InstallShellServices(framework);
    framework.SetCallbackMsgProc(OnMessage);
    ApplyStartRequest(options.start);

    const int status = framework.Run();
    // Run shut the device down: nothing may lock or use it while the game's objects go.
    g_pDevice = nullptr;
    ReleaseGameObjects();
    g_Shell = {};
    g_pFramework = nullptr;
    return status;
}

}  // namespace app
