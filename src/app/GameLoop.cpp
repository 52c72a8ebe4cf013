// The stage machine. Every idle pass runs the step of the current stage, before the frame.
#include "app/GameLoop.h"

#include "Scene/Character.h"
#include "Scene/DrawScene.h"
#include "Scene/GameEvent.h"
#include "Scene/SceneLoading.h"
#include "Scene/SceneReplay.h"
#include "app/Callbacks.h"
#include "app/MenuWiring.h"
#include "story/GameUI.h"
#include "app/state/GameState.h"
#include "logic/FollowUps.h"
#include "logic/Script.h"
#include "logic/Timer.h"
#include "media/Animation2D.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "media/Movie.h"
#include "media/MouseCursor.h"
#include "media/Music.h"
#include "media/PictureSequence.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "platform/window/Framework.h"
#include "platform/window/ReplayConditions.h"
#include "story/Dialogue.h"
#include "story/HudShell.h"
#include "save/SaveFile.h"
#include "save/SaveSlots.h"
#include "save/Settings.h"
#include "save/SlotScreens.h"
#include "ui/Menu.h"

namespace app {

namespace {

constexpr uint32_t kLogoShowMs = 2000;
constexpr int kLogoFadeOutMs = 500;
constexpr int kLogoFadeInMs = 300;
constexpr const char* kLogoMovie = "Logo Movie 640_480.WMV";
constexpr const char* kLoadingAnimations = "loadingAni.ani";

int g_ReportedStage = -1;

void IntroStep() {
    window::Framework& framework = *g_pFramework;
    // The game runs full screen from its first frame, unless the player asked for a window.
    if (framework.IsWindowed() && !WindowModeChosen()) framework.ToggleFullScreen();
    CFade& fade = GetFade();
    switch (g_IntroStep) {
        case 0:
            framework.ShowCursor(false);
            g_pLogoPicture = CreateLogoPicture(g_pDevice, g_DataDir);
            g_LogoShownTime = platform::TimeMs();
            g_IntroStep = 1;
            break;
        case 1:
            if (platform::TimeMs() - g_LogoShownTime <= kLogoShowMs) break;
            if (!fade.Running()) fade.FadeOut(kLogoFadeOutMs);
            g_IntroStep = 2;
            break;
        case 2:
            if (fade.FadeState() != kFadeOutFinished) break;
            fade.FadeIn(kLogoFadeInMs);
            g_pLogoPicture.reset();
            g_IntroStep = 3;
            break;
        case 3:
            if (fade.FadeState() != kFadeInFinished) break;
            g_pMovie = OpenMovie({*g_pDevice, framework.PresentMutex(), g_DataDir, {}}, kLogoMovie);
            g_IntroStep = 4;
            break;
        case 4:
            if (!g_pMovie) g_GameStage = Game_Title;
            break;
    }
}

std::unique_ptr<CAudioPlay> MakeChannel() {
    auto channel = std::make_unique<CAudioPlay>();
    channel->Initialize();
    return channel;
}

// What the title sets up once and every later stage relies on: the options, the four sound
// channels, the loading animations, the shadow textures, the menu object and the slot pictures.
void PrepareShell() {
    // The options are known before any channel plays at their volume.
    LoadSettings();
    for (auto* channel : {&g_pAudio0, &g_pAudio1, &g_pAudio2, &g_pAudio3}) {
        if (!*channel) *channel = MakeChannel();
    }
    if (!g_pLoadingAnis) g_pLoadingAnis = GetPermanentAnimationSet(kLoadingAnimations);
    ApplyChannelVolumes();
    if (!g_pShadowTextures) {
        g_pShadowTextures = std::make_unique<ShadowTextures>();
        g_pShadowTextures->Create(*g_pDevice);
    }
    InstallMenuServices();
    g_pTitleMenu = std::make_unique<TitleMenu>(g_pDevice);
    // The menu cursor takes the system cursor's place over the menus.
    g_pFramework->ShowCursor(false);
    LoadSlotPictures();
}

void TitleStep() {
    RemoveGameMouse();
    if (g_TitleMenuState != 0) {
        // The title comes back after the credits, which hid it.
        if (g_pTitleMenu) g_pTitleMenu->EnsureTitleShown();
        return;
    }
    if (!g_pTitleMenu) {
        PrepareShell();
        SwitchMusic(kTitleMusic);
    } else {
        // Back at the title from elsewhere (a saved game that could not be loaded).
        g_InGameMenuState = menu::kStateTitle;
        g_pTitleMenu->EnsureTitleShown();
        LoadSlotPictures();
    }
    g_TitleMenuState = menu::kTitleBuilt;
    g_pTitleMenu->MenuReturnTo = menu::kReturnToTitle;
}

// A game started without the title (--start) gets what the title would have set up, with the
// title itself out of sight, so sound, the loading screen and the in-game menu work as usual.
void PrepareShellWithoutTitle() {
    if (g_pTitleMenu) return;
    PrepareShell();
    g_pTitleMenu->ShowTitle(false);
    g_pTitleMenu->ShowCursor(false);
    g_TitleMenuState = g_bLoadSave ? menu::kTitleLoad : menu::kTitleNewGame;
}

// A game load starts with a new in-game cursor: it carries the pointer state the mouse
// handler and the events read.
void MakeGameCursor() {
    g_pCursor.reset();
    if (g_pFramework) g_pCursor = std::make_unique<CWinMouseCursor>(g_pFramework->GetCursor(), g_ExeDir);
}

// Characters, the HUD's frame and the conversation's: what play and scripts share.
void UpdateWorldFrame() {
    if (g_pRoles) UpdateCharacters();
    UpdateHud();
    DialogueTick();
}

void PlayStep() {
    UpdateWorldFrame();
    SelectAndDispatchEvents();
    if (g_pCursor) g_pCursor->pointer.ClearClickMarks();
    logic::TickTimers();
}

// The HUD's play panel is hidden once when a script begins, not every frame.
bool g_ScriptPanelHidden = false;
const ResetRegistration kScriptPanelReset([] { g_ScriptPanelHidden = false; });

void EndScript() {
    InstallGameMouse();
    GetGameUI().hud.ShowPlayPanel(true);
    g_ScriptPanelHidden = false;
    g_GameStage = Game_Play;
    g_bSpecialScript = false;
    for (const char* name : {kFirstBrother, kSecondBrother}) {
        if (Character* brother = FindCharacter(name)) {
            brother->footDriven = true;
            brother->running = false;
        }
    }
    logic::RunScriptEndFollowUps(logic::g_Script.name);
}

void ScriptStep() {
    RemoveGameMouse();
    if (!g_ScriptPanelHidden) {
        GetGameUI().hud.ShowPlayPanel(false);
        g_ScriptPanelHidden = true;
    }
    UpdateWorldFrame();
    const int result = logic::RunScriptFrame();
    if (result == 2) {
        platform::LogError("the script " + logic::g_Script.name + " could not load its scene; the game stops here");
        g_ScriptPanelHidden = false;
        g_GameStage = Game_Err;
        return;
    }
    if (result == 1) EndScript();
}

void ErrorStep() {
    // Reported once on entering the stage rather than every frame, so the log stays readable.
    if (g_ReportedStage != Game_Err) platform::LogDebug("ERROR::in GameLoop g_GameStage = Game_Err");
}

}  // namespace

void GameLoop() {
    if (g_pFramework && g_pFramework->IsDeviceLost()) return;
    switch (g_GameStage) {
        case Game_Intro: IntroStep(); break;
        case Game_Play: PlayStep(); break;
        case Game_Script: ScriptStep(); break;
        case Game_Title: TitleStep(); break;
        case Game_Err: ErrorStep(); break;
        case Game_LoadGame:
            PrepareShellWithoutTitle();
            MakeGameCursor();
            if (PrepareGameLoad()) GameLoadGameStep();
            ResumeRestoredMusic();
            break;
        case Game_ChangeScene:
            GameChangeSceneStep();
            ResumeRestoredMusic();
            break;
        case Game_Molecule:
        case Game_Pairing:
        case Game_Picross:
        case Game_NewGameComic:
        case Game_Credits: RemoveGameMouse(); break;
        default: break;
    }
    g_ReportedStage = g_GameStage;
}

void RegisterShellReplayConditions() {
    window::ConditionRegistry& registry = window::ReplayConditions();
    registry.Register("stage", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        const std::optional<int> stage = arguments.size() == 1 ? GameStageFromName(arguments[0]) : std::nullopt;
        if (!stage) return {{}, "stage takes one stage name, such as Game_Title"};
        return {[value = *stage] { return g_GameStage == value; }, {}};
    });
    registry.Register("music", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        if (arguments.size() != 1) return {{}, "music takes one file name, such as Title.wav"};
        return {[name = arguments[0]] {
                    return g_pAudio0 && g_pAudio0->IsPlaying() && platform::EqualsIgnoreCase(g_pAudio0->CurrentFile(), name);
                },
                {}};
    });
    registry.Register("nomusic", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        if (!arguments.empty()) return {{}, "nomusic takes no arguments"};
        return {[] { return !g_pAudio0 || !g_pAudio0->IsPlaying(); }, {}};
    });
    RegisterFadeReplayCondition(registry);
    RegisterSceneReplayConditions(registry);
    RegisterEventReplayConditions(registry);
    RegisterStoryReplayConditions();
    RegisterSaveReplayConditions();
    RegisterMenuReplayConditions();
}

}  // namespace app
