#pragma once
// The shell's game-wide state: the stage the game is in, the pending scene change, the start
// flags of a game load, the pause flag and where the data lives. Every subsystem reads and sets
// these (an event changes the stage, the menus pause the game), so they live here, below all
// of them, rather than with the stage machine that steps through them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Vector.h"

namespace gfx {
class Device;
}
namespace window {
class Framework;
}

// g_GameStage values; the step of any other value does nothing (3, 11 and 12 are unused).
enum GameStage : int {
    Game_LoadGame = 0,
    Game_Play = 1,
    Game_Script = 2,
    Game_Err = 4,
    Game_Intro = 5,
    Game_ChangeScene = 6,
    Game_Title = 7,
    Game_Molecule = 8,
    Game_Pairing = 9,
    Game_Picross = 10,
    Game_NewGameComic = 13,
    Game_Credits = 14,
};

extern int g_GameStage;
// "Game_Title" for 7, and back; nothing for values that are not stages.
const char* GameStageName(int stage);
std::optional<int> GameStageFromName(std::string_view name);

// Step of the intro (0..4) and the time the logo appeared.
extern int g_IntroStep;
extern uint32_t g_LogoShownTime;
// Sub-states of the title menu and of the in-game menu key machine, and of the hint boxes.
extern int g_TitleMenuState;
extern int g_InGameMenuState;
extern int g_TutorialState;

// The pending scene change, filled by whoever wants one before setting Game_ChangeScene.
extern std::string g_NextScene;
extern std::string g_NextCamera;
extern std::string g_NextStartPoint;
extern std::string g_PendingEventName;  // fired once the new scene has loaded; empty: none

// How the next game load starts.
extern bool g_bNewGame;
extern bool g_bLoadSave;
extern bool g_bRestoreFromSave;
extern std::string g_BrotherMode;  // "1", "2" or "3" from a saved game

// The loading screen: its thread runs while the flag is set; the kind picks the chapter picture.
extern std::atomic<bool> g_bLoadingThreadRun;
extern std::atomic<int> g_LoadingScreenKind;
// Lines of "LoadingInfo.ldg": (text, number).
extern std::vector<std::pair<std::string, int>> g_LoadingPairs;

// The last ground point a click picked.
extern math::Vec3 g_WalkTarget;

// Set while the in-game menu is up: timers leave the time out, the world gets no mouse.
extern bool g_GamePaused;

// The program's folder, its data folder and the folder of saves and settings.
extern std::filesystem::path g_ExeDir;
extern std::filesystem::path g_DataDir;
extern std::filesystem::path g_SaveDir;

// The file a data name (Windows style: backslashes, any letter case) names inside the data
// folder; nothing when the name would leave it (logged).
std::optional<std::filesystem::path> DataPath(std::string_view name);
// The same under the save folder.
std::optional<std::filesystem::path> SavePath(std::string_view name);

// The window framework the game runs in and the device it draws with; null while they do not
// exist (tests give subsystems a device without a framework).
extern window::Framework* g_pFramework;
extern gfx::Device* g_pDevice;

// The shell's services that subsystems call; the shell installs them at start-up (until then
// they do nothing).
struct ShellServices {
    // Switch the frame render to the loading screen and start the thread that draws it.
    std::function<void()> beginLoadingScreen;
    // Clear g_bLoadingThreadRun (the thread ends) and put the normal frame render back.
    std::function<void()> endLoadingScreen;
    // Install (true) or remove (false) the in-game mouse handler.
    std::function<void(bool)> setGameMouse;
};
extern ShellServices g_Shell;
void BeginLoadingScreen();
void EndLoadingScreen();
void InstallGameMouse();
void RemoveGameMouse();

// Puts the state of every subsystem back to its start values. Each subsystem registers its
// own reset once (at static initialisation) with a ResetRegistration, placed in a source file
// that is linked anyway (the one defining the subsystem's globals), since a static library
// drops object files nothing refers to.
void ResetGameState();
struct ResetRegistration {
    explicit ResetRegistration(std::function<void()> reset);
};
