/*
 * Defines the shell's game-wide globals with their start values and the name table of the game
 * stages, and keeps the list of reset functions that ResetGameState runs. The shell's own reset is
 * registered here like any subsystem's. The loading-screen and mouse wrappers call g_Shell's
 * services when installed and otherwise do nothing, except that ending the loading screen still
 * clears the run flag.
 */
#include "app/state/GameState.h"

#include <array>

#include "platform/sys/Files.h"

// These start values are repeated in ResetShellState; a global added or changed here must change
// there too, or a reset leaves it different from a fresh start.
int g_GameStage = Game_Intro;
int g_IntroStep = 0;
uint32_t g_LogoShownTime = 0;
int g_TitleMenuState = 0;
int g_InGameMenuState = -1;
int g_TutorialState = -10;
std::string g_NextScene;
std::string g_NextCamera;
std::string g_NextStartPoint;
std::string g_PendingEventName;
bool g_bNewGame = false;
bool g_bLoadSave = false;
bool g_bRestoreFromSave = false;
std::string g_BrotherMode;
std::atomic<bool> g_bLoadingThreadRun{false};
std::atomic<int> g_LoadingScreenKind{0};
std::vector<std::pair<std::string, int>> g_LoadingPairs;
math::Vec3 g_WalkTarget{};
bool g_GamePaused = false;
std::filesystem::path g_ExeDir;
std::filesystem::path g_DataDir;
std::filesystem::path g_SaveDir;
window::Framework* g_pFramework = nullptr;
gfx::Device* g_pDevice = nullptr;
ShellServices g_Shell;

namespace {

// One entry per GameStage value, so names exist only for those twelve; 3, 11 and 12 have no name.
constexpr std::array<std::pair<int, const char*>, 12> kStageNames = {{
    {Game_LoadGame, "Game_LoadGame"},
    {Game_Play, "Game_Play"},
    {Game_Script, "Game_Script"},
    {Game_Err, "Game_Err"},
    {Game_Intro, "Game_Intro"},
    {Game_ChangeScene, "Game_ChangeScene"},
    {Game_Title, "Game_Title"},
    {Game_Molecule, "Game_Molecule"},
    {Game_Pairing, "Game_Pairing"},
    {Game_Picross, "Game_Picross"},
    {Game_NewGameComic, "Game_NewGameComic"},
    {Game_Credits, "Game_Credits"},
}};

// A function-local static is built on first use, so ResetRegistration objects in other files can
// register during static initialisation, whatever order the files initialise in.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

void ResetShellState() {
    g_GameStage = Game_Intro;
    g_IntroStep = 0;
    g_LogoShownTime = 0;
    g_TitleMenuState = 0;
    g_InGameMenuState = -1;
    g_TutorialState = -10;
    g_NextScene.clear();
    g_NextCamera.clear();
    g_NextStartPoint.clear();
    g_PendingEventName.clear();
    g_bNewGame = g_bLoadSave = g_bRestoreFromSave = false;
    g_BrotherMode.clear();
    g_bLoadingThreadRun = false;
    g_LoadingScreenKind = 0;
    g_LoadingPairs.clear();
    g_WalkTarget = {};
    g_GamePaused = false;
}

const ResetRegistration kShellReset(ResetShellState);

}  // namespace

const char* GameStageName(int stage) {
    for (const auto& [value, name] : kStageNames) {
        if (value == stage) return name;
    }
    return nullptr;
}

std::optional<int> GameStageFromName(std::string_view name) {
    for (const auto& [value, stageName] : kStageNames) {
        if (name == stageName) return value;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> DataPath(std::string_view name) { return platform::ResolvePath(g_DataDir, name); }

std::optional<std::filesystem::path> SavePath(std::string_view name) { return platform::ResolvePath(g_SaveDir, name); }

void BeginLoadingScreen() {
    if (g_Shell.beginLoadingScreen) g_Shell.beginLoadingScreen();
}

void EndLoadingScreen() {
    if (g_Shell.endLoadingScreen) {
        g_Shell.endLoadingScreen();
    } else {
        g_bLoadingThreadRun = false;
    }
}

void InstallGameMouse() {
    if (g_Shell.setGameMouse) g_Shell.setGameMouse(true);
}

void RemoveGameMouse() {
    if (g_Shell.setGameMouse) g_Shell.setGameMouse(false);
}

void ResetGameState() {
    // Runs the resets in registration order; across source files that order follows static
    // initialisation and is not fixed by the language.
    for (const auto& reset : Resets()) reset();
}

ResetRegistration::ResetRegistration(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
