#include <gtest/gtest.h>

#include "Scene/ActList.h"
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/Fade.h"
#include "platform/sys/Clock.h"
#include "render/D3DModel.h"
#include "story/GameUI.h"

namespace {

// Counts the shell's loading screens and mouse changes.
struct ShellProbe {
    int loadingScreens = 0;
    int loadingScreenEnds = 0;
    bool mouseInstalled = false;
    ShellProbe() {
        g_Shell.beginLoadingScreen = [this] {
            ++loadingScreens;
            g_bLoadingThreadRun = true;
        };
        g_Shell.endLoadingScreen = [this] {
            ++loadingScreenEnds;
            g_bLoadingThreadRun = false;
        };
        g_Shell.setGameMouse = [this](bool on) { mouseInstalled = on; };
    }
    ~ShellProbe() { g_Shell = {}; }
};

// A clock that stands for a slow load watched by the loading screen: every time the loader
// asks the time, 250 ms have passed and the loading screen has drawn a frame, which moved the
// fade on by 200 ms.
class SlowLoadClock final : public platform::Clock {
public:
    bool IsFixedStep() const override { return true; }

protected:
    uint64_t Microseconds() const override {
        if (g_bLoadingThreadRun) GetFade().Advance(0.2);
        return now_ += 250000;
    }

private:
    mutable uint64_t now_ = 0;
};

void ChangeTo(const std::string& scene, const std::string& camera, const std::string& startPoint) {
    RequestSceneChange(scene, camera, startPoint);
    GameChangeSceneStep();
}

TEST(SceneLoading, ANewGameStartsAtTheInitScene) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.StartGame();
    ASSERT_TRUE(g_pWorld);
    EXPECT_EQ(g_GameStage, Game_Play);
    EXPECT_EQ(g_InGameMenuState, 0);
    EXPECT_EQ(g_pWorld->name, "Yard");
    EXPECT_EQ(g_pWorld->cameraName, "YardWide");
    EXPECT_EQ(g_pWorld->startPointName, "Gate");
    EXPECT_EQ(shell.loadingScreens, 1);
    EXPECT_EQ(shell.loadingScreenEnds, 1);
    EXPECT_TRUE(shell.mouseInstalled);
    EXPECT_EQ(g_LoadingText, "finish loadgamedata");

    // Both brothers walk as a team with Rowan leading, at the start point's two marks.
    const Character* rowan = FindCharacter("Rowan");
    const Character* tobin = FindCharacter("Tobin");
    ASSERT_TRUE(rowan && tobin);
    EXPECT_EQ(GetLeader(), rowan);
    EXPECT_EQ(GetFollower(), tobin);
    EXPECT_TRUE(g_pRoles->team);
    EXPECT_EQ(rowan->Position(), (math::Vec3{-50, 0, -100}));
    EXPECT_EQ(tobin->Position(), (math::Vec3{50, 0, -100}));
    EXPECT_EQ(rowan->sceneName, "Yard");
    EXPECT_EQ(tobin->viewName, "YardWide");
    EXPECT_EQ(g_pWorld->brothers.size(), 2u);
    ASSERT_EQ(g_pWorld->npcs.size(), 1u);
    // The act's speed table: c is the run speed.
    EXPECT_FLOAT_EQ(rowan->runSpeed, 120.0f);
    EXPECT_FLOAT_EQ(tobin->runSpeed, 130.0f);
    EXPECT_EQ(rowan->usableGrounds.size(), 1u);
    EXPECT_TRUE(fixture.Messages().empty());
}

TEST(SceneLoading, EnteringAnActPreloadsItsOtherScenes) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.StartGame();
    std::vector<std::string> cached;
    for (const auto& set : g_AnimationSets) cached.push_back(set->name);
    for (const char* name : {"YardWideBg.ani", "PorchBg.ani", "PorchCam.ani"}) {
        EXPECT_NE(std::find(cached.begin(), cached.end(), name), cached.end()) << name;
    }
    EXPECT_EQ(std::find(cached.begin(), cached.end(), "LoftBg.ani"), cached.end());  // another act's
}

TEST(SceneLoading, StartAtSceneReplacesTheInitFile) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.WriteGame();
    StartAtScene("Porch", "PorchCam", "Door");
    EXPECT_EQ(g_GameStage, Game_LoadGame);
    GameLoadGameStep();
    ASSERT_TRUE(g_pWorld);
    EXPECT_EQ(g_pWorld->name, "Porch");
    EXPECT_EQ(FindCharacter("Tobin")->Position(), (math::Vec3{40, 0, 0}));
}

TEST(SceneLoading, AFailedWorldLoadStaysInGameErr) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.WriteGame();
    fixture.Remove("XWF\\Yard.xwf");
    g_GameStage = Game_LoadGame;
    GameLoadGameStep();
    EXPECT_EQ(g_GameStage, Game_Err);
    EXPECT_EQ(g_pWorld, nullptr);
    EXPECT_EQ(g_LoadErrorText, "XWFLOADFAILED");
    EXPECT_EQ(shell.loadingScreenEnds, 1);
    EXPECT_FALSE(shell.mouseInstalled);

    // A scene change that fails does the same, and ends its loading screen.
    fixture.WriteGame();
    g_GameStage = Game_LoadGame;
    GameLoadGameStep();
    fixture.Remove("XWF\\Loft.xwf");
    ChangeTo("Loft", "LoftCam", "Stairs");
    EXPECT_EQ(g_GameStage, Game_Err);
    EXPECT_EQ(g_pWorld, nullptr);
    EXPECT_FALSE(g_bLoadingThreadRun);
}

TEST(SceneLoading, ACharacterWhoseModelCannotBeMadeFailsTheLoad) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.WriteGame();
    fixture.Remove("Role\\Tobin\\Tobin.xmf");
    g_GameStage = Game_LoadGame;
    GameLoadGameStep();
    EXPECT_EQ(g_GameStage, Game_Err);
    EXPECT_EQ(fixture.Messages(), std::vector<std::string>{"Failed to Load XMF Role\\Tobin\\Tobin.xmf"});

    fixture.WriteGame();
    g_pDevice = nullptr;  // nothing to make the models drawable on
    g_GameStage = Game_LoadGame;
    GameLoadGameStep();
    EXPECT_EQ(g_GameStage, Game_Err);
    EXPECT_EQ(fixture.Messages().back(), "Fail to Init Model");
}

TEST(SceneLoading, ASceneOfTheSameActLoadsWithoutLoadingScreen) {
    scenetest::SceneFixture fixture;
    platform::ScopedManualClock clock;
    ShellProbe shell;
    fixture.StartGame();
    GetFade().SetActive(false);
    Character* guard = FindCharacter("NPC_Guard");
    ChangeTo("Porch.gd", "PorchCam", "Door");
    EXPECT_EQ(g_GameStage, Game_Play);
    EXPECT_EQ(g_pWorld->name, "Porch");
    EXPECT_EQ(g_pWorld->cameraName, "PorchCam");
    EXPECT_EQ(shell.loadingScreens, 1);  // only the game load's
    EXPECT_EQ(GetFade().FadeState(), 0);  // no fade either
    EXPECT_EQ(FindCharacter("NPC_Guard"), guard);  // the act's characters stay
    EXPECT_EQ(FindCharacter("Rowan")->Position(), (math::Vec3{-40, 0, 0}));
    EXPECT_EQ(FindCharacter("Rowan")->sceneName, "Porch");
    EXPECT_EQ(FindCharacter("Rowan")->usableGrounds, std::vector<AreaRectangle*>{g_pWorld->grounds[0].get()});
    EXPECT_TRUE(shell.mouseInstalled);
}

TEST(SceneLoading, AnActChangeLoadsBehindTheLoadingScreen) {
    scenetest::SceneFixture fixture;
    platform::ScopedManualClock clock;
    ShellProbe shell;
    fixture.StartGame();
    GetGameUI().ClueCells.push_back({"Chapter2to3", "", ""});
    ChangeTo("Loft", "LoftCam", "Stairs");
    EXPECT_EQ(g_GameStage, Game_Play);
    EXPECT_EQ(g_pWorld->name, "Loft");
    EXPECT_EQ(shell.loadingScreens, 2);
    EXPECT_EQ(shell.loadingScreenEnds, 2);
    EXPECT_EQ(g_LoadingScreenKind, 2);
    // The loading screen fades in from black; the load took no time, so the scene does not
    // fade in again.
    EXPECT_EQ(GetFade().FadeState(), 3);
    EXPECT_EQ(GetFade().Total(), 80000);
    EXPECT_EQ(g_pCurrentAct, g_Acts[1].get());
    EXPECT_EQ(FindCharacter("NPC_Guard"), nullptr);  // the old act's characters are gone
    ASSERT_NE(FindCharacter("Rowan"), nullptr);
    EXPECT_EQ(FindCharacter("Tobin")->Position(), (math::Vec3{40, 0, 0}));
    for (const auto& set : g_AnimationSets) EXPECT_NE(set->name, "YardWideBg.ani");  // trimmed
}

TEST(SceneLoading, ASlowActChangeFadesTheNewSceneIn) {
    scenetest::SceneFixture fixture;
    ShellProbe shell;
    fixture.StartGame();
    auto previous = platform::SetGameClock(std::make_unique<SlowLoadClock>());
    ChangeTo("Loft", "LoftCam", "Stairs");
    // The loading screen's fade-in ran during the load; once the load is done the new scene
    // fades in from black again (only the few frames since then have passed).
    EXPECT_EQ(GetFade().FadeState(), 3);
    EXPECT_EQ(GetFade().Total(), 80000);
    EXPECT_GT(GetFade().Current(), 60000);
    platform::SetGameClock(std::move(previous));
}

}  // namespace
