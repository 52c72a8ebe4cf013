/*
 * Loads scenes into World objects and drives the two loading steps of the game's stage machine.
 * ReadGameData parses a scene's game-data file, and its SceneInfo entry calls EnterAct. When that
 * world file belongs to an act other than g_pCurrentAct, EnterAct tears down the old act, loads
 * the new act's models, preloads its other scenes, and applies speeds, paths and the person list;
 * it then reads the world file. GameLoadGameStep and GameChangeSceneStep build a fresh World and
 * load it, and only a successful load is moved into g_pWorld with the stage set to Game_Play; a
 * failure goes through FailLoad to Game_Err. RequestSceneChange and StartAtScene only record what
 * to load and set the stage, so the load itself runs in a later step.
 */
#include "Scene/SceneLoading.h"

#include <optional>

#include "Scene/ActList.h"
#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/GameDataFile.h"
#include "Scene/PersonList.h"
#include "Scene/SceneRules.h"
#include "Scene/TextScan.h"
#include "Scene/WalkingArea.h"
#include "Scene/World.h"
#include "Scene/WorldFile.h"
#include "app/state/GameState.h"
#include "app/state/StartFiles.h"
#include "logic/FollowUps.h"
#include "media/Animation2D.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "platform/window/Messages.h"
#include "render/D3DModel.h"
#include "story/GameUI.h"

// Holds the last text given to SetLoadingText; the hook, when one is set, is called with each new
// text.
std::string g_LoadingText;
std::function<void(const std::string& text)> g_LoadingTextShown;
std::string g_LoadErrorText;

namespace {

// Set by StartAtScene and read by ChooseStart. It stays set until the reset below clears it, so
// later game loads also start there unless a save is being loaded.
std::optional<app::NewGameStart> g_StartOverride;

// The registered callback empties the loading texts and clears the start override whenever the
// registered resets run.
const ResetRegistration kLoadingReset([] {
    g_LoadingText.clear();
    g_LoadErrorText.clear();
    g_StartOverride.reset();
});

constexpr const char* kWorldLoadFailed = "XWFLOADFAILED";
constexpr int kActChangeBlackMs = 20000;   // long enough to hold the screen black through a load
constexpr int kLoadingFadeInMs = 800;
// During an act change, a load that takes longer than this gets a second fade-in once it ends.
constexpr uint32_t kSlowLoadMs = 200;
constexpr int kNextViewKey = window::VK_F1 + 4;   // F5
constexpr int kNextSceneKey = window::VK_F1 + 5;  // F6
// The clues that mark the passages between chapters, in the order of their banners.
constexpr const char* kChapterClues[] = {"Chapter1to2", "Chapter2to3", "Chapter3to4"};

std::string WithoutGdExtension(const std::string& name) {
    // Cuts at the first ".gd" anywhere in the name, e.g. "Hall.gd" gives "Hall".
    const size_t at = name.find(".gd");
    return at == std::string::npos ? name : name.substr(0, at);
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    // Replaces only the first occurrence; text without it comes back unchanged.
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// ---- Game-data files ---------------------------------------------------------------------------

void ApplyAttribute(CameraScene& view, const AttributeRecord& attribute) {
    // Column 1 names the background animations; when it is empty or the placeholder "Click Here",
    // no animations are taken. Column 2 holds the foreground animations, 3 the camera animations,
    // 4 the light file, 0 the name and 6 the view flag.
    if (!attribute[1].empty() && attribute[1] != "Click Here") {
        SetLoadingText("begin loadC2DAni" + attribute[1]);
        view.backgroundAnis = GetAnimationSet(attribute[1]);
        view.foregroundAnis = GetAnimationSet(attribute[2]);
        SetLoadingText("begin loadC2DAni" + attribute[3]);
        view.cameraAnis = GetAnimationSetInView(attribute[3], view.camera);
    }
    // The light file is loaded only when DataPath finds it; otherwise it is skipped without a
    // message.
    if (const auto path = DataPath("Light\\" + attribute[4])) LoadLightFile(view.lights, *path, g_pDevice);
    view.attributeName = attribute[0];
    view.viewFlag = attribute[6] == "Yes";
}

void ApplyCameraBlock(CameraScene& view, const GameDataCamera& block) {
    for (const ClickAreaRecord& record : block.clickAreas) {
        auto area = std::make_unique<CClickableArea>();
        area->event = MakeEventRecord(record.values, kClickAreaColumns);
        // Only an area whose event changes the cursor shape ignores the click point; every other
        // area uses it, including one without an event.
        area->usesClickPoint = !(area->event && area->event->typeCode == kEventCursorShape);
        area->points = record.points;
        view.clickAreas.push_back(std::move(area));
    }
    for (const auto& values : block.boardEvents) {
        // Each board event is keyed by its first value, or by an empty name when the record has
        // none.
        view.boardEvents.push_back({values.empty() ? std::string() : values[0], MakeEventRecord(values, kBoardEventColumns)});
    }
    for (const AttributeRecord& attribute : block.attributes) ApplyAttribute(view, attribute);
}

// Declared here because ReadGameData, below, enters the act while reading the SceneInfo entry.
bool EnterAct(World& world, const std::string& sceneName);

bool ReadGameData(World& world, const std::string& sceneName, bool preload) {
    std::string fileName = sceneName;
    if (fileName.find(".gd") == std::string::npos) fileName += ".gd";
    // A preload leaves the world's name alone, since that world is thrown away afterwards.
    if (!preload) world.name = WithoutGdExtension(sceneName);
    const auto path = DataPath("GameLoader\\" + fileName);
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) {
        platform::ShowMessage("can not find " + fileName);
        return false;
    }
    bool namedWorld = false;
    for (const GameDataEntry& entry : ParseGameDataFile(*bytes, fileName).entries) {
        switch (entry.kind) {
            case GameDataEntry::Kind::SceneInfo:
                namedWorld = true;
                world.worldFileName = entry.worldFile;
                SetLoadingText("begin loadXWFFile");
                // A failing act or world file stops reading at once; later entries of the file are
                // left unapplied.
                if (!EnterAct(world, WithoutGdExtension(sceneName))) return false;
                break;
            case GameDataEntry::Kind::SceneId: world.sceneId = entry.sceneId; break;
            case GameDataEntry::Kind::Camera:
                // A camera block naming a view the world lacks is reported and skipped; the other
                // blocks still apply.
                if (CameraScene* view = world.FindCamera(entry.camera.name)) {
                    ApplyCameraBlock(*view, entry.camera);
                } else {
                    platform::ShowMessage("gameData is error,Camera not match");
                }
                break;
        }
    }
    // Without a SceneInfo entry no world file was read, so the scene cannot be used.
    if (!namedWorld) {
        platform::LogError("the game-data file GameLoader\\" + fileName + " names no world file (no <SceneInfo line)");
        return false;
    }
    if (!preload) {
        for (Character* character : {GetLeader(), GetFollower()}) {
            if (character) character->sceneName = world.name;
        }
    }
    return true;
}

// ---- Acts --------------------------------------------------------------------------------------

void LeaveCurrentAct() {
    // The lock stays empty when there is no device. Otherwise the device's mutex is held for the
    // whole teardown and released on return.
    std::unique_lock<gfx::DeviceMutex> lock;
    if (g_pDevice) lock = std::unique_lock(g_pDevice->Mutex());
    ClearActPaths();
    DeleteActCharacters();
    TrimCaches();
}

void PreloadOtherScenes(const Act& act, const std::string& sceneName) {
    for (const std::string& scene : act.scenes) {
        // This is a substring match: any scene whose name contains the one being loaded is
        // skipped, e.g. loading "Room1" also skips "Room10.xwf".
        if (scene.find(sceneName) != std::string::npos) continue;
        const std::string gameData = Replaced(scene, ".xwf", ".gd");
        // Each preload world is discarded at the end of its iteration; only what loading it left
        // in the caches remains.
        auto world = std::make_unique<World>();
        if (!PreloadActScene(*world, gameData)) platform::LogDebug(gameData + " load is err!");
    }
}

void ApplyActSpeeds(const Act& act) {
    // Roles without a character are skipped; value 2 sets the run speed and value 1 the walk rate.
    for (const auto& [role, values] : act.speeds) {
        if (Character* character = FindCharacter(role)) {
            character->runSpeed = static_cast<float>(values[2]);
            SetWalkRate(*character, static_cast<float>(values[1]));
        }
    }
}

// A character entity's model: loaded from entry `modelId` of the world file's model list and
// made drawable. Null after its message.
std::unique_ptr<D3DMODEL> MakeCharacterModel(const CharacterEntity& entity, const std::vector<std::string>& files) {
    // An id outside the model list gets the same message form as a failed load, naming the id and
    // the character instead of a file.
    if (entity.modelId < 0 || entity.modelId >= static_cast<int>(files.size())) {
        platform::ShowMessage(platform::Format("Failed to Load XMF %s", ("model ID " + std::to_string(entity.modelId) +
                                                                          " of " + entity.name).c_str()));
        return nullptr;
    }
    auto model = std::make_unique<D3DMODEL>();
    model->characterName = entity.name;
    model->SetPath(files[entity.modelId]);
    if (!model->Load()) {
        platform::ShowMessage(platform::Format("Failed to Load XMF %s", files[entity.modelId].c_str()));
        return nullptr;
    }
    if (!g_pDevice || !model->Create(*g_pDevice)) {
        platform::ShowMessage("Fail to Init Model");
        return nullptr;
    }
    // Creating the model puts it at the origin; it stands where the world file placed it.
    model->position = {entity.matrix.m[3][0], entity.matrix.m[3][1], entity.matrix.m[3][2]};
    // The rotation is set only when the matrix decomposes; otherwise the model keeps the rotation
    // it was created with.
    if (const auto parts = math::Decompose(entity.matrix)) model->rotation = parts->rotation;
    ApplyRoleRules(*model, entity.name);
    model->displayFlags |= render::kDisplayDrawn;
    return model;
}

bool EnterAct(World& world, const std::string& sceneName) {
    Act* act = FindActOfScene(world.worldFileName);
    if (!act) {
        platform::ShowMessage("Load Act Failed!");
        return false;
    }
    // The act is set up only when entering a different one; a scene of the current act just reads
    // its world file. The old act is torn down before the new one becomes current, and its models
    // exist before speeds, paths and the person list are applied.
    if (act != g_pCurrentAct) {
        if (g_pCurrentAct) LeaveCurrentAct();
        g_pCurrentAct = act;
        SetLoadingText("begin load talkDlgFile");
        if (!LoadActModels(*act)) return false;
        PreloadOtherScenes(*act, sceneName);
        ApplyActSpeeds(*act);
        CreatePathForCurAct();
        ApplyPersonList(g_bRestoreFromSave);
    }
    if (!ReadWorldFile(world.worldFileName, world)) return false;
    world.loaded = true;
    // When restoring a save, the person list is applied a second time, after the world file has
    // been read.
    if (g_bRestoreFromSave) ApplyPersonList(true);
    return true;
}

// ---- The game load -----------------------------------------------------------------------------

// A scene that cannot be loaded leaves nothing to play: the game waits in Game_Err.
void FailLoad(const std::string& scene) {
    g_GameStage = Game_Err;
    g_LoadErrorText = kWorldLoadFailed;
    platform::LogError("the scene " + scene + " cannot be loaded (" + kWorldLoadFailed + ")");
}

app::NewGameStart ChooseStart() {
    // The order of precedence is a saved game's pending scene, then StartAtScene's override, then
    // init.txt; with none of these, the start is empty.
    if (g_bLoadSave) return {g_NextScene, g_NextCamera, {}};
    if (g_StartOverride) return *g_StartOverride;
    const auto path = DataPath("GameLoader\\init.txt");
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) platform::LogWarning("GameLoader\\init.txt cannot be read; no scene to start in");
    return bytes ? app::ParseInitFile(*bytes) : app::NewGameStart{};
}

void ReadLoadingInfo() {
    const auto path = DataPath("GameLoader\\LoadingInfo.ldg");
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    // An unreadable file leaves no loading pairs instead of failing the load.
    g_LoadingPairs = bytes ? app::ParseLoadingInfo(*bytes) : std::vector<std::pair<std::string, int>>{};
}

void SetBrotherMode() {
    // A new game always joins the brothers as a team. A restored game follows the saved mode: "3"
    // is the team, "1" or "2" separates that brother, and anything else changes nothing.
    if (!g_bRestoreFromSave) {
        JoinTeam(kFirstBrother, kSecondBrother, true);
        return;
    }
    if (g_BrotherMode == "3") {
        JoinTeam(kFirstBrother, kSecondBrother, true);
    } else if (g_BrotherMode == "1") {
        Separate(kFirstBrother, true);
    } else if (g_BrotherMode == "2") {
        Separate(kSecondBrother, true);
    }
    // Clearing the restore flag makes the saved mode apply only once; later scene changes no
    // longer see a restore.
    g_bRestoreFromSave = false;
}

void LoadGameData() {
    if (g_pAudio0 && g_pAudio0->IsPlaying()) g_pAudio0->Stop();
    ReadLoadingInfo();
    g_pRoles = std::make_unique<RoleSet>();
    const app::NewGameStart start = ChooseStart();
    // The old world is deleted before the new one is built, and a failed load installs nothing in
    // its place.
    DeleteWorld(g_pWorld);
    auto world = std::make_unique<World>();
    SetLoadingText("begin creat" + start.scene);
    if (!LoadScene(*world, start.scene)) {
        DeleteWorld(world);
        FailLoad(start.scene);
        return;
    }
    SetLoadingText("begin changecamera" + start.camera);
    world->startPointName = start.startPoint;
    // The camera is chosen while the world is still local; only afterwards does it become
    // g_pWorld.
    ChangeCamera(*world, start.camera);
    g_pWorld = std::move(world);
    SetupCharactersForScene(g_pWorld->grounds);
    // A new game's brothers walk as a team from the start; they lead and follow before they
    // are placed, so that the start point places them.
    if (!g_bRestoreFromSave) JoinTeam(kFirstBrother, kSecondBrother, false);
    for (Character* character : {GetLeader(), GetFollower()}) {
        if (!character) continue;
        character->sceneName = g_pWorld->name;
        character->viewName = g_pWorld->cameraName;
    }
    // Only a new game places the characters at the start point; a restored game leaves their
    // placement alone.
    if (!g_bRestoreFromSave) PlaceAtLoadStartPoints(*g_pWorld, start.startPoint);
    SetLoadingText("finish loadgamedata");
    SetBrotherMode();
}

// ---- Debug keys ----------------------------------------------------------------------------------

// The first start point of a scene's world file, without its ".L" or ".F".
std::string FirstStartPointOf(const std::string& scene) {
    World world;
    if (!ReadWorldFile(scene + ".xwf", world) || world.startPoints.empty()) return {};
    const std::string& name = world.startPoints.front().name;
    // Drops the last two characters, e.g. "Gate.L" gives "Gate"; a shorter name gives an empty
    // string, as does a world file that cannot be read or has no start points.
    return name.substr(0, name.size() >= 2 ? name.size() - 2 : 0);
}

// The first view a scene's game-data file names.
std::string FirstViewOf(const std::string& scene) {
    const auto path = DataPath("GameLoader\\" + scene + ".gd");
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) return {};
    for (const GameDataEntry& entry : ParseGameDataFile(*bytes, scene + ".gd").entries) {
        if (entry.kind == GameDataEntry::Kind::Camera) return entry.camera.name;
    }
    return {};
}

void ShowNextView() {
    auto& views = g_pWorld->cameras;
    if (views.empty()) return;
    size_t next = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        // The successor of the current view wraps around, so with three views the third is
        // followed by the first. When the current view is not in the list, the first view is
        // shown.
        if (views[i].get() == g_pWorld->currentCamera) next = (i + 1) % views.size();
    }
    ChangeCamera(*g_pWorld, views[next]->name);
}

void GoToNextScene() {
    std::vector<std::string> scenes;
    for (const auto& act : g_Acts) {
        // Every scene of every act, in act order and without ".xwf", to be compared with the
        // world's name.
        for (const std::string& scene : act->scenes) scenes.push_back(Replaced(scene, ".xwf", ""));
    }
    if (scenes.empty()) return;
    size_t next = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] == g_pWorld->name) next = (i + 1) % scenes.size();
    }
    // This only requests the change; the scene loads in the next Game_ChangeScene step. After the
    // last scene comes the first.
    RequestSceneChange(scenes[next], FirstViewOf(scenes[next]), FirstStartPointOf(scenes[next]));
}

}  // namespace

void ChooseChapterBanner() {
    g_LoadingScreenKind = 0;
    // The first owned clue in kChapterClues order wins, e.g. owning both "Chapter2to3" and
    // "Chapter3to4" gives 2.
    for (int kind = 1; kind <= 3; ++kind) {
        if (GetGameUI().HasClue(kChapterClues[kind - 1])) {
            g_LoadingScreenKind = kind;
            return;
        }
    }
}

void SetLoadingText(const std::string& text) {
    g_LoadingText = text;
    platform::LogDebug(text);
    if (g_LoadingTextShown) g_LoadingTextShown(text);
}

bool LoadScene(World& world, const std::string& sceneName) { return ReadGameData(world, sceneName, false); }

bool PreloadActScene(World& world, const std::string& sceneName) { return ReadGameData(world, sceneName, true); }

bool LoadActModels(const Act& act) {
    for (const std::string& worldFile : act.scenes) {
        const auto path = DataPath("XWF\\" + worldFile);
        const auto text = path ? scene::ReadWholeEightBitFile(*path) : std::nullopt;
        if (!text) {
            platform::LogWarning("the world file XWF\\" + worldFile + " of act " + act.actName + " cannot be read");
            continue;
        }
        const auto files = ReadModelFileList(*text);
        // A readable world file without a model list aborts the whole act, while an unreadable one
        // is only skipped.
        if (!files) return false;
        for (const CharacterEntity& entity : ReadCharacterEntities(*text)) {
            // A character that already exists, whether from an earlier world file of this act or
            // from before, is not made again.
            if (FindCharacter(entity.name)) continue;
            auto model = MakeCharacterModel(entity, *files);
            if (!model) return false;
            CreateCharacter(std::move(model));
        }
    }
    return true;
}

void GameLoadGameStep() {
    RemoveGameMouse();
    g_InGameMenuState = 9;
    SetLoadingText("begin start initUIBG.");
    DeleteWorld(g_pWorld);
    SetLoadingText("begin loadAct");
    LoadActList();
    LoadSceneRules();
    BeginLoadingScreen();
    SetLoadingText("begin loadGameData");
    g_LoadErrorText.clear();
    LoadGameData();
    EndLoadingScreen();
    // No world means LoadGameData failed and the stage is already Game_Err; the cursor stays
    // removed.
    if (!g_pWorld) return;
    InstallGameMouse();
    g_GameStage = Game_Play;
    if (g_bNewGame) g_TutorialState = -9;
    // Reads and clears the new-game flag in one step, so the opening script starts only on the
    // first load after the flag was set.
    if (std::exchange(g_bNewGame, false)) logic::StartOpeningScript();
    g_InGameMenuState = 0;
}

void GameChangeSceneStep() {
    // Decided before the load, because loading enters the new act and changes g_pCurrentAct.
    const bool actChange = FindActOfScene(WithoutGdExtension(g_NextScene)) != g_pCurrentAct;
    if (actChange) GetFade().FadeIn(kActChangeBlackMs);
    if (g_pWorld) DeleteWorld(g_pWorld->nestedWorld);
    RemoveGameMouse();
    if (actChange) BeginLoadingScreen();
    ChooseChapterBanner();
    SetLoadingText("begin creatscene" + g_NextScene);
    DeleteWorld(g_pWorld);
    auto world = std::make_unique<World>();
    if (actChange) GetFade().FadeIn(kLoadingFadeInMs);
    const uint32_t loadStart = platform::TimeMs();
    if (!LoadScene(*world, g_NextScene)) {
        DeleteWorld(world);
        FailLoad(g_NextScene);
        // The loading screen begun above is ended on failure as well.
        if (actChange) EndLoadingScreen();
        return;
    }
    // A load that took over kSlowLoadMs restarts the fade-in, so the new scene still fades in
    // after the wait.
    if (actChange && platform::TimeMs() - loadStart > kSlowLoadMs) GetFade().FadeIn(kLoadingFadeInMs);
    ChangeCamera(*world, g_NextCamera);
    g_pWorld = std::move(world);
    SetupCharactersForScene(g_pWorld->grounds);
    PlaceAtStartPoint(*g_pWorld, g_NextStartPoint);
    InstallGameMouse();
    if (actChange) EndLoadingScreen();
    g_GameStage = Game_Play;
    // Only a restored game sets the brother mode here; doing so also clears the restore flag.
    if (g_bRestoreFromSave) SetBrotherMode();
    logic::FirePendingSceneEvent();
}

void RequestSceneChange(const std::string& scene, const std::string& camera, const std::string& startPoint) {
    // Only records the request; GameChangeSceneStep reads these values when the stage machine runs
    // it.
    g_NextScene = scene;
    g_NextCamera = camera;
    g_NextStartPoint = startPoint;
    g_GameStage = Game_ChangeScene;
}

void StartAtScene(const std::string& scene, const std::string& camera, const std::string& startPoint) {
    // The story's people stand where a new game puts them; without their records no NPC
    // would be in any scene.
    LoadStartPersons();
    g_StartOverride = app::NewGameStart{scene, camera, startPoint};
    // ChooseStart uses this override unless a saved game is being loaded.
    g_GameStage = Game_LoadGame;
}

bool HandleSceneDebugKey(int virtualKey) {
    if (virtualKey != kNextViewKey && virtualKey != kNextSceneKey) return false;
    // The keys are still reported as handled outside play or without a world, where they do
    // nothing.
    if (g_GameStage != Game_Play || !g_pWorld) return true;
    if (virtualKey == kNextViewKey) {
        ShowNextView();
    } else {
        GoToNextScene();
    }
    return true;
}
