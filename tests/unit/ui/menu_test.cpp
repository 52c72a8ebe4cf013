// The menu object driven by window messages: the Escape key machine in every state, the
// options (cancel puts the music back, OK keeps and writes the choices), the routing rules of
// the message handler, and the title's new game, credits and quit to title.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "Scene/DrawScene.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "media/Credits.h"
#include "media/Fade.h"
#include "media/IntroComic.h"
#include "media/Music.h"
#include "platform/gui/Button.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "save/Settings.h"
#include "save/SlotScreens.h"
#include "ui/Menu.h"
#include "unit/platform/audio/TestSounds.h"
#include "unit/platform/gui/GuiTestSupport.h"

namespace {

using namespace menu;
using gui::test::Down;
using gui::test::Up;

// Each test starts from fresh game, audio and fade state, with temporary data and save folders.
// The fixture writes two music tones and the comic and credits scripts, plays the title music, and
// swaps the menu services for counters and flags the tests can set. The title menu begins at the
// title stage.
class MenuTest : public testing::Test {
public:
    MenuTest() {
        ResetGameState();
        ResetAudioState();
        ResetFade();
        previousData_ = g_DataDir;
        previousSaves_ = g_SaveDir;
        g_DataDir = data.path();
        g_SaveDir = saves.path();
        data.WriteTone("Sound/BackGroundMusic/Title.wav", 5.0);
        data.WriteTone("Sound/BackGroundMusic/SilverChase.wav", 5.0);
        // The comic's script names SilverChase.wav as its music, which a new game must switch to.
        data.Write("UI/EN/comic/comic.txt", platform::Utf8ToUtf16Le("music SilverChase.wav\r\nstep 10 none\r\n", true));
        data.Write("UI/EN/Credit/credits.txt", platform::Utf8ToUtf16Le("page UI\\EN\\Credit\\001.dds\r\n", true));
        g_pAudio0 = std::make_unique<CAudioPlay>();
        g_pAudio0->Initialize();
        SwitchMusic("Title.wav");
        // The services capture this fixture, so each call can be counted or can read the flags
        // below.
        g_MenuServices.resetGameData = [this] { ++gameResets; };
        g_MenuServices.endGame = [this] { ++gameEnds; };
        g_MenuServices.quitProgram = [this] { ++quits; };
        g_MenuServices.conversationShowing = [this] { return talking; };
        // Reports true only when a panel was open, and closes it; Escape uses this to close just
        // the panel.
        g_MenuServices.closeHudPanel = [this] {
            if (!panelOpen) return false;
            panelOpen = false;
            return true;
        };
        g_pTitleMenu = std::make_unique<TitleMenu>(nullptr);
        g_GameStage = Game_Title;
    }
    ~MenuTest() override {
        ResetGameState();
        ResetAudioState();
        // Clear the services so no lambda holding this fixture outlives it.
        g_MenuServices = {};
        g_DataDir = previousData_;
        g_SaveDir = previousSaves_;
    }

    TitleMenu& Menu() { return *g_pTitleMenu; }
    // A press and a release on the middle of a control, through the menu's message handler.
    void Click(int dialog, int id) {
        const gui::Control& control = *Menu().GetDialog(dialog).GetControl(id);
        const int x = control.X() + control.Width() / 2;
        const int y = control.Y() + control.Height() / 2;
        MenuMsgProc(Down(x, y));
        MenuMsgProc(Up(x, y));
    }
    // The game as it plays after a load: no menu shown, the title hidden.
    void Play() {
        Menu().ShowTitle(false);
        Menu().ShowCursor(false);
        g_InGameMenuState = kStatePlaying;
        g_GameStage = Game_Play;
    }
    // Indices of the visible dialogs.
    std::set<int> Shown() {
        std::set<int> shown;
        for (int index = 0; index < kDialogCount; ++index) {
            if (Menu().GetDialog(index).GetVisible()) shown.insert(index);
        }
        // The backdrop counts only while its picture shows; the spare dialog has nothing to show.
        if (!Menu().GetDialog(kBackdrop).GetStatic(kBackdropPicture)->GetVisible()) shown.erase(kBackdrop);
        shown.erase(kSpareDialog);
        return shown;
    }
    gui::Slider& Slider(int id) { return *Menu().GetDialog(kOptions).GetSlider(id); }
    bool Checked(int id) { return Menu().GetDialog(kOptions).GetRadioButton(id)->GetChecked(); }
    void MoveSlider(int id, int value) {
        // SetValue alone sends no event; OnGuiEvent passes the change to the menu as a drag by the
        // player would.
        Slider(id).SetValue(value);
        Menu().OnGuiEvent(gui::EVENT_SLIDER_VALUE_CHANGED, id, &Slider(id));
    }

    platform::ScopedManualClock clock{0.0, 1000};
    audio::test::SoundFolder data;
    audio::test::SoundFolder saves;
    int gameResets = 0, gameEnds = 0, quits = 0;
    bool talking = false, panelOpen = false;

private:
    std::filesystem::path previousData_, previousSaves_;
};

// Each case starts from a new title menu, reaches its state, presses Escape once, and then checks
// the menu state, the dialogs shown and the pause. No question may stay modal, and no HUD panel
// may stay open.
TEST_F(MenuTest, EscapeActsOnEveryMenuState) {
    struct Case {
        const char* what;
        std::function<void(MenuTest&)> reach;
        int stateAfter;
        std::set<int> shownAfter;
        bool pausedAfter;
    };
    constexpr int kCursor = kCursorDialog;
    // The expected states are raw numbers. The named cases show 0 as playing, 1 as the in-game
    // menu, 2 as the save screen, 4 as the load screen, -1 as the title and 9 as a new game.
    const Case cases[] = {
        {"play: the in-game menu opens", [](MenuTest& t) { t.Play(); }, 1, {kInGameMenu, kCursor}, true},
        {"play while talking: nothing", [](MenuTest& t) { t.Play(), t.talking = true; }, 0, {}, false},
        {"play with a panel open: only the panel closes", [](MenuTest& t) { t.Play(), t.panelOpen = true; }, 0, {}, false},
        {"in-game menu: back to the game", [](MenuTest& t) { t.Play(), MenuEscape(); }, 0, {}, false},
        {"save screen: back to the in-game menu",
         [](MenuTest& t) { t.Play(), MenuEscape(), t.Click(kInGameMenu, kSaveGameButton); }, 1,
         {kInGameMenu, kCursor}, true},
        {"save confirmation: back to the save screen",
         [](MenuTest& t) {
             // The commas chain the clicks one after another inside a single lambda.
             t.Play(), MenuEscape(), t.Click(kInGameMenu, kSaveGameButton), t.Click(kSaveScreen, kSaveButton);
         },
         2, {kBackdrop, kSaveScreen, kCursor}, true},
        {"load screen from the title: the title", [](MenuTest& t) { t.Click(kTitleButtons, kLoadGameButton); }, -1,
         {kTitleBackground, kTitleButtons, kCursor}, false},
        {"load screen from the game: the in-game menu",
         [](MenuTest& t) { t.Play(), MenuEscape(), t.Click(kInGameMenu, kLoadFromGameButton); }, 1,
         {kInGameMenu, kCursor}, true},
        {"load confirmation: back to the load screen",
         [](MenuTest& t) { t.Click(kTitleButtons, kLoadGameButton), t.Click(kLoadScreen, kLoadButton); }, 4,
         {kTitleBackground, kLoadScreen, kCursor}, false},
        {"options from the title: the title", [](MenuTest& t) { t.Click(kTitleButtons, kOptionsButton); }, -1,
         {kTitleBackground, kTitleButtons, kCursor}, false},
        {"options from the game: the in-game menu",
         [](MenuTest& t) { t.Play(), MenuEscape(), t.Click(kInGameMenu, kOptionsFromGameButton); }, 1,
         {kInGameMenu, kCursor}, true},
        {"quit-to-title question: the in-game menu",
         [](MenuTest& t) { t.Play(), MenuEscape(), t.Click(kInGameMenu, kQuitToTitleButton); }, 1,
         {kInGameMenu, kCursor}, true},
        {"quit-program question: the title", [](MenuTest& t) { t.Click(kTitleButtons, kQuitButton); }, -1,
         {kTitleBackground, kTitleButtons, kCursor}, false},
        {"title: nothing", [](MenuTest&) {}, -1, {kTitleBackground, kTitleButtons, kCursor}, false},
        {"a new game starting: nothing", [](MenuTest& t) { t.Click(kTitleButtons, kNewGameButton); }, 9, {}, false},
    };
    for (const Case& c : cases) {
        // Reset per case, so nothing reached by one case carries into the next.
        ResetGameState();
        talking = panelOpen = false;
        g_pTitleMenu = std::make_unique<TitleMenu>(nullptr);
        g_GameStage = Game_Title;
        c.reach(*this);
        MenuEscape();
        EXPECT_EQ(g_InGameMenuState, c.stateAfter) << c.what;
        EXPECT_EQ(Shown(), c.shownAfter) << c.what;
        EXPECT_EQ(g_GamePaused, c.pausedAfter) << c.what;
        EXPECT_FALSE(Menu().MenuModal) << c.what;
        EXPECT_FALSE(panelOpen) << c.what;
    }
}

TEST_F(MenuTest, TheLoadScreenReturnsWhereItWasOpenedFromAndTheSaveScreenToTheMenu) {
    Click(kTitleButtons, kLoadGameButton);
    EXPECT_TRUE(g_SlotScreen.SlotScreenShown);
    EXPECT_TRUE(g_SlotScreen.SlotScreenIsLoad);
    // Back from a load screen opened at the title returns to the title state, with the title menu
    // set to go back to its buttons.
    Click(kLoadScreen, kLoadBackButton);
    EXPECT_EQ(g_InGameMenuState, kStateTitle);
    EXPECT_EQ(g_TitleMenuState, kTitleBackToMenu);
    EXPECT_FALSE(g_SlotScreen.SlotScreenShown);

    Play();
    MenuEscape();
    Click(kInGameMenu, kLoadFromGameButton);
    // Opened from the in-game menu, the load screen remembers that, so Back returns to the in-game
    // menu.
    EXPECT_TRUE(Menu().LoadFromGame);
    Click(kLoadScreen, kLoadBackButton);
    EXPECT_EQ(g_InGameMenuState, kStateInGameMenu);
    Click(kInGameMenu, kSaveGameButton);
    EXPECT_FALSE(g_SlotScreen.SlotScreenIsLoad);
    Click(kSaveScreen, kSaveBackButton);
    EXPECT_EQ(g_InGameMenuState, kStateInGameMenu);
    EXPECT_EQ(Shown(), (std::set<int>{kInGameMenu, kCursorDialog}));
}

TEST_F(MenuTest, CancellingTheOptionsPutsTheMusicVolumeBack) {
    // Cancelling once by the button and once by Escape; both must restore the same values.
    for (const bool byEscape : {false, true}) {
        Click(kTitleButtons, kOptionsButton);
        EXPECT_EQ(Slider(kMusicSlider).GetValue(), 83);  // 2500 / 30
        MoveSlider(kMusicSlider, 40);
        // The slider moves in steps of 30, so 40 gives 1200.
        EXPECT_EQ(g_PendingMusicVolume, 1200);
        // The player's volume is the value less 3000, so the new volume is heard before OK.
        EXPECT_EQ(g_pAudio0->GetVolume(), 1200 - 3000);  // heard at once
        if (byEscape) {
            MenuEscape();
        } else {
            Click(kOptions, kOptionsCancel);
        }
        // Cancel puts 2500 back in both values and on the player (-500), and no settings file is
        // written.
        EXPECT_EQ(g_MusicVolume, 2500);
        EXPECT_EQ(g_PendingMusicVolume, 2500);
        EXPECT_EQ(g_pAudio0->GetVolume(), 2500 - 3000);
        EXPECT_EQ(g_InGameMenuState, kStateTitle);
        EXPECT_FALSE(std::filesystem::exists(saves.path() / kSettingsFileName));
    }
}

TEST_F(MenuTest, OkKeepsTheChoicesAndWritesThemToTheSettingsFile) {
    Click(kTitleButtons, kOptionsButton);
    EXPECT_TRUE(Checked(kStencilShadows));
    EXPECT_TRUE(Checked(kClickSkipsOn));
    Click(kOptions, kNoShadows);
    Click(kOptions, kClickSkipsOff);
    MoveSlider(kMusicSlider, 40);
    MoveSlider(kVoiceSlider, 20);
    Click(kOptions, kOptionsOk);
    // Shadows 0 from the no-shadows choice, clicks no longer skip, the voice at 20 × 30 = 600 and
    // the music at 40 × 30 = 1200.
    EXPECT_EQ(CurrentSettings(), (Settings{0, false, 600, 1200}));
    EXPECT_EQ(g_pAudio0->GetVolume(), 1200 - 3000);
    // The file holds exactly what WriteSettings makes of the same values.
    EXPECT_EQ(platform::ReadFileBytes(saves.path() / kSettingsFileName), WriteSettings({0, false, 600, 1200}));
    EXPECT_EQ(Shown(), (std::set<int>{kTitleBackground, kTitleButtons, kCursorDialog}));
}

// Shadow mode 1 checks neither shadow button, and OK leaves it at 1 instead of switching it to
// either button's mode.
TEST_F(MenuTest, BlobShadowsShowNoShadowChoiceAndOkKeepsThem) {
    g_ShadowMode = 1;
    g_ClickSkips = false;
    Click(kTitleButtons, kOptionsButton);
    EXPECT_FALSE(Checked(kNoShadows));
    EXPECT_FALSE(Checked(kStencilShadows));
    EXPECT_TRUE(Checked(kClickSkipsOff));
    Click(kOptions, kOptionsOk);
    EXPECT_EQ(g_ShadowMode, 1);
    EXPECT_FALSE(g_ClickSkips);
}

TEST_F(MenuTest, ConfirmationsHoldTheScreensBehindThemAndLowDoubleClicksReachNothing) {
    Play();
    MenuEscape();
    Click(kInGameMenu, kQuitToTitleButton);
    // The question makes the menu modal, so clicks on the dialogs under it are ignored.
    EXPECT_TRUE(Menu().MenuModal);
    Click(kInGameMenu, kBackToGameButton);  // under the question: no effect
    EXPECT_EQ(g_InGameMenuState, kStateQuitToTitleConfirm);
    Click(kQuitToTitleConfirm, kQuitToTitleNo);
    EXPECT_EQ(g_InGameMenuState, kStateInGameMenu);

    Click(kInGameMenu, kLoadFromGameButton);
    // A double-click on the load button (below the rows) neither loads nor asks.
    MenuMsgProc(gui::test::DoubleClick(600, 742));
    MenuMsgProc(Up(600, 742));
    EXPECT_EQ(g_InGameMenuState, kStateLoadScreen);
    EXPECT_FALSE(Menu().GetDialog(kLoadConfirm).GetVisible());
    Click(kLoadScreen, kRowPicture);
    // The save folder is empty, so the row picked is an empty slot.
    EXPECT_TRUE(g_SlotScreen.SelectedSlotEmpty);
    Click(kLoadScreen, kLoadButton);
    // Even for an empty slot the question is asked, and the slot screen is hidden while it shows.
    EXPECT_EQ(g_InGameMenuState, kStateLoadConfirm);
    EXPECT_FALSE(g_SlotScreen.SlotScreenShown);
    // An empty slot confirmed: the load screen stays.
    Click(kLoadConfirm, kLoadYes);
    EXPECT_EQ(g_InGameMenuState, kStateLoadScreen);
    EXPECT_TRUE(g_SlotScreen.SlotScreenShown);
    // Nothing was loaded, so the game stays at the play stage.
    EXPECT_EQ(g_GameStage, Game_Play);
}

TEST_F(MenuTest, TheMenuCursorFollowsTheMouse) {
    // The cursor picture is placed at the mouse position of each move.
    MenuMsgProc(gui::test::Move(321, 123));
    const gui::Static& cursor = *Menu().GetDialog(kCursorDialog).GetStatic(kCursorPicture);
    EXPECT_EQ(cursor.X(), 321);
    EXPECT_EQ(cursor.Y(), 123);
}

TEST_F(MenuTest, ANewGameLeavesTheTitleForTheComicWithItsMusic) {
    // Paused beforehand, so the check below shows that a new game clears the pause.
    g_GamePaused = true;
    Click(kTitleButtons, kNewGameButton);
    EXPECT_EQ(gameResets, 1);
    EXPECT_TRUE(g_bNewGame);
    EXPECT_FALSE(g_bLoadSave);
    EXPECT_FALSE(g_GamePaused);
    EXPECT_EQ(g_TutorialState, -10);
    EXPECT_EQ(g_InGameMenuState, kStateNewGame);
    EXPECT_EQ(g_TitleMenuState, kTitleNewGame);
    EXPECT_EQ(g_GameStage, Game_NewGameComic);
    ASSERT_NE(g_pIntroComic, nullptr);
    // The music now comes from the comic's script.
    EXPECT_EQ(g_pAudio0->CurrentFile(), "SilverChase.wav");
    EXPECT_EQ(Shown(), std::set<int>{});
}

TEST_F(MenuTest, CreditsHideTheTitleUntilTheyEnd) {
    Click(kTitleButtons, kCreditsButton);
    EXPECT_EQ(g_GameStage, Game_Credits);
    ASSERT_NE(g_pCredits, nullptr);
    Click(kTitleButtons, kNewGameButton);  // covered by the credits: no new game
    EXPECT_EQ(g_GameStage, Game_Credits);
    // Leaving the credits does not show the title again by itself; EnsureTitleShown does.
    LeaveCredits();
    Menu().EnsureTitleShown();
    EXPECT_EQ(Shown(), (std::set<int>{kTitleBackground, kTitleButtons, kCursorDialog}));
}

TEST_F(MenuTest, QuittingToTheTitleEndsTheGameAndQuittingTheProgramAsksFirst) {
    Play();
    MenuEscape();
    Click(kInGameMenu, kQuitToTitleButton);
    // The quit-to-title question keeps the game paused.
    EXPECT_TRUE(g_GamePaused);
    Click(kQuitToTitleConfirm, kQuitToTitleYes);
    EXPECT_EQ(gameEnds, 1);
    EXPECT_EQ(g_GameStage, Game_Title);
    EXPECT_EQ(g_InGameMenuState, kStateTitle);
    EXPECT_EQ(Menu().MenuReturnTo, kReturnToTitle);
    EXPECT_FALSE(g_GamePaused);
    // The title music plays again after quitting to the title.
    EXPECT_EQ(g_pAudio0->CurrentFile(), "Title.wav");
    EXPECT_EQ(Shown(), (std::set<int>{kTitleBackground, kTitleButtons, kCursorDialog}));

    Click(kTitleButtons, kQuitButton);
    // Answering No calls nothing; only Yes calls quitProgram, and only once.
    Click(kQuitProgramConfirm, kQuitNo);
    EXPECT_EQ(quits, 0);
    Click(kTitleButtons, kQuitButton);
    Click(kQuitProgramConfirm, kQuitYes);
    EXPECT_EQ(quits, 1);
}

}  // namespace
