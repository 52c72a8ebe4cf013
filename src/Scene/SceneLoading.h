#pragma once
// Loading scenes: the game-data file of a scene into a world (LoadScene), entering an act
// (its characters and the pictures and lights of all its scenes), and the two steps of the
// stage machine that use them: the game load and the scene change.
#include <functional>
#include <string>


struct World;
struct Act;

// Reads the scene's game-data file ("GameLoader\<scene>.gd"; ".gd" is added when the name
// lacks it) into `world`: the world file it names (entering that world file's act first), and
// each camera view's click areas, event boards, pictures and lights. The world takes the
// scene's name; the leader and the follower are now in it. False when the file cannot be
// read ("can not find <file>"), names no world file, or the act or the world file fails.
bool LoadScene(World& world, const std::string& sceneName);
// The same on a world that is thrown away afterwards: it fills the caches of pictures and
// lights, and leaves the characters and the world's name alone.
bool PreloadActScene(World& world, const std::string& sceneName);

// Creates the characters the act's world files name that do not exist yet, with their
// models. False (after its message) when a world file lists no models, a model file lies
// outside "SceneBG" and "Role", or a model cannot be loaded or made drawable.
bool LoadActModels(const Act& act);

// The Game_LoadGame step: the act list, the scene of "init.txt" (or of StartAtScene, or of a
// saved game's pending scene change), its camera, the characters at their start points,
// then play; Game_Err when the world cannot be loaded. The shell makes the in-game cursor
// before it.
void GameLoadGameStep();
// The Game_ChangeScene step: to g_NextScene, g_NextCamera and g_NextStartPoint. A scene of
// another act loads behind the loading screen (black, then fading in; the new scene fades in
// too when the load took over 200 ms); a scene of the same act loads at once.
void GameChangeSceneStep();

// Asks for a change to this scene, view and start point (empty: everyone stays where they
// stand): the pending scene change is filled and the stage set to Game_ChangeScene.
void RequestSceneChange(const std::string& scene, const std::string& camera, const std::string& startPoint);

// A game load that starts at this scene, camera and start point instead of "init.txt":
// stored, the new game's person list read (the NPCs in their places), and the stage set to
// Game_LoadGame.
void StartAtScene(const std::string& scene, const std::string& camera, const std::string& startPoint);

// The loading screen's progress text ("begin loadAct", ...); logged at the debug level and
// handed to the hook (the HUD's loading status) when one is installed.
extern std::string g_LoadingText;
extern std::function<void(const std::string& text)> g_LoadingTextShown;
void SetLoadingText(const std::string& text);
// "XWFLOADFAILED" after a world failed to load; empty otherwise.
extern std::string g_LoadErrorText;

// The loading screen's chapter banner (g_LoadingScreenKind): 1, 2 or 3 for the first of the
// clues "Chapter1to2", "Chapter2to3" and "Chapter3to4" owned, 0 for none.
void ChooseChapterBanner();

// Debug keys: F5 makes the next view of the scene current (the same one when it has only one),
// F6 changes to the next scene of the act list (at the first view its game-data file names and
// the first start point of its world file).
// True when the key was one of them.
bool HandleSceneDebugKey(int virtualKey);
